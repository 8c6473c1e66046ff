/*
 * Checks that compare the cut rows kept against freshly built ones, a column's sparse entries
 * against those its ends give in each cut row, and a row's spelt-out words against a plain
 * expansion of the cut.
 */
#include "lp/unimodular/simplex_checks.h"

#include <algorithm>

namespace lp::checks {
namespace {

bool same_cut(const cuts::CutRow& a, const cuts::CutRow& b) {
  return std::equal(std::begin(a.first), std::end(a.first), std::begin(b.first)) &&
         std::equal(std::begin(a.second), std::end(a.second), std::begin(b.second)) &&
         a.lower_end_first == b.lower_end_first;
}

// The entry of the column with the ends `ends` in the row of cut `row`.
int entry(const cuts::CutRow& row, SideEnds ends) {
  const bool first_inside = row.contains_first(ends.first);
  const bool second_inside = row.contains_second(ends.second);
  // A column crosses the cut only when exactly one end is inside: first inside, second outside and
  // lower_end_first set gives +1, while both inside or both outside give 0.
  if (first_inside == second_inside) return 0;
  return first_inside == row.lower_end_first ? 1 : -1;
}

}  // namespace

bool same_cuts(const std::vector<cuts::CutRow>& kept, const std::vector<cuts::CutRow>& built) {
  return kept.size() == built.size() &&
         std::equal(kept.begin(), kept.end(), built.begin(), same_cut);
}

bool column_matches_cuts(std::span<const cuts::CutRow> rows, SideEnds ends,
                         std::span<const int> column_rows, std::span<const int> column_signs) {
  std::vector<int> gathered(rows.size() + 1, 0);
  for (std::size_t k = 0; k < column_rows.size(); ++k) {
    const int i = column_rows[k];
    // A row out of range or listed twice fails; rows not listed must have entry 0.
    if (i < 1 || i > static_cast<int>(rows.size()) || gathered[i] != 0) return false;
    gathered[i] = column_signs[k];
  }
  for (std::size_t i = 1; i <= rows.size(); ++i) {
    if (gathered[i] != entry(rows[i - 1], ends)) return false;
  }
  return true;
}

bool spelt_out_whole(const cuts::CutRow& row, const cuts::ColumnEnds& ends,
                     std::span<const int> words, const Word* plus, const Word* minus) {
  std::vector<Word> all_plus(ends.words()), all_minus(ends.words());
  std::vector<int> all_words;
  cuts::expand_plain(row, ends, all_plus.data(), all_minus.data(), all_words);
  // The listed words must be the expansion's words in the same order, and only those words' bits
  // are compared.
  if (!std::equal(words.begin(), words.end(), all_words.begin(), all_words.end())) return false;
  return std::all_of(words.begin(), words.end(),
                     [&](int w) { return plus[w] == all_plus[w] && minus[w] == all_minus[w]; });
}

}  // namespace lp::checks
