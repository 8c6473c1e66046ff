// Writes the planner's data file in its table layout and, beside it, the ID
// map `DATAFILE.ids.csv`.
//
// Table layout: a header line "NM NF", one line with the female IDs, then one
// line per male: his ID and his kinship with every female in list order.
// Values are the shortest decimal that reads back to the same double, so that
// the planner reads the exact values.
//
// Planner IDs: the candidates' own IDs when every one is a whole number from 1
// to 2^31 - 1 written plainly (digits, no leading zero); otherwise 1..NM for
// the males and NM+1..NM+NF for the females, in list order.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/whole_file.h"
#include "pedigree/kinship.h"
#include "pedigree/pedigree.h"

namespace kinship {

// A file that could not be written; the message names it and the reason.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The planner ID of each candidate, males then females.
std::vector<std::string> planner_ids(const std::vector<std::string>& candidate_ids);

// The contents of the two files. The male lines of the table are formatted
// by `threads` threads side by side (0: chosen by the table's size and the
// processors); the text is the same whatever the number.
LargeText table_text(const KinshipTable& table, const std::vector<std::string>& ids,
                     int threads = 0);
// The map's last column, table_digest, holds `digest` (common/table_digest.h)
// on every row: it names the table the map belongs to, so that a map beside
// another table can be refused.
std::string id_map_text(const Pedigree& pedigree, const Candidates& candidates,
                        const KinshipTable& table, const std::vector<std::string>& ids,
                        const std::string& digest);

// Writes both files whole or not at all (common/whole_file.h): when either
// cannot be written, neither is, and old files stay as they were, in pairs.
// Throws OutputError, naming the file and the reason. `replace` renames each
// finished file over its target (tests refuse it).
void write_table_files(const std::string& data_file, std::string_view table,
                       std::string_view id_map,
                       const common::ReplaceStep& replace = common::replace_by_rename);

}  // namespace kinship
