// The sign tableau of the fast path, its rows held as cuts
// (lp/unimodular/cut_rows.h, terms in lp/unimodular/glossary.md).
//
// Row i is the cut of the rows below B(i) in the basis forest. An exchange
// step changes the rows by an exclusive or of a few words each; only a pivot
// row is ever spelt out, over the tableau's positions (the columns
// themselves, or the variables' slots in phase 2), from the column ends held
// at each position.
#pragma once

#include <span>
#include <vector>

#include "lp/unimodular/basis_forest.h"
#include "lp/unimodular/cut_rows.h"
#include "lp/unimodular/row_sides.h"
#include "lp/unimodular/words.h"

namespace lp {

class CutTableau {
 public:
  // Row i becomes the cut of the basic variable with row_of[v] == i, for the
  // `rows` rows of the basis in `forest`.
  void build_rows(const BasisForest& forest, const RowSides& sides, const std::vector<int>& row_of,
                  int rows);

  // Positions 0..count-1, each ending nowhere until place_each(put) has
  // called put(p, ends) for position p holding a column with the ends `ends`.
  template <typename PlaceEach>
  void place(int count, PlaceEach&& place_each) {
    ends_.resize(count);
    place_each([&](int p, SideEnds e) { ends_.assign(p, e.first, e.second); });
    ends_.refresh_runs();
    end_words_.reset(ends_);
    plus_.assign(ends_.words(), 0);
    minus_.assign(ends_.words(), 0);
  }

  // Position p now holds a column with the ends `ends`.
  void move(int position, SideEnds ends);

  // A row spelt out: its +1 and -1 entries by word of positions, nonzero
  // only in `words` (ascending); valid until the next spell_out.
  struct SpeltRow {
    std::span<const int> words;
    const Word* plus;
    const Word* minus;
  };
  // Row i spelt out, on the words where the columns of its rows lie or on
  // every word, whichever costs less.
  SpeltRow spell_out(int i);

  // The exchange step at pivot row r with pivot element hs: every other row
  // of `column_rows` (the rows with an entry in the entering column) takes
  // the pivot row off, then row r changes sign where hs is -1.
  void exchange(int r, std::span<const int> column_rows, int hs);

  // Removes row i; the rows below move up by one.
  void remove_row(int i) { rows_.erase(rows_.begin() + (i - 1)); }

  const cuts::CutRow& row(int i) const { return rows_[i - 1]; }
  const std::vector<cuts::CutRow>& rows() const { return rows_; }
  const cuts::ColumnEnds& ends() const { return ends_; }

 private:
  std::vector<cuts::CutRow> rows_;  // rows_[i-1]: tableau row i
  cuts::ColumnEnds ends_;           // the rows each position's column ends in
  cuts::EndWords end_words_;        // the words where each row has column ends
  std::vector<int> candidates_;     // the words a spelt-out row may have entries in
  std::vector<int> words_;          // the words where it has
  std::vector<Word> plus_, minus_;  // its entries, by word of positions
};

}  // namespace lp
