// Phase 2's block pricing over many blocks: after any run of moves and
// refreshes, its choice is the best key over every lane, taken afresh from
// gains moved one block at a time by the plain kernel.
#include "lp/unimodular/block_pricing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace lp {
namespace {

// The best column over all lanes (lane k holds column k + 1), 0 when none
// has a gain of 0 or more.
int best_by_keys(const std::vector<double>& gain, const std::vector<Word>& upper, int cols) {
  blocks::Key best = 0;
  for (int k = 0; k < cols; ++k) {
    const bool at_upper = (upper[k / kWordBits] >> (k % kWordBits)) & 1;
    const blocks::Key key = blocks::gain_key(k + 1, gain[k], at_upper);
    best = key > best ? key : best;
  }
  return blocks::BlockBest{best}.column();
}

TEST(BlockPricing, ChoiceFollowsEveryMoveOverManyBlocks) {
  std::mt19937_64 rng(20261213);
  std::uniform_int_distribution<int> sixteenth(-8, 8);
  // Two groups of blocks and a part of a third, the last block padded.
  constexpr int kCols = 70 * kWordBits - 23;
  constexpr int kWordBitss = (kCols + kWordBits - 1) / kWordBits;
  std::vector<double> gain(static_cast<std::size_t>(kWordBitss) * kWordBits,
                           std::numeric_limits<double>::quiet_NaN());
  for (int k = 0; k < kCols; ++k) gain[k] = sixteenth(rng) / 16.0 - 0.25;
  std::vector<Word> upper(kWordBitss);
  for (Word& w : upper) w = rng();
  std::vector<double> expected = gain;
  std::vector<int> columns(gain.size());
  for (std::size_t k = 0; k < columns.size(); ++k) columns[k] = static_cast<int>(k) + 1;
  BlockPricing pricing;
  pricing.reset(gain.data(), upper.data(), kCols, columns.data());
  for (int step = 0; step < 400; ++step) {
    // Most steps move most blocks by a little; every fourth moves one block
    // by a lot, which then holds the choice.
    const bool lone = step % 4 == 3;
    const int lone_block = static_cast<int>(rng() % kWordBitss);
    const double amount = lone ? -1.0 : sixteenth(rng) / 64.0;
    for (int b = 0; b < kWordBitss; ++b) {
      if (lone ? b != lone_block : rng() % 3 == 0) continue;  // the pivot row misses it
      const Word live = b == kWordBitss - 1 ? (Word{1} << (kCols % kWordBits)) - 1 : ~Word{0};
      const Word moved = rng() & rng() & live;
      const Word down = moved & rng();
      pricing.move(b, down, moved & ~down, amount);
      blocks::move_and_find_top_plain(expected.data() + static_cast<std::size_t>(b) * kWordBits,
                                      down, moved & ~down, amount);
    }
    if (step % 5 == 0) {  // a lane changed by itself (a bound flip)
      const int k = static_cast<int>(rng() % kCols);
      gain[k] = -gain[k];
      expected[k] = -expected[k];
      pricing.refresh(k + 1);
    }
    ASSERT_EQ(pricing.best_column(), best_by_keys(expected, upper, kCols)) << "step " << step;
    for (std::size_t k = 0; k < gain.size(); ++k) {
      ASSERT_EQ(std::bit_cast<std::uint64_t>(gain[k]), std::bit_cast<std::uint64_t>(expected[k]))
          << "step " << step << ", lane " << k;
    }
  }
}

}  // namespace
}  // namespace lp
