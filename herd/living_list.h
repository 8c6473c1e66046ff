// The living animals as animals of the pedigree, from their list (read as the
// candidate lists are: pedigree/candidate_list.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pedigree/candidate_list.h"
#include "pedigree/pedigree.h"

namespace herd {

// The pedigree index of each listed animal, in list order. An ID not in the
// pedigree, an ID listed twice and an empty list are errors, each with its
// file and line, added to `errors`.
std::vector<std::int32_t> find_living(const kinship::Pedigree& pedigree,
                                      const kinship::CandidateList& list,
                                      std::vector<std::string>& errors);

// A parent without a row of its own has no recorded sex: it takes the sex
// of its role (a sire is male, a dam female). One used in both roles keeps
// none.
void sex_parents_without_row(kinship::Pedigree& pedigree);

}  // namespace herd
