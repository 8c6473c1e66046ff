// Checks of the fast path's invariants, each a comparison of one
// representation of the tableau with another; a build with assertions
// makes them at every step (lp/unimodular/unimodular_simplex.cpp,
// lp/unimodular/cut_tableau.cpp), the tests call them on faults of their own.
#pragma once

#include <span>
#include <vector>

#include "lp/unimodular/cut_rows.h"
#include "lp/unimodular/row_sides.h"
#include "lp/unimodular/words.h"

namespace lp::checks {

// The cuts kept up to date through exchange steps are those built afresh
// from the basis forest.
bool same_cuts(const std::vector<cuts::CutRow>& kept, const std::vector<cuts::CutRow>& built);

// The column gathered from the basis forest (its rows and their entries,
// +-1, in any order) is the column with the ends `ends` read from the cuts:
// row i has an entry exactly where one end lies inside its cut, +1 where
// that end lies on the side of the lower end of B(i).
bool column_matches_cuts(std::span<const cuts::CutRow> rows, SideEnds ends,
                         std::span<const int> column_rows, std::span<const int> column_signs);

// A row spelt out on some words (`words`, ascending, with its entries plus
// and minus there) has every entry of the row spelt out over every word of
// `ends`.
bool spelt_out_whole(const cuts::CutRow& row, const cuts::ColumnEnds& ends,
                     std::span<const int> words, const Word* plus, const Word* minus);

}  // namespace lp::checks
