#include "lp/dense/exchange.h"

#include <utility>

namespace lp {

void pivot(TableauState& st, int r, int s) {
  const int m = st.m;
  const int cols = st.cols;
  const std::ptrdiff_t ld = st.t.ld;
  double* const t = st.t.data;
  double* const d = st.d.data();
  double* const ts = t + (s - 1) * ld;  // pivot column: ts[i-1] = T(i, s)
  const double h = ts[r - 1];
  const double ds = d[s - 1];

  // Rows i != r whose pivot-column entry is nonzero, as 0-based storage rows:
  // only they change in the other columns.
  int* const rows = st.row_work.data();
  int count = 0;
  for (int k = 0; k < m; ++k) {
    if (k != r - 1 && ts[k] != 0.0) rows[count++] = k;
  }

  for (int j = 1; j <= cols; ++j) {
    if (j == s) continue;
    double* const tj = t + (j - 1) * ld;
    const double trj = tj[r - 1];
    if (trj == 0.0) continue;  // multiplier 0: d(j) and column j stay as they are
    const double q = trj / h;
    d[j - 1] = d[j - 1] - q * ds;
    for (int k = 0; k < count; ++k) {
      const int i = rows[k];
      tj[i] = tj[i] - q * ts[i];
    }
    tj[r - 1] = q;
  }
  d[s - 1] = -ds / h;
  for (int k = 0; k < count; ++k) {
    const int i = rows[k];
    ts[i] = -ts[i] / h;
  }
  ts[r - 1] = 1.0 / h;
}

void pivot_reference(TableauState& st, int r, int s) {
  const int m = st.m;
  const int cols = st.cols;
  MatrixView t = st.t;
  std::span<double> d = st.d;
  const double h = t(r, s);

  for (int j = 1; j <= cols; ++j) {
    if (j == s) continue;
    const double q = t(r, j) / h;
    d[j - 1] = d[j - 1] - q * d[s - 1];
    for (int i = 1; i <= m; ++i) {
      if (i == r) continue;
      t(i, j) = t(i, j) - q * t(i, s);
    }
    t(r, j) = q;
  }
  d[s - 1] = -d[s - 1] / h;
  for (int i = 1; i <= m; ++i) {
    if (i == r) continue;
    t(i, s) = -t(i, s) / h;
  }
  t(r, s) = 1.0 / h;
}

void update(TableauState& st, int s, const RatioTest& step) {
  const int m = st.m;
  const double* const ts = &st.t(1, s);  // ts[i-1] = T(i, s), read before the exchange
  double* const xb = st.xb.data();
  const double theta = step.theta;
  const double ds = st.d[s - 1];
  int& fs = st.at_upper[s - 1];

  if (step.row == 0) {
    // Bound flip: N(s) moves over its whole range to its other bound.
    if (fs != 0) {
      fs = 0;
      for (int i = 1; i <= m; ++i) xb[i - 1] = xb[i - 1] + theta * ts[i - 1];
      st.z = st.z - theta * ds;
    } else {
      fs = 1;
      for (int i = 1; i <= m; ++i) xb[i - 1] = xb[i - 1] - theta * ts[i - 1];
      st.z = st.z + theta * ds;
    }
    return;
  }

  // Basis change: N(s) enters in row r, B(r) leaves.
  const int r = step.row;
  const int v = st.nonbasic[s - 1];
  if (fs != 0) {
    xb[r - 1] = st.u[v - 1] - theta;
    for (int i = 1; i <= m; ++i) {
      if (i != r) xb[i - 1] = xb[i - 1] + theta * ts[i - 1];
    }
    st.z = st.z - theta * ds;
  } else {
    xb[r - 1] = st.l[v - 1] + theta;
    for (int i = 1; i <= m; ++i) {
      if (i != r) xb[i - 1] = xb[i - 1] - theta * ts[i - 1];
    }
    st.z = st.z + theta * ds;
  }
  std::swap(st.basic[r - 1], st.nonbasic[s - 1]);
  fs = step.leaves_at_upper ? 1 : 0;
  pivot(st, r, s);
}

}  // namespace lp
