#include "driver/data_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "common/shown_bytes.h"
#include "driver/console.h"
#include "texts/texts.h"

namespace planner {
namespace {

constexpr std::size_t kShownTextBytes = 40;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// A repeat factor beyond every read's needs; larger ones are cut to it.
constexpr std::uint64_t kRepeatCap = 1'000'000'000'000;
// The largest kinship magnitude read. A sum over a full table (50 000 values,
// as the statistics and the solver form) then stays far below the overflow
// of a double; beyond it the plan and its means would be meaningless.
constexpr double kMaxKinshipMagnitude = 1e300;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// At most kShownTextBytes bytes of `text`, never half a two-byte character,
// with control bytes replaced so that binary data cannot upset the screen.
std::string shown_text(std::string_view text) {
  return common::shown_bytes(text,
                             {common::ShownEncoding::kShiftJis, kShownTextBytes, '\0', false});
}

std::size_t count_digits(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && is_digit(text[end])) ++end;
  return end - from;
}

// An ID or a count: optional sign, then digits only, within 32 bits.
std::optional<std::int32_t> parse_integer(std::string_view text) {
  const bool has_sign = !text.empty() && (text[0] == '+' || text[0] == '-');
  const std::string_view digits = text.substr(has_sign ? 1 : 0);
  if (digits.empty() || count_digits(digits, 0) != digits.size()) return std::nullopt;
  // from_chars takes a minus sign but no plus sign.
  const std::string_view number = (has_sign && text[0] == '-') ? text : digits;
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error != std::errc()) return std::nullopt;
  return value;
}

// The parts of a decimal number: sign, digits around an optional point, and
// an optional exponent introduced by e, E, d or D.
struct DecimalSyntax {
  bool negative = false;
  std::string_view integer_digits, fraction_digits;
  long long exponent = 0;  // saturated far beyond the range of a double
};

std::optional<DecimalSyntax> parse_decimal_syntax(std::string_view text) {
  DecimalSyntax syntax;
  std::size_t pos = 0;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    syntax.negative = text[pos] == '-';
    ++pos;
  }
  syntax.integer_digits = text.substr(pos, count_digits(text, pos));
  pos += syntax.integer_digits.size();
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    syntax.fraction_digits = text.substr(pos, count_digits(text, pos));
    pos += syntax.fraction_digits.size();
  }
  if (syntax.integer_digits.empty() && syntax.fraction_digits.empty()) return std::nullopt;
  if (pos == text.size()) return syntax;
  if (std::string_view("eEdD").find(text[pos]) == std::string_view::npos) return std::nullopt;
  ++pos;
  bool negative_exponent = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative_exponent = text[pos] == '-';
    ++pos;
  }
  const std::size_t exponent_digits = count_digits(text, pos);
  if (exponent_digits == 0 || pos + exponent_digits != text.size()) return std::nullopt;
  for (char c : text.substr(pos)) {
    syntax.exponent = std::min(syntax.exponent * 10 + (c - '0'), 1'000'000'000LL);
  }
  if (negative_exponent) syntax.exponent = -syntax.exponent;
  return syntax;
}

// Whether a number too large or too small for a double is too large: its
// decimal order (value = 0.d... * 10^order) is positive.
bool overflows(const DecimalSyntax& syntax) {
  const std::string digits =
      std::string(syntax.integer_digits) + std::string(syntax.fraction_digits);
  const std::size_t first_nonzero = digits.find_first_not_of('0');
  if (first_nonzero == std::string::npos) return false;
  const long long order = static_cast<long long>(syntax.integer_digits.size()) -
                          static_cast<long long>(first_nonzero) + syntax.exponent;
  return order > 0;
}

// A kinship coefficient: a decimal number of magnitude at most
// kMaxKinshipMagnitude. A value too small for a double becomes zero; one too
// large cannot be read. `scratch` is reused between calls to hold the number
// in the form from_chars takes.
std::optional<double> parse_real(std::string_view text, std::string& scratch) {
  const std::optional<DecimalSyntax> syntax = parse_decimal_syntax(text);
  if (!syntax) return std::nullopt;
  scratch.assign(syntax->integer_digits);
  scratch += '.';
  scratch += syntax->fraction_digits;
  scratch += 'e';
  scratch += std::to_string(syntax->exponent);
  double magnitude = 0.0;
  const auto [end, error] =
      std::from_chars(scratch.data(), scratch.data() + scratch.size(), magnitude);
  if (error == std::errc::result_out_of_range) {
    if (overflows(*syntax)) return std::nullopt;
    magnitude = 0.0;
  } else if (error != std::errc()) {
    return std::nullopt;
  }
  if (magnitude > kMaxKinshipMagnitude) return std::nullopt;
  return syntax->negative ? -magnitude : magnitude;
}

// The whole number before '*': at least 1, cut to kRepeatCap.
std::optional<std::uint64_t> parse_repeat(std::string_view text) {
  if (text.empty() || count_digits(text, 0) != text.size()) return std::nullopt;
  std::uint64_t repeat = 0;
  for (char c : text)
    repeat = std::min(repeat * 10 + static_cast<std::uint64_t>(c - '0'), kRepeatCap);
  if (repeat == 0) return std::nullopt;
  return repeat;
}

// The values one read still has to give: the integers first, then the reals.
struct ReadTargets {
  std::span<std::int32_t> integers;
  std::span<double> reals;
  std::size_t taken = 0;  // targets given a value or passed over by a null

  std::size_t remaining() const { return integers.size() + reals.size() - taken; }
  ExpectedValue next_kind() const {
    return taken < integers.size() ? ExpectedValue::kInteger : ExpectedValue::kReal;
  }
};

// Reads the file line by line and value by value. Lines are counted as
// physical lines from the start of the file, the header being line 1.
class FreeFormReader {
 public:
  FreeFormReader(std::istream& in, std::string file_name)
      : in_(in), file_name_(std::move(file_name)) {}

  // One read into `integers` and then `reals`, starting on a new line; the
  // rest of the line where it stops is dropped. A read of no value skips one
  // line. `subject` and `male_id` name the read should it run short.
  void read(std::span<std::int32_t> integers, std::span<double> reals, ReadSubject subject,
            std::optional<std::int32_t> male_id = std::nullopt);

  // Skips one line; false when the file has no more lines.
  bool skip_line() { return next_line(); }

  void rewind() {
    in_.clear();
    line_no_ = 0;
    if (!in_.seekg(0)) fail_read(ESPIPE);
  }

 private:
  bool next_line();
  // Gives `text`, which holds one value, to the next `count` targets.
  void give(std::string_view text, std::string_view token, std::uint64_t count,
            ReadTargets& targets);
  void take_token(std::string_view token, ReadTargets& targets);
  // Keeps the first read that goes on past the line it began on.
  void note_short_read(ReadSubject subject, std::optional<std::int32_t> male_id,
                       long long first_line, const ReadTargets& targets);

  [[noreturn]] void fail_unreadable(std::string_view token, ExpectedValue expected) const {
    throw DataFileError{.fault = DataFileFault::kUnreadableValue,
                        .file_name = file_name_,
                        .line = line_no_,
                        .text = std::string(token.substr(0, kShownTextBytes)),
                        .expected = expected,
                        .reason = {},
                        .short_read = std::nullopt};
  }
  [[noreturn]] void fail_read(int error_number) const {
    throw DataFileError{.fault = DataFileFault::kReadFailed,
                        .file_name = file_name_,
                        .line = line_no_ + 1,
                        .text = {},
                        .expected = ExpectedValue::kInteger,
                        .reason = std::strerror(error_number),
                        .short_read = std::nullopt};
  }
  [[noreturn]] void fail_end(ExpectedValue expected) const {
    throw DataFileError{.fault = DataFileFault::kUnexpectedEnd,
                        .file_name = file_name_,
                        .line = line_no_ + 1,
                        .text = {},
                        .expected = expected,
                        .reason = {},
                        .short_read = first_short_read_};
  }

  std::istream& in_;
  std::string file_name_;
  std::string line_;       // the current line without its line end
  long long line_no_ = 0;  // physical lines taken so far
  std::string real_scratch_;
  std::optional<ShortRead> first_short_read_;
};

bool FreeFormReader::next_line() {
  errno = 0;
  if (!std::getline(in_, line_)) {
    // getline turns a failed read, or memory running out on a huge line, into
    // badbit; reporting it as the end of the file would blame the file.
    if (in_.bad()) fail_read(errno != 0 ? errno : EIO);
    return false;
  }
  ++line_no_;
  // Without eof the line ended with '\n', so a '\r' before it belongs to the line end.
  if (!in_.eof() && !line_.empty() && line_.back() == '\r') line_.pop_back();
  if (line_no_ == 1 && line_.starts_with(kUtf8ByteOrderMark))
    line_.erase(0, kUtf8ByteOrderMark.size());
  return true;
}

void FreeFormReader::give(std::string_view text, std::string_view token, std::uint64_t count,
                          ReadTargets& targets) {
  std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(count, targets.remaining()));
  if (targets.taken < targets.integers.size()) {
    const std::optional<std::int32_t> value = parse_integer(text);
    if (!value) fail_unreadable(token, ExpectedValue::kInteger);
    const std::size_t k = std::min(n, targets.integers.size() - targets.taken);
    std::fill_n(targets.integers.begin() + static_cast<std::ptrdiff_t>(targets.taken), k, *value);
    targets.taken += k;
    n -= k;
  }
  if (n == 0) return;
  const std::optional<double> value = parse_real(text, real_scratch_);
  if (!value) fail_unreadable(token, ExpectedValue::kReal);
  const std::size_t first = targets.taken - targets.integers.size();
  std::fill_n(targets.reals.begin() + static_cast<std::ptrdiff_t>(first), n, *value);
  targets.taken += n;
}

// A token is a value, r*value (r copies of it) or r* (r nulls).
void FreeFormReader::take_token(std::string_view token, ReadTargets& targets) {
  const std::size_t star = token.find('*');
  if (star == std::string_view::npos) {
    give(token, token, 1, targets);
    return;
  }
  const std::optional<std::uint64_t> repeat = parse_repeat(token.substr(0, star));
  if (!repeat) fail_unreadable(token, ExpectedValue::kRepeat);
  const std::string_view value = token.substr(star + 1);
  if (value.empty()) {
    targets.taken +=
        static_cast<std::size_t>(std::min<std::uint64_t>(*repeat, targets.remaining()));
  } else {
    give(value, token, *repeat, targets);
  }
}

void FreeFormReader::note_short_read(ReadSubject subject, std::optional<std::int32_t> male_id,
                                     long long first_line, const ReadTargets& targets) {
  if (first_short_read_ || line_no_ != first_line) return;
  // A male's line of the table layout names him by its first value.
  if (subject == ReadSubject::kTableMale && targets.taken > 0) male_id = targets.integers[0];
  first_short_read_ = ShortRead{.subject = subject,
                                .line = first_line,
                                .on_line = targets.taken,
                                .needed = targets.integers.size() + targets.reals.size(),
                                .male_id = male_id};
}

void FreeFormReader::read(std::span<std::int32_t> integers, std::span<double> reals,
                          ReadSubject subject, std::optional<std::int32_t> male_id) {
  ReadTargets targets{integers, reals};
  if (targets.remaining() == 0) {
    skip_line();
    return;
  }
  if (!next_line()) fail_end(targets.next_kind());
  const long long first_line = line_no_;
  // A comma with only blanks (or the start of the read) before it since the
  // last separating comma stands for a null value.
  bool comma_makes_null = true;
  std::size_t pos = 0;
  while (targets.remaining() > 0) {
    while (pos < line_.size() && is_blank(line_[pos])) ++pos;
    if (pos == line_.size()) {
      note_short_read(subject, male_id, first_line, targets);
      if (!next_line()) fail_end(targets.next_kind());
      pos = 0;
      continue;
    }
    const char c = line_[pos];
    if (c == '/') return;
    if (c == ',') {
      if (comma_makes_null) ++targets.taken;
      comma_makes_null = true;
      ++pos;
      continue;
    }
    std::size_t end = pos;
    while (end < line_.size() && !ends_value(line_[end])) ++end;
    take_token(std::string_view(line_).substr(pos, end - pos), targets);
    comma_makes_null = false;
    pos = end;
  }
}

DataFileError cannot_open(const std::string& path, std::string reason) {
  return DataFileError{.fault = DataFileFault::kCannotOpen,
                       .file_name = path,
                       .line = 0,
                       .text = {},
                       .expected = ExpectedValue::kInteger,
                       .reason = std::move(reason),
                       .short_read = std::nullopt};
}

DataFileError cannot_open(const std::string& path, int error_number) {
  return cannot_open(path, std::strerror(error_number));
}

// Only a regular file is read. A directory opens as an empty stream on some
// systems; a pipe blocks until a writer comes and cannot be rewound for the
// second pass; a device such as /dev/zero never ends. Each would otherwise
// hang or be reported as a file that ends too early.
std::ifstream open_data_file(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (std::filesystem::is_directory(status)) throw cannot_open(path, EISDIR);
  if (!error && !std::filesystem::is_regular_file(status)) {
    throw cannot_open(path, std::string(texts::kNotRegularFile));
  }
  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) throw cannot_open(path, errno != 0 ? errno : EIO);
  return file;
}

void write_text_line(std::ostream& screen, std::string_view text) {
  write_plain_line(screen, PlainLine().text(text));
}

// The header tests, each ending the run with its message: the capacities
// (both messages when both are passed), counts below 1, and the quota.
void check_counts(int males, int females, std::ostream& screen) {
  const bool too_many_males = males > kMaxMales;
  const bool too_many_females = females > kMaxFemales;
  if (too_many_males) write_text_line(screen, texts::kTooManyMales);
  if (too_many_females) write_text_line(screen, texts::kTooManyFemales);
  if (too_many_males || too_many_females) throw RunStopped{1};
  if (males < 1 || females < 1) {
    write_text_line(screen, texts::kCountsNotPositive);
    throw RunStopped{1};
  }
  if (females % males != 0) {
    write_text_line(screen, texts::kFemalesNotMultiple);
    throw RunStopped{1};
  }
}

enum class Layout { kList, kTable };

// `line_count` counts the lines after those the header read took.
Layout choose_layout(long long line_count, int males, int females, std::ostream& screen) {
  if (line_count == females + 2LL * males) return Layout::kList;
  if (line_count == males + 1LL) return Layout::kTable;
  write_text_line(screen, texts::kLineCountMismatch);
  write_plain_line(
      screen,
      PlainLine().text(texts::kLineCountIs).integer(line_count + 1).text(texts::kLineCountTail));
  throw RunStopped{1};
}

// One read of `ids` (none or one male ID) and the kinship row of male `i`.
// `row` is scratch for the row, zeroed so that null values leave zeros.
void read_kinship_row(FreeFormReader& reader, std::span<std::int32_t> ids, int i,
                      std::vector<double>& row, KinshipData& data) {
  row.assign(static_cast<std::size_t>(data.females), 0.0);
  if (ids.empty()) {
    reader.read({}, row, ReadSubject::kKinshipRow, data.male_ids[static_cast<std::size_t>(i - 1)]);
  } else {
    reader.read(ids, row, ReadSubject::kTableMale);
  }
  for (int j = 1; j <= data.females; ++j) {
    data.kinship[static_cast<std::size_t>(i - 1) +
                 static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(data.males)] =
        row[static_cast<std::size_t>(j - 1)];
  }
}

void read_list_layout(FreeFormReader& reader, KinshipData& data) {
  std::span<std::int32_t> male_ids(data.male_ids);
  std::span<std::int32_t> female_ids(data.female_ids);
  for (std::size_t i = 0; i < male_ids.size(); ++i) {
    reader.read(male_ids.subspan(i, 1), {}, ReadSubject::kMaleId);
  }
  for (std::size_t j = 0; j < female_ids.size(); ++j) {
    reader.read(female_ids.subspan(j, 1), {}, ReadSubject::kFemaleIds);
  }
  std::vector<double> row;
  for (int i = 1; i <= data.males; ++i) read_kinship_row(reader, {}, i, row, data);
}

void read_table_layout(FreeFormReader& reader, KinshipData& data) {
  reader.read(data.female_ids, {}, ReadSubject::kFemaleIds);
  std::span<std::int32_t> male_ids(data.male_ids);
  std::vector<double> row;
  for (int i = 1; i <= data.males; ++i) {
    read_kinship_row(reader, male_ids.subspan(static_cast<std::size_t>(i - 1), 1), i, row, data);
  }
}

std::string_view expected_text(ExpectedValue expected) {
  switch (expected) {
    case ExpectedValue::kInteger:
      return texts::kExpectInteger;
    case ExpectedValue::kReal:
      return texts::kExpectReal;
    case ExpectedValue::kRepeat:
      return texts::kExpectRepeat;
  }
  return {};
}

// Names the read that ran short, as in "雄 11 の行".
void name_short_read(PlainLine& line, const ShortRead& read) {
  switch (read.subject) {
    case ReadSubject::kCounts:
      line.text(texts::kShortLineOfCounts);
      return;
    case ReadSubject::kMaleId:
      line.text(texts::kShortLineOfMaleId);
      return;
    case ReadSubject::kFemaleIds:
      line.text(texts::kShortLineOfFemaleIds);
      return;
    case ReadSubject::kTableMale:
    case ReadSubject::kKinshipRow:
      if (!read.male_id) {
        line.text(texts::kShortLineOfUnnamedMale);
        return;
      }
      line.text(texts::kShortLineOfMale).integer(*read.male_id);
      line.text(read.subject == ReadSubject::kTableMale ? texts::kShortLineOfMaleTail
                                                        : texts::kShortLineOfKinshipTail);
      return;
  }
}

void write_short_read(PlainLine& line, const ShortRead& read) {
  line.text(texts::kLineNo).integer(read.line).text(texts::kLineNoTail);
  name_short_read(line, read);
  line.text(texts::kValuesOnLine).integer(static_cast<long long>(read.on_line));
  line.text(texts::kValuesNeeded).integer(static_cast<long long>(read.needed));
  line.text(texts::kValuesRanOut);
}

std::string in_quotes(std::string_view text) {
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

}  // namespace

KinshipData read_data_file(const std::string& path, std::ostream& screen) {
  std::ifstream file = open_data_file(path);
  return read_data_stream(file, path, screen);
}

KinshipData read_data_stream(std::istream& in, const std::string& file_name, std::ostream& screen) {
  FreeFormReader reader(in, file_name);

  std::int32_t counts[2] = {0, 0};
  reader.read(counts, {}, ReadSubject::kCounts);
  KinshipData data;
  data.males = counts[0];
  data.females = counts[1];
  check_counts(data.males, data.females, screen);

  long long line_count = 0;
  while (reader.skip_line()) ++line_count;
  const Layout layout = choose_layout(line_count, data.males, data.females, screen);

  reader.rewind();
  reader.skip_line();  // the header line
  data.male_ids.assign(static_cast<std::size_t>(data.males), 0);
  data.female_ids.assign(static_cast<std::size_t>(data.females), 0);
  data.kinship.assign(static_cast<std::size_t>(data.males) * static_cast<std::size_t>(data.females),
                      0.0);
  if (layout == Layout::kList) {
    read_list_layout(reader, data);
  } else {
    read_table_layout(reader, data);
  }
  return data;
}

void write_data_file_error(std::ostream& screen, const DataFileError& error) {
  PlainLine line;
  line.text(texts::kDataFileIs).text(in_quotes(error.file_name));
  switch (error.fault) {
    case DataFileFault::kCannotOpen:
      line.text(texts::kCannotOpen).text(error.reason);
      break;
    case DataFileFault::kUnreadableValue:
      line.text(texts::kLineNo).integer(error.line).text(texts::kLineNoTail);
      line.text(in_quotes(shown_text(error.text))).text(texts::kCannotRead);
      line.text(expected_text(error.expected));
      break;
    case DataFileFault::kUnexpectedEnd:
      if (error.short_read) {
        write_short_read(line, *error.short_read);
        break;
      }
      line.text(texts::kLineNo).integer(error.line).text(texts::kLineNoTail);
      line.text(texts::kUnexpectedEnd).text(expected_text(error.expected));
      break;
    case DataFileFault::kReadFailed:
      line.text(texts::kLineNo).integer(error.line).text(texts::kLineNoTail);
      line.text(texts::kReadFailed).text(error.reason);
      break;
  }
  write_plain_line(screen, line);
}

}  // namespace planner
