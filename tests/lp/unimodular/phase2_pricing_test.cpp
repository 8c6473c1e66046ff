// Phase 2's pricing: the moves read from a cut on slots of one run per word
// against the moves from the same row spelt out, gain for gain, bit for bit,
// through many exchange steps, with lanes at their upper bounds and lanes of
// basic variables among them.
#include "lp/unimodular/phase2_pricing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "lp/unimodular/cut_rows.h"
#include "lp_test_support.h"

namespace lp {
namespace {

// A transportation layout of `shared` x `other` variables, each run of
// `other` variables (sharing an end) from a word of its own; shared_first:
// the shared ends on the first side.
struct RunLayout {
  int variables = 0;
  std::vector<int> slot_of;  // by variable, from 1
  cuts::ColumnEnds ends;

  RunLayout(int shared, int other, bool shared_first)
      : variables(shared * other),
        ends(lp::testing::transportation_runs(shared, other, shared_first)) {
    slot_of.assign(variables + 1, 0);
    for (int i = 0; i < shared; ++i) {
      for (int j = 0; j < other; ++j) {
        slot_of[i * other + j + 1] = lp::testing::run_position(i, j, other) + 1;
      }
    }
  }
};

void check_moves_agree(int shared, int other, bool shared_first, std::uint64_t seed) {
  RunLayout layout(shared, other, shared_first);
  ASSERT_TRUE(layout.ends.one_run_per_word());
  std::mt19937_64 rng(seed);
  // Columns hold the variables but a few, which are basic.
  const int basic_count = shared + other;
  std::vector<int> variable_at;
  std::vector<int> basic;
  for (int v = 1; v <= layout.variables; ++v) {
    (static_cast<int>(rng() % layout.variables) < basic_count ? basic : variable_at).push_back(v);
  }
  if (basic.empty()) {
    basic.push_back(variable_at.back());
    variable_at.pop_back();
  }
  const int cols = static_cast<int>(variable_at.size());
  std::vector<Word> column_upper((cols + 63) / 64);
  for (Word& w : column_upper) w = rng() & rng() & rng();  // about one in eight at the upper bound
  const int slots = layout.slot_of.back();
  Phase2Pricing spelt, from_cuts;
  for (Phase2Pricing* p : {&spelt, &from_cuts}) {
    p->start(cols, slots, variable_at.data(), column_upper.data(), layout.slot_of.data());
  }
  // Sixteenths: ties and zeros of both signs.
  for (int j = 1; j <= cols; ++j) {
    const double d = static_cast<double>(static_cast<int>(rng() % 33) - 16) / 16.0;
    spelt.set_reduced_cost(j, d);
    from_cuts.set_reduced_cost(j, d);
  }
  spelt.ready();
  ASSERT_TRUE(from_cuts.use_runs(layout.ends));
  from_cuts.ready();
  std::vector<Word> plus(layout.ends.words()), minus(layout.ends.words());
  std::vector<int> words;
  for (int step = 0; step < 200; ++step) {
    const cuts::CutRow cut = lp::testing::random_cut(rng, step % 3 != 0, step % 2 == 0);
    // Column s's variable enters; a basic one leaves into column s.
    const int s = 1 + static_cast<int>(rng() % cols);
    const int hs = rng() % 2 == 0 ? 1 : -1;
    const double ds = static_cast<double>(static_cast<int>(rng() % 31) - 15) / 32.0 + 1.0 / 64;
    const std::size_t leaving_at = rng() % basic.size();
    const int entering = variable_at[s - 1];
    variable_at[s - 1] = basic[leaving_at];
    basic[leaving_at] = entering;
    const Word bit = Word{1} << ((s - 1) % 64);
    column_upper[(s - 1) / 64] =
        rng() % 4 == 0 ? column_upper[(s - 1) / 64] | bit : column_upper[(s - 1) / 64] & ~bit;
    cuts::expand(cut, layout.ends, plus.data(), minus.data(), words);
    spelt.start_exchange(s, hs, ds, entering);
    spelt.move(words, plus.data(), minus.data());
    spelt.finish_exchange();
    from_cuts.start_exchange(s, hs, ds, entering);
    from_cuts.move_runs(cut);
    from_cuts.finish_exchange();
    for (int j = 1; j <= cols; ++j) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(spelt.reduced_cost(j)),
                std::bit_cast<std::uint64_t>(from_cuts.reduced_cost(j)))
          << "step " << step << ", column " << j;
    }
    const Pricing a = spelt.choose(1e-9), b = from_cuts.choose(1e-9);
    ASSERT_EQ(a.column, b.column) << "step " << step;
    ASSERT_EQ(a.optimal, b.optimal) << "step " << step;
  }
}

TEST(Phase2Pricing, MovesFromCutsAgreeWithMovesFromSpeltOutRows) {
  struct Case {
    int shared, other;
    bool shared_first;
  };
  // Runs shorter and longer than a word, the shared ends on either side.
  for (const Case& c : {Case{7, 50, true}, Case{12, 130, true}, Case{30, 64, true},
                        Case{60, 20, false}, Case{100, 9, false}}) {
    SCOPED_TRACE(::testing::Message()
                 << c.shared << " x " << c.other << (c.shared_first ? ", first" : ", second"));
    check_moves_agree(c.shared, c.other, c.shared_first, 20261214);
  }
}

}  // namespace
}  // namespace lp
