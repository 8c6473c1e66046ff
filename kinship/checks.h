// The checks of a pedigree and of the candidate lists, before any value is
// computed.
//
// Errors (the run stops, nothing is written): a duplicate ID, a loop (an
// animal its own ancestor), a candidate not in the pedigree, a candidate
// listed twice or in both lists, counts the planner refuses.
// Repairs with a warning: an animal recorded as its own parent (that parent
// becomes unknown), a parent without a row of its own (added as a founder), a
// female used as a sire or a male as a dam, a parent born after its
// offspring (the link is left out), a candidate whose recorded sex
// contradicts its list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kinship/candidate_list.h"
#include "kinship/pedigree.h"

namespace kinship {

// What the planner accepts.
inline constexpr int kMaxMales = 100;
inline constexpr int kMaxFemales = 500;

// Builds the pedigree from its rows (their IDs are moved into it), with the
// repairs above. Loops and duplicate IDs go to `diagnostics.errors`; the
// pedigree returned is then not to be used for values.
Pedigree check_pedigree(PedigreeTable table, Diagnostics& diagnostics);

// The candidates as animals of the pedigree, in list order.
struct Candidates {
  std::vector<std::int32_t> males, females;
};

// Finds every candidate in the pedigree and checks the lists and their
// counts; errors and warnings go to `diagnostics`.
Candidates check_candidates(const Pedigree& pedigree, const CandidateList& males,
                            const CandidateList& females, Diagnostics& diagnostics);

}  // namespace kinship
