// Grouping the words of one run each by the rows their other ends span: every
// word found again from its group and shared end, and the layouts the
// grouping declines.
#include "lp/unimodular/run_groups.h"

#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "lp/unimodular/cut_rows.h"
#include "lp_test_support.h"

namespace lp::cuts {
namespace {

TEST(RunGroups, FindsEveryWordFromItsGroupAndSharedEnd) {
  struct Case {
    int shared, other;
    bool shared_first;
    int groups;  // one per word of the other ends' rows
  };
  for (const Case& c : {Case{7, 130, true, 3}, Case{100, 500, true, 8}, Case{60, 20, false, 1},
                        Case{3, 64, false, 1}}) {
    SCOPED_TRACE(::testing::Message()
                 << c.shared << " x " << c.other << (c.shared_first ? ", first" : ", second"));
    const ColumnEnds ends = lp::testing::transportation_runs(c.shared, c.other, c.shared_first);
    ASSERT_TRUE(ends.one_run_per_word());
    RunGroups groups;
    ASSERT_TRUE(groups.build(ends));
    EXPECT_EQ(groups.count(), c.groups);
    int found = 0;
    for (int g = 0; g < groups.count(); ++g) {
      const RunGroups::Group& group = groups.group(g);
      for (int k = 0; k < kRowWords; ++k) {
        const Word rows = groups.shared_rows(g, k);
        if (rows != 0) {
          EXPECT_GE(k, group.first_row_word);
          EXPECT_LE(k, group.last_row_word);
        }
        for (Word bits = rows; bits != 0; bits &= bits - 1) {
          const int row = k * 64 + std::countr_zero(bits);
          const int w = groups.word_at(g, row);
          ASSERT_GE(w, 0);
          const ColumnEnds::Run& run = ends.run(w, 0);
          EXPECT_EQ(run.common_word * 64 + run.common_bit, row);
          EXPECT_EQ(run.other_word * 64 + run.other_bit, group.other);
          EXPECT_EQ(run.span, group.span);
          ++found;
        }
      }
    }
    int with_runs = 0;
    for (int w = 0; w < ends.words(); ++w) with_runs += ends.run_count(w);
    EXPECT_EQ(found, with_runs);
  }
}

TEST(RunGroups, DeclinesWordsWithTheSameEndsAndTooManyGroups) {
  // Two words whose runs have the same ends (parallel columns).
  ColumnEnds twice;
  twice.resize(128);
  for (int k = 0; k < 10; ++k) {
    twice.assign(k, 3, k);
    twice.assign(64 + k, 3, k);
  }
  twice.refresh_runs();
  // Runs of 1 to kMostGroups + 1 positions: as many spans, as many groups.
  const int words = RunGroups::kMostGroups + 1;
  ColumnEnds spans;
  spans.resize(words * 64);
  for (int w = 0; w < words; ++w) {
    for (int k = 0; k <= w % 64; ++k) spans.assign(w * 64 + k, w % 100, k + w / 64);
  }
  spans.refresh_runs();
  for (const ColumnEnds* ends : {&twice, &spans}) {
    ASSERT_TRUE(ends->one_run_per_word());
    RunGroups groups;
    EXPECT_FALSE(groups.build(*ends));
    EXPECT_EQ(groups.count(), 0);
  }
}

}  // namespace
}  // namespace lp::cuts
