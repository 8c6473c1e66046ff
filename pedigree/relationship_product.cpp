/*
 * Sets up, once, a parents-first list of the given animals and their ancestors, with each member's
 * parents as member numbers and its Mendelian variance. Each kinship product then scatters x onto
 * the animals' members, runs gene_shares upward and relationship_from_shares downward, and gathers
 * half of each animal's value. The work vectors shares_ and values_ are shared by every product
 * made on one object.
 */
#include "pedigree/relationship_product.h"

#include <algorithm>
#include <stdexcept>

#include "pedigree/parents_first.h"

namespace kinship {
namespace {

// sire and dam are member numbers that index `inbreeding`. For example, parents with F 0.25 and 0
// give 0.5 - 0.25/4 = 0.4375, and one parent with F 0.5 gives 0.75 - 0.125 = 0.625.
double mendelian_variance(std::int32_t sire, std::int32_t dam,
                          const std::vector<double>& inbreeding) {
  constexpr std::int32_t kNone = RelationshipProduct::kNone;
  if (sire != kNone && dam != kNone) return 0.5 - (inbreeding[sire] + inbreeding[dam]) * 0.25;
  if (sire != kNone) return 0.75 - inbreeding[sire] * 0.25;
  if (dam != kNone) return 0.75 - inbreeding[dam] * 0.25;
  return 1.0;
}

}  // namespace

RelationshipProduct::RelationshipProduct(const Pedigree& pedigree,
                                         const std::vector<std::int32_t>& animals) {
  set_up(pedigree, animals, compute_inbreeding(pedigree, animals));
}

RelationshipProduct::RelationshipProduct(const Pedigree& pedigree,
                                         const std::vector<std::int32_t>& animals,
                                         const AncestryInbreeding& ancestry) {
  set_up(pedigree, animals, ancestry);
}

void RelationshipProduct::set_up(const Pedigree& pedigree, const std::vector<std::int32_t>& animals,
                                 const AncestryInbreeding& ancestry) {
  member_animal_ = parents_first(pedigree, animals);
  std::vector<std::int32_t> member(pedigree.size(), kNone);
  // member maps a pedigree index to its member number, so each parent index can be turned into a
  // member number below.
  for (std::int32_t i = 0; i < members(); ++i) member[member_animal_[i]] = i;
  const auto member_of = [&](std::int32_t parent) {
    return parent == Pedigree::kUnknown ? kNone : member[parent];
  };
  sire_.reserve(member_animal_.size());
  dam_.reserve(member_animal_.size());
  member_inbreeding_.reserve(member_animal_.size());
  for (std::int32_t a : member_animal_) {
    sire_.push_back(member_of(pedigree.sire[a]));
    dam_.push_back(member_of(pedigree.dam[a]));
    member_inbreeding_.push_back(ancestry.inbreeding[a]);
  }
  // The variances read member_inbreeding_ by member number, so this loop must come after the one
  // that fills it.
  mendelian_variance_.reserve(member_animal_.size());
  for (std::int32_t i = 0; i < members(); ++i) {
    mendelian_variance_.push_back(mendelian_variance(sire_[i], dam_[i], member_inbreeding_));
  }
  animal_member_.reserve(animals.size());
  // member also marks use: each animal's entry is cleared once taken, so a repeated animal finds
  // kNone and throws.
  for (std::int32_t a : animals) {
    if (member[a] == kNone) throw std::invalid_argument("relationship product: an animal twice");
    animal_member_.push_back(member[a]);
    inbreeding_.push_back(ancestry.inbreeding[a]);
    equivalent_generations_.push_back(ancestry.equivalent_generations[a]);
    member[a] = kNone;  // a second time is caught above
  }
  generations_ = ancestry.generations;
  rounded_ = ancestry.rounded;
  // Sized once here so that a product allocates nothing.
  shares_.assign(member_animal_.size(), 0.0);
  values_.assign(member_animal_.size(), 0.0);
}

void RelationshipProduct::gene_shares(std::span<double> y) const {
  // Offspring come after their parents: each member's y is whole before it
  // is passed on.
  for (std::int32_t i = members() - 1; i >= 0; --i) {
    const double half = y[i] * 0.5;
    // When sire and dam are the same member (selfing), that member gets both halves, a whole y[i].
    if (sire_[i] != kNone) y[sire_[i]] += half;
    if (dam_[i] != kNone) y[dam_[i]] += half;
  }
}

void RelationshipProduct::relationship_from_shares(std::span<const double> shares,
                                                   std::span<double> v) const {
  for (std::int32_t i = 0; i < members(); ++i) {
    const std::int32_t s = sire_[i], d = dam_[i];
    // The parents' entries are final here because parents come before i.
    const double parents = (s != kNone ? v[s] : 0.0) + (d != kNone ? v[d] : 0.0);
    v[i] = mendelian_variance_[i] * shares[i] + parents * 0.5;
  }
}

void RelationshipProduct::kinship_times(std::span<const double> x, std::span<double> out) const {
  if (x.size() != size() || out.size() != size()) {
    throw std::invalid_argument("relationship product: a vector of the wrong size");
  }
  // gene_shares adds into ancestors' entries, so values left from the previous product must be
  // cleared first.
  std::fill(shares_.begin(), shares_.end(), 0.0);
  for (std::size_t k = 0; k < x.size(); ++k) shares_[animal_member_[k]] = x[k];
  gene_shares(shares_);
  relationship_from_shares(shares_, values_);
  // values_ holds A x, and kinship is A/2.
  for (std::size_t k = 0; k < out.size(); ++k) out[k] = values_[animal_member_[k]] * 0.5;
}

}  // namespace kinship
