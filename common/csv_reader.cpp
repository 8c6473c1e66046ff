#include "common/csv_reader.h"

#include <algorithm>
#include <cctype>

#include "common/counted.h"
#include "common/shown_bytes.h"

namespace common {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kConversionCure =
    ": save it as UTF-8 (a spreadsheet's \"CSV UTF-8\") or convert it, e.g. iconv -f ";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A value as messages show it: in single quotes, at most 40 bytes.
std::string shown(std::string_view value) {
  return shown_bytes(value, {ShownEncoding::kUtf8, 40, '\'', true});
}

std::string hex_bytes(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (!out.empty()) out += ' ';
    out += "0x";
    out += kDigits[u >> 4];
    out += kDigits[u & 15];
  }
  return out;
}

// The length of the UTF-8 sequence at `pos` (1 to 4), or 0 when the bytes
// there are not one (overlong forms and surrogates included).
std::size_t utf8_sequence_length(std::string_view bytes, std::size_t pos) {
  const auto at = [&](std::size_t k) { return static_cast<unsigned char>(bytes[pos + k]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (pos + length > bytes.size()) return 0;
  if (at(1) < low || at(1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (at(k) < 0x80 || at(k) > 0xBF) return 0;
  }
  return length;
}

// The separator of a header line, outside quotes: a tab if it holds one,
// else the more frequent of semicolon and comma (a semicolon on a tie), so
// that a column name with the other in it ("note, reason" in a semicolon
// file, "note; reason" in a comma file, as spreadsheets save it) does not
// decide; 0 (runs of blanks) when it holds none.
char header_separator(std::string_view header) {
  bool quoted = false;
  int tabs = 0, semicolons = 0, commas = 0;
  for (char c : header) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    tabs += c == '\t';
    semicolons += c == ';';
    commas += c == ',';
  }
  if (tabs > 0) return '\t';
  if (semicolons + commas == 0) return 0;
  return semicolons >= commas ? ';' : ',';
}

// No byte from 0x80 on: UTF-8 as it stands, checked without a branch per byte.
bool is_ascii(std::string_view text) {
  unsigned char any = 0;
  for (char c : text) any |= static_cast<unsigned char>(c);
  return any < 0x80;
}

}  // namespace

std::string describe(const CsvError& error) {
  return error.file_name + ":" + (error.line > 0 ? std::to_string(error.line) + ":" : "") + " " +
         error.message;
}

std::string_view without_byte_order_mark(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
  return bytes;
}

void check_text_encoding(std::string_view bytes, const std::string& file_name) {
  const auto refuse = [&](const std::string& message) { throw CsvError{file_name, 0, message}; };
  if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
      bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
    refuse("the file is UTF-32 text, not UTF-8" + std::string(kConversionCure) + "UTF-32 -t UTF-8");
  }
  if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
      bytes.find('\0') != std::string_view::npos) {
    refuse("the file is UTF-16 text (or binary), not UTF-8" + std::string(kConversionCure) +
           "UTF-16 -t UTF-8");
  }
}

void check_utf8_value(std::string_view value, const std::string& file_name, long long line,
                      std::string_view where) {
  if (is_ascii(value)) return;
  for (std::size_t pos = 0; pos < value.size();) {
    const std::size_t length = utf8_sequence_length(value, pos);
    if (length == 0) {
      throw CsvError{file_name, line,
                     std::string(where) + ", the bytes " + hex_bytes(value.substr(pos, 4)) +
                         " are not UTF-8: the file is in another encoding (Latin-1, "
                         "Windows-1252, Shift_JIS...)" +
                         std::string(kConversionCure) + "WINDOWS-1252 -t UTF-8"};
    }
    pos += length;
  }
}

std::string column_key(std::string_view name) {
  std::string key;
  for (char c : name) {
    if (c == ' ' || c == '\t' || c == '_' || c == '-' || c == '.') continue;
    key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return key;
}

CsvReader::CsvReader(std::string_view bytes, std::string file_name)
    : file_name_(std::move(file_name)) {
  check_text_encoding(bytes, file_name_);
  rest_ = without_byte_order_mark(bytes);
  std::string_view first;
  if (!next_line(first)) throw CsvError{file_name_, 1, "the file is empty (no header row)"};
  separator_ = header_separator(first);
  split(first, header_);
  read_.assign(header_.size(), true);
}

void CsvReader::read_columns(const std::vector<std::size_t>& columns) {
  read_.assign(header_.size(), false);
  for (std::size_t column : columns) {
    if (column < read_.size()) read_[column] = true;
  }
}

void CsvReader::check_read_fields(const std::vector<std::string>& fields, long long line,
                                  bool header) const {
  for (std::size_t c = 0; c < fields.size() && c < read_.size(); ++c) {
    if (!read_[c] || is_ascii(fields[c])) continue;
    // The header cells of the columns read are checked first, so a row's
    // column may be named by its header.
    const std::string where = header ? "in the header of column " + std::to_string(c + 1)
                                     : "in column " + shown(header_[c]);
    check_utf8_value(fields[c], file_name_, line, where);
  }
}

std::optional<std::size_t> CsvReader::find_column(
    std::initializer_list<std::string_view> names) const {
  std::optional<std::size_t> found;
  for (std::size_t c = 0; c < header_.size(); ++c) {
    const std::string key = column_key(header_[c]);
    if (std::none_of(names.begin(), names.end(),
                     [&](std::string_view name) { return column_key(name) == key; })) {
      continue;
    }
    if (found) {
      throw CsvError{file_name_, 1,
                     "two columns " + shown(header_[*found]) + " and " + shown(header_[c]) +
                         " for the same data"};
    }
    found = c;
  }
  return found;
}

bool CsvReader::next_row(std::vector<std::string>& fields) {
  if (!header_checked_) {
    check_read_fields(header_, 1, true);
    header_checked_ = true;
  }
  std::string_view line;
  do {
    if (!next_line(line)) return false;
  } while (is_empty_row(line));
  split(line, fields);
  if (fields.size() != header_.size()) {
    fail(common::counted(static_cast<long long>(fields.size()), "field") +
         " where the header has " + std::to_string(header_.size()));
  }
  // Most rows are ASCII throughout: nothing to check field by field.
  if (!is_ascii(line)) check_read_fields(fields, line_, false);
  return true;
}

void CsvReader::fail(const std::string& message) const {
  throw CsvError{file_name_, line_, message};
}

bool CsvReader::next_line(std::string_view& line) {
  if (rest_.empty()) return false;
  std::size_t end = rest_.find('\n');
  if (end == std::string_view::npos) end = rest_.size();
  line = rest_.substr(0, end);
  rest_.remove_prefix(std::min(end + 1, rest_.size()));
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  ++line_;
  return true;
}

// A spreadsheet saves an empty row as its separators alone (";;", ",,"): it
// is skipped as a blank line is.
bool CsvReader::is_empty_row(std::string_view line) const {
  return std::all_of(line.begin(), line.end(),
                     [&](char c) { return is_blank(c) || (separator_ != 0 && c == separator_); });
}

bool CsvReader::ends_field(char c) const { return separator_ == 0 ? is_blank(c) : c == separator_; }

bool CsvReader::is_padding(char c) const { return c == ' ' || (c == '\t' && separator_ != '\t'); }

void CsvReader::split(std::string_view line, std::vector<std::string>& fields) const {
  fields.clear();
  std::size_t pos = 0;
  if (separator_ == 0) {
    while (true) {
      while (pos < line.size() && is_blank(line[pos])) ++pos;
      if (pos == line.size()) return;
      fields.emplace_back();
      pos = take_field(line, pos, fields.back());
    }
  }
  while (true) {
    fields.emplace_back();
    pos = take_field(line, pos, fields.back());
    if (pos == line.size()) return;
    ++pos;  // the separator
  }
}

// Takes one field from `pos`; returns the position of the separator after
// it, or the end of the line.
std::size_t CsvReader::take_field(std::string_view line, std::size_t pos,
                                  std::string& field) const {
  while (pos < line.size() && is_padding(line[pos])) ++pos;
  if (pos < line.size() && line[pos] == '"') return take_quoted(line, pos, field);
  const std::size_t start = pos;
  while (pos < line.size() && !ends_field(line[pos])) ++pos;
  std::size_t end = pos;
  while (end > start && is_padding(line[end - 1])) --end;
  field.assign(line.substr(start, end - start));
  return pos;
}

std::size_t CsvReader::take_quoted(std::string_view line, std::size_t pos,
                                   std::string& field) const {
  const std::size_t open = pos++;
  while (true) {
    const std::size_t quote = line.find('"', pos);
    if (quote == std::string_view::npos) {
      fail("a quote opened at byte " + std::to_string(open + 1) + " is not closed on its line");
    }
    field.append(line.substr(pos, quote - pos));
    pos = quote + 1;
    if (pos < line.size() && line[pos] == '"') {
      field += '"';
      ++pos;
      continue;
    }
    break;
  }
  if (separator_ != 0) {
    while (pos < line.size() && is_padding(line[pos])) ++pos;
  }
  if (pos < line.size() && !ends_field(line[pos])) {
    fail("text " + shown(line.substr(pos)) + " after a closing quote");
  }
  return pos;
}

}  // namespace common
