/*
 * Reads a candidate file as either a table or a plain list of IDs. read_candidates first probes
 * the header with is_table. A table goes to read_table, which finds the id column, the optional
 * min and max columns and the merit column, reads only those, and collects each row's id, line,
 * bounds and merit. Any other file goes to the candidate list reader and gets no bounds. CSV
 * errors raised while reading a table are rethrown as InputError.
 */
#include "plan_contributions/candidate_file.h"

#include <charconv>

#include "common/csv_reader.h"
#include "pedigree/candidate_list.h"
#include "pedigree/pedigree.h"
#include "pedigree/pedigree_reader.h"

namespace plan_contributions {
namespace {

using kinship::InputError;

// Whether the header row of `bytes` names an id column: then the file is a
// table. A file the table reader refuses as a whole is left to the list
// reader, whose message is the same for either.
bool is_table(std::string_view bytes, const std::string& file_name) {
  try {
    const common::CsvReader reader(bytes, file_name);
    return reader.find_column({"id"}).has_value();
  } catch (const common::CsvError&) {
    return false;
  }
}

// A whole number of matings, 0 or more; nullopt for an empty field.
std::optional<std::int64_t> matings_bound(const std::string& field, const char* column,
                                          const std::string& file_name, long long line) {
  if (field.empty()) return std::nullopt;
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // from_chars accepts neither a leading + nor spaces. The end check rejects trailing text such as
  // 3.5 or 3x, and negatives are refused.
  if (error != std::errc() || end != field.data() + field.size() || value < 0) {
    throw InputError(kinship::where(file_name, line) + column + " " + kinship::shown(field) +
                     " is not a whole number of matings (0 or more)");
  }
  return value;
}

CandidateFile read_table(std::string_view bytes, const std::string& file_name,
                         const std::string& merit_column) {
  CandidateFile file;
  file.file_name = file_name;
  file.is_table = true;
  try {
    common::CsvReader reader(bytes, file_name);
    // read_table is reached only after is_table found this column, so the optional holds a value.
    const std::size_t id = *reader.find_column({"id"});
    const std::optional<std::size_t> min = reader.find_column({"min"});
    const std::optional<std::size_t> max = reader.find_column({"max"});
    std::optional<std::size_t> merit;
    if (!merit_column.empty()) {
      // Headers and the --merit name are both compared through column_key; a second match stops
      // the read.
      for (std::size_t k = 0; k < reader.header().size(); ++k) {
        if (common::column_key(reader.header()[k]) != common::column_key(merit_column)) continue;
        if (merit) {
          reader.fail("two columns named " + kinship::shown(merit_column) + " (--merit)");
        }
        merit = k;
      }
    }
    std::vector<std::size_t> read{id};
    for (const auto& column : {min, max, merit}) {
      if (column) read.push_back(*column);
    }
    // Only these columns are read: id first, then whichever of min, max and merit exist.
    reader.read_columns(read);
    file.has_merit = merit.has_value();
    std::vector<std::string> fields;
    while (reader.next_row(fields)) {
      const long long line = reader.line();
      file.ids.push_back(fields[id]);
      file.lines.push_back(line);
      file.min.push_back(min ? matings_bound(fields[*min], "min", file_name, line) : std::nullopt);
      file.max.push_back(max ? matings_bound(fields[*max], "max", file_name, line) : std::nullopt);
      if (merit) file.merit.push_back(fields[*merit]);
      // The row is pushed before this check, but the throw discards the whole file.
      if (fields[id].empty()) {
        throw InputError(kinship::where(file_name, line) + "the id field is empty");
      }
    }
  } catch (const common::CsvError& error) {
    throw InputError(common::describe(error));
  }
  return file;
}

}  // namespace

CandidateFile read_candidates(std::string_view bytes, const std::string& file_name,
                              const std::string& merit_column) {
  if (is_table(bytes, file_name)) return read_table(bytes, file_name, merit_column);
  const kinship::CandidateList list = kinship::read_candidate_list(bytes, file_name);
  CandidateFile file;
  file.file_name = file_name;
  file.ids = list.ids;
  file.lines = list.lines;
  // A list has no bounds: one nullopt per ID keeps min and max the same length as ids.
  file.min.assign(list.ids.size(), std::nullopt);
  file.max.assign(list.ids.size(), std::nullopt);
  return file;
}

CandidateFile read_candidate_file(const std::string& path, const std::string& merit_column) {
  return read_candidates(kinship::read_whole_file(path), path, merit_column);
}

}  // namespace plan_contributions
