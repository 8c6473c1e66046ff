// The kinship data file: a header line with the male and female counts, then
// either the list layout (one male ID per line, one female ID per line, one
// kinship row per male) or the table layout (a line of female IDs, then per
// male his ID and his kinship row). The line count after the header tells the
// layouts apart: females + 2 x males lines for the list, males + 1 for the
// table; the list layout is tried first.
//
// Values are read free-form: each read starts on a new line, takes values
// separated by blanks, tabs or commas from as many lines as it needs, and
// ignores the rest of the line where it stops. A value may carry a repeat
// factor (3*0.25), a comma with nothing before it leaves its target as it was
// (zero), and a slash ends the read. Line ends are LF or CR LF; a UTF-8 byte
// order mark before the header is skipped.
//
// This library knows the file's grammar and nothing of the programs that use
// it: it writes nothing, ends nothing and sets no limit on the counts. Each
// program applies its own capacities between the steps of DataFileReader
// (read_counts, choose_layout, read_values), or reads a whole file at once
// with read_data_file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace datafile {

// The counts of the header line, as read (not checked).
struct Counts {
  int males = 0;
  int females = 0;
};

enum class Layout {
  kList,   // male IDs, female IDs, one kinship row per male, one item per line
  kTable,  // the female IDs on one line, then per male his ID and his row
};

struct KinshipData {
  int males = 0, females = 0;
  // In file order; labels only (they need not be unique, ordered or positive).
  std::vector<std::int32_t> male_ids, female_ids;
  // Kinship of male i and female j, column by column (one column per female):
  // entry (i, j), 1-based, at (i - 1) + (j - 1) * males.
  std::vector<double> kinship;

  double k(int i, int j) const {
    return kinship[static_cast<std::size_t>(i - 1) +
                   static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(males)];
  }
};

// What a read takes: the header's counts, a male ID (list layout), the female
// IDs (one in the list layout, all in the table layout), a male's line of the
// table layout (his ID and his kinship row) or a kinship row of the list
// layout.
enum class ReadSubject { kCounts, kMaleId, kFemaleIds, kTableMale, kKinshipRow };

// The longest offending text an error keeps.
inline constexpr std::size_t kErrorTextBytes = 64;

// A read that stopped with values left on its last line. The planner ignores
// them (so a name may follow an ID); a companion may refuse them, such as a
// row written with decimal commas ("0,25" reads as the two values 0 and 25).
// Values are counted as a read would take them: r*v and r* count r each, a
// comma with nothing before it one (a null), and a slash ends the line's
// values.
struct UnusedValues {
  ReadSubject subject = ReadSubject::kCounts;
  long long line = 0;  // the physical line where the read stopped
  // kTableMale, kKinshipRow: the male, 1-based in file order; 0 otherwise.
  int male = 0;
  std::optional<std::int32_t> male_id;  // kTableMale, kKinshipRow: his ID
  std::size_t on_line = 0;              // values that line holds
  std::size_t read = 0;                 // of them, values the read took
  // Of the values left, the numbers before the first word: a word is a token
  // that does not start like a number (after an optional sign, a digit or a
  // point and a digit), such as a name or a note ("Taro", "bull2", "(old)").
  // Nulls (",,", "3*") are no numbers. A line whose values are followed by a
  // name alone leaves none.
  std::size_t numbers_left = 0;
  // Those numbers as written on the line (a repeat's copies beyond the read
  // aside), the first kErrorTextBytes bytes.
  std::string numbers_text;

  friend bool operator==(const UnusedValues&, const UnusedValues&) = default;
};

// What read_values gives: the data, its layout, and every read that left
// values unused, in file order.
struct DataFile {
  KinshipData data;
  Layout layout = Layout::kTable;
  std::vector<UnusedValues> unused;
};

enum class DataFileFault {
  kCannotOpen,             // the system refused to open the file (reason)
  kNotRegularFile,         // a device, a pipe or a socket: never read
  kReadFailed,             // the system could not read a line (reason)
  kUnreadableValue,        // a value is not of the kind the read expects
  kUnexpectedEnd,          // the file ends before a read has all its values
  kCountsNotPositive,      // the male or the female count is below 1
  kLineCountFitsNoLayout,  // the lines after the header fit neither layout
};

// What a read expected where it failed.
enum class ExpectedValue {
  kInteger,  // a count or an ID: optional sign and digits, 32-bit signed
  kReal,     // a kinship coefficient: decimal number, magnitude at most 1e300
  kRepeat,   // a repeat factor: a whole number of at least 1 before '*'
};

// A read that needed more values than the line it began on held, and so went
// on into the next lines, as reading does. When the file then ends before the
// last read has its values, the first such read is where a value is missing.
struct ShortRead {
  ReadSubject subject = ReadSubject::kCounts;
  long long line = 0;                   // the line the read began on
  std::size_t on_line = 0;              // values that line gave
  std::size_t needed = 0;               // values the read needed
  std::optional<std::int32_t> male_id;  // kTableMale, kKinshipRow: his ID when known
};

struct DataFileError {
  DataFileFault fault = DataFileFault::kCannotOpen;
  std::string file_name;
  // Physical line, the header being line 1: the line of the value for
  // kUnreadableValue, the line after the last one for kUnexpectedEnd, the
  // line being read for kReadFailed, 1 for the header faults, 0 when the file
  // was never read.
  long long line = 0;
  std::string text;  // kUnreadableValue: the value's first kErrorTextBytes bytes, raw
  ExpectedValue expected = ExpectedValue::kInteger;  // kUnreadableValue, kUnexpectedEnd
  std::string reason;                   // kCannotOpen, kReadFailed: the system's reason, in English
  std::optional<ShortRead> short_read;  // kUnexpectedEnd: the first read that
                                        // went on past its line, if any
  Counts counts;                        // the header faults: the counts read
  long long lines_after_header = 0;     // kLineCountFitsNoLayout: the lines after
                                        // those the header read took
};

// The data, or the error that stopped the read.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : outcome_(std::move(value)) {}
  Result(DataFileError error) : outcome_(std::move(error)) {}

  bool ok() const { return outcome_.index() == 0; }
  T& value() & { return std::get<0>(outcome_); }
  const T& value() const& { return std::get<0>(outcome_); }
  T&& value() && { return std::get<0>(std::move(outcome_)); }
  const DataFileError& error() const { return std::get<1>(outcome_); }

 private:
  std::variant<T, DataFileError> outcome_;
};

// Opens the file at `path` for reading. Only a regular file is opened: a
// folder opens as an empty stream on some systems, a pipe blocks until a
// writer comes and cannot be rewound for the second pass, a device such as
// /dev/zero never ends.
Result<std::ifstream> open_data_file(const std::string& path);
// The same for the file system's name `file` of the name `path` that the
// messages show (on Windows a name typed in Shift_JIS, opened by its wide name).
Result<std::ifstream> open_data_file(const std::filesystem::path& file, const std::string& path);

class FreeFormReader;

// The file read in its three steps, in order, on one stream: the program may
// check the counts between them before anything large is allocated. The
// stream must allow a rewind to its start (choose_layout reads to the end,
// read_values reads again from the start). Each step returns its error as a
// value; only memory running out is thrown (std::bad_alloc).
class DataFileReader {
 public:
  // `file_name` names the file in errors.
  DataFileReader(std::istream& in, std::string file_name);
  ~DataFileReader();
  DataFileReader(DataFileReader&&) noexcept;
  DataFileReader& operator=(DataFileReader&&) noexcept;

  // The header: one read of two integers (which may go on past line 1).
  Result<Counts> read_counts();
  // Refuses counts below 1 (kCountsNotPositive), counts the lines after
  // those the header read took and chooses the layout they fit
  // (kLineCountFitsNoLayout when neither).
  Result<Layout> choose_layout(const Counts& counts);
  // Reads the IDs and the kinship table from the line after the header line
  // (line 2, even when the header read took more lines). Allocates the whole
  // table first: males x females doubles.
  Result<DataFile> read_values(const Counts& counts, Layout layout);

 private:
  std::unique_ptr<FreeFormReader> reader_;
};

// Counts below 1: kCountsNotPositive, else nothing.
std::optional<DataFileError> check_counts(const Counts& counts, const std::string& file_name);

// The three steps at once, with no limit on the counts.
Result<DataFile> read_data_stream(std::istream& in, const std::string& file_name);
Result<DataFile> read_data_file(const std::string& path);
// The same for the file system's name `file` of the name `path` that the
// messages show.
Result<DataFile> read_data_file(const std::filesystem::path& file, const std::string& path);

}  // namespace datafile
