/*
 * Holds the tableau rows as cuts. build_rows fills each row's row sets from the forest, exchange
 * updates the rows by taking the pivot row off, and spell_out expands one row into +1 and -1 word
 * masks over positions. move keeps the column ends and the per-row word index in step; place must
 * run first so that ends_ and the plus and minus buffers exist.
 */
#include "lp/unimodular/cut_tableau.h"

#include <cassert>
#include <utility>

#include "lp/unimodular/simplex_checks.h"

namespace lp {

void CutTableau::build_rows(const BasisForest& forest, const RowSides& sides,
                            const std::vector<int>& row_of, int rows) {
  std::vector<cuts::CutRow> built(rows);
  forest.for_each_row_below([&](int edge, int row, bool lower) {
    // row_of numbers tableau rows from 1, and built is indexed from 0.
    cuts::CutRow& cut = built[row_of[edge] - 1];
    const bool first = sides.on_first(row);
    put_bit(first ? cut.first : cut.second, sides.index(row), true);
    if (lower) cut.lower_end_first = first;
  });
  // Rows kept up to date since an earlier build describe the same cuts.
  assert(rows_.size() != built.size() || checks::same_cuts(rows_, built));
  rows_ = std::move(built);
}

void CutTableau::move(int position, SideEnds ends) {
  const int old_first = ends_.first(position);
  const int old_second = ends_.second(position);
  ends_.set(position, ends.first, ends.second);
  // update needs the old ends, so they are read before set overwrites them.
  end_words_.update(ends_, position, old_first, old_second);
}

CutTableau::SpeltRow CutTableau::spell_out(int i) {
  const cuts::CutRow& cut = rows_[i - 1];
  if (end_words_.cheaper_to_look_everywhere(cut, ends_.words())) {
    cuts::expand(cut, ends_, plus_.data(), minus_.data(), words_);
  } else {
    end_words_.candidates(cut, candidates_);
    cuts::expand_words(cut, ends_, candidates_, plus_.data(), minus_.data(), words_);
  }
  assert(checks::spelt_out_whole(cut, ends_, words_, plus_.data(), minus_.data()));
  return {words_, plus_.data(), minus_.data()};
}

void CutTableau::exchange(int r, std::span<const int> column_rows, int hs) {
  const cuts::CutRow& pivot = rows_[r - 1];
  for (const int i : column_rows) {
    // The pivot row is skipped because every other row subtracts it.
    if (i != r) rows_[i - 1].subtract(pivot);
  }
  // Flipping the side negates every entry of the row.
  if (hs < 0) rows_[r - 1].lower_end_first = !rows_[r - 1].lower_end_first;
}

}  // namespace lp
