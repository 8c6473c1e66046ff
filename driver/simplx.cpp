/*
 * Turns the solver's outcome into the planner's screen message and stop. failure_message builds
 * one line per failure outcome and returns nothing for an optimal one. simplx calls solve_lp and
 * returns on kOptimal. On any other outcome it writes that line, flushes it and throws RunStopped
 * with status 1.
 */
#include "driver/simplx.h"

#include "driver/console.h"
#include "lp/simplx.h"
#include "texts/texts.h"

namespace planner {

std::string failure_message(const lp::SolveResult& result) {
  // Every failure line begins with a single space.
  std::string line = " ";
  switch (result.outcome) {
    case lp::Outcome::kOptimal:
      return {};
    case lp::Outcome::kPhase1IterationLimit:
      line += texts::kPhase1Limit;
      break;
    case lp::Outcome::kInfeasible:
      line += texts::kInfeasible;
      line += ' ';
      // For example, infeasibility after 12 phase-1 iterations ends in " 12".
      line += std::to_string(result.phase1_iterations);
      break;
    case lp::Outcome::kPhase2IterationLimit:
      line += texts::kPhase2Limit;
      break;
    case lp::Outcome::kNonFiniteBound:
      line += texts::kUnboundedVariable;
      break;
    case lp::Outcome::kSlackBoundOverflow:
      line += texts::kSlackBoundOverflow;
      break;
  }
  return line;
}

void simplx(int sense, int n, int& m, const lp::SparseMatrix& a, std::span<double> b,
            std::span<const int> row_types, std::span<double> c, std::span<double> l,
            std::span<double> u, std::span<double> x, double& z, std::ostream& screen) {
  const lp::SolveResult result = lp::solve_lp(sense, n, m, a, b, row_types, c, l, u, x, z);
  if (result.outcome == lp::Outcome::kOptimal) return;
  screen << failure_message(result) << '\n';
  // The line is flushed before the throw so it is on screen while the stack unwinds.
  screen.flush();
  throw RunStopped{1};
}

}  // namespace planner
