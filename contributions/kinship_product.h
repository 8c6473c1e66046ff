// What the solver needs of the kinship: out = F x over the candidates, F the
// kinship matrix (f(i, i) = (1 + F_i) / 2). The pedigree's relationship
// product is one; a dense matrix (in the tests) is another.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "pedigree/relationship_product.h"

namespace contributions {

class KinshipProduct {
 public:
  virtual ~KinshipProduct() = default;
  virtual std::size_t size() const = 0;
  virtual void apply(std::span<const double> x, std::span<double> out) const = 0;
  // f(i, i) of every candidate; by default from products with unit vectors.
  virtual std::vector<double> diagonal() const {
    std::vector<double> unit(size(), 0.0), column(size()), d(size());
    for (std::size_t i = 0; i < size(); ++i) {
      unit[i] = 1.0;
      apply(unit, column);
      d[i] = column[i];
      unit[i] = 0.0;
    }
    return d;
  }
};

// The kinship of the candidates from their pedigree, by the two passes.
class PedigreeKinship final : public KinshipProduct {
 public:
  explicit PedigreeKinship(const kinship::RelationshipProduct& product) : product_(product) {}
  std::size_t size() const override { return product_.size(); }
  void apply(std::span<const double> x, std::span<double> out) const override {
    product_.kinship_times(x, out);
  }
  std::vector<double> diagonal() const override {
    std::vector<double> d;
    for (double f : product_.inbreeding()) d.push_back((1.0 + f) * 0.5);
    return d;
  }

 private:
  const kinship::RelationshipProduct& product_;
};

}  // namespace contributions
