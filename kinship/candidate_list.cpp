#include "kinship/candidate_list.h"

#include "kinship/pedigree_reader.h"

namespace kinship {

CandidateList read_candidate_list(std::string_view bytes, const std::string& file_name) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    bytes.remove_prefix(kByteOrderMark.size());
  }
  CandidateList list;
  list.file_name = file_name;
  long long number = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    start = end + 1;
    ++number;
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#') continue;
    line = line.substr(first, line.find_last_not_of(" \t\r") + 1 - first);
    list.ids.emplace_back(line);
    list.lines.push_back(number);
  }
  return list;
}

CandidateList read_candidate_file(const std::string& path) {
  return read_candidate_list(read_whole_file(path), path);
}

}  // namespace kinship
