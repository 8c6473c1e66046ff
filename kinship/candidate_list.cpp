/*
 * Reads one ID per line, keeping each with its line number for later messages.
 */
#include "kinship/candidate_list.h"

#include "kinship/pedigree_reader.h"
#include "kinship/text_lines.h"

namespace kinship {

CandidateList read_candidate_list(std::string_view bytes, const std::string& file_name) {
  CandidateList list;
  list.file_name = file_name;
  for_each_line(without_byte_order_mark(bytes), [&](std::string_view line, long long number) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    // Skips blank lines and those starting with #; the rest are trimmed of spaces, tabs and
    // carriage returns at both ends.
    if (first == std::string_view::npos || line[first] == '#') return;
    line = line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
    list.ids.emplace_back(line);
    list.lines.push_back(number);
  });
  return list;
}

CandidateList read_candidate_file(const std::string& path) {
  return read_candidate_list(read_whole_file(path), path);
}

}  // namespace kinship
