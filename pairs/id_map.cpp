#include "pairs/id_map.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

namespace pairs {
namespace {

// The longest part of a value that a message quotes; longer values are cut and marked with "...".
constexpr std::size_t kShownBytes = 40;

// Quotes a value for a message so that it stays on one line: control bytes (below 0x20, and 0x7f)
// become '?', while bytes from 0x80 on are kept. A 45-byte value shows as its first 40 bytes
// followed by "...".
std::string shown(std::string_view bytes) {
  std::string out;
  for (char c : bytes.substr(0, kShownBytes)) {
    const auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7f) ? '?' : c;
  }
  if (bytes.size() > kShownBytes) out += "...";
  return "\"" + out + "\"";
}

// Carries the file name into every error, so the helpers need only a line number and a message.
class MapReader {
 public:
  explicit MapReader(std::string file_name) : file_name_(std::move(file_name)) {}
  [[noreturn]] void fail(long long line, const std::string& message) const {
    throw IdMapError{file_name_, line, message};
  }

 private:
  std::string file_name_;
};

// The fields of one CSV line; a quoted field may hold commas and doubled
// quotes but not a line end (IDs do not span lines).
std::vector<std::string> csv_fields(std::string_view line, long long line_no,
                                    const MapReader& reader) {
  // Starts with one empty field, so an empty line gives one empty field and each comma adds one:
  // "a,,b" gives three fields.
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (std::size_t p = 0; p < line.size(); ++p) {
    const char c = line[p];
    if (quoted) {
      if (c != '"') {
        fields.back() += c;
      } else if (p + 1 < line.size() && line[p + 1] == '"') {
        fields.back() += '"';
        ++p;
      } else {
        quoted = false;
      }
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c == '"' && fields.back().empty()) {
      quoted = true;
    } else {
      fields.back() += c;
    }
  }
  if (quoted) reader.fail(line_no, "a quoted field is not closed on its line");
  return fields;
}

// Finds the position of the first header field equal to `name`; the match is exact, so a blank
// around the name means the column is not found. fail does not return.
std::size_t column_of(const std::vector<std::string>& header, std::string_view name,
                      const MapReader& reader) {
  for (std::size_t c = 0; c < header.size(); ++c) {
    if (header[c] == name) return c;
  }
  reader.fail(1, "the header has no column " + std::string(name));
}

// from_chars takes an optional leading minus but no plus sign or blanks, and the whole field must
// be used: "12a", " 12" and "99999999999" all fail.
std::int32_t parse_planner_id(const std::string& text, long long line_no, const MapReader& reader) {
  std::int32_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    reader.fail(line_no, "the planner_id " + shown(text) + " is not a 32-bit whole number");
  }
  return id;
}

}  // namespace

IdMap read_id_map_stream(std::istream& in, const std::string& file_name) {
  const MapReader reader(file_name);
  std::string line;
  // Counts every line read, blank ones included, so the line numbers in errors match the file.
  long long line_no = 0;
  std::optional<std::size_t> planner_column, pedigree_column;
  std::size_t columns = 0;
  IdMap map;
  // Maps each planner ID to the line that first gave it, for the message about a conflicting
  // repeat.
  std::unordered_map<std::int32_t, long long> line_of;
  while (std::getline(in, line)) {
    ++line_no;
    // Drops the carriage return of a CRLF line end, so files with either line end read alike.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line_no == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);  // byte order mark
    // A blank line after the header is skipped. A blank first line is read as a header with one
    // empty column, and the column lookup then fails.
    if (line_no > 1 && line.empty()) continue;
    const std::vector<std::string> fields = csv_fields(line, line_no, reader);
    if (line_no == 1) {
      planner_column = column_of(fields, "planner_id", reader);
      pedigree_column = column_of(fields, "pedigree_id", reader);
      columns = fields.size();
      continue;
    }
    // A missing or extra comma is an error rather than a shifted column.
    if (fields.size() != columns) {
      reader.fail(line_no, std::to_string(fields.size()) + " fields where the header has " +
                               std::to_string(columns));
    }
    // Animals of the pedigree that are not in the data file have no planner ID.
    if (fields[*planner_column].empty()) continue;
    const std::int32_t id = parse_planner_id(fields[*planner_column], line_no, reader);
    const std::string& pedigree_id = fields[*pedigree_column];
    if (pedigree_id.empty()) {
      reader.fail(line_no, "the planner_id " + std::to_string(id) + " has an empty pedigree_id");
    }
    // A repeated planner ID is accepted only when it names the same pedigree ID, and the emplace
    // below then keeps the first entry. map[id] is read only on a repeat, so it never inserts.
    const auto [previous, added] = line_of.emplace(id, line_no);
    if (!added && map[id] != pedigree_id) {
      reader.fail(line_no, "the planner_id " + std::to_string(id) + " stands for " +
                               shown(pedigree_id) + " here and for " + shown(map[id]) +
                               " on line " + std::to_string(previous->second));
    }
    map.emplace(id, fields[*pedigree_column]);
  }
  // bad() marks a read error; reaching the end of the file is normal.
  if (in.bad()) reader.fail(0, "cannot be read");
  if (line_no == 0) reader.fail(0, "the file is empty");
  return map;
}

// Checks the path with std::filesystem::status before opening it, so a directory is refused by
// name rather than read.
IdMap read_id_map_file(const std::string& path) {
  const MapReader reader(path);
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error) reader.fail(0, "cannot be opened: " + error.message());
  if (!std::filesystem::is_regular_file(status)) reader.fail(0, "is not a regular file");
  // errno is cleared so that an ifstream failure with no system error is reported as EIO rather
  // than with a stale errno.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    reader.fail(0, std::string("cannot be opened: ") + std::strerror(errno != 0 ? errno : EIO));
  return read_id_map_stream(in, path);
}

std::string describe(const IdMapError& error) {
  std::string text = error.file_name;
  if (error.line > 0) text += " line " + std::to_string(error.line);
  return text + ": " + error.message;
}

}  // namespace pairs
