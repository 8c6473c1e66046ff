// The answer to a contribution problem: the exact continuous optimum with its
// certificate, the integer plan, random mating beside them, or what to change
// when no plan is possible.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "contributions/kinship_product.h"
#include "contributions/problem.h"

namespace contributions {

struct CurvePoint {
  double kinship, merit;
};  // the trade-off curve, least theta to highest merit

struct Plan {
  enum class Outcome { kPlan, kBoundsCannotAddUp, kKinshipBoundTooLow };
  Outcome outcome = Outcome::kPlan;
  // The continuous optimum: c_i = n_i / (2M) before rounding; theta = c'Fc; merit = sum c_i
  // merit_i.
  std::vector<double> contribution;
  double kinship = 0, merit = 0;
  double residual = 0;       // largest violation of the optimality conditions
  double kinship_bound = 0;  // K used (merit modes)
  // The integer plan.
  std::vector<std::int64_t> matings;
  double integer_kinship = 0, integer_merit = 0;
  bool proven_optimal = false;  // else `gap`
  double gap = 0;               // integer objective minus continuous bound (>= 0)
  // Random mating: equal contributions within each group.
  double random_kinship = 0, random_merit = 0;
  // No plan: what to change.
  double least_kinship = 0;  // least theta the bounds allow: the least workable K
  std::vector<std::int64_t>
      maxima_short;  // per group: matings the maxima lack (or minima exceed, negative)
  std::vector<CurvePoint> curve;
};

// A problem that does not hold together (sizes that differ, a group number
// out of range, min above max, a negative total, K or NE without merit, or
// NE not positive).
class ProblemError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

Plan plan_contributions(const Problem& problem, const KinshipProduct& kinship);

}  // namespace contributions
