// Pricing and the ratio test of the bounded-variable simplex method.
//
// Pricing (Dantzig's rule): among the improving reduced costs (d(j) < 0 for a
// column at its lower bound, d(j) > 0 for one at its upper bound) take the one
// of largest magnitude. Ties: a column at upper must beat the best magnitude
// strictly (first wins), a column at lower wins on equality (last wins, and it
// takes over from an earlier column at upper of the same magnitude).
//
// Ratio test: the step starts as the entering variable's bound range and is
// cut by every basic variable that would pass one of its bounds. Entries of
// the entering column within +-tol never limit the step. Ties: an increasing
// entering variable keeps the first row with the smallest ratio and prefers
// the bound flip on equality; a decreasing one takes the last such row and
// prefers the row on equality. There is no unbounded outcome.
#pragma once

#include <span>

#include "lp/dense/tableau.h"
#include "lp/iteration.h"

namespace lp {

// Pricing over the columns 1..d.size(); d and at_upper hold one entry per column.
[[nodiscard]] Pricing chkopt(std::span<const double> d, std::span<const int> at_upper, double tol);

// Ratio test over the st.m rows for entering column s (1-based).
[[nodiscard]] RatioTest rtest(const TableauState& st, int s, double tol);

}  // namespace lp
