// The integer plan: matings per candidate, never past a bound or K. The
// continuous optimum rounded within the bounds, then single moves of one
// mating between two candidates of a group while one pays (the field's
// practice), then, on small herds, branch and bound on the continuous
// relaxation to prove it optimal.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "contributions/kinship_product.h"

namespace contributions {

struct IntegerBox {
  std::vector<int> group;
  std::vector<std::int64_t> min, max;
  std::vector<std::int64_t> total;  // per group
  std::int64_t places() const;      // 2M, the parent places of the season
};

struct IntegerPlan {
  bool feasible = true;  // false: no plan within K was found
  std::vector<std::int64_t> matings;
  double kinship = 0, merit = 0;
  bool proven_optimal = false;
  std::int64_t moves = 0, nodes = 0;
};

using Clock = std::chrono::steady_clock;

// `contribution`: the continuous optimum on the box. `merit` empty: least
// mean kinship; else most merit with theta <= max_kinship.
// With merit and K: `optimum_at(K')` gives the continuous optimum at a lower
// bound K' (above `least_kinship`, the least theta of the box), when
// rounding the optimum at K breaks K.
using OptimumAt = std::function<std::vector<double>(double)>;
IntegerPlan round_and_improve(const KinshipProduct& kinship, const IntegerBox& box,
                              const std::vector<double>& merit, std::optional<double> max_kinship,
                              const std::vector<double>& contribution, Clock::time_point deadline,
                              const OptimumAt& optimum_at = {}, double least_kinship = 0.0);

// theta of a plan, recomputed from its matings.
double plan_kinship(const KinshipProduct& kinship, const std::vector<std::int64_t>& matings,
                    std::int64_t places);
double plan_merit(const std::vector<double>& merit, const std::vector<std::int64_t>& matings,
                  std::int64_t places);

// The continuous optimum rounded within the bounds: largest remainders first.
std::vector<std::int64_t> round_within_bounds(const IntegerBox& box,
                                              const std::vector<double>& contribution);

}  // namespace contributions
