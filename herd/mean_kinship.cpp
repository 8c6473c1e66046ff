#include "herd/mean_kinship.h"

namespace herd {
namespace {

double mendelian_variance(const Population& population, const std::vector<double>& inbreeding,
                          std::int32_t i) {
  const std::int32_t s = population.sire[i], d = population.dam[i];
  if (s != kNone && d != kNone) return 0.5 - (inbreeding[s] + inbreeding[d]) * 0.25;
  if (s != kNone) return 0.75 - inbreeding[s] * 0.25;
  if (d != kNone) return 0.75 - inbreeding[d] * 0.25;
  return 1.0;
}

}  // namespace

std::vector<double> living_gene_shares(const Population& population) {
  std::vector<double> y(population.animal.size(), 0.0);
  for (std::int32_t i : population.living) y[i] += 1.0;
  // Offspring come after their parents: each member's y is whole before it
  // is passed on.
  for (std::int32_t i = population.size() - 1; i >= 0; --i) {
    const double half = y[i] * 0.5;
    if (population.sire[i] != kNone) y[population.sire[i]] += half;
    if (population.dam[i] != kNone) y[population.dam[i]] += half;
  }
  return y;
}

std::vector<double> mean_kinship(const Population& population, const std::vector<double>& shares,
                                 const std::vector<double>& inbreeding) {
  const double living = static_cast<double>(population.living.size());
  std::vector<double> v(population.animal.size(), 0.0);
  for (std::int32_t i = 0; i < population.size(); ++i) {
    const std::int32_t s = population.sire[i], d = population.dam[i];
    const double parents = (s != kNone ? v[s] : 0.0) + (d != kNone ? v[d] : 0.0);
    v[i] = mendelian_variance(population, inbreeding, i) * shares[i] + parents * 0.5;
  }
  std::vector<double> mk(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) mk[i] = v[i] * 0.5 / living;
  return mk;
}

}  // namespace herd
