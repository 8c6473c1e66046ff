/*
 * Builds the fixtures that the solver tests share. OwnedTableau keeps the tableau's storage in its
 * own vectors and points the public state st at them. It adds one padding row below the m rows, so
 * padding_intact can tell whether a routine wrote past the last row. make_lp lays out a
 * column-major DenseLp with room for one slack per row. standard_form_of repeats the sign flip,
 * row scaling and slack step on a copy. InvariantWatch gives the solver an observer that counts
 * iteration events and checks each one against that copy until the first failure.
 */
#include "lp_test_support.h"

#include <algorithm>

#include "lp/dense/standard_form.h"

namespace lp::testing {

OwnedTableau::OwnedTableau(const TableauSetup& setup) {
  // Without rows the counts come from the lists.
  const int m = static_cast<int>(std::max(setup.rows.size(), setup.basic.size()));
  const int cols = setup.rows.empty() ? static_cast<int>(setup.nonbasic.size())
                                      : static_cast<int>(setup.rows[0].size());
  // ld_ is m + 1: the extra last row is the padding that padding_intact reads, one cell per column
  // up to the capacity.
  ld_ = m + 1;
  capacity_cols_ = std::max(cols, 1);
  t_.assign(static_cast<std::size_t>(ld_ * capacity_cols_), kPadding);
  for (int i = 1; i <= static_cast<int>(setup.rows.size()); ++i) {
    for (int j = 1; j <= cols; ++j) t_[(i - 1) + (j - 1) * ld_] = setup.rows[i - 1][j - 1];
  }
  xb_ = setup.xb;
  d_ = setup.d;
  l_ = setup.l;
  u_ = setup.u;
  basic_ = setup.basic;
  nonbasic_ = setup.nonbasic;
  at_upper_ = setup.at_upper;
  row_work_.assign(static_cast<std::size_t>(std::max(m, 1)), 0);
  // st.t holds a pointer into t_, so it stays valid only while this object and t_'s storage do.
  st.t = MatrixView{t_.data(), static_cast<int>(ld_), capacity_cols_, ld_};
  st.m = m;
  st.cols = cols;
  st.xb = xb_;
  st.d = d_;
  st.l = l_;
  st.u = u_;
  st.basic = basic_;
  st.nonbasic = nonbasic_;
  st.at_upper = at_upper_;
  st.z = setup.z;
  st.row_work = row_work_;
}

std::vector<std::vector<double>> OwnedTableau::rows() const {
  std::vector<std::vector<double>> out(static_cast<std::size_t>(st.m));
  for (int i = 1; i <= st.m; ++i) {
    for (int j = 1; j <= st.cols; ++j) out[i - 1].push_back(st.t(i, j));
  }
  return out;
}

bool OwnedTableau::padding_intact() const {
  for (int j = 1; j <= capacity_cols_; ++j) {
    if (t_[(ld_ - 1) + (j - 1) * ld_] != kPadding) return false;
  }
  return true;
}

DenseLp make_lp(int sense, const std::vector<std::vector<double>>& rows,
                const std::vector<int>& types, const std::vector<double>& b,
                const std::vector<double>& c, const std::vector<double>& l,
                const std::vector<double>& u, int extra_x) {
  DenseLp lp;
  lp.sense = sense;
  lp.n = static_cast<int>(c.size());
  lp.m = static_cast<int>(rows.size());
  // ld and the column capacity are at least 1, so an empty problem still gets storage. The
  // capacity n + m leaves one column per row for slacks.
  lp.ld = std::max(lp.m, 1);
  lp.col_capacity = std::max(lp.n + lp.m, 1);
  lp.a.assign(static_cast<std::size_t>(lp.ld * lp.col_capacity), 0.0);
  for (int i = 1; i <= lp.m; ++i) {
    for (int j = 1; j <= lp.n; ++j) lp.at(i, j) = rows[i - 1][j - 1];
  }
  lp.b = b;
  lp.types = types;
  const std::size_t vec = static_cast<std::size_t>(lp.n + 2 * lp.m);
  lp.c = c;
  lp.c.resize(vec, 0.0);
  lp.l = l;
  lp.l.resize(vec, 0.0);
  lp.u = u;
  lp.u.resize(vec, 0.0);
  lp.x.assign(static_cast<std::size_t>(lp.n + lp.m + 1 + extra_x), 0.0);
  return lp;
}

StandardFormProblem StandardFormCopy::problem() const {
  return {ConstMatrixView{lp.a.data(), static_cast<int>(lp.ld), lp.col_capacity, lp.ld}, rows, ntot,
          lp.b, lp.c};
}

StandardFormCopy standard_form_of(const DenseLp& source) {
  StandardFormCopy form;
  form.lp = source;
  DenseLp& lp = form.lp;
  // A maximisation becomes a minimisation of the negated costs, so the solver's z is compared with
  // the negated reference when sense is 1.
  if (lp.sense == 1) {
    for (int j = 1; j <= lp.n; ++j) lp.c[j - 1] = -lp.c[j - 1];
  }
  std::vector<double> scale(static_cast<std::size_t>(lp.m));
  scale_rows(lp.n, lp.m, lp.view(), lp.b, scale);
  form.ntot = stndrd(lp.n, lp.m, lp.view(), lp.b, lp.c, lp.l, lp.u, lp.types, kZeroTolerance);
  form.rows = lp.m;
  return form;
}

SolveOptions InvariantWatch::options() {
  SolveOptions options;
  // The lambda captures this, so the watch must outlive any solve that uses these options. After
  // the first failure, events are still counted but no longer checked.
  options.observer = [this](const IterationEvent& event) {
    ++events_;
    if (!first_failure_.empty()) return;
    first_failure_ = check_invariants(event, form_.problem(), tol_);
  };
  return options;
}

}  // namespace lp::testing
