// Genome uniqueness by gene drop: every founder (stand-ins included) gets two
// distinct alleles, which pass down the population at random, one from each
// parent, parents before offspring. An allele of a living animal is unique
// when no other living animal carries it; GU_i is the share of i's two
// alleles, over every iteration, that are unique.
#pragma once

#include <cstdint>
#include <vector>

#include "herd/population.h"

namespace herd {

inline constexpr std::uint64_t kDefaultSeed = 20261214;

// GU of every living animal, in list order. `iterations` at least 1.
std::vector<double> genome_uniqueness(const Population& population, std::int64_t iterations,
                                      std::uint64_t seed);

}  // namespace herd
