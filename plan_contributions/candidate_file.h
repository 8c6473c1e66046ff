// The candidates of plan-contributions: a list of pedigree IDs, one per line,
// read as every candidate list is (pedigree/candidate_list.h), or a table
// with an `id` column and optional `min` and `max` columns, the matings
// each animal may take (herd-report's ranked table is one). A table also
// carries the merit column when it has one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plan_contributions {

struct CandidateFile {
  std::string file_name;
  bool is_table = false;  // a table with an id column; else a list of IDs
  std::vector<std::string> ids;
  std::vector<long long> lines;  // the line of each candidate in the file
  // Per candidate, the matings it may take at least and at most; nullopt:
  // the column is absent or the field empty, the default applies.
  std::vector<std::optional<std::int64_t>> min, max;
  // The field of the merit column per candidate, as written, when the
  // table has that column (has_merit).
  bool has_merit = false;
  std::vector<std::string> merit;
};

// Reads `bytes`, the file named `file_name`. A file whose header row has a
// column named id (in any case) is a table, any other a list. `merit_column`
// (empty: none) is kept when the table has it. Throws kinship::InputError
// naming file, line and value for a min or max that is no whole number of
// matings, a table without rows' IDs, or text that cannot be read.
CandidateFile read_candidates(std::string_view bytes, const std::string& file_name,
                              const std::string& merit_column);

// The same from the file at `path`.
CandidateFile read_candidate_file(const std::string& path, const std::string& merit_column);

}  // namespace plan_contributions
