// The fast path's invariant checks: each holds on a consistent tableau and
// catches the fault it is there for.
#include "lp/unimodular/simplex_checks.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "lp_test_support.h"

namespace lp::checks {
namespace {

// Three cuts and a column with ends (2, 5): row 1 holds its first-side end
// (+1, the lower end on the first side), row 2 its second-side end (-1), row
// 3 both (no entry).
std::vector<cuts::CutRow> three_cuts() {
  std::vector<cuts::CutRow> rows(3);
  put_bit(rows[0].first, 2, true);
  rows[0].lower_end_first = true;
  put_bit(rows[1].second, 5, true);
  rows[1].lower_end_first = true;
  put_bit(rows[2].first, 2, true);
  put_bit(rows[2].second, 5, true);
  return rows;
}

TEST(SimplexChecks, GatheredColumnAgainstTheCuts) {
  const std::vector<cuts::CutRow> rows = three_cuts();
  const SideEnds ends{2, 5};
  struct Case {
    const char* what;
    std::vector<int> rows, signs;
    bool holds;
  };
  for (const Case& c :
       {Case{"the column, in walk order", {2, 1}, {-1, 1}, true},
        Case{"a sign turned", {2, 1}, {1, 1}, false}, Case{"a row missing", {1}, {1}, false},
        Case{"a row without an entry", {2, 1, 3}, {-1, 1, 1}, false},
        Case{"a row twice", {2, 1, 1}, {-1, 1, 1}, false}}) {
    EXPECT_EQ(column_matches_cuts(rows, ends, c.rows, c.signs), c.holds) << c.what;
  }
  std::vector<cuts::CutRow> turned = rows;
  turned[0].lower_end_first = false;  // row 1's entry is then -1
  EXPECT_FALSE(column_matches_cuts(turned, ends, std::vector<int>{2, 1}, std::vector<int>{-1, 1}));
}

TEST(SimplexChecks, KeptCutsAgainstRebuiltOnes) {
  const std::vector<cuts::CutRow> rows = three_cuts();
  EXPECT_TRUE(same_cuts(rows, rows));
  std::vector<cuts::CutRow> other = rows;
  put_bit(other[2].second, 6, true);
  EXPECT_FALSE(same_cuts(rows, other));
  other = rows;
  other[1].lower_end_first = false;
  EXPECT_FALSE(same_cuts(rows, other));
  EXPECT_FALSE(same_cuts(rows, {rows[0], rows[1]}));
}

TEST(SimplexChecks, RowSpeltOutOnSomeWordsAgainstEveryWord) {
  const cuts::ColumnEnds ends = lp::testing::transportation_runs(20, 100, true);
  std::mt19937_64 rng(3);
  const cuts::CutRow row = lp::testing::random_cut(rng, true, true);
  std::vector<Word> plus(ends.words()), minus(ends.words());
  std::vector<int> words;
  cuts::expand(row, ends, plus.data(), minus.data(), words);
  ASSERT_GT(words.size(), 1u);
  EXPECT_TRUE(spelt_out_whole(row, ends, words, plus.data(), minus.data()));
  const std::vector<int> one_short(words.begin() + 1, words.end());
  EXPECT_FALSE(spelt_out_whole(row, ends, one_short, plus.data(), minus.data()));
  // One entry's sign turned.
  const int w = words[0];
  const Word entries = plus[w] | minus[w];
  const Word lowest = entries & (~entries + 1);
  plus[w] ^= lowest;
  minus[w] ^= lowest;
  EXPECT_FALSE(spelt_out_whole(row, ends, words, plus.data(), minus.data()));
}

}  // namespace
}  // namespace lp::checks
