// The order warnings are shown in. A pedigree-wide repair far from the
// candidates changes nothing in their table, and a long list of them would
// drown the one that does: warnings about the candidates or their ancestors
// come first, each in full (up to kShownPerKind per kind), marked as such;
// the others are one line per kind with their count.
#pragma once

#include <string>
#include <vector>

#include "pedigree/checks.h"
#include "pedigree/pedigree.h"

namespace kinship {

// Whether each animal is a candidate or an ancestor of one, by the
// pedigree's links as repaired.
std::vector<bool> candidates_and_ancestors(const Pedigree& pedigree, const Candidates& candidates);

// The warnings' lines, without the "warning: " every line is shown with. A
// warning about no animal in particular is about the candidates.
std::vector<std::string> ordered_warnings(const std::vector<Warning>& warnings,
                                          const Pedigree& pedigree, const Candidates& candidates);

}  // namespace kinship
