#pragma once

#include <array>
#include <vector>

#include "lp/matrix.h"

namespace lp {

// The basis as a forest over the constraint rows. A column with two entries
// is an edge between its two rows, one with a single entry (an artificial
// column, say) a root edge at its row. A basis of such a matrix is a forest
// in which every tree has exactly one root edge, except the trees around a
// row that the drive-out removed: such a row counts as a root without one.
// The tableau column of a variable, B^-1 times its matrix column, is then
// the path between its two rows (or from its row to the root): the basic
// edges on it carry +1, -1, +1, ... counted from either end, and nothing
// else is nonzero. So the entering column comes from a short walk up the
// forest instead of a look into every tableau row.
class BasisForest {
 public:
  struct PathEdge {
    int variable;  // a basic variable on the path
    int sign;      // its entry in the column, +-1
    bool first;    // on the path from the column's first row
  };

  // rows x columns of the matrix (at most two entries per column); every row
  // starts as a root whose root edge is its artificial variable cols + i.
  void reset(int rows, int cols, const SparseMatrix& a) {
    ends_.assign(static_cast<std::size_t>(cols + rows) + 1, {0, 0});
    for (int j = 1; j <= cols; ++j) {
      int count = 0;
      for (int k = a.col_start[j - 1]; k < a.col_start[j]; ++k) {
        if (a.value[k] != 0.0) ends_[j][count++] = a.row_index[k];
      }
    }
    parent_.assign(rows + 1, 0);
    parent_edge_.assign(rows + 1, 0);
    mark_.assign(rows + 1, 0);
    stamp_ = 0;
    for (int i = 1; i <= rows; ++i) {
      ends_[cols + i] = {i, 0};
      parent_edge_[i] = cols + i;
    }
  }

  // The basic variables on the path of `variable`, with their entries.
  void path(int variable, std::vector<PathEdge>& out) {
    out.clear();
    const auto [a, b] = ends_[variable];
    if (a == 0) return;  // an empty column
    ++stamp_;
    for (int x = a; x != 0; x = parent_[x]) mark_[x] = stamp_;
    // From b up to the first row on a's way to the root: the branch point.
    int meet = 0;
    int sign = 1;
    for (int y = b; y != 0; y = parent_[y]) {
      if (mark_[y] == stamp_) {
        meet = y;
        break;
      }
      if (parent_edge_[y] != 0) out.push_back({parent_edge_[y], sign, false});
      sign = -sign;
    }
    sign = 1;
    for (int x = a; x != meet; x = parent_[x]) {
      if (parent_edge_[x] != 0) out.push_back({parent_edge_[x], sign, true});
      sign = -sign;
    }
  }

  // `entering` replaces `leaving`, which lies on the path just computed for
  // `entering`, on the side `leaving_first` says. The subtree that hung on
  // the leaving edge is hung on the entering one instead: the parent links
  // along the way from the entering variable's row up to that edge turn round.
  void exchange(int entering, int leaving, bool leaving_first) {
    const auto [a, b] = ends_[entering];
    int x = leaving_first ? a : b;
    int new_parent = leaving_first ? b : a;
    int new_edge = entering;
    for (;;) {
      const int next = parent_[x];
      const int next_edge = parent_edge_[x];
      parent_[x] = new_parent;
      parent_edge_[x] = new_edge;
      if (next_edge == leaving) break;
      new_parent = x;
      new_edge = next_edge;
      x = next;
    }
  }

  // The root edge `variable` leaves the problem with its row.
  void remove_root_edge(int variable) { parent_edge_[ends_[variable][0]] = 0; }

  // The rows (0: none) of `variable`'s entries.
  const std::array<int, 2>& ends(int variable) const { return ends_[variable]; }

  // f(edge, row) for every basic edge and every row below it (the row whose
  // way to the root leaves through the edge); `lower` is true for the edge's
  // own lower end.
  template <typename F>
  void for_each_row_below(F&& f) const {
    const int rows = static_cast<int>(parent_.size()) - 1;
    for (int u = 1; u <= rows; ++u) {
      for (int x = u; x != 0; x = parent_[x]) {
        if (parent_edge_[x] != 0) f(parent_edge_[x], u, x == u);
      }
    }
  }

 private:
  std::vector<std::array<int, 2>> ends_;  // rows of each variable, 0: none
  std::vector<int> parent_;               // parent row, 0 at a root
  std::vector<int> parent_edge_;          // basic edge to the parent, or the root edge; 0: none
  std::vector<int> mark_;                 // rows on the current first walk carry stamp_
  int stamp_ = 0;
};

}  // namespace lp
