// The continuous problem behind every mode: minimise c'Fc - w'c over the
// contributions c with, per group g, sum of c_i = total_g and
// lower_i <= c_i <= upper_i. F is positive definite for a proper pedigree,
// so the optimum is one point, found with products F x alone: steps of the
// projected gradient choose which candidates sit at a bound, conjugate
// gradients on the rest solve the face exactly (Moré and Toraldo's scheme).
#pragma once

#include <cstdint>
#include <vector>

#include "contributions/kinship_product.h"

namespace contributions {

struct Box {
  std::vector<int> group;  // per candidate, 0 ... groups - 1
  std::vector<double> lower, upper;
  std::vector<double> total;  // per group
  int groups() const { return static_cast<int>(total.size()); }
};

struct QuadraticSolution {
  std::vector<double> c, fc;  // the optimum and F c
  double residual = 0;        // largest violation of the optimality conditions, in units of F c
  std::vector<double> multiplier;  // per group: the common (F c)_i - w_i / 2 of its free candidates
  std::int64_t products = 0;       // products F x it took
};

// `linear` is w (empty: zero). `start`: a point to begin from (empty: equal
// shares within each group); it need not be feasible. The box must have room
// for the totals (sum of lower <= total <= sum of upper per group).
QuadraticSolution minimise_quadratic(const KinshipProduct& kinship, const Box& box,
                                     const std::vector<double>& linear,
                                     const std::vector<double>& start);

// The largest violation of the optimality conditions of c (with f = F c)
// for min c'Fc - w'c on the box, in units of F c: within each group, the
// candidates strictly inside their bounds share one (F c)_i - w_i / 2, those
// at their lower bound are not below it, those at their upper bound not
// above it. `multiplier` receives that common value per group.
double optimality_residual(const Box& box, const std::vector<double>& c,
                           const std::vector<double>& fc, const std::vector<double>& linear,
                           std::vector<double>* multiplier = nullptr);

// c projected on the box: per group, c_i = clamp(y_i - tau, lower_i, upper_i)
// with the one tau that makes the total.
std::vector<double> project_on_box(const Box& box, const std::vector<double>& y);

}  // namespace contributions
