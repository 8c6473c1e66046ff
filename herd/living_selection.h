// The living animals chosen from the pedigree's own rows instead of a list:
// the rows whose chosen column holds a value (a studbook's status=alive),
// the animals born in a year or later, or both.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pedigree/candidate_list.h"
#include "pedigree/pedigree.h"

namespace herd {

struct LivingRule {
  std::string column;            // header of the column read; empty: none
  std::string value;             // what it holds in a living animal's row, in any case
  std::optional<int> born_from;  // the first birth year taken
};

// The rule in words, as a page names the living animals: "target = '1',
// born 2008 or later".
std::string described(const LivingRule& rule);

// The IDs of the rows of `table` that meet `rule`, in file order, each with
// its line, as a list of living animals is read. `table` was read with
// ReadOptions::kept_column set to `rule.column`. An animal without a birth
// year is not taken by `born_from`. No row taken, or `born_from` on a table
// without a birth column, is an error added to `errors` that says what the
// rows held.
kinship::CandidateList select_living(const kinship::PedigreeTable& table, const LivingRule& rule,
                                     std::vector<std::string>& errors);

}  // namespace herd
