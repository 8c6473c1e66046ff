// Tableau rows held as cuts: the vector and run expansions against the plain
// one, and a row's entries against their meaning on a small forest.
#include "lp/unimodular/cut_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "lp_test_support.h"

namespace lp::cuts {
namespace {

// About a third of the words of a row, ascending.
std::vector<int> random_words(std::mt19937_64& rng, int words) {
  std::vector<int> listed;
  for (int w = 0; w < words; ++w) {
    if (rng() % 3 == 0) listed.push_back(w);
  }
  return listed;
}

// `expansion` gives the plain expansion's entries and words, on every word
// and on the listed ones.
void expect_like_plain(Expansion expansion, const CutRow& row, const ColumnEnds& ends,
                       const std::vector<int>& listed) {
  std::vector<Word> plus(ends.words()), minus(ends.words());
  std::vector<Word> plain_plus(ends.words()), plain_minus(ends.words());
  std::vector<int> nonzero, plain_nonzero;
  expansion(row, ends, plus.data(), minus.data(), nonzero, nullptr);
  expand_plain(row, ends, plain_plus.data(), plain_minus.data(), plain_nonzero);
  ASSERT_EQ(plus, plain_plus);
  ASSERT_EQ(minus, plain_minus);
  ASSERT_EQ(nonzero, plain_nonzero);
  expansion(row, ends, plus.data(), minus.data(), nonzero, &listed);
  expand_plain(row, ends, plain_plus.data(), plain_minus.data(), plain_nonzero, &listed);
  ASSERT_EQ(nonzero, plain_nonzero);
  for (const int w : listed) {
    ASSERT_EQ(plus[w], plain_plus[w]) << "word " << w;
    ASSERT_EQ(minus[w], plain_minus[w]) << "word " << w;
  }
}

TEST(CutRows, VectorAndPlainExpansionsAgree) {
  std::mt19937_64 rng(20261213);
  for (int trial = 0; trial < 300; ++trial) {
    const int columns = 1 + static_cast<int>(rng() % 3000);
    const int first_rows = 1 + static_cast<int>(rng() % (kFirstSide - 1));
    const int second_rows = 1 + static_cast<int>(rng() % (kSecondSide - 1));
    ColumnEnds ends;
    ends.resize(columns);
    for (int j = 0; j < columns; ++j) {
      // Mostly two ends; some columns with one end only (the other "none").
      const std::uint64_t shape = rng() % 8;
      const int first = shape == 0 ? kFirstSide - 1 : static_cast<int>(rng() % first_rows);
      const int second = shape == 1 ? kSecondSide - 1 : static_cast<int>(rng() % second_rows);
      ends.set(j, first, second);
    }
    const CutRow row = lp::testing::random_cut(rng, true, trial % 2 == 0);
    const std::vector<int> listed = random_words(rng, ends.words());
    SCOPED_TRACE(::testing::Message() << "trial " << trial);
    // The entry points, then every version this machine runs.
    ASSERT_NO_FATAL_FAILURE(expect_like_plain(
        [](const CutRow& r, const ColumnEnds& e, Word* plus, Word* minus, std::vector<int>& nonzero,
           const std::vector<int>* words) {
          if (words == nullptr) {
            expand(r, e, plus, minus, nonzero);
          } else {
            expand_words(r, e, *words, plus, minus, nonzero);
          }
        },
        row, ends, listed));
    const std::vector<Expansion> versions = expansions();
    for (std::size_t v = 0; v < versions.size(); ++v) {
      SCOPED_TRACE(::testing::Message() << "version " << v);
      ASSERT_NO_FATAL_FAILURE(expect_like_plain(versions[v], row, ends, listed));
    }
  }
}

// Rows 1, 2 on the first side (numbers 0, 1), rows 3, 4 on the second
// (numbers 0, 1). Basis: root edge at row 1, edges 1-3, 3-2, 2-4, so the
// rows below edge 3-2 are {2, 4}, its lower end row 2 (first side). The
// tableau row of that edge has entries in the columns with one end in {2, 4}:
// +1 where that end is on the first side, -1 where it is on the second.
TEST(CutRows, EntriesFollowTheEndsInsideTheCut) {
  CutRow row;
  row.first[0] = Word{1} << 1;   // row 2
  row.second[0] = Word{1} << 1;  // row 4
  row.lower_end_first = true;
  ColumnEnds ends;
  ends.resize(5);
  ends.set(0, 0, 1);                // rows 1-4: end 4 inside, second side: -1
  ends.set(1, 1, 0);                // rows 2-3: end 2 inside, first side: +1
  ends.set(2, 1, 1);                // rows 2-4: both inside: 0
  ends.set(3, 0, 0);                // rows 1-3: both outside: 0
  ends.set(4, 1, kSecondSide - 1);  // row 2 alone: +1
  std::vector<Word> plus(1), minus(1);
  std::vector<int> nonzero;
  expand(row, ends, plus.data(), minus.data(), nonzero);
  EXPECT_EQ(plus[0], Word{0b10010});
  EXPECT_EQ(minus[0], Word{0b00001});
  EXPECT_EQ(nonzero, std::vector<int>{0});
}

// Subtracting a nested or a disjoint cut: the symmetric difference, the side
// turning only when the row's set lay inside the pivot row's.
TEST(CutRows, SubtractTakesTheSymmetricDifference) {
  CutRow inner, outer, apart;
  inner.first[0] = 0b0010;
  inner.lower_end_first = true;
  outer.first[0] = 0b0110;
  outer.second[0] = 0b1;
  outer.lower_end_first = false;
  apart.first[0] = 0b1000;
  apart.lower_end_first = false;

  CutRow row = inner;
  row.subtract(outer);  // inside the pivot row's set: the side turns
  EXPECT_EQ(row.first[0], Word{0b0100});
  EXPECT_EQ(row.second[0], Word{0b1});
  EXPECT_FALSE(row.lower_end_first);

  row = outer;
  row.subtract(inner);  // around it: the side stays
  EXPECT_EQ(row.first[0], Word{0b0100});
  EXPECT_FALSE(row.lower_end_first);

  row = apart;
  row.subtract(inner);  // apart: the union, the side stays
  EXPECT_EQ(row.first[0], Word{0b1010});
  EXPECT_FALSE(row.lower_end_first);
}

// A cut of a few rows, expanded on the words its rows' columns lie in, gives
// the entries of a full expansion; the words where each row has columns stay
// exact while columns move (as an exchange step moves them), and a word a row
// has left is no longer a candidate.
TEST(CutRows, CandidateWordsCoverEveryEntryWhileColumnsMove) {
  std::mt19937_64 rng(7);
  const int columns = 2000;
  const int first_rows = 40;
  const int second_rows = 200;
  ColumnEnds ends;
  ends.resize(columns);
  const auto random_ends = [&](int j) {
    const std::uint64_t shape = rng() % 10;
    ends.set(j, shape == 0 ? kFirstSide - 1 : static_cast<int>(rng() % first_rows),
             shape == 1 ? kSecondSide - 1 : static_cast<int>(rng() % second_rows));
  };
  for (int j = 0; j < columns; ++j) random_ends(j);
  EndWords end_words;
  end_words.reset(ends);
  std::vector<Word> plus(ends.words()), minus(ends.words());
  std::vector<Word> full_plus(ends.words()), full_minus(ends.words());
  std::vector<int> candidates, nonzero, full_nonzero;
  for (int step = 0; step < 2000; ++step) {
    const int j = static_cast<int>(rng() % columns);
    const int old_first = ends.first(j), old_second = ends.second(j);
    random_ends(j);
    end_words.update(ends, j, old_first, old_second);
    CutRow row;
    const int rows = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < rows; ++k) {
      if (rng() % 2 == 0) {
        const int i = static_cast<int>(rng() % first_rows);
        row.first[i / 64] |= Word{1} << (i % 64);
      } else {
        const int i = static_cast<int>(rng() % second_rows);
        row.second[i / 64] |= Word{1} << (i % 64);
      }
    }
    row.lower_end_first = rng() % 2 == 0;
    end_words.candidates(row, candidates);
    expand_words(row, ends, candidates, plus.data(), minus.data(), nonzero);
    expand(row, ends, full_plus.data(), full_minus.data(), full_nonzero);
    ASSERT_EQ(nonzero, full_nonzero) << "step " << step;
    for (const int w : nonzero) {
      ASSERT_EQ(plus[w], full_plus[w]) << "step " << step;
      ASSERT_EQ(minus[w], full_minus[w]) << "step " << step;
    }
    // Exact, not merely covering: every candidate word holds a column of the
    // cut's rows.
    for (const int w : candidates) {
      bool holds = false;
      for (int p = w * 64; p < std::min(columns, w * 64 + 64); ++p) {
        holds |= row.contains_first(ends.first(p)) || row.contains_second(ends.second(p));
      }
      ASSERT_TRUE(holds) << "step " << step << " word " << w;
    }
  }
}

TEST(CutRows, PlainExpansionOfListedWordsAgreesWithTheVectorOne) {
  std::mt19937_64 rng(11);
  ColumnEnds ends;
  ends.resize(700);
  for (int j = 0; j < 700; ++j) {
    ends.set(j, static_cast<int>(rng() % 100), static_cast<int>(rng() % 400));
  }
  CutRow row;
  for (Word& w : row.first) w = rng() & rng() & rng();
  for (Word& w : row.second) w = rng() & rng() & rng();
  row.first[kFirstWords - 1] = 0;
  row.second[kSecondWords - 1] = 0;
  const std::vector<int> words = {0, 3, 4, 10};
  std::vector<Word> plus(ends.words()), minus(ends.words());
  std::vector<Word> plain_plus(ends.words()), plain_minus(ends.words());
  std::vector<int> nonzero, plain_nonzero;
  expand_words(row, ends, words, plus.data(), minus.data(), nonzero);
  expand_plain(row, ends, plain_plus.data(), plain_minus.data(), plain_nonzero, &words);
  EXPECT_EQ(nonzero, plain_nonzero);
  for (const int w : words) {
    EXPECT_EQ(plus[w], plain_plus[w]);
    EXPECT_EQ(minus[w], plain_minus[w]);
  }
}

// Columns laid out as a transportation problem's (first-side row major,
// second-side rows consecutive), then disturbed as exchange steps disturb
// them: runs of every length, across word boundaries, shared ends on either
// side, single columns and "none" ends. The run expansion matches the
// one-column-at-a-time reference on every word and on listed words.
TEST(CutRows, RunExpansionAgreesWithThePlainOne) {
  std::mt19937_64 rng(20261214);
  for (int trial = 0; trial < 200; ++trial) {
    const int first_rows = 1 + static_cast<int>(rng() % (kFirstSide - 1));
    const int second_rows = 1 + static_cast<int>(rng() % (kSecondSide - 1));
    const int columns = std::min(first_rows * second_rows, 1 + static_cast<int>(rng() % 6000));
    const bool second_major = trial % 3 == 0;
    ColumnEnds ends;
    ends.resize(columns);
    for (int j = 0; j < columns; ++j) {
      const int major = j / (second_major ? first_rows : second_rows);
      const int minor = j % (second_major ? first_rows : second_rows);
      if (second_major) {
        ends.assign(j, minor, major);
      } else {
        ends.assign(j, major, minor);
      }
    }
    ends.refresh_runs();
    const int disturbed = static_cast<int>(rng() % (columns / 4 + 1));
    for (int k = 0; k < disturbed; ++k) {
      const std::uint64_t shape = rng() % 10;
      ends.set(static_cast<int>(rng() % columns),
               shape == 0 ? kFirstSide - 1 : static_cast<int>(rng() % first_rows),
               shape == 1 ? kSecondSide - 1 : static_cast<int>(rng() % second_rows));
    }
    const CutRow row = lp::testing::random_cut(rng, trial % 2 == 0, trial % 4 < 2);
    const std::vector<int> listed = random_words(rng, ends.words());
    SCOPED_TRACE(::testing::Message() << "trial " << trial);
    ASSERT_NO_FATAL_FAILURE(expect_like_plain(expand_runs, row, ends, listed));
  }
}

// An undisturbed layout needs about one run per shared end a word touches:
// the expansion's cost follows the layout, not the column count.
TEST(CutRows, OrderedColumnsFormLongRuns) {
  ColumnEnds ends;
  const int first_rows = 100, second_rows = 500;
  ends.resize(first_rows * second_rows);
  for (int j = 0; j < first_rows * second_rows; ++j) {
    ends.assign(j, j / second_rows, j % second_rows);
  }
  ends.refresh_runs();
  for (int w = 0; w < ends.words(); ++w) ASSERT_LE(ends.run_count(w), 2) << "word " << w;
}

}  // namespace
}  // namespace lp::cuts
