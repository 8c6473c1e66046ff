// The two sides of a bipartite incidence matrix.
#pragma once

#include <vector>

#include "lp/matrix.h"

namespace lp {

// Two-colours the rows 1..m (colour[i], 0 or 1) so that the two entries of
// every column lie in rows of different colours; false when that cannot be.
bool colour_rows(int m, const SparseMatrix& a, std::vector<int>& colour);

}  // namespace lp
