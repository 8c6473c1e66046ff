// Checks of the condensed tableau against its definitions, for tests and
// debugging. They recompute, from an untouched copy of the scaled standard
// form, what the tableau state claims:
//   1. B and N name every variable of the phase exactly once
//      (1..ntot + rows in phase 1, 1..ntot in phase 2);
//   2. T = B^-1 N, checked as  sum_i A(., B(i)) T(i, j) = A(., N(j))  over every
//      row of the standard form (removed rows included: they are dependent);
//   3. the point (xB, xN) satisfies every standard-form row (with the
//      artificial variables in phase 1) and xB lies within its bounds;
//   4. d(j) = c(N(j)) - sum_i c(B(i)) T(i, j) and
//      z = sum_i c(B(i)) xB(i) + sum_j c(N(j)) xN(j), for the cost of the
//      phase: phase 1 costs 0 on 1..ntot and +1 / -1 on an artificial
//      variable whose upper bound is positive / zero; phase 2 the given costs.
// Each comparison allows tol x (1 + the sum of the magnitudes of its terms).
#pragma once

#include <span>
#include <string>

#include "lp/dense/phases.h"
#include "lp/dense/tableau.h"

namespace lp {

// The standard form as the solver built it, before any iteration.
struct StandardFormProblem {
  ConstMatrixView a;             // A(i, k), i = 1..rows, k = 1..total_variables
  int rows;                      // rows before the drive-out
  int total_variables;           // ntot
  std::span<const double> b;     // b(i), scaled
  std::span<const double> cost;  // phase-2 cost of variable k at [k-1] (negated when maximising)
};

// Empty when every invariant holds within tol; otherwise a description of the
// first one that fails.
[[nodiscard]] std::string check_invariants(const IterationEvent& event,
                                           const StandardFormProblem& problem, double tol);

}  // namespace lp
