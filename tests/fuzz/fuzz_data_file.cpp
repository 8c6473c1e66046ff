// Any bytes as a data file. The library returns counts and tables that fit
// together, or one error whose line and offending text are really in the
// file; the unused values it notes lie on lines of the file. The planner on
// top takes exactly the library's data when the counts are within its
// capacities and quota rule, and otherwise stops with plain lines.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "datafile/data_file.h"
#include "driver/console.h"
#include "driver/data_file.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using planner::fuzz::check;

// Larger tables are not read: a header of a few bytes may ask for gigabytes.
constexpr long long kMaxValuesRead = 1'000'000;

// Physical line `number` (1-based) of the file, without its line end.
std::string_view physical_line(std::string_view bytes, long long number) {
  std::size_t start = 0;
  for (long long n = 1; n < number; ++n) {
    const std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) return {};
    start = end + 1;
  }
  return bytes.substr(start, bytes.find('\n', start) - start);
}

long long line_count(std::string_view bytes) {
  long long lines = 0;
  for (char c : bytes) lines += c == '\n';
  return lines + (!bytes.empty() && bytes.back() != '\n' ? 1 : 0);
}

void check_data(const datafile::DataFile& file, std::string_view bytes) {
  const datafile::KinshipData& data = file.data;
  check(data.males >= 1 && data.females >= 1, "a count below 1");
  check(data.male_ids.size() == static_cast<std::size_t>(data.males), "male ID count");
  check(data.female_ids.size() == static_cast<std::size_t>(data.females), "female ID count");
  check(data.kinship.size() == data.male_ids.size() * data.female_ids.size(), "table size");
  // Larger values would let the sums of the statistics and the solver overflow.
  for (double k : data.kinship) check(std::fabs(k) <= 1e300, "a kinship value beyond 1e300");
  for (const datafile::UnusedValues& unused : file.unused) {
    check(unused.line >= 1 && unused.line <= line_count(bytes), "unused values off the file");
    check(unused.on_line > unused.read, "unused values that are none");
    check(unused.numbers_left <= unused.on_line - unused.read, "more numbers left than values");
    check(unused.numbers_text.size() <= datafile::kErrorTextBytes, "numbers text too long");
  }
}

void check_error(const datafile::DataFileError& error, std::string_view bytes) {
  check(error.fault != datafile::DataFileFault::kCannotOpen &&
            error.fault != datafile::DataFileFault::kNotRegularFile,
        "an open stream cannot fail to open");
  check(error.fault != datafile::DataFileFault::kReadFailed, "a string stream cannot fail to read");
  check(error.line >= 1 && error.line <= line_count(bytes) + 1, "error line outside the file");
  if (error.fault == datafile::DataFileFault::kUnreadableValue) {
    check(!error.text.empty(), "unreadable value without its text");
    check(physical_line(bytes, error.line).find(error.text) != std::string_view::npos,
          "the offending text is not on the line named");
  }
}

// The library's outcome, read in steps so that no huge table is allocated;
// false when the table was too large to read.
bool read_with_library(const std::string& bytes, datafile::Result<datafile::DataFile>& outcome) {
  std::istringstream in(bytes);
  datafile::DataFileReader reader(in, "fuzz.dat");
  const datafile::Result<datafile::Counts> counts = reader.read_counts();
  if (!counts.ok()) {
    outcome = counts.error();
    return true;
  }
  const datafile::Result<datafile::Layout> layout = reader.choose_layout(counts.value());
  if (!layout.ok()) {
    outcome = layout.error();
    return true;
  }
  if (static_cast<long long>(counts.value().males) * counts.value().females > kMaxValuesRead) {
    return false;
  }
  outcome = reader.read_values(counts.value(), layout.value());
  return true;
}

void check_planner(const std::string& bytes, const datafile::Result<datafile::DataFile>* library) {
  std::istringstream in(bytes);
  std::ostringstream screen;
  try {
    const planner::KinshipData data = planner::read_data_stream(in, "fuzz.dat", screen);
    check(screen.str().empty(), "a file that was read wrote to the screen");
    check(data.males <= planner::kMaxMales && data.females <= planner::kMaxFemales,
          "counts beyond the capacities");
    check(data.females % data.males == 0, "females not a multiple of males");
    check(library != nullptr && library->ok(), "the planner read what the library refused");
    check(data.male_ids == library->value().data.male_ids &&
              data.female_ids == library->value().data.female_ids &&
              data.kinship == library->value().data.kinship,
          "the planner's data differ from the library's");
  } catch (const planner::RunStopped& stop) {
    check(stop.exit_status == 1, "a stop on a bad data file must end with status 1");
    check(!screen.str().empty(), "a stop without its message");
  }
  planner::fuzz::check_plain_lines(screen.str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  datafile::Result<datafile::DataFile> library = datafile::DataFile{};
  const bool read = read_with_library(bytes, library);
  if (read) {
    if (library.ok()) {
      check_data(library.value(), bytes);
    } else {
      check_error(library.error(), bytes);
    }
  }
  check_planner(bytes, read ? &library : nullptr);
  return 0;
}
