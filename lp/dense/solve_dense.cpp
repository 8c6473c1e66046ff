/*
 * Solves an LP with the dense bounded-variable two-phase simplex, working in the caller's
 * constraint storage. It checks sizes and bounds, negates the costs when maximising, scales the
 * rows and appends the slack columns. It then fills one TableauState that borrows a, b, l, u and
 * the local work arrays, and runs phase1 and then phase2 on it. Phase 1 may leave fewer rows, so m
 * is written back before phase 2. The solution is read off the basis that phase 2 ends with.
 */
#include "lp/dense/solve_dense.h"

#include <cmath>
#include <vector>

#include "lp/dense/phases.h"
#include "lp/dense/standard_form.h"
#include "lp/dense/tableau.h"

namespace lp {
namespace {

std::size_t size_of(int count) { return static_cast<std::size_t>(count); }

}  // namespace

SolveResult solve_dense(int sense, int n, int& m, MatrixView a, std::span<double> b,
                        std::span<const int> row_types, std::span<double> c, std::span<double> l,
                        std::span<double> u, std::span<double> x, double& z,
                        const SolveOptions& options) {
  require_sizes(n, m, b, row_types, c, l, u, x);
  // The slack columns are written into a itself, so its storage needs one column beyond n for each
  // row with a nonzero row type.
  require(a.rows >= m && a.ld >= a.rows && a.cols >= n + count_inequalities(m, row_types),
          "constraint storage too small for the rows and the slack columns");

  // Work arrays, once per call. d, N and F hold one entry per standard-form
  // variable (at most n + m); B and the exchange step's scratch one per row.
  std::vector<double> scale(size_of(m));
  std::vector<double> reduced(size_of(n + m));
  std::vector<int> basic(size_of(m));
  std::vector<int> nonbasic(size_of(n + m));
  std::vector<int> at_upper(size_of(n + m));
  std::vector<int> row_work(size_of(m));

  // x is cleared before any refusal, so a refused problem always comes back with x all zero.
  std::fill(x.begin(), x.end(), 0.0);

  // The structural bounds are checked before c is negated or a and b are scaled, so this refusal
  // leaves those inputs untouched.
  for (int j = 1; j <= n; ++j) {
    if (!std::isfinite(l[j - 1]) || !std::isfinite(u[j - 1])) {
      return {Outcome::kNonFiniteBound, 0, 0};
    }
  }

  // Maximising is done as minimising -c, so z comes back as minus the maximum.
  if (sense == 1) {
    for (int j = 1; j <= n; ++j) c[j - 1] = -c[j - 1];
  }
  scale_rows(n, m, a, b, scale);
  // ntot is n plus one slack per row with a nonzero row type; the slack bounds land in l and u at
  // n+1..ntot.
  const int ntot = stndrd(n, m, a, b, c, l, u, row_types, kZeroTolerance);

  // A slack's upper bound sums products of coefficients and structural bounds, and with huge
  // bounds that sum can become infinite.
  for (int k = n + 1; k <= ntot; ++k) {
    if (!std::isfinite(u[k - 1])) return {Outcome::kSlackBoundOverflow, 0, 0};
  }
  // A negative slack bound means the row fails even at its most favourable structural values. For
  // example, x1 + x2 <= -1 with 0 <= x <= 5 gives bound -1 - 0 - 0 = -1, so the result is
  // infeasible after 0 iterations.
  for (int k = n + 1; k <= ntot; ++k) {
    if (u[k - 1] < 0.0) return {Outcome::kInfeasible, 0, 0};  // no point meets that row
  }

  TableauState st;
  // The tableau is built over the caller's constraint storage, so a holds working values on
  // return.
  st.t = a;
  st.m = m;
  st.cols = ntot;
  st.xb = b.first(size_of(m));
  st.d = reduced;
  st.l = l;
  st.u = u;
  st.basic = basic;
  st.nonbasic = nonbasic;
  st.at_upper = at_upper;
  st.row_work = row_work;
  const PhaseControl control{options.iterations_per_row, &options.observer};

  const Phase1Result first = phase1(st, kZeroTolerance, control);
  if (first.limit_reached) return {Outcome::kPhase1IterationLimit, first.iterations, 0};
  if (!first.feasible) return {Outcome::kInfeasible, first.iterations, 0};
  m = st.m;

  // After phase 1, ntot variables remain and st.m of them are basic, which leaves ntot - st.m
  // nonbasic tableau columns.
  st.cols = ntot - st.m;
  const Phase2Result second = phase2(st, c, kZeroTolerance, control);
  // z is stored before the limit check, so the phase-2 objective reached so far is reported even
  // when the iteration limit stops phase 2.
  z = st.z;
  if (second.limit_reached) {
    return {Outcome::kPhase2IterationLimit, first.iterations, second.iterations};
  }

  // The solution off the final basis, then the total of its positive entries.
  for (int i = 1; i <= st.m; ++i) x[st.basic[i - 1] - 1] = st.xb[i - 1];
  // Each nonbasic variable sits at its lower or upper bound, whichever its at_upper flag names.
  for (int k = 1; k <= st.cols; ++k) x[st.nonbasic[k - 1] - 1] = st.nonbasic_value(k);
  double total = 0.0;
  for (int k = 1; k <= ntot; ++k) {
    if (x[k - 1] > kZeroTolerance) total = total + x[k - 1];
  }
  // The sum goes in the entry just past the last standard-form variable, which is why x needs ntot
  // + 1 entries.
  x[ntot] = total;  // x(ntot + 1)
  return {Outcome::kOptimal, first.iterations, second.iterations};
}

}  // namespace lp
