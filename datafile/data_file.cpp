/*
 * Reads a kinship file in three steps that must be called in order: the two counts, a layout
 * chosen by counting the lines that follow, then a rewind and a read of the ids and the males ×
 * females kinship values. The FreeFormReader throws a DataFileError deep inside a read; each step
 * turns that error into a Result instead. read_data_stream chains the three steps, and
 * read_data_file first opens the path.
 */
#include "datafile/data_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <span>
#include <system_error>
#include <utility>

#include "datafile/free_form.h"

namespace datafile {
namespace {

DataFileError cannot_open(const std::string& path, DataFileFault fault, std::string reason) {
  DataFileError error = error_at(fault, path, 0);
  error.reason = std::move(reason);
  return error;
}

// A header fault: its line is the header's.
DataFileError header_fault(DataFileFault fault, const std::string& file_name,
                           const Counts& counts) {
  DataFileError error = error_at(fault, file_name, 1);
  error.counts = counts;
  return error;
}

// The step's error as a value: the reader throws it from deep inside a read.
template <typename T, typename Step>
Result<T> returning_error(Step step) {
  // Only DataFileError becomes a Result; std::bad_alloc from table_size and any other exception
  // still propagate.
  try {
    return step();
  } catch (DataFileError& error) {
    return std::move(error);
  }
}

// Throws std::bad_alloc when no vector could hold males x females values,
// before the product is formed in a type it could overflow.
std::size_t table_size(const Counts& counts) {
  const auto males = static_cast<std::size_t>(counts.males);
  const auto females = static_cast<std::size_t>(counts.females);
  // Both counts are at least 1 once check_counts has passed, so males is never zero here.
  if (females > std::vector<double>().max_size() / males) throw std::bad_alloc();
  return males * females;
}

KinshipData empty_table(const Counts& counts) {
  KinshipData data;
  data.males = counts.males;
  data.females = counts.females;
  data.male_ids.assign(static_cast<std::size_t>(counts.males), 0);
  data.female_ids.assign(static_cast<std::size_t>(counts.females), 0);
  // Values are stored with the male index varying fastest: entry (i, j) sits at (i - 1) + (j - 1)
  // × males. With 3 males, entry (2, 2) is at index 4.
  data.kinship.assign(table_size(counts), 0.0);
  return data;
}

// The kinship row of male i (1-based): entries (i, 1..females), `males` apart.
ReadTargets kinship_row(KinshipData& data, int i, std::span<std::int32_t> ids) {
  return ReadTargets{ids, data.kinship.data() + (i - 1), static_cast<std::size_t>(data.females),
                     static_cast<std::size_t>(data.males), 0};
}

// In the list layout, the male ids come one read each, then the female ids one read each, then one
// kinship row per male labelled with his index and id.
void read_list_layout(FreeFormReader& reader, KinshipData& data) {
  std::span<std::int32_t> male_ids(data.male_ids);
  std::span<std::int32_t> female_ids(data.female_ids);
  for (std::size_t i = 0; i < male_ids.size(); ++i) {
    reader.read(integer_targets(male_ids.subspan(i, 1)), ReadLabel{ReadSubject::kMaleId, 0, {}});
  }
  for (std::size_t j = 0; j < female_ids.size(); ++j) {
    reader.read(integer_targets(female_ids.subspan(j, 1)),
                ReadLabel{ReadSubject::kFemaleIds, 0, {}});
  }
  for (int i = 1; i <= data.males; ++i) {
    reader.read(
        kinship_row(data, i, {}),
        ReadLabel{ReadSubject::kKinshipRow, i, data.male_ids[static_cast<std::size_t>(i - 1)]});
  }
}

// In the table layout, all the female ids come in one read, then each male's read takes his id
// followed by his row.
void read_table_layout(FreeFormReader& reader, KinshipData& data) {
  reader.read(integer_targets(data.female_ids), ReadLabel{ReadSubject::kFemaleIds, 0, {}});
  std::span<std::int32_t> male_ids(data.male_ids);
  for (int i = 1; i <= data.males; ++i) {
    reader.read(kinship_row(data, i, male_ids.subspan(static_cast<std::size_t>(i - 1), 1)),
                ReadLabel{ReadSubject::kTableMale, i, {}});
  }
}

}  // namespace

Result<std::ifstream> open_data_file(const std::string& path) {
  return open_data_file(std::filesystem::path(path), path);
}

Result<std::ifstream> open_data_file(const std::filesystem::path& file, const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(file, error);
  // A directory is reported with the system's message for EISDIR.
  if (std::filesystem::is_directory(status)) {
    return cannot_open(path, DataFileFault::kCannotOpen, std::strerror(EISDIR));
  }
  // When status itself fails, this test is skipped and the open below reports the error.
  if (!error && !std::filesystem::is_regular_file(status)) {
    return cannot_open(path, DataFileFault::kNotRegularFile, "not a regular file");
  }
  // errno is cleared first so a stale value is not reported; EIO stands in when the open sets
  // none.
  errno = 0;
  std::ifstream stream(file, std::ios::binary);
  if (!stream) {
    return cannot_open(path, DataFileFault::kCannotOpen, std::strerror(errno != 0 ? errno : EIO));
  }
  return stream;
}

std::optional<DataFileError> check_counts(const Counts& counts, const std::string& file_name) {
  if (counts.males >= 1 && counts.females >= 1) return std::nullopt;
  return header_fault(DataFileFault::kCountsNotPositive, file_name, counts);
}

DataFileReader::DataFileReader(std::istream& in, std::string file_name)
    : reader_(std::make_unique<FreeFormReader>(in, std::move(file_name))) {}
DataFileReader::~DataFileReader() = default;
DataFileReader::DataFileReader(DataFileReader&&) noexcept = default;
DataFileReader& DataFileReader::operator=(DataFileReader&&) noexcept = default;

Result<Counts> DataFileReader::read_counts() {
  return returning_error<Counts>([&] {
    std::int32_t counts[2] = {0, 0};
    reader_->read(integer_targets(counts), ReadLabel{ReadSubject::kCounts, 0, {}});
    return Counts{counts[0], counts[1]};
  });
}

Result<Layout> DataFileReader::choose_layout(const Counts& counts) {
  // The counts are checked again because a caller may pass counts that read_counts did not
  // produce.
  if (auto error = check_counts(counts, reader_->file_name())) return std::move(*error);
  return returning_error<Layout>([&]() -> Result<Layout> {
    long long line_count = 0;
    while (reader_->skip_line()) ++line_count;
    if (line_count == counts.females + 2LL * counts.males) return Layout::kList;
    if (line_count == counts.males + 1LL) return Layout::kTable;
    DataFileError error =
        header_fault(DataFileFault::kLineCountFitsNoLayout, reader_->file_name(), counts);
    error.lines_after_header = line_count;
    return error;
  });
}

Result<DataFile> DataFileReader::read_values(const Counts& counts, Layout layout) {
  if (auto error = check_counts(counts, reader_->file_name())) return std::move(*error);
  return returning_error<DataFile>([&] {
    // choose_layout read to the end, so the stream is rewound and the header line is skipped
    // before the values are read.
    reader_->rewind();
    reader_->skip_line();  // the header line
    DataFile file{empty_table(counts), layout, {}};
    if (layout == Layout::kList) {
      read_list_layout(*reader_, file.data);
    } else {
      read_table_layout(*reader_, file.data);
    }
    // Whatever the reads left unused is handed back with the file.
    file.unused = reader_->take_unused();
    return file;
  });
}

// Each failing step returns its error at once, so the later steps never run on bad counts.
Result<DataFile> read_data_stream(std::istream& in, const std::string& file_name) {
  DataFileReader reader(in, file_name);
  const Result<Counts> counts = reader.read_counts();
  if (!counts.ok()) return counts.error();
  const Result<Layout> layout = reader.choose_layout(counts.value());
  if (!layout.ok()) return layout.error();
  return reader.read_values(counts.value(), layout.value());
}

Result<DataFile> read_data_file(const std::string& path) {
  return read_data_file(std::filesystem::path(path), path);
}

Result<DataFile> read_data_file(const std::filesystem::path& file, const std::string& path) {
  Result<std::ifstream> stream = open_data_file(file, path);
  if (!stream.ok()) return stream.error();
  return read_data_stream(stream.value(), path);
}

}  // namespace datafile
