#include "datafile/free_form.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

namespace datafile {
namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// A repeat factor beyond every read's needs; larger ones are cut to it.
constexpr std::uint64_t kRepeatCap = 1'000'000'000'000;
// The largest kinship magnitude read. A sum over a whole table, as statistics
// and solvers form, then stays far below the overflow of a double; beyond it
// a plan and its means would be meaningless.
constexpr double kMaxKinshipMagnitude = 1e300;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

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

// The parts of a decimal number written out in the form from_chars takes,
// read to the nearest double, or the error of from_chars.
std::errc read_magnitude(const DecimalSyntax& syntax, double& magnitude) {
  std::string written(syntax.integer_digits);
  written += '.';
  written += syntax.fraction_digits;
  written += 'e';
  written += std::to_string(syntax.exponent);
  return std::from_chars(written.data(), written.data() + written.size(), magnitude).ec;
}

// The usual number (optional minus, a digit or a point first, e or E for an
// exponent, within the range kept) read where it stands; nothing for any
// other, which the full syntax decides.
std::optional<double> parse_usual_real(std::string_view text) {
  const std::size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
  // from_chars also takes inf and nan, which start with a letter.
  if (first >= text.size() || !(is_digit(text[first]) || text[first] == '.')) return std::nullopt;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (std::fabs(value) > kMaxKinshipMagnitude) return std::nullopt;
  return value;
}

// A kinship coefficient: a decimal number of magnitude at most
// kMaxKinshipMagnitude. A value too small for a double becomes zero; one too
// large cannot be read.
std::optional<double> parse_real(std::string_view text) {
  if (const std::optional<double> usual = parse_usual_real(text)) return usual;
  const std::optional<DecimalSyntax> syntax = parse_decimal_syntax(text);
  if (!syntax) return std::nullopt;
  double magnitude = 0.0;
  const std::errc error = read_magnitude(*syntax, magnitude);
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

// How many values a token stands for: r for r*value and r*, else one.
std::uint64_t values_in_token(std::string_view token) {
  const std::size_t star = token.find('*');
  if (star == std::string_view::npos) return 1;
  return parse_repeat(token.substr(0, star)).value_or(1);
}

// A token that could be a value rather than a name or a note: after an
// optional sign, a digit, or a point and a digit ("0.25", "-.5", "3*0.25",
// "0x1p-2" and "2bull" too; not "Taro", "bull2", "-" or "nan").
bool starts_like_number(std::string_view token) {
  std::size_t at = !token.empty() && (token[0] == '+' || token[0] == '-') ? 1 : 0;
  if (at < token.size() && token[at] == '.') ++at;
  return at < token.size() && is_digit(token[at]);
}

// r*: r nulls.
bool is_null_repeat(std::string_view token) {
  const std::size_t star = token.find('*');
  return star != std::string_view::npos && star + 1 == token.size();
}

// The values on a line after a read stopped.
struct ValuesLeft {
  std::uint64_t values = 0;   // every value, counted as a read would take them
  std::uint64_t numbers = 0;  // of them, the numbers before the first word
  std::string_view numbers_text;
};

// The values on `line` from `pos` to its end or a slash.
ValuesLeft values_left(std::string_view line, std::size_t pos, bool comma_makes_null) {
  ValuesLeft left;
  bool word_seen = false;
  std::size_t text_begin = std::string_view::npos, text_end = 0;
  while (pos < line.size()) {
    const char c = line[pos];
    if (c == '/') break;
    if (is_blank(c)) {
      ++pos;
    } else if (c == ',') {
      if (comma_makes_null) ++left.values;
      comma_makes_null = true;
      ++pos;
    } else {
      std::size_t end = pos;
      while (end < line.size() && !ends_value(line[end])) ++end;
      const std::string_view token = line.substr(pos, end - pos);
      const std::uint64_t values = values_in_token(token);
      left.values = std::min(left.values + values, kRepeatCap);
      word_seen = word_seen || !starts_like_number(token);
      if (!word_seen && !is_null_repeat(token)) {
        left.numbers = std::min(left.numbers + values, kRepeatCap);
        text_begin = std::min(text_begin, pos);
        text_end = end;
      }
      comma_makes_null = false;
      pos = end;
    }
  }
  if (text_begin != std::string_view::npos) {
    left.numbers_text = line.substr(text_begin, text_end - text_begin);
  }
  return left;
}

}  // namespace

DataFileError error_at(DataFileFault fault, const std::string& file_name, long long line) {
  DataFileError error;
  error.fault = fault;
  error.file_name = file_name;
  error.line = line;
  return error;
}

void FreeFormReader::fail_unreadable(std::string_view token, ExpectedValue expected) const {
  DataFileError error = error_at(DataFileFault::kUnreadableValue, file_name_, line_no_);
  error.text = std::string(token.substr(0, kErrorTextBytes));
  error.expected = expected;
  throw error;
}

void FreeFormReader::fail_read(int error_number) const {
  DataFileError error = error_at(DataFileFault::kReadFailed, file_name_, line_no_ + 1);
  error.reason = std::strerror(error_number);
  throw error;
}

void FreeFormReader::fail_end(ExpectedValue expected) const {
  DataFileError error = error_at(DataFileFault::kUnexpectedEnd, file_name_, line_no_ + 1);
  error.expected = expected;
  error.short_read = first_short_read_;
  throw error;
}

void FreeFormReader::rewind() {
  in_.clear();
  line_no_ = 0;
  if (!in_.seekg(0)) fail_read(ESPIPE);
}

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
  surplus_ = count - n;
  surplus_is_null_ = false;
  if (targets.taken < targets.integers.size()) {
    const std::optional<std::int32_t> value = parse_integer(text);
    if (!value) fail_unreadable(token, ExpectedValue::kInteger);
    const std::size_t k = std::min(n, targets.integers.size() - targets.taken);
    std::fill_n(targets.integers.begin() + static_cast<std::ptrdiff_t>(targets.taken), k, *value);
    targets.taken += k;
    n -= k;
  }
  if (n == 0) return;
  const std::optional<double> value = parse_real(text);
  if (!value) fail_unreadable(token, ExpectedValue::kReal);
  double* target = targets.reals + (targets.taken - targets.integers.size()) * targets.real_stride;
  for (std::size_t r = 0; r < n; ++r, target += targets.real_stride) *target = *value;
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
    const std::uint64_t n = std::min<std::uint64_t>(*repeat, targets.remaining());
    surplus_ = *repeat - n;
    surplus_is_null_ = true;
    targets.taken += static_cast<std::size_t>(n);
  } else {
    give(value, token, *repeat, targets);
  }
}

void FreeFormReader::note_short_read(const ReadLabel& label, long long first_line,
                                     const ReadTargets& targets) {
  if (first_short_read_ || line_no_ != first_line) return;
  std::optional<std::int32_t> male_id = label.male_id;
  // A male's line of the table layout names him by its first value.
  if (label.subject == ReadSubject::kTableMale && targets.taken > 0) male_id = targets.integers[0];
  first_short_read_ = ShortRead{label.subject, first_line, targets.taken, targets.size(), male_id};
}

void FreeFormReader::note_unused(const ReadLabel& label, const ReadTargets& targets,
                                 std::size_t pos, bool comma_makes_null,
                                 std::size_t taken_before_line) {
  const ValuesLeft left = values_left(line_, pos, comma_makes_null);
  const std::uint64_t values = surplus_ + left.values;
  if (values == 0) return;
  const std::uint64_t numbers = (surplus_is_null_ ? 0 : surplus_) + left.numbers;
  const std::size_t read = targets.taken - taken_before_line;
  std::optional<std::int32_t> male_id = label.male_id;
  if (label.subject == ReadSubject::kTableMale) male_id = targets.integers[0];
  unused_.push_back(UnusedValues{label.subject, line_no_, label.male, male_id,
                                 read + static_cast<std::size_t>(values), read,
                                 static_cast<std::size_t>(numbers),
                                 std::string(left.numbers_text.substr(0, kErrorTextBytes))});
}

void FreeFormReader::read(ReadTargets targets, const ReadLabel& label) {
  if (targets.remaining() == 0) {
    skip_line();
    return;
  }
  if (!next_line()) fail_end(targets.next_kind());
  const long long first_line = line_no_;
  std::size_t taken_before_line = 0;  // values the read had when its current line began
  surplus_ = 0;
  // A comma with only blanks (or the start of the read) before it since the
  // last separating comma stands for a null value.
  bool comma_makes_null = true;
  std::size_t pos = 0;
  while (targets.remaining() > 0) {
    while (pos < line_.size() && is_blank(line_[pos])) ++pos;
    if (pos == line_.size()) {
      note_short_read(label, first_line, targets);
      if (!next_line()) fail_end(targets.next_kind());
      taken_before_line = targets.taken;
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
  note_unused(label, targets, pos, comma_makes_null, taken_before_line);
}

}  // namespace datafile
