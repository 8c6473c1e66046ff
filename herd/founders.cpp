/*
 * Derives founder figures from the population's parent links. known_ancestry and
 * living_descendants read a parent's value when they reach its offspring, so parents must come
 * before offspring in member order. founders turns per-member shares into contributions,
 * founder_equivalents folds those contributions, and living_descendants counts descendants for the
 * same founder list.
 */
#include "herd/founders.h"

#include <algorithm>
#include <bit>

namespace herd {

std::vector<Founder> founders(const Population& population, const std::vector<double>& shares) {
  const double living = static_cast<double>(population.living.size());
  std::vector<Founder> found;
  for (std::int32_t i = 0; i < population.size(); ++i) {
    const bool sire = population.sire[i] != kNone, dam = population.dam[i] != kNone;
    if (!sire && !dam) {
      found.push_back({FounderKind::kFounder, i, shares[i] / living});
    } else if (!sire || !dam) {
      // Half of the member's genes come from the unknown parent.
      found.push_back({sire ? FounderKind::kUnknownDam : FounderKind::kUnknownSire, i,
                       shares[i] * 0.5 / living});
    }
  }
  return found;
}

double founder_equivalents(const std::vector<Founder>& founders) {
  double sum = 0.0;
  for (const Founder& founder : founders) sum += founder.contribution * founder.contribution;
  // Two founders at 0.5 each give a sum of 0.5, which is 2 founder equivalents.
  return 1.0 / sum;
}

std::vector<double> known_ancestry(const Population& population) {
  std::vector<double> known(population.animal.size(), 0.0);
  for (std::int32_t i = 0; i < population.size(); ++i) {
    const std::int32_t s = population.sire[i], d = population.dam[i];
    if (s == kNone && d == kNone) {
      known[i] = 1.0;
    } else {
      // An offspring of a founder (1) by an unknown dam gets 0.5, and its own offspring by another
      // founder gets 0.75.
      known[i] = ((s != kNone ? known[s] : 0.0) + (d != kNone ? known[d] : 0.0)) * 0.5;
    }
  }
  return known;
}

std::vector<std::int64_t> living_descendants(const Population& population,
                                             const std::vector<Founder>& founders) {
  std::vector<std::int64_t> counts(founders.size(), 0);
  std::vector<std::uint64_t> mask(population.animal.size());
  // Each block of up to 64 founders has one bit each in a 64-bit mask per member.
  for (std::size_t first = 0; first < founders.size(); first += 64) {
    const std::size_t last = std::min(founders.size(), first + 64);
    std::fill(mask.begin(), mask.end(), 0);
    for (std::size_t k = first; k < last; ++k) {
      mask[founders[k].member] |= std::uint64_t{1} << (k - first);
    }
    for (std::int32_t i = 0; i < population.size(); ++i) {
      const std::int32_t s = population.sire[i], d = population.dam[i];
      // ORing in the parents' masks carries each founder's bit to every descendant.
      if (s != kNone) mask[i] |= mask[s];
      if (d != kNone) mask[i] |= mask[d];
    }
    for (std::int32_t i : population.living) {
      // bits &= bits - 1 clears the lowest set bit, and countr_zero gives that founder's place in
      // the block.
      for (std::uint64_t bits = mask[i]; bits != 0; bits &= bits - 1) {
        ++counts[first + static_cast<std::size_t>(std::countr_zero(bits))];
      }
    }
  }
  return counts;
}

}  // namespace herd
