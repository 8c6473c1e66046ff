/*
 * Decides whether the rows of a matrix, whose columns hold at most two nonzeros, split into two
 * sides so that every two-entry column joins rows on different sides. It gathers each row's
 * neighbours in one compressed array, by counting and prefix sums, then colours each connected
 * group of rows breadth-first.
 */
#include "lp/unimodular/bipartite.h"

#include <array>

namespace lp {

bool colour_rows(int m, const SparseMatrix& a, std::vector<int>& colour) {
  // The rows each row shares a column with, in one array (row i's from
  // first_of[i] on).
  std::vector<std::array<int, 2>> pairs;
  pairs.reserve(a.cols);
  std::vector<int> first_of(m + 2, 0);
  for (int j = 1; j <= a.cols; ++j) {
    int first = 0;
    int second = 0;
    int count = 0;
    for (int k = a.col_start[j - 1]; k < a.col_start[j]; ++k) {
      if (a.value[k] == 0.0) continue;
      (count == 0 ? first : second) = a.row_index[k];
      if (++count > 2) return false;
    }
    if (count == 2) {
      // Both entries in one row can never get different colours.
      if (first == second) return false;
      pairs.push_back({first, second});
      // Counts go one slot ahead, so the prefix sum leaves row i's start in first_of[i]: with row
      // 1 having two neighbours and row 2 one (m = 2), first_of ends as 0, 0, 2, 3.
      ++first_of[first + 1];
      ++first_of[second + 1];
    }
  }
  for (int i = 1; i <= m + 1; ++i) first_of[i] += first_of[i - 1];
  std::vector<int> neighbours(first_of[m + 1]);
  std::vector<int> fill(first_of.begin(), first_of.end() - 1);
  for (const auto& [first, second] : pairs) {
    neighbours[fill[first]++] = second;
    neighbours[fill[second]++] = first;
  }
  colour.assign(m + 1, -1);
  std::vector<int> queue;
  for (int start = 1; start <= m; ++start) {
    if (colour[start] != -1) continue;
    colour[start] = 0;
    queue.assign(1, start);
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const int i = queue[q];
      for (int k = first_of[i]; k < first_of[i + 1]; ++k) {
        const int other = neighbours[k];
        if (colour[other] == -1) {
          colour[other] = 1 - colour[i];
          queue.push_back(other);
        } else if (colour[other] == colour[i]) {
          // A neighbour already in the same colour closes an odd cycle.
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace lp
