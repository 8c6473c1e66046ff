/*
 * Reads the ID map that gives each planner ID of a data file its studbook ID, and checks the map
 * against that data file. read_id_map_file checks the path, reads the whole file and hands the
 * bytes to read_id_map. read_id_map finds the columns by header name, has the CSV reader check
 * only those columns, and walks the rows, failing through MapReader with the file name and line.
 * table_digest computes the digest that a map row's table_digest must equal, and id_map_gap then
 * checks that every male and female ID of the data file has an entry. Errors of the CSV reader
 * come back out as IdMapError with their line.
 */
#include "planfiles/id_map.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "common/csv_reader.h"
#include "common/shown_bytes.h"
#include "common/system_path.h"
#include "common/table_digest.h"

namespace pairs {
namespace {

// Studbook IDs are UTF-8: their bytes pass, in double quotes, at most 40.
std::string shown(std::string_view bytes) { return common::shown_bytes(bytes); }

class MapReader {
 public:
  explicit MapReader(std::string file_name) : file_name_(std::move(file_name)) {}
  // Marked noreturn so callers can use it where a value is due: column_of dereferences the
  // optional right after a failed lookup, which is never reached.
  [[noreturn]] void fail(long long line, const std::string& message) const {
    throw IdMapError{file_name_, line, message};
  }

 private:
  std::string file_name_;
};

std::size_t column_of(const common::CsvReader& csv, std::string_view name,
                      const MapReader& reader) {
  const std::optional<std::size_t> column = csv.find_column({name});
  if (!column) reader.fail(1, "the header has no column " + std::string(name));
  return *column;
}

// The whole field must parse: "12x" stops early so end falls short, and "99999999999" gives
// result_out_of_range; both are refused. from_chars accepts a leading minus but not a plus or
// blanks.
std::int32_t parse_planner_id(const std::string& text, long long line_no, const MapReader& reader) {
  std::int32_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    reader.fail(line_no, "the planner_id " + shown(text) + " is not a 32-bit whole number");
  }
  return id;
}

// The equivalent_generations field as a double, or nullopt when it is empty or not wholly a
// number; the caller then leaves that animal out of the generations map instead of failing.
std::optional<double> number(std::string_view text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

IdMap read_id_map(std::string_view bytes, const std::string& file_name,
                  std::string_view table_digest, std::optional<Generations>* generations) {
  const MapReader reader(file_name);
  if (bytes.empty()) reader.fail(0, "the file is empty");
  try {
    common::CsvReader csv(bytes, file_name);
    const std::size_t planner_column = column_of(csv, "planner_id", reader);
    const std::size_t pedigree_column = column_of(csv, "pedigree_id", reader);
    const std::optional<std::size_t> digest_column = csv.find_column({"table_digest"});
    const std::optional<std::size_t> generations_column =
        csv.find_column({"equivalent_generations"});
    // The out-parameter is reset first: nullopt tells the caller the map has no such column, while
    // an empty map means the column exists but no row gave a number.
    if (generations) {
      *generations = std::nullopt;
      if (generations_column) generations->emplace();
    }
    // Only these columns must be UTF-8; other columns, such as a breeder's notes, may hold any
    // bytes.
    std::vector<std::size_t> read = {planner_column, pedigree_column};
    if (digest_column) read.push_back(*digest_column);
    if (generations && generations_column) read.push_back(*generations_column);
    csv.read_columns(read);
    IdMap map;
    // line_of keeps the first line of each planner ID and planner_of keeps, for each studbook ID,
    // the first planner ID and its line, so that repeat messages can point back to them.
    std::unordered_map<std::int32_t, long long> line_of;
    std::unordered_map<std::string, std::pair<std::int32_t, long long>> planner_of;
    std::vector<std::string> fields;
    while (csv.next_row(fields)) {
      const long long line_no = csv.line();
      // An empty digest field passes; any other value must equal the data file's digest exactly.
      if (digest_column && !fields[*digest_column].empty() &&
          fields[*digest_column] != table_digest) {
        reader.fail(line_no, "the map belongs to another table: its table_digest is " +
                                 shown(fields[*digest_column]) + ", the data file's " +
                                 std::string(table_digest) +
                                 " (use the map kinship-table wrote beside the data file)");
      }
      // Animals of the pedigree that are not in the data file have no planner ID.
      if (fields[planner_column].empty()) continue;
      const std::int32_t id = parse_planner_id(fields[planner_column], line_no, reader);
      const std::string& pedigree_id = fields[pedigree_column];
      if (pedigree_id.empty()) {
        reader.fail(line_no, "the planner_id " + std::to_string(id) + " has an empty pedigree_id");
      }
      const auto [previous, added] = line_of.emplace(id, line_no);
      if (!added && map[id] != pedigree_id) {
        reader.fail(line_no, "the planner_id " + std::to_string(id) + " stands for " +
                                 shown(pedigree_id) + " here and for " + shown(map[id]) +
                                 " on line " + std::to_string(previous->second));
      }
      // Two animals of the data file under one studbook ID: a constraint on
      // it would bind one of them and leave the other free.
      const auto [holder, first] = planner_of.emplace(pedigree_id, std::pair{id, line_no});
      // A row that repeats the same planner ID with the same studbook ID passes both checks.
      if (!first && holder->second.first != id) {
        reader.fail(line_no, "the planner_ids " + std::to_string(holder->second.first) + " (line " +
                                 std::to_string(holder->second.second) + ") and " +
                                 std::to_string(id) + " both stand for " + shown(pedigree_id) +
                                 ": a studbook ID names one animal");
      }
      // emplace keeps the first entry; a repeated row that reaches here carries the same studbook
      // ID, so the map does not change.
      map.emplace(id, pedigree_id);
      // emplace does not overwrite, so when a planner ID repeats, the first number given for it
      // wins; a row without a number adds nothing.
      if (generations && generations_column) {
        if (const auto value = number(fields[*generations_column])) {
          (*generations)->emplace(id, *value);
        }
      }
    }
    return map;
  } catch (const common::CsvError& error) {
    // The reader's errors, such as a bad encoding or a wrong field count, become IdMapError with
    // the same line, so callers catch a single type.
    reader.fail(error.line, error.message);
  }
}

// The status check comes first, so a missing path or a directory fails with its own message before
// opening. The file is read whole and in binary mode, so CRLF and a byte order mark reach the CSV
// reader unchanged.
IdMap read_id_map_file(const std::string& path, std::string_view table_digest,
                       std::optional<Generations>* generations) {
  const MapReader reader(path);
  const std::filesystem::path file = common::system_path(path);
  std::error_code error;
  const auto status = std::filesystem::status(file, error);
  if (error) reader.fail(0, "cannot be opened: " + error.message());
  if (!std::filesystem::is_regular_file(status)) reader.fail(0, "is not a regular file");
  // errno is cleared so that a stale value is not reported; when the open fails without setting
  // it, EIO's text stands in.
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in)
    reader.fail(0, std::string("cannot be opened: ") + std::strerror(errno != 0 ? errno : EIO));
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) reader.fail(0, "cannot be read");
  return read_id_map(bytes.str(), path, table_digest, generations);
}

std::string describe(const IdMapError& error) {
  std::string text = error.file_name;
  if (error.line > 0) text += " line " + std::to_string(error.line);
  return text + ": " + error.message;
}

// Values are flattened male by male with k indexed from 1: for 2 males and 3 females the order is
// k(1,1), k(1,2), k(1,3), k(2,1), k(2,2), k(2,3).
std::string table_digest(const datafile::KinshipData& data) {
  std::vector<double> kinship;
  kinship.reserve(static_cast<std::size_t>(data.males) * static_cast<std::size_t>(data.females));
  for (int i = 1; i <= data.males; ++i) {
    for (int j = 1; j <= data.females; ++j) kinship.push_back(data.k(i, j));
  }
  return common::table_digest(data.male_ids, data.female_ids, kinship);
}

// Males are checked before females, each in data-file order, and only the first gap is named,
// numbered from 1, e.g. "ids.csv: no planner_id 12 (female 3 of a.dat)".
std::optional<std::string> id_map_gap(const IdMap& map, const datafile::KinshipData& data,
                                      const std::string& map_name, const std::string& data_name) {
  auto gap = [&](const std::vector<std::int32_t>& ids,
                 const char* kind) -> std::optional<std::string> {
    for (std::size_t n = 0; n < ids.size(); ++n) {
      if (!map.contains(ids[n])) {
        return map_name + ": no planner_id " + std::to_string(ids[n]) + " (" + kind + " " +
               std::to_string(n + 1) + " of " + data_name + ")";
      }
    }
    return std::nullopt;
  };
  if (auto male = gap(data.male_ids, "male")) return male;
  return gap(data.female_ids, "female");
}

}  // namespace pairs
