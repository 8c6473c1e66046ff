// The product of the relationship matrix with a vector over some animals,
// without the matrix (Colleau's indirect method).
//
// A = 2 f = T D T' with T = (I - P)^-1, so A x is two linear passes over the
// animals and their ancestors, parents first: from offspring to parents,
// y_i = x_i + (sum of y over i's offspring) / 2 (the gene shares); then from
// parents to offspring, v_i = D_i y_i + (v_sire + v_dam) / 2, with D_i = 1,
// 3/4 - F_p/4 or 1/2 - (F_s + F_d)/4 for no, one or two known parents. Each
// parent's half is added on its own, so an animal that is both parents of one
// offspring (selfing) gets both halves. The set-up (order, parents, D) is done
// once; each product is then two passes and nothing else.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pedigree/kinship.h"
#include "pedigree/pedigree.h"

namespace kinship {

class RelationshipProduct {
 public:
  // A parent outside the animals and their ancestors: unknown.
  static constexpr std::int32_t kNone = -1;

  // `animals`: pedigree indices, each once (the candidates, in their order).
  RelationshipProduct(const Pedigree& pedigree, const std::vector<std::int32_t>& animals);
  // The same with the inbreeding of `animals` and their ancestors computed
  // already (compute_inbreeding of the same animals).
  RelationshipProduct(const Pedigree& pedigree, const std::vector<std::int32_t>& animals,
                      const AncestryInbreeding& ancestry);

  std::size_t size() const { return animal_member_.size(); }
  // out[k] = sum_j f(animal k, animal j) x[j], f the kinship (A/2), f(i,i) = (1+F_i)/2.
  void kinship_times(std::span<const double> x, std::span<double> out) const;
  // Inbreeding F and equivalent complete generations of each animal, in `animals` order.
  const std::vector<double>& inbreeding() const { return inbreeding_; }
  const std::vector<double>& equivalent_generations() const { return equivalent_generations_; }
  int generations() const { return generations_; }  // the longest line of ancestors
  bool rounded() const { return rounded_; }         // some inbreeding could not be exact

  // The passes one by one, over the members: the animals and their ancestors,
  // parents first (the order of parents_first with `animals` as starts).
  std::int32_t members() const { return static_cast<std::int32_t>(member_animal_.size()); }
  const std::vector<std::int32_t>& member_animal() const { return member_animal_; }
  const std::vector<std::int32_t>& member_sire() const { return sire_; }
  const std::vector<std::int32_t>& member_dam() const { return dam_; }
  const std::vector<double>& member_inbreeding() const { return member_inbreeding_; }
  // Member number of each of `animals`, in their order.
  const std::vector<std::int32_t>& animal_member() const { return animal_member_; }
  // The upward pass, in place: y per member (x on the animals' members, 0
  // elsewhere) becomes each member's gene shares.
  void gene_shares(std::span<double> y) const;
  // The downward pass: A y per member from the gene shares.
  void relationship_from_shares(std::span<const double> shares, std::span<double> v) const;

 private:
  void set_up(const Pedigree& pedigree, const std::vector<std::int32_t>& animals,
              const AncestryInbreeding& ancestry);

  std::vector<std::int32_t> member_animal_, sire_, dam_, animal_member_;
  std::vector<double> member_inbreeding_, mendelian_variance_;
  std::vector<double> inbreeding_, equivalent_generations_;
  int generations_ = 0;
  bool rounded_ = false;
  // Work space of the products; a product is not to run on one object from
  // two threads at once.
  mutable std::vector<double> shares_, values_;
};

}  // namespace kinship
