// The LP solver's entry: solve_lp. It returns its outcome and never writes
// or stops: a program shows a failure in its own words.
//
// Solves
//     minimise (sense != 1) or maximise (sense == 1)  sum_j c(j) x(j)
//     subject to  A(i, .) x  =  b(i)   (row type 0)
//                 A(i, .) x <=  b(i)   (row type 1)
//                 A(i, .) x >=  b(i)   (row type -1; any other nonzero type alike)
//                 l(j) <= x(j) <= u(j),  every bound finite,
// with a bounded-variable two-phase simplex method on a dense condensed
// tableau built in the caller's constraint storage. The steps, in order:
// clear x, negate c(1..n) when maximising, scale rows 2..m, append slack
// columns (standard form), phase 1 with the drive-out of the artificial
// variables (redundant rows are removed and m lowered), phase 2, and read the
// solution off the final basis. The iteration order, tie-breaks and rounding
// are fixed: the same input gives bit-identical results.
//
// Sizes (ntot = n + number of rows with a nonzero row type):
//   a: rows >= m, cols >= ntot;  b, row_types: >= m;  c: >= ntot;
//   l, u: >= ntot + m;  x: >= ntot + 1.
// On return (kOptimal): x(1..n) the optimum, x(n+1..ntot) the slacks of the
// scaled rows, x(ntot+1) the sum of the x(k), k <= ntot, above the zero
// tolerance, every further entry of x 0; z the objective as minimised (minus
// the maximum when maximising); m the rows left after the drive-out.
// a, b and c are overwritten with working values; l(1..n), u(1..n) and the
// row types are kept; l, u above n receive the slack and artificial bounds.
#pragma once

#include <span>

#include "lp/matrix.h"
#include "lp/problem.h"

namespace lp {

// Solves the problem above and returns the outcome (lp/problem.h). Also
// kInfeasible, with 0 phase-1 iterations, when an inequality row cannot be
// met within the structural bounds (its slack bound comes out below 0). Refusals (non-finite
// bounds) are decided before anything but x is changed (structural) or before the phases (slack).
// Throws std::invalid_argument when a size above is not met.
//
// Problems of the assignment and transportation kind (0/1 equations whose
// rows split in two groups, integer data; see lp/unimodular/solve_unimodular.h) are solved on
// an exact sign tableau instead of the dense one, with bit-identical results.
[[nodiscard]] SolveResult solve_lp(int sense, int n, int& m, MatrixView a, std::span<double> b,
                                   std::span<const int> row_types, std::span<double> c,
                                   std::span<double> l, std::span<double> u, std::span<double> x,
                                   double& z, const SolveOptions& options = {});

// The same with the constraint matrix given in compressed form, which is only
// read: a problem that does not fit the sign tableau is copied into dense
// storage first.
[[nodiscard]] SolveResult solve_lp(int sense, int n, int& m, const SparseMatrix& a,
                                   std::span<double> b, std::span<const int> row_types,
                                   std::span<double> c, std::span<double> l, std::span<double> u,
                                   std::span<double> x, double& z,
                                   const SolveOptions& options = {});

}  // namespace lp
