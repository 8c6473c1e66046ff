/*
 * Chooses between the exact sign-tableau method and the dense one for both input forms. Dense
 * input with any inequality row goes straight to the dense method. An all-equation problem is
 * first compressed into its nonzero columns and tested with fits_unimodular_path. Sparse input is
 * tested first; when it does not fit, it is expanded into a zero-filled local dense buffer with
 * room for the slack columns.
 */
#include "lp/simplx.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "lp/dense/solve_dense.h"
#include "lp/unimodular/solve_unimodular.h"

namespace lp {
namespace {

std::size_t size_of(int count) { return static_cast<std::size_t>(count); }

// The nonzero entries of the caller's n columns, column by column.
struct CompressedColumns {
  // The leading 0 makes column j span col_start[j-1]..col_start[j]-1, so after n columns the
  // vector holds the n + 1 offsets that SparseMatrix expects.
  std::vector<int> col_start{0};
  std::vector<int> row_index;
  std::vector<double> value;

  // The view borrows these vectors, so the CompressedColumns must outlive every use of the view.
  SparseMatrix view(int m, int n) const { return SparseMatrix{m, n, col_start, row_index, value}; }
};

CompressedColumns compress(int n, int m, ConstMatrixView a) {
  CompressedColumns out;
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i <= m; ++i) {
      // Only exact zeros are dropped; a tiny nonzero entry is kept, and any value other than 1
      // then fails the 0/1 test.
      if (a(i, j) != 0.0) {
        out.row_index.push_back(i);
        out.value.push_back(a(i, j));
      }
    }
    out.col_start.push_back(static_cast<int>(out.row_index.size()));
  }
  return out;
}

}  // namespace

SolveResult solve_lp(int sense, int n, int& m, MatrixView a, std::span<double> b,
                     std::span<const int> row_types, std::span<double> c, std::span<double> l,
                     std::span<double> u, std::span<double> x, double& z,
                     const SolveOptions& options) {
  require_sizes(n, m, b, row_types, c, l, u, x);
  // Only n columns are required here; when inequalities are present, solve_dense checks the room
  // for the slack columns itself.
  require(a.rows >= m && a.ld >= a.rows && a.cols >= n, "constraint storage too small");
  // Only problems of equations can take the sign tableau: the others are not
  // worth a compressed copy of their matrix.
  if (count_inequalities(m, row_types) != 0) {
    return solve_dense(sense, n, m, a, b, row_types, c, l, u, x, z, options);
  }
  const CompressedColumns columns = compress(n, m, a);
  const SparseMatrix sparse = columns.view(m, n);
  // The test checks the row types, integer data within 2^31, finite costs, 0/1 entries with at
  // most two per column, and whether the rows split into two sides.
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
  // The max with 1 keeps the leading dimension and the buffer nonempty; m = 0 with n = 0 gives a 1
  // x 1 buffer.
  const int ld = std::max(m, 1);
  const int cols = std::max(n + count_inequalities(m, row_types), 1);
  std::vector<double> dense(static_cast<std::size_t>(ld) * cols, 0.0);
  for (int j = 1; j <= n; ++j) {
    for (int k = a.col_start[j - 1]; k < a.col_start[j]; ++k) {
      const int i = a.row_index[k];
      // A bad row index throws while the copy is being made, before any solving starts.
      require(i >= 1 && i <= m, "sparse row index out of range");
      // Column-major placement: entry (i, j) goes to (j-1)*ld + (i-1); if a row repeats within a
      // column, the later value overwrites the earlier one.
      dense[static_cast<std::size_t>(j - 1) * ld + (i - 1)] = a.value[k];
    }
  }
  // The dense method overwrites the local copy, so the caller's compressed matrix is only read.
  return solve_dense(sense, n, m, MatrixView{dense.data(), ld, cols, ld}, b, row_types, c, l, u, x,
                     z, options);
}

}  // namespace lp
