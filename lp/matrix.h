// The two forms in which a caller hands over a constraint matrix: dense
// column-major storage seen through a view, or compressed columns.
#pragma once

#include <cstddef>
#include <span>

namespace lp {

// Read-only twin of MatrixView.
struct ConstMatrixView {
  const double* data;
  int rows;           // rows of the storage (capacity)
  int cols;           // columns of the storage (capacity)
  std::ptrdiff_t ld;  // leading dimension: distance between columns

  // Entry (i, j), 1-based.
  const double& operator()(int i, int j) const { return data[(i - 1) + (j - 1) * ld]; }
  // Contiguous column j, 1-based (rows entries).
  std::span<const double> col(int j) const {
    return {data + (j - 1) * ld, static_cast<std::size_t>(rows)};
  }
};

// Non-owning column-major matrix view with a leading dimension.
// rows/cols are the capacity of the storage, not the size of the problem.
struct MatrixView {
  double* data;
  int rows;
  int cols;
  std::ptrdiff_t ld;

  // Entry (i, j), 1-based: data[(i-1) + (j-1)*ld].
  double& operator()(int i, int j) const { return data[(i - 1) + (j - 1) * ld]; }
  // Contiguous column j, 1-based (rows entries).
  std::span<double> col(int j) const {
    return {data + (j - 1) * ld, static_cast<std::size_t>(rows)};
  }
  operator ConstMatrixView() const { return {data, rows, cols, ld}; }
};

// A constraint matrix held column by column in compressed form: only the
// nonzero entries are stored, so a large assignment-type problem needs no
// dense storage of zeros.
// Column j (1-based) holds the entries k = col_start[j-1] .. col_start[j]-1:
// row row_index[k] (1-based) with value value[k]. Rows within a column may
// come in any order but must not repeat.
struct SparseMatrix {
  int rows = 0;
  int cols = 0;
  std::span<const int> col_start;  // cols + 1 offsets into row_index and value
  std::span<const int> row_index;  // 1-based row of each entry
  std::span<const double> value;   // coefficient of each entry
};

}  // namespace lp
