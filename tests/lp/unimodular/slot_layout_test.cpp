// Phase 2's slots: each run of variables on a word of its own, the words
// grouped by the other ends their runs span, and variables in order where
// the runs would leave too many slots empty.
#include "lp/unimodular/slot_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace lp {
namespace {

// The planner's layout: variable (i, j), i < shared, j < other, is number
// i * other + j + 1, its ends (i, j) (shared_first) or (j, i).
std::vector<SideEnds> transportation(int shared, int other, bool shared_first) {
  std::vector<SideEnds> ends;
  for (int i = 0; i < shared; ++i) {
    for (int j = 0; j < other; ++j) ends.push_back(shared_first ? SideEnds{i, j} : SideEnds{j, i});
  }
  return ends;
}

// The slots of the variables whose ends are listed, variable v's at v - 1.
SlotLayout plan_slots(const std::vector<SideEnds>& ends) {
  return lp::plan_slots(static_cast<int>(ends.size()), [&](int v) { return ends[v - 1]; });
}

TEST(SlotLayout, EachRunStartsAWordAndWordsSpanningTheSameEndsLieTogether) {
  struct Case {
    int shared, other;
    bool shared_first;
  };
  // Runs shorter than a word, the shared ends on either side; the gazelle
  // example's 20 x 100 and the planner's largest, 100 x 500 (runs of 500
  // over eight words each).
  for (const Case& c :
       {Case{4, 50, true}, Case{4, 50, false}, Case{20, 100, true}, Case{100, 500, true}}) {
    SCOPED_TRACE(std::to_string(c.shared) + " x " + std::to_string(c.other) +
                 (c.shared_first ? ", first" : ", second"));
    const SlotLayout layout = plan_slots(transportation(c.shared, c.other, c.shared_first));
    const int words_per_run = words_for(c.other);
    EXPECT_EQ(layout.slots, (c.shared - 1) * words_per_run * kWordBits + c.other);
    ASSERT_EQ(layout.slot_of.size(), static_cast<std::size_t>(c.shared * c.other) + 1);
    for (int i = 0; i < c.shared; ++i) {
      for (int j = 0; j < c.other; ++j) {
        // Word k of every run, for k = 0, 1, ..., then the runs in order.
        const int word = (j / kWordBits) * c.shared + i;
        ASSERT_EQ(layout.slot_of[i * c.other + j + 1], word * kWordBits + j % kWordBits + 1)
            << "variable (" << i << ", " << j << ")";
      }
    }
  }
}

TEST(SlotLayout, TooManyEmptySlotsKeepTheVariablesInOrder) {
  // Runs of 70: two words each, 58 slots of the second left empty, more
  // than half as many as the variables.
  const SlotLayout runs = plan_slots(transportation(3, 70, true));
  // Every variable on its own: a column with one end breaks every run.
  std::vector<SideEnds> single = transportation(2, 3, true);
  for (SideEnds& e : single) e.second = cuts::kSecondSide - 1;
  const SlotLayout singles = plan_slots(single);
  for (const SlotLayout* layout : {&runs, &singles}) {
    const int n = static_cast<int>(layout->slot_of.size()) - 1;
    EXPECT_EQ(layout->slots, n);
    for (int v = 1; v <= n; ++v) EXPECT_EQ(layout->slot_of[v], v);
  }
}

}  // namespace
}  // namespace lp
