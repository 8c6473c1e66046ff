/*
 * The phases call chkopt to choose the entering column, then rtest for that column, then update.
 * chkopt makes one pass over the columns, keeping the leader's signed reduced cost in best. rtest
 * makes one pass over the rows, shrinking theta.
 */
#include "lp/dense/pricing.h"

#include <cmath>

namespace lp {

Pricing chkopt(std::span<const double> d, std::span<const int> at_upper, double tol) {
  const int cols = static_cast<int>(d.size());
  double best = 0.0;
  int column = 0;
  for (int j = 1; j <= cols; ++j) {
    const double dj = d[j - 1];
    if (at_upper[j - 1] != 0) {
      // best keeps its sign, so both branches compare against its magnitude. With best -3 from a
      // column at lower, an upper column with 3 does not win, while a lower column with -3 does
      // replace an upper leader of 3.
      if (dj > std::fabs(best)) {  // at upper: must beat strictly
        best = dj;
        column = j;
      }
    } else if (dj <= -std::fabs(best)) {  // at lower: wins on equality
      best = dj;
      column = j;
    }
  }
  // optimal only says the leader's magnitude is below tol. column may still be nonzero, for
  // example a column at lower with d(j) = 0 wins because 0 <= -0.
  return {std::fabs(best) < tol, column};
}

RatioTest rtest(const TableauState& st, int s, double tol) {
  const int m = st.m;
  const int v = st.nonbasic[s - 1];
  const double* const ts = &st.t(1, s);  // ts[i-1] = T(i, s)
  const double* const xb = st.xb.data();
  const double* const l = st.l.data();
  const double* const u = st.u.data();
  const int* const basic = st.basic.data();

  // Row 0, with the bound range as theta, stands for the bound flip. Strict < keeps the flip and
  // the first row on ties; <= in the decreasing branch lets the last row win.
  RatioTest result{0, u[v - 1] - l[v - 1], false};
  if (st.at_upper[s - 1] == 0) {
    // Entering variable increases: xB(i) moves by -theta T(i, s).
    for (int i = 1; i <= m; ++i) {
      const double a = ts[i - 1];
      const int w = basic[i - 1];
      if (a > tol) {
        const double ratio = (xb[i - 1] - l[w - 1]) / a;
        if (ratio < result.theta) result = {i, ratio, false};
      } else if (a < -tol) {
        const double ratio = (xb[i - 1] - u[w - 1]) / a;
        if (ratio < result.theta) result = {i, ratio, true};
      }
    }
  } else {
    // Entering variable decreases: xB(i) moves by +theta T(i, s).
    for (int i = 1; i <= m; ++i) {
      const double a = ts[i - 1];
      const int w = basic[i - 1];
      if (a < -tol) {
        const double ratio = (l[w - 1] - xb[i - 1]) / a;
        if (ratio <= result.theta) result = {i, ratio, false};
      } else if (a > tol) {
        const double ratio = (u[w - 1] - xb[i - 1]) / a;
        if (ratio <= result.theta) result = {i, ratio, true};
      }
    }
  }
  return result;
}

}  // namespace lp
