#include "lp/dense/phases.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "lp/dense/exchange.h"
#include "lp/dense/pricing.h"

namespace lp {
namespace {

void notify(const PhaseControl& control, Phase phase, int iteration, int ntot,
            const TableauState& st) {
  if (control.observer != nullptr && *control.observer) {
    (*control.observer)(IterationEvent{phase, iteration, ntot, st});
  }
}

}  // namespace

Phase1Result phase1(TableauState& st, double tol, const PhaseControl& control) {
  const int ntot = st.cols;
  const int m = st.m;
  const std::ptrdiff_t ld = st.t.ld;
  double* const t = st.t.data;
  double* const xb = st.xb.data();
  double* const d = st.d.data();
  double* const l = st.l.data();
  double* const u = st.u.data();

  // 1. Starting bounds: the bound of smaller magnitude, lower on equality.
  for (int j = 1; j <= ntot; ++j) {
    st.nonbasic[j - 1] = j;
    st.at_upper[j - 1] = std::fabs(u[j - 1]) < std::fabs(l[j - 1]) ? 1 : 0;
  }
  // 2.
  for (int j = 1; j <= ntot; ++j) d[j - 1] = 0.0;
  st.z = 0.0;

  // 3. Residuals xB(i) <- xB(i) - T(i, j) xN(j), one term at a time in
  // ascending j for each row. Walking the columns in the outer loop keeps that
  // order for every row and reads the storage contiguously.
  for (int j = 1; j <= ntot; ++j) {
    const double* const tj = t + (j - 1) * ld;
    const double xn = st.nonbasic_value(j);
    for (int i = 1; i <= m; ++i) xb[i - 1] = xb[i - 1] - tj[i - 1] * xn;
  }
  // Artificial basis and bounds; the sum of |r| in ascending rows.
  for (int i = 1; i <= m; ++i) {
    const double r = xb[i - 1];
    st.basic[i - 1] = ntot + i;
    if (r >= 0) {
      l[ntot + i - 1] = 0.0;
      u[ntot + i - 1] = 10 * std::max(1.0e7, r);
    } else if (r < 0) {
      l[ntot + i - 1] = 10 * std::min(-1.0e5, r);
      u[ntot + i - 1] = 0.0;
    }
    st.z = st.z + std::fabs(r);
  }
  // Starting reduced costs: d(j) -/+ T(i, j) for a row of cost +1/-1, over the
  // rows in ascending order for each column (the residual r(i) is still xB(i)).
  for (int j = 1; j <= ntot; ++j) {
    const double* const tj = t + (j - 1) * ld;
    double dj = d[j - 1];
    for (int i = 1; i <= m; ++i) {
      const double r = xb[i - 1];
      if (r >= 0) {
        dj = dj - tj[i - 1];
      } else if (r < 0) {
        dj = dj + tj[i - 1];
      }
    }
    d[j - 1] = dj;
  }

  // 4.-5. Iterate while pricing finds an improving column.
  const std::int64_t limit = static_cast<std::int64_t>(m) * control.iterations_per_row;
  int count = 0;
  notify(control, Phase::kOne, count, ntot, st);
  for (;;) {
    const Pricing price = chkopt(st.d.first(ntot), st.at_upper.first(ntot), tol);
    if (price.optimal) break;
    ++count;
    const RatioTest step = rtest(st, price.column, tol);
    update(st, price.column, step);
    notify(control, Phase::kOne, count, ntot, st);
    if (count > limit) return {false, count, true};
  }

  // 6. Feasibility on the sum as the iterations kept it.
  if (st.z > tol) return {false, count, false};
  drvout(st, tol);
  return {true, count, false};
}

void drvout(TableauState& st, double tol) {
  const int ntot = st.cols;
  const std::ptrdiff_t ld = st.t.ld;
  double* const t = st.t.data;

  // Row pass.
  int i = 1;
  while (i <= st.m) {
    if (st.basic[i - 1] <= ntot) {
      ++i;
      continue;
    }
    // Artificial basic in row i: the first non-artificial column with a usable entry.
    int found = 0;
    for (int j = 1; j <= ntot; ++j) {
      if (st.nonbasic[j - 1] > ntot) continue;
      if (std::fabs(t[(i - 1) + (j - 1) * ld]) > tol) {
        found = j;
        break;
      }
    }
    if (found != 0) {
      const int j = found;
      pivot(st, i, j);
      st.xb[i - 1] = st.nonbasic_value(j);
      std::swap(st.basic[i - 1], st.nonbasic[j - 1]);
      ++i;
      continue;
    }
    // Redundant row: remove it, move the rows below up by one.
    st.m = st.m - 1;
    const int m = st.m;
    if (i <= m) {
      for (int k = i; k <= m; ++k) {
        st.basic[k - 1] = st.basic[k];
        st.xb[k - 1] = st.xb[k];
      }
      for (int j = 1; j <= ntot; ++j) {
        double* const tj = t + (j - 1) * ld;
        for (int k = i; k <= m; ++k) tj[k - 1] = tj[k];
      }
    }
  }

  // Compaction: keep the columns of structural and slack variables, in order.
  const int m = st.m;
  int k = 1;
  for (int j = 1; j <= ntot; ++j) {
    if (st.nonbasic[j - 1] > ntot) continue;
    if (k != j) {
      st.nonbasic[k - 1] = st.nonbasic[j - 1];
      st.at_upper[k - 1] = st.at_upper[j - 1];
      const double* const from = t + (j - 1) * ld;
      std::copy(from, from + m, t + (k - 1) * ld);
    }
    ++k;
  }
}

Phase2Result phase2(TableauState& st, std::span<double> c, double tol,
                    const PhaseControl& control) {
  const int cols = st.cols;
  const int m = st.m;
  const std::ptrdiff_t ld = st.t.ld;
  const double* const t = st.t.data;
  const int* const basic = st.basic.data();
  const int* const nonbasic = st.nonbasic.data();

  // Reduced costs c(N(j)) - sum_i T(i, j) c(B(i)); the sum is accumulated
  // from 0 over the rows in ascending order, then subtracted.
  std::vector<double> work(static_cast<std::size_t>(cols));
  for (int j = 1; j <= cols; ++j) {
    const double* const tj = t + (j - 1) * ld;
    double sum = 0.0;
    for (int i = 1; i <= m; ++i) sum = sum + tj[i - 1] * c[basic[i - 1] - 1];
    work[j - 1] = c[nonbasic[j - 1] - 1] - sum;
  }
  // Objective: basic part over the rows, then the nonbasic columns in order.
  double z = 0.0;
  for (int i = 1; i <= m; ++i) z = z + st.xb[i - 1] * c[basic[i - 1] - 1];
  for (int j = 1; j <= cols; ++j) z = z + c[nonbasic[j - 1] - 1] * st.nonbasic_value(j);
  // Only now may the costs of 1..cols be overwritten.
  std::copy(work.begin(), work.end(), c.begin());
  st.d = c.first(static_cast<std::size_t>(cols));
  st.z = z;

  const int ntot = cols + m;
  const std::int64_t limit = static_cast<std::int64_t>(m) * control.iterations_per_row;
  int count = 0;
  notify(control, Phase::kTwo, count, ntot, st);
  for (;;) {
    const Pricing price = chkopt(st.d, st.at_upper.first(static_cast<std::size_t>(cols)), tol);
    if (price.optimal) break;
    ++count;
    const RatioTest step = rtest(st, price.column, tol);
    update(st, price.column, step);
    notify(control, Phase::kTwo, count, ntot, st);
    if (count > limit) return {count, true};
  }
  return {count, false};
}

}  // namespace lp
