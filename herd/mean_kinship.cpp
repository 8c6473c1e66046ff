/*
 * Computes each member's mean kinship with the living animals: living_gene_shares puts a 1 on each
 * living animal's member and passes it to gene_shares, and mean_kinship passes those shares to
 * relationship_from_shares, then halves the result and divides it by the living count.
 */
#include "herd/mean_kinship.h"

namespace herd {

std::vector<double> living_gene_shares(const kinship::RelationshipProduct& product) {
  std::vector<double> y(static_cast<std::size_t>(product.members()), 0.0);
  for (std::int32_t i : product.animal_member()) y[i] += 1.0;
  product.gene_shares(y);
  return y;
}

std::vector<double> mean_kinship(const kinship::RelationshipProduct& product,
                                 const std::vector<double>& shares) {
  const double living = static_cast<double>(product.size());
  std::vector<double> v(shares.size(), 0.0);
  product.relationship_from_shares(shares, v);
  std::vector<double> mk(v.size());
  // With 3 living animals, a member whose v is 0.6 gets 0.6 × 0.5 / 3 = 0.1.
  for (std::size_t i = 0; i < v.size(); ++i) mk[i] = v[i] * 0.5 / living;
  return mk;
}

}  // namespace herd
