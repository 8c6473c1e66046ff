#include "pedigree/candidate_list.h"

#include "common/csv_reader.h"
#include "pedigree/pedigree.h"
#include "pedigree/pedigree_reader.h"

namespace kinship {
namespace {

// An ID in double quotes, as spreadsheets save a column, without them ("" is
// a quote inside).
std::string unquoted(std::string_view id) {
  if (id.size() < 2 || id.front() != '"' || id.back() != '"') return std::string(id);
  std::string out;
  for (std::size_t k = 1; k + 1 < id.size(); ++k) {
    out += id[k];
    if (id[k] == '"' && id[k + 1] == '"') ++k;
  }
  return out;
}

}  // namespace

CandidateList read_candidate_list(std::string_view bytes, const std::string& file_name) {
  CandidateList list;
  list.file_name = file_name;
  try {
    common::check_text_encoding(bytes, file_name);
    common::for_each_line(common::without_byte_order_mark(bytes),
                          [&](std::string_view line, long long number) {
                            // A spreadsheet's empty row may come as separators alone.
                            if (line.find_first_not_of(" \t\r,;") == std::string_view::npos) return;
                            const std::size_t first = line.find_first_not_of(" \t\r");
                            // A comment is not read: a byte that is not UTF-8 there is no error.
                            if (line[first] == '#') return;
                            // An empty column beside the IDs leaves its separator behind.
                            line = line.substr(first, line.find_last_not_of(" \t\r,;") + 1 - first);
                            common::check_utf8_value(line, file_name, number, "in the ID");
                            list.ids.push_back(unquoted(line));
                            list.lines.push_back(number);
                          });
  } catch (const common::CsvError& error) {
    throw InputError(common::describe(error));
  }
  return list;
}

CandidateList read_candidate_file(const std::string& path) {
  return read_candidate_list(read_whole_file(path), path);
}

}  // namespace kinship
