// The rows of a bipartite incidence matrix as the two sides of a cut
// (lp/unimodular/cut_rows.h), and a column's ends as rows of those sides.
#pragma once

#include <array>
#include <vector>

#include "lp/unimodular/cut_rows.h"

namespace lp {

// A column's two rows as numbers within their sides: `first` on the first
// side, `second` on the second, each the side's "no row" mark
// (cuts::kFirstSide - 1, cuts::kSecondSide - 1) where the column has no row
// on that side.
struct SideEnds {
  int first = cuts::kFirstSide - 1;
  int second = cuts::kSecondSide - 1;
  bool operator==(const SideEnds&) const = default;
};

// The rows split by a two-colouring, each numbered within its side from 0 in
// ascending order; the first side is the colour with fewer rows (colour 0
// when both have as many).
class RowSides {
 public:
  RowSides() = default;
  // colour[i] (0 or 1) for rows 1..m, as colour_rows leaves it.
  explicit RowSides(const std::vector<int>& colour) {
    const int rows = static_cast<int>(colour.size()) - 1;
    int count[2] = {0, 0};
    index_.assign(rows + 1, 0);
    for (int i = 1; i <= rows; ++i) index_[i] = count[colour[i]]++;
    const int first_colour = count[0] <= count[1] ? 0 : 1;
    first_rows_ = count[first_colour];
    second_rows_ = count[1 - first_colour];
    on_first_.assign(rows + 1, 0);
    for (int i = 1; i <= rows; ++i) on_first_[i] = colour[i] == first_colour ? 1 : 0;
  }

  // Whether both sides fit a cut, their "no row" marks apart.
  bool fit_cuts() const {
    return first_rows_ <= cuts::kFirstSide - 1 && second_rows_ <= cuts::kSecondSide - 1;
  }

  bool on_first(int row) const { return on_first_[row] != 0; }
  // Row `row`'s number within its side.
  int index(int row) const { return index_[row]; }

  // The ends of a column whose rows are `rows` (0: none).
  SideEnds ends(const std::array<int, 2>& rows) const {
    SideEnds ends;
    for (const int row : rows) {
      if (row == 0) continue;
      (on_first(row) ? ends.first : ends.second) = index_[row];
    }
    return ends;
  }

 private:
  std::vector<char> on_first_;  // by row, 1-based: 1 on the first side
  std::vector<int> index_;      // by row, 1-based: its number within its side
  int first_rows_ = 0, second_rows_ = 0;
};

}  // namespace lp
