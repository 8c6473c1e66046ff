// The free-form reading of the data file (see data_file.h): lines, values,
// repeat factors, nulls and slashes, one read at a time. Internal to the
// library. A failure is thrown as DataFileError; the public calls catch it
// and return it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/data_file.h"

namespace datafile {

// Which read this is, for the errors and the unused values it may record.
struct ReadLabel {
  ReadSubject subject = ReadSubject::kCounts;
  int male = 0;                         // 1-based; 0 when the read is not a male's
  std::optional<std::int32_t> male_id;  // kKinshipRow: his ID; kTableMale: read by the read
};

// Where the values of one read go: the integers first, then the reals. The
// reals may lie `real_stride` apart (a row of a table stored by column).
struct ReadTargets {
  std::span<std::int32_t> integers;
  double* reals = nullptr;
  std::size_t real_count = 0;
  std::size_t real_stride = 1;
  std::size_t taken = 0;  // targets given a value or passed over by a null

  std::size_t size() const { return integers.size() + real_count; }
  std::size_t remaining() const { return size() - taken; }
  ExpectedValue next_kind() const {
    return taken < integers.size() ? ExpectedValue::kInteger : ExpectedValue::kReal;
  }
};

// Integers only: counts or IDs.
inline ReadTargets integer_targets(std::span<std::int32_t> integers) {
  return ReadTargets{integers, nullptr, 0, 1, 0};
}

// The error of `fault` on `line`; the caller sets what else it carries.
DataFileError error_at(DataFileFault fault, const std::string& file_name, long long line);

// Reads the file line by line and value by value. Lines are counted as
// physical lines from the start of the file, the header being line 1.
class FreeFormReader {
 public:
  FreeFormReader(std::istream& in, std::string file_name)
      : in_(in), file_name_(std::move(file_name)) {}

  const std::string& file_name() const { return file_name_; }

  // One read into the targets, starting on a new line; the rest of the line
  // where it stops is dropped (and recorded when it holds values). A read of
  // no value skips one line.
  void read(ReadTargets targets, const ReadLabel& label);

  // Skips one line; false when the file has no more lines.
  bool skip_line() { return next_line(); }

  // Back to the start of the file, line 1 next.
  void rewind();

  // Every read so far that left values on its last line, in file order.
  std::vector<UnusedValues> take_unused() { return std::move(unused_); }

 private:
  bool next_line();
  // Gives `text`, which holds one value, to the next `count` targets.
  void give(std::string_view text, std::string_view token, std::uint64_t count,
            ReadTargets& targets);
  void take_token(std::string_view token, ReadTargets& targets);
  // Keeps the first read that goes on past the line it began on.
  void note_short_read(const ReadLabel& label, long long first_line, const ReadTargets& targets);
  // Records the values left on the current line from `pos` on.
  void note_unused(const ReadLabel& label, const ReadTargets& targets, std::size_t pos,
                   bool comma_makes_null, std::size_t taken_before_line);

  [[noreturn]] void fail_unreadable(std::string_view token, ExpectedValue expected) const;
  [[noreturn]] void fail_read(int error_number) const;
  [[noreturn]] void fail_end(ExpectedValue expected) const;

  std::istream& in_;
  std::string file_name_;
  std::string line_;              // the current line without its line end
  long long line_no_ = 0;         // physical lines taken so far
  std::uint64_t surplus_ = 0;     // copies of the last repeated value beyond the read's needs
  bool surplus_is_null_ = false;  // those copies are nulls (r*)
  std::optional<ShortRead> first_short_read_;
  std::vector<UnusedValues> unused_;
};

}  // namespace datafile
