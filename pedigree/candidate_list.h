// A list of candidates: one pedigree ID per line, in the order wanted in the
// table. Blank lines, lines of separators only (",,", ";;", as a
// spreadsheet saves an empty row) and lines starting with '#' are skipped;
// blanks around an ID, separators after it (an empty column beside it),
// double quotes around it, a byte order mark and a CRLF line end are
// dropped. The file must be UTF-8 (InputError otherwise).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kinship {

struct CandidateList {
  std::string file_name;
  std::vector<std::string> ids;
  std::vector<long long> lines;  // the line of each ID in the file
};

CandidateList read_candidate_list(std::string_view bytes, const std::string& file_name);

// The same from the file at `path` (InputError when it cannot be read).
CandidateList read_candidate_file(const std::string& path);

}  // namespace kinship
