// The optimum contribution problem: how many matings each candidate gets
// this season, within its bounds, so that the offspring keep the most gene
// diversity, or gain the most merit under a bound on their mean kinship.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace contributions {

struct Problem {
  std::vector<int> group;              // per candidate: 0 males, 1 females; all 0 with one pool
  std::vector<std::int64_t> min, max;  // matings per candidate
  std::vector<std::int64_t> total;     // matings per group: {M, M}, or {2M} with one pool
  std::vector<double> merit;          // per candidate; empty: minimise the offspring's mean kinship
  std::optional<double> max_kinship;  // K, with merit
  std::optional<double> ne;  // or NE: K = theta0 + (1 - theta0) / (2 NE), theta0 random mating
  double time_limit_seconds = 10;  // for proving the integer plan optimal
  int curve_points = 8;            // points of the trade-off curve inside its ends (merit)
};

}  // namespace contributions
