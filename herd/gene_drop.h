// Genome uniqueness by gene drop: every founder (stand-ins included) gets two
// distinct alleles, which pass down the population at random, one from each
// parent, parents before offspring. An allele of a living animal is unique
// when no other living animal carries it; GU_i is the share of i's two
// alleles, over every iteration, that are unique.
//
// Iterations run in batches of kLanes: one pass down the population drops
// the alleles of every iteration of a batch, each animal's alleles from its
// sire and from its dam as two rows of kLanes lanes (one cache line for both
// where 16 bits number every founder allele, one each otherwise).
// Batch b draws its bits from its own stretch of the seed's random stream,
// so the figures depend on the seed and the number of iterations only, not
// on the threads that share the batches nor on the system.
#pragma once

#include <cstdint>
#include <vector>

#include "herd/population.h"

namespace herd {

inline constexpr std::uint64_t kDefaultSeed = 20261214;

// Iterations dropped together, one per lane of an allele row.
inline constexpr int kLanes = 16;

// GU of every living animal, in list order. `iterations` at least 1.
// `threads`: how many threads share the batches; 0 chooses by the work and
// the processors. The figures are the same whatever the number.
std::vector<double> genome_uniqueness(const Population& population, std::int64_t iterations,
                                      std::uint64_t seed, int threads = 0);

}  // namespace herd
