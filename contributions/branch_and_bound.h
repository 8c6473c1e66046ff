// Proof that an integer plan is optimal, on small herds: depth first over
// the matings of one candidate at a time (at most floor or at least ceil of
// its continuous share), each branch bounded by its continuous optimum, until
// the tree is closed or the time is up.
#pragma once

#include <optional>
#include <vector>

#include "contributions/integer_plan.h"

namespace contributions {

// `incumbent`: the best plan known (from rounding and moves); returned
// improved where the search finds better, proven_optimal when it closed the
// tree before `deadline`.
IntegerPlan branch_and_bound(const KinshipProduct& kinship, const IntegerBox& box,
                             const std::vector<double>& merit, std::optional<double> max_kinship,
                             IntegerPlan incumbent, Clock::time_point deadline);

}  // namespace contributions
