// What both solving methods share: the solver's tolerance and limits, the
// options of a solve, its outcome, and the checks on the caller's sizes.
#pragma once

#include <functional>
#include <span>

namespace lp {

// The single zero tolerance of the solver: every test that treats a small
// number as zero compares against it.
inline constexpr double kZeroTolerance = 1.0e-8;

// Iterations allowed per phase, per row at the start of that phase.
inline constexpr int kIterationsPerRow = 100000;

enum class Outcome {
  kOptimal,               // x and z hold the optimum
  kPhase1IterationLimit,  // phase 1 passed m x limit iterations
  kInfeasible,            // phase 1 ended with infeasibility sum above the tolerance
  kPhase2IterationLimit,  // phase 2 passed m x limit iterations
  kNonFiniteBound,        // a structural bound is not finite: refused
  kSlackBoundOverflow,    // a slack bound is not finite: refused
};

struct SolveResult {
  Outcome outcome;
  int phase1_iterations;
  int phase2_iterations;
};

// The dense method's state after a set-up or an iteration (lp/dense/phases.h).
struct IterationEvent;
using IterationObserver = std::function<void(const IterationEvent&)>;

struct SolveOptions {
  // Each phase stops once its iteration count exceeds (its rows) x this.
  int iterations_per_row = kIterationsPerRow;
  // Called after the set-up of each phase and after every iteration; for
  // invariant checks in tests. Empty: not called.
  IterationObserver observer;
};

// Throws std::invalid_argument unless the counts are nonnegative and the
// vectors long enough for the sizes of solve_lp (lp/simplx.h).
void require_sizes(int n, int m, std::span<const double> b, std::span<const int> row_types,
                   std::span<const double> c, std::span<const double> l, std::span<const double> u,
                   std::span<const double> x);

// Throws std::invalid_argument with `what` unless `condition` holds.
void require(bool condition, const char* what);

// Rows 1..m with a nonzero row type: each gets a slack column.
[[nodiscard]] int count_inequalities(int m, std::span<const int> row_types);

}  // namespace lp
