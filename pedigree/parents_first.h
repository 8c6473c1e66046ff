// An order of some animals and all their ancestors in which parents come
// before their offspring: what every pass down a pedigree walks.
#pragma once

#include <cstdint>
#include <vector>

#include "pedigree/pedigree.h"

namespace kinship {

// `starts` and every ancestor of theirs, each once, each after both its
// parents; the first of `starts` and its ancestors first. The pedigree has no
// loops.
std::vector<std::int32_t> parents_first(const Pedigree& pedigree,
                                        const std::vector<std::int32_t>& starts);

}  // namespace kinship
