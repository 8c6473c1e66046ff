// The least-kinship plan of the bounded model, exactly: a min-cost flow
// (male -> female arcs of capacity 1 and cost the pair's kinship, demand
// matings(f) at each female; each male supplies his minimum, and a source
// supplies the rest of the matings through arcs to the males of capacity
// max - min) solved by a network simplex on integer costs: the kinship
// values scaled by one common power of two, so that every sum and
// comparison is exact.
#pragma once

#include "plan/backup.h"

namespace matings {

enum class SolveOutcome {
  kOptimal,     // `plan` holds a plan of the least total kinship
  kInfeasible,  // no plan keeps every constraint
  kTooWide,     // the values span too many binary digits for exact sums
};

struct Solution {
  SolveOutcome outcome = SolveOutcome::kInfeasible;
  plan::Plan plan;  // kOptimal: each female's males in data-file order
};

// The model's bounds must be consistent (min <= max); T may be 0.
Solution solve(const plan::MatingModel& model);

}  // namespace matings
