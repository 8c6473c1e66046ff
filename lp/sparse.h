// A constraint matrix held column by column in compressed form: only the
// nonzero entries are stored, so a large assignment-type problem needs no
// dense storage of zeros.
#pragma once

#include <span>

namespace lp {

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
