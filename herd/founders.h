// The founders of the living population and what each left in it.
//
// Founders are the members with both parents unknown (the living included).
// An unknown parent of a member with one known parent is a founder of its own,
// a stand-in of unknown ancestry. g(i, k), the expected share of i's genes
// from founder k, is 1 at k and the mean of the parents' below it; founder
// k's contribution is the mean of g(i, k) over the living, which the upward
// pass from the living gives (its y over N).
#pragma once

#include <cstdint>
#include <vector>

#include "herd/population.h"

namespace herd {

enum class FounderKind { kFounder, kUnknownSire, kUnknownDam };

struct Founder {
  FounderKind kind = FounderKind::kFounder;
  // The founder itself, or the member whose parent the stand-in is.
  std::int32_t member = 0;
  double contribution = 0.0;
};

// Every founder, in member order (a stand-in at its offspring), from the
// shares of mean_kinship.h.
std::vector<Founder> founders(const Population& population, const std::vector<double>& shares);

// Founder equivalents, 1 / sum of the contributions squared.
double founder_equivalents(const std::vector<Founder>& founders);

// The share of every member's genome traced to real founders (stand-ins
// trace to no one): 1 for a founder, the mean of the parents' otherwise, an
// unknown parent giving 0.
std::vector<double> known_ancestry(const Population& population);

// How many living animals descend from each founder (a living founder counts
// itself; a stand-in's descendants are those of its offspring). One pass over
// the population per 64 founders.
std::vector<std::int64_t> living_descendants(const Population& population,
                                             const std::vector<Founder>& founders);

}  // namespace herd
