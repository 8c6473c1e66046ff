// The kinship data file: a header line with the male and female counts, then
// either the list layout (one male ID per line, one female ID per line, one
// kinship row per male) or the table layout (a line of female IDs, then per
// male his ID and his kinship row). The line count after the header tells the
// layouts apart: females + 2 * males lines for the list, males + 1 for the
// table.
//
// Values are read free-form: each read starts on a new line, takes values
// separated by blanks, tabs or commas from as many lines as it needs, and
// ignores the rest of the line where it stops. A value may carry a repeat
// factor (3*0.25), a comma with nothing before it leaves its target as it was
// (zero), and a slash ends the read.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace planner {

inline constexpr int kMaxMales = 100;
inline constexpr int kMaxFemales = 500;

struct KinshipData {
  int males = 0, females = 0;
  std::vector<std::int32_t> male_ids, female_ids;  // in file order; labels only
  // Kinship of male i and female j, column by column: entry (i, j), 1-based,
  // at (i - 1) + (j - 1) * males.
  std::vector<double> kinship;

  double k(int i, int j) const {
    return kinship[static_cast<std::size_t>(i - 1) +
                   static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(males)];
  }
};

enum class DataFileFault {
  kUnreadableValue,  // a value is not of the kind the read expects
  kUnexpectedEnd,    // the file ends before a read has all its values
  kCannotOpen,       // the file cannot be opened for reading (a directory, say)
  kReadFailed,       // the system could not read a line (an I/O error, no memory)
};

// What a read expected where it failed.
enum class ExpectedValue {
  kInteger,  // a count or an ID: optional sign and digits, 32-bit signed
  kReal,     // a kinship coefficient: decimal number, magnitude at most 1e300
  kRepeat,   // a repeat factor: a whole number of at least 1 before '*'
};

// What a read takes: the header's counts, a male ID (list layout), the female
// IDs (one in the list layout, all in the table layout), a male's line of the
// table layout (his ID and his kinship row) or a kinship row of the list
// layout.
enum class ReadSubject { kCounts, kMaleId, kFemaleIds, kTableMale, kKinshipRow };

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
  DataFileFault fault;
  std::string file_name;
  long long line = 0;  // physical line, the header being line 1; the
                       // line after the last one for kUnexpectedEnd,
                       // the line being read for kReadFailed
  std::string text;    // kUnreadableValue: the first bytes of the value
  ExpectedValue expected = ExpectedValue::kInteger;
  std::string reason;                   // kCannotOpen, kReadFailed: the system's reason
  std::optional<ShortRead> short_read;  // kUnexpectedEnd: the first read that
                                        // went on past its line, if any
};

// Opens, counts, checks and reads the data file at `path`. When the header
// fails a test (counts above the capacities, counts below 1, females not a
// multiple of males) or the line count fits neither layout, the messages are
// written to `screen` as plain lines and RunStopped{1} is thrown. A file that
// cannot be opened (anything but a regular file is refused: a folder, a
// device or a pipe could block or never end), cannot be read, ends too early
// or holds a value that cannot be read throws DataFileError.
KinshipData read_data_file(const std::string& path, std::ostream& screen);

// The same checks and reads on a stream that is already open, such as the
// bytes of a file held in memory; `in` must allow a rewind to its start.
// `file_name` names the file in error reports.
KinshipData read_data_stream(std::istream& in, const std::string& file_name, std::ostream& screen);

// Writes the error as one plain line. The offending text is shown as at most
// 40 bytes, control bytes replaced by '?'. A file that ended early is reported
// at its first short read, when there is one: the line it began on, what it
// read, and how many values that line held and the read needed.
void write_data_file_error(std::ostream& screen, const DataFileError& error);

}  // namespace planner
