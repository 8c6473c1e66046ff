#include "lp/simplx.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "lp/phases.h"
#include "lp/standard_form.h"
#include "lp/unimodular.h"
#include "texts/texts.h"

namespace lp {
namespace {

void require(bool condition, const char* what) {
  if (!condition) throw std::invalid_argument(std::string("lp solver: ") + what);
}

std::size_t size_of(int count) { return static_cast<std::size_t>(count); }

// The nonzero entries of the caller's n columns, column by column.
struct CompressedColumns {
  std::vector<int> col_start{0};
  std::vector<int> row_index;
  std::vector<double> value;

  SparseMatrix view(int m, int n) const { return SparseMatrix{m, n, col_start, row_index, value}; }
};

CompressedColumns compress(int n, int m, ConstMatrixView a) {
  CompressedColumns out;
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= m; ++i) {
      if (a(i, j) != 0.0) {
        out.row_index.push_back(i);
        out.value.push_back(a(i, j));
      }
    }
    out.col_start.push_back(static_cast<int>(out.row_index.size()));
  }
  return out;
}

// The dense method needs the slack columns beside the caller's.
int count_inequalities(int m, std::span<const int> row_types) {
  return static_cast<int>(
      std::count_if(row_types.begin(), row_types.begin() + m, [](int t) { return t != 0; }));
}

void require_sizes(int n, int m, std::span<const double> b, std::span<const int> row_types,
                   std::span<const double> c, std::span<const double> l, std::span<const double> u,
                   std::span<const double> x) {
  require(n >= 0 && m >= 0, "negative variable or row count");
  require(b.size() >= size_of(m) && row_types.size() >= size_of(m),
          "right-hand side or row types shorter than the row count");
  const int ntot = n + count_inequalities(m, row_types);
  require(c.size() >= size_of(ntot), "cost vector too short");
  require(l.size() >= size_of(ntot + m) && u.size() >= size_of(ntot + m),
          "bound vectors too short");
  require(x.size() >= size_of(ntot + 1), "solution vector too short");
}

void stop_unless_optimal(const SolveResult& result, std::ostream& screen) {
  if (result.outcome == Outcome::kOptimal) return;
  screen << failure_message(result) << '\n';
  screen.flush();
  std::exit(1);
}

}  // namespace

SolveResult solve_dense(int sense, int n, int& m, MatrixView a, std::span<double> b,
                        std::span<const int> row_types, std::span<double> c, std::span<double> l,
                        std::span<double> u, std::span<double> x, double& z,
                        const SolveOptions& options) {
  require_sizes(n, m, b, row_types, c, l, u, x);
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

  std::fill(x.begin(), x.end(), 0.0);

  for (int j = 1; j <= n; ++j) {
    if (!std::isfinite(l[j - 1]) || !std::isfinite(u[j - 1])) {
      return {Outcome::kNonFiniteBound, 0, 0};
    }
  }

  if (sense == 1) {
    for (int j = 1; j <= n; ++j) c[j - 1] = -c[j - 1];
  }
  scale_rows(n, m, a, b, scale);
  const int ntot = stndrd(n, m, a, b, c, l, u, row_types, kZeroTolerance);

  for (int k = n + 1; k <= ntot; ++k) {
    if (!std::isfinite(u[k - 1])) return {Outcome::kSlackBoundOverflow, 0, 0};
  }
  for (int k = n + 1; k <= ntot; ++k) {
    if (u[k - 1] < 0.0) return {Outcome::kInfeasible, 0, 0};  // no point meets that row
  }

  TableauState st;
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

  st.cols = ntot - st.m;
  const Phase2Result second = phase2(st, c, kZeroTolerance, control);
  z = st.z;
  if (second.limit_reached) {
    return {Outcome::kPhase2IterationLimit, first.iterations, second.iterations};
  }

  // The solution off the final basis, then the total of its positive entries.
  for (int i = 1; i <= st.m; ++i) x[st.basic[i - 1] - 1] = st.xb[i - 1];
  for (int k = 1; k <= st.cols; ++k) x[st.nonbasic[k - 1] - 1] = st.nonbasic_value(k);
  double total = 0.0;
  for (int k = 1; k <= ntot; ++k) {
    if (x[k - 1] > kZeroTolerance) total = total + x[k - 1];
  }
  x[ntot] = total;  // x(ntot + 1)
  return {Outcome::kOptimal, first.iterations, second.iterations};
}

std::string failure_message(const SolveResult& result) {
  std::string line = " ";
  switch (result.outcome) {
    case Outcome::kOptimal:
      return {};
    case Outcome::kPhase1IterationLimit:
      line += texts::kPhase1Limit;
      break;
    case Outcome::kInfeasible:
      line += texts::kInfeasible;
      line += ' ';
      line += std::to_string(result.phase1_iterations);
      break;
    case Outcome::kPhase2IterationLimit:
      line += texts::kPhase2Limit;
      break;
    case Outcome::kNonFiniteBound:
      line += texts::kUnboundedVariable;
      break;
    case Outcome::kSlackBoundOverflow:
      line += texts::kSlackBoundOverflow;
      break;
  }
  return line;
}

SolveResult solve_lp(int sense, int n, int& m, MatrixView a, std::span<double> b,
                     std::span<const int> row_types, std::span<double> c, std::span<double> l,
                     std::span<double> u, std::span<double> x, double& z,
                     const SolveOptions& options) {
  require_sizes(n, m, b, row_types, c, l, u, x);
  require(a.rows >= m && a.ld >= a.rows && a.cols >= n, "constraint storage too small");
  // Only problems of equations can take the sign tableau: the others are not
  // worth a compressed copy of their matrix.
  if (count_inequalities(m, row_types) != 0) {
    return solve_dense(sense, n, m, a, b, row_types, c, l, u, x, z, options);
  }
  const CompressedColumns columns = compress(n, m, a);
  const SparseMatrix sparse = columns.view(m, n);
  if (fits_unimodular_path(n, m, sparse, b, row_types, c, l, u)) {
    return solve_unimodular(sense, n, m, sparse, b, c, l, u, x, z, options);
  }
  return solve_dense(sense, n, m, a, b, row_types, c, l, u, x, z, options);
}

SolveResult solve_lp(int sense, int n, int& m, const SparseMatrix& a, std::span<double> b,
                     std::span<const int> row_types, std::span<double> c, std::span<double> l,
                     std::span<double> u, std::span<double> x, double& z,
                     const SolveOptions& options) {
  require_sizes(n, m, b, row_types, c, l, u, x);
  require(a.rows >= m && a.cols >= n && a.col_start.size() >= size_of(n + 1),
          "sparse matrix smaller than the problem");
  if (fits_unimodular_path(n, m, a, b, row_types, c, l, u)) {
    return solve_unimodular(sense, n, m, a, b, c, l, u, x, z, options);
  }
  const int ld = std::max(m, 1);
  const int cols = std::max(n + count_inequalities(m, row_types), 1);
  std::vector<double> dense(static_cast<std::size_t>(ld) * cols, 0.0);
  for (int j = 1; j <= n; ++j) {
    for (int k = a.col_start[j - 1]; k < a.col_start[j]; ++k) {
      const int i = a.row_index[k];
      require(i >= 1 && i <= m, "sparse row index out of range");
      dense[static_cast<std::size_t>(j - 1) * ld + (i - 1)] = a.value[k];
    }
  }
  return solve_dense(sense, n, m, MatrixView{dense.data(), ld, cols, ld}, b, row_types, c, l, u, x,
                     z, options);
}

void simplx(int sense, int n, int& m, MatrixView a, std::span<double> b,
            std::span<const int> row_types, std::span<double> c, std::span<double> l,
            std::span<double> u, std::span<double> x, double& z, std::ostream& screen) {
  stop_unless_optimal(solve_lp(sense, n, m, a, b, row_types, c, l, u, x, z), screen);
}

void simplx(int sense, int n, int& m, const SparseMatrix& a, std::span<double> b,
            std::span<const int> row_types, std::span<double> c, std::span<double> l,
            std::span<double> u, std::span<double> x, double& z, std::ostream& screen) {
  stop_unless_optimal(solve_lp(sense, n, m, a, b, row_types, c, l, u, x, z), screen);
}

}  // namespace lp
