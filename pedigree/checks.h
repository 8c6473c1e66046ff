// The checks of a pedigree and of the candidate lists, before any value is
// computed.
//
// Errors (the run stops, nothing is written): a duplicate ID, a loop (an
// animal its own ancestor), an animal used both as a sire and as a dam (most
// often a code for an unknown parent), a candidate not in the pedigree, a
// candidate listed twice or in both lists, a candidate whose recorded sex
// contradicts its list (unless let through), no candidate in a list.
// Repairs with a warning: an animal recorded as its own parent (that parent
// becomes unknown), a parent without a row of its own (added as a founder;
// one that links two or more animals is warned about with the candidates, as
// it relates them and may be a code for an unknown parent), a
// female used as a sire or a male as a dam, a parent born after its
// offspring (the link is left out). A pedigree read with one pool of parents
// (ReadOptions::no_sexes) takes an animal as sire and dam, selfing included,
// and checks no sex. Every warning carries the animals it is
// about (see warnings.h for the order they are shown in). Counts the planner
// refuses are warned about, not refused (planner_count_warnings).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pedigree/candidate_list.h"
#include "pedigree/pedigree.h"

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

// What a candidate listed against its recorded sex is: an error, or with
// --ignore-sex a warning. An unknown sex contradicts nothing.
enum class SexCheck { kError, kWarning };

// Finds every candidate in the pedigree and checks the lists (an empty list
// is an error); errors and warnings go to `diagnostics`, each kind labelled
// with the list it belongs to. Warns about each parent without a row that
// links two or more animals, naming the candidates whose kinship it changes.
Candidates check_candidates(const Pedigree& pedigree, const CandidateList& males,
                            const CandidateList& females, SexCheck sex_check,
                            Diagnostics& diagnostics);

// The same warning for a herd: each parent without a row that links two or
// more animals, naming the animals of `animals` (each once) whose kinship
// with another of them it changes.
void warn_rowless_parents_relating(const Pedigree& pedigree,
                                   const std::vector<std::int32_t>& animals,
                                   std::vector<Warning>& warnings);

// Counts the planner refuses (more than kMaxMales males or kMaxFemales
// females, females not a multiple of the males) do not stop the run: the
// table is written for plan-matings, which takes any counts. One warning per
// reason, empty when the planner reads the table.
std::vector<std::string> planner_count_warnings(const CandidateList& males,
                                                const CandidateList& females);

}  // namespace kinship
