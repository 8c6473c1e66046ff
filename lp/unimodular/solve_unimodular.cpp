/*
 * Decides whether a problem may take the sign-tableau path and solves it there.
 * fits_unimodular_path accepts only equations with whole, bounded data and 0/1 columns whose rows
 * 1..m split into two sides that fit a cut. solve_unimodular then runs phase 1, stops on its limit
 * or on infeasibility, and otherwise runs phase 2 and writes the solution.
 */
#include "lp/unimodular/solve_unimodular.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "lp/unimodular/bipartite.h"
#include "lp/unimodular/row_sides.h"
#include "lp/unimodular/unimodular_simplex.h"

namespace lp {
namespace {

// Largest magnitude of a right-hand side or bound for which every sum the
// method forms stays an exact integer in double precision.
constexpr double kExactLimit = 2147483648.0;  // 2^31

// NaN fails the first comparison. For example, 3.0 passes, 2.5 fails the floor test, and 2^31 + 1
// fails the magnitude test.
bool is_small_integer(double v) { return std::fabs(v) <= kExactLimit && std::floor(v) == v; }

}  // namespace

bool fits_unimodular_path(int n, int m, const SparseMatrix& a, std::span<const double> b,
                          std::span<const int> row_types, std::span<const double> c,
                          std::span<const double> l, std::span<const double> u) {
  if (n < 0 || m < 0 || a.cols < n || a.rows < m) return false;
  if (static_cast<int>(a.col_start.size()) < n + 1) return false;
  for (int i = 0; i < m; ++i) {
    if (row_types[i] != 0 || !is_small_integer(b[i])) return false;
  }
  for (int j = 0; j < n; ++j) {
    if (!std::isfinite(c[j]) || !is_small_integer(l[j]) || !is_small_integer(u[j])) return false;
    for (int k = a.col_start[j]; k < a.col_start[j + 1]; ++k) {
      if (a.row_index[k] < 1 || a.row_index[k] > m) return false;
      // Row indices are 1-based, and an explicit 0.0 entry is accepted.
      if (a.value[k] != 0.0 && a.value[k] != 1.0) return false;
    }
  }
  std::vector<int> colour;
  // The copy keeps only the first n columns, so any further columns of a take no part in the
  // colouring.
  if (!colour_rows(m, SparseMatrix{a.rows, n, a.col_start, a.row_index, a.value}, colour)) {
    return false;
  }
  return RowSides(colour).fit_cuts();
}

SolveResult solve_unimodular(int sense, int n, int& m, const SparseMatrix& a, std::span<double> b,
                             std::span<double> c, std::span<double> l, std::span<double> u,
                             std::span<double> x, double& z, const SolveOptions& options) {
  std::fill(x.begin(), x.end(), 0.0);
  if (sense == 1) {
    // Sense 1 maximises: the negated costs are minimised, and c keeps them negated.
    for (int j = 0; j < n; ++j) c[j] = -c[j];
  }
  // Row scaling divides every row by its largest entry, 1: nothing changes.
  UnimodularSimplex simplex(n, m, l, u, kZeroTolerance, options.iterations_per_row);
  simplex.load_matrix(a);
  const auto first = simplex.phase1(b);
  if (first.limit_reached) return {Outcome::kPhase1IterationLimit, first.iterations, 0};
  if (!simplex.feasible()) return {Outcome::kInfeasible, first.iterations, 0};
  // The drive-out may drop rows, so m reports the rows left.
  m = simplex.rows();
  const auto second = simplex.phase2(c);
  if (second.limit_reached) {
    return {Outcome::kPhase2IterationLimit, first.iterations, second.iterations};
  }
  z = simplex.objective();
  simplex.write_solution(x);
  const int ntot = n;
  double total = 0.0;
  for (int k = 0; k < ntot; ++k) {
    if (x[k] > kZeroTolerance) total = total + x[k];
  }
  // x must hold n + 1 entries; the last one takes the sum of the components above kZeroTolerance.
  x[ntot] = total;
  return {Outcome::kOptimal, first.iterations, second.iterations};
}

}  // namespace lp
