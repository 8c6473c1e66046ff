#include "herd/gene_drop.h"

#include "herd/random_bits.h"

namespace herd {

std::vector<double> genome_uniqueness(const Population& population, std::int64_t iterations,
                                      std::uint64_t seed) {
  const std::int32_t n = population.size();
  // Member i's alleles from its sire and its dam. An unknown parent's allele
  // is 2i or 2i + 1, of no one else: a founder's two are distinct, and a
  // stand-in's is its own.
  std::vector<std::int32_t> from_sire(n), from_dam(n);
  std::vector<std::int32_t> carriers(2 * static_cast<std::size_t>(n), 0);
  std::vector<std::int64_t> unique(population.living.size(), 0);
  RandomBits random(seed);
  const auto inherited = [&](std::int32_t parent, std::int32_t own) {
    if (parent == kNone) return own;
    return random.next() ? from_dam[parent] : from_sire[parent];
  };
  for (std::int64_t it = 0; it < iterations; ++it) {
    for (std::int32_t i = 0; i < n; ++i) {
      from_sire[i] = inherited(population.sire[i], 2 * i);
      from_dam[i] = inherited(population.dam[i], 2 * i + 1);
    }
    // An animal carrying an allele twice is still one carrier.
    for (std::int32_t i : population.living) {
      ++carriers[from_sire[i]];
      if (from_dam[i] != from_sire[i]) ++carriers[from_dam[i]];
    }
    for (std::size_t k = 0; k < unique.size(); ++k) {
      const std::int32_t i = population.living[k];
      unique[k] += (carriers[from_sire[i]] == 1) + (carriers[from_dam[i]] == 1);
    }
    for (std::int32_t i : population.living) carriers[from_sire[i]] = carriers[from_dam[i]] = 0;
  }
  std::vector<double> uniqueness(unique.size());
  for (std::size_t k = 0; k < unique.size(); ++k) {
    uniqueness[k] = static_cast<double>(unique[k]) / (2.0 * static_cast<double>(iterations));
  }
  return uniqueness;
}

}  // namespace herd
