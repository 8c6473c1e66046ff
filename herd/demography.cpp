/*
 * Derives the herd's figures over time as a chain: generation_interval and realized_effective_size
 * each give their figure or a reason in words, and projected_gene_diversity takes both and names
 * the first one that is missing. No state is shared. The caller passes inbreeding and equivalent
 * generations indexed alike, one per living animal.
 */
#include "herd/demography.h"

#include <cmath>

#include "common/counted.h"
#include "common/shortest_decimal.h"

namespace herd {

GenerationInterval generation_interval(const kinship::Pedigree& pedigree,
                                       const std::vector<std::int32_t>& living) {
  GenerationInterval interval;
  double sum = 0.0;
  for (const std::int32_t a : living) {
    // An offspring without a birth year adds no pair for either parent.
    if (pedigree.born[a] == kinship::kNoYear) continue;
    for (const std::int32_t parent : {pedigree.sire[a], pedigree.dam[a]}) {
      if (parent == kinship::Pedigree::kUnknown || pedigree.born[parent] == kinship::kNoYear) {
        continue;
      }
      // For example, an animal born 10 years after its sire and 6 after its dam adds 16 over 2
      // pairs, a mean of 8 years.
      sum += pedigree.born[a] - pedigree.born[parent];
      ++interval.parents;
    }
  }
  if (interval.parents == 0) {
    interval.why_none = "no living animal with a birth year has a parent with one";
  } else {
    interval.years = sum / static_cast<double>(interval.parents);
  }
  return interval;
}

EffectiveSize realized_effective_size(const std::vector<double>& inbreeding,
                                      const std::vector<double>& equivalent_generations) {
  std::vector<double> increases;
  for (std::size_t k = 0; k < inbreeding.size(); ++k) {
    const double t = equivalent_generations[k];
    // At t of 1 or less the exponent 1 / (t - 1) is infinite or negative, so these animals are
    // left out. With F = 0.19 and t = 3, dF = 1 - 0.81^0.5 = 0.1.
    if (t <= 1.0) continue;
    increases.push_back(1.0 - std::pow(1.0 - inbreeding[k], 1.0 / (t - 1.0)));
  }
  EffectiveSize size;
  size.animals = static_cast<std::int64_t>(increases.size());
  const std::string qualified = common::counted(size.animals, "living animal") +
                                " with more than 1 equivalent complete generation";
  if (size.animals < kMinEffectiveSizeAnimals) {
    size.why_none =
        "only " + qualified + ", " + std::to_string(kMinEffectiveSizeAnimals) + " needed";
    return size;
  }
  double sum = 0.0;
  for (const double d : increases) sum += d;
  const double n = static_cast<double>(increases.size());
  const double mean = sum / n;
  // Written as a negation so that a NaN mean also gives no Ne.
  if (!(mean > 0.0)) {
    size.why_none = "no increase in inbreeding in the " + qualified;
    return size;
  }
  double squares = 0.0;
  for (const double d : increases) squares += (d - mean) * (d - mean);
  // There are at least kMinEffectiveSizeAnimals increases here, so n - 1 is never zero.
  const double sd = std::sqrt(squares / (n - 1.0));
  // A mean dF of 0.01 gives Ne = 50.
  const double ne = 1.0 / (2.0 * mean);
  size.ne = ne;
  size.standard_error = 2.0 * ne * ne * sd / std::sqrt(n);
  return size;
}

Projection projected_gene_diversity(double gene_diversity, const EffectiveSize& size,
                                    const GenerationInterval& interval, double years) {
  Projection projection;
  // The checks run in order, and the first missing figure is the one named.
  if (!size.ne) {
    projection.why_none = "no effective population size";
  } else if (!interval.years) {
    projection.why_none = "no generation interval";
  } else if (!(*interval.years > 0.0)) {
    projection.why_none =
        "a generation interval of " + common::shortest_decimal(*interval.years) + " years";
  } else {
    // With Ne 50 and an interval of 5 years, 100 years is 20 generations, keeping 0.99^20, about
    // 0.818, of today's gene diversity.
    projection.gene_diversity =
        gene_diversity * std::pow(1.0 - 1.0 / (2.0 * *size.ne), years / *interval.years);
  }
  return projection;
}

}  // namespace herd
