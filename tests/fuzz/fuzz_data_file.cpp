// Any bytes as a data file: the reader returns counts and tables that fit
// together, or stops with its messages, or reports one error whose line and
// offending text are really in the file.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "driver/console.h"
#include "driver/data_file.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using planner::fuzz::check;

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

void check_data(const planner::KinshipData& data) {
  check(data.males >= 1 && data.males <= planner::kMaxMales, "male count out of range");
  check(data.females >= 1 && data.females <= planner::kMaxFemales, "female count out of range");
  check(data.females % data.males == 0, "females not a multiple of males");
  check(data.male_ids.size() == static_cast<std::size_t>(data.males), "male ID count");
  check(data.female_ids.size() == static_cast<std::size_t>(data.females), "female ID count");
  check(data.kinship.size() == data.male_ids.size() * data.female_ids.size(), "table size");
  // Larger values would let the sums of the statistics and the solver overflow.
  for (double k : data.kinship) check(std::fabs(k) <= 1e300, "a kinship value beyond 1e300");
}

void check_error(const planner::DataFileError& error, std::string_view bytes) {
  check(error.fault != planner::DataFileFault::kCannotOpen, "an open stream cannot fail to open");
  check(error.fault != planner::DataFileFault::kReadFailed, "a string stream cannot fail to read");
  check(error.line >= 1 && error.line <= line_count(bytes) + 1, "error line outside the file");
  if (error.fault == planner::DataFileFault::kUnreadableValue) {
    check(!error.text.empty(), "unreadable value without its text");
    check(physical_line(bytes, error.line).find(error.text) != std::string_view::npos,
          "the offending text is not on the line named");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream in(bytes);
  std::ostringstream screen;
  try {
    check_data(planner::read_data_stream(in, "fuzz.dat", screen));
    check(screen.str().empty(), "a file that was read wrote to the screen");
  } catch (const planner::RunStopped& stop) {
    check(stop.exit_status == 1, "a stop on a bad header must end with status 1");
    check(!screen.str().empty(), "a stop without its message");
  } catch (const planner::DataFileError& error) {
    check(screen.str().empty(), "an error after other messages");
    check_error(error, bytes);
    planner::write_data_file_error(screen, error);
    const std::string message = screen.str();
    check(message.find('\n') == message.size() - 1, "an error report of more than one line");
  }
  planner::fuzz::check_plain_lines(screen.str());
  return 0;
}
