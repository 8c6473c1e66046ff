// The one way the companion programs read a table of text: a pedigree, an ID
// map, a list of constraints.
//
// The first line is the header. Its separator decides the file's: a tab if it
// holds one outside quotes, else the more frequent of semicolon and comma (a
// semicolon on a tie), else runs of blanks. Fields may be quoted ("" is a
// quote inside a quoted field; a quoted field does not span lines); blanks
// around a field are dropped. A UTF-8 byte order mark and CRLF line ends are
// accepted; blank lines after the header are skipped, and so are rows of
// separators only (";;", ",,": a spreadsheet's empty row). Text must be
// UTF-8: a UTF-16 or UTF-32 file is refused as a whole, a field the program
// reads that is not UTF-8 by its line and column, each with what the file
// seems to be and how to convert it. A byte that is not UTF-8 in a column
// the program does not read (a breeder's notes saved from a Latin-1
// spreadsheet) is no error.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// Why a file cannot be read. `line` is 0 when the fault is the file's as a
// whole (its encoding); `message` names the value concerned, not the file.
struct CsvError {
  std::string file_name;
  long long line = 0;
  std::string message;
};

// "file:line: message" (or "file: message" for the whole file).
std::string describe(const CsvError& error);

// `bytes` without a leading UTF-8 byte order mark.
std::string_view without_byte_order_mark(std::string_view bytes);

// Throws CsvError when `bytes` are not UTF-8 text as a whole: a UTF-16 or
// UTF-32 byte order mark, or zero bytes (UTF-16 without a mark). Bytes that
// are not UTF-8 are the fault of the value they stand in (check_utf8_value).
void check_text_encoding(std::string_view bytes, const std::string& file_name);

// Throws CsvError at `line` when `value` holds a byte sequence that is not
// UTF-8, named by its bytes; `where` says which value ("in column 'id'").
void check_utf8_value(std::string_view value, const std::string& file_name, long long line,
                      std::string_view where);

// Calls `each(line, number)` for every line of `bytes` (line ends LF or
// CRLF, a last line without one included), numbered from 1.
template <typename Each>
void for_each_line(std::string_view bytes, Each each) {
  long long number = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    each(line, ++number);
    start = end + 1;
  }
}

// A header name as columns are matched: lower case, without blanks,
// underscores, hyphens and dots ("Birth Date", "birth_date" -> "birthdate").
std::string column_key(std::string_view name);

// Reads a table row by row from bytes that stay alive while it reads.
class CsvReader {
 public:
  // Checks the encoding and reads the header (CsvError when the file is
  // empty, UTF-16 or UTF-32).
  CsvReader(std::string_view bytes, std::string file_name);

  // The columns the program reads: next_row refuses a field of them, or
  // their header cell, that is not UTF-8. Until it is called, every column
  // is read.
  void read_columns(const std::vector<std::size_t>& columns);

  const std::vector<std::string>& header() const { return header_; }
  // The separator found on the header line; 0 for runs of blanks.
  char separator() const { return separator_; }
  const std::string& file_name() const { return file_name_; }

  // The column whose header, compared by column_key, is one of `names`;
  // nullopt when none is. CsvError (at line 1) when two columns are.
  std::optional<std::size_t> find_column(std::initializer_list<std::string_view> names) const;

  // The fields of the next row that is neither blank nor separators only;
  // false at the end of the file. CsvError for a row with another number of
  // fields than the header, a quote that is not closed, or a field of a
  // column read that is not UTF-8.
  bool next_row(std::vector<std::string>& fields);
  // The line of the row last read (1 for the header).
  long long line() const { return line_; }

  // Throws CsvError at the line of the row last read.
  [[noreturn]] void fail(const std::string& message) const;

 private:
  // Splits `line` into `fields` by the file's separator.
  void split(std::string_view line, std::vector<std::string>& fields) const;
  std::size_t take_field(std::string_view line, std::size_t pos, std::string& field) const;
  std::size_t take_quoted(std::string_view line, std::size_t pos, std::string& field) const;
  bool is_empty_row(std::string_view line) const;
  bool ends_field(char c) const;
  bool is_padding(char c) const;
  // The next line of the file without its line end; false at the end.
  bool next_line(std::string_view& line);
  // Refuses a field of a column read that is not UTF-8: of the row at `line`,
  // or of the header.
  void check_read_fields(const std::vector<std::string>& fields, long long line, bool header) const;

  std::string_view rest_;  // what is left to read
  std::string file_name_;
  char separator_ = 0;
  long long line_ = 0;
  std::vector<std::string> header_;
  std::vector<bool> read_;       // per column of the header: read by the program
  bool header_checked_ = false;  // the header cells of the columns read are UTF-8
};

}  // namespace common
