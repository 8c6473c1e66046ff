// The block kernel of the sign-tableau pricing: the vector version against
// the plain one (same gains bit for bit, same best column), and the block's
// best column against the sequential pricing scan on the reduced costs.
#include "lp/unimodular/block_kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "lp/dense/pricing.h"

namespace lp::blocks {
namespace {

using Block = std::array<double, kBlock>;

// Values as the sign tableau meets them: mostly a few repeated values (ties
// everywhere), zeros of both signs, some arbitrary reals, and NaN for the
// padding columns past the end of the tableau.
Block random_values(std::mt19937_64& rng, int real_columns) {
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<int> sixteenth(-8, 8);
  std::uniform_real_distribution<double> real(-1.0, 1.0);
  Block d{};
  for (int k = 0; k < kBlock; ++k) {
    if (k >= real_columns) {
      d[k] = std::numeric_limits<double>::quiet_NaN();
      continue;
    }
    switch (kind(rng)) {
      case 0:
        d[k] = 0.0;
        break;
      case 1:
        d[k] = -0.0;
        break;
      case 2:
      case 3:
        d[k] = real(rng);
        break;
      default:
        d[k] = sixteenth(rng) / 16.0;
        break;
    }
  }
  return d;
}

bool same_bits(const Block& a, const Block& b) {
  for (int k = 0; k < kBlock; ++k) {
    if (std::bit_cast<std::uint64_t>(a[k]) != std::bit_cast<std::uint64_t>(b[k])) return false;
  }
  return true;
}

// Gains of reduced costs d: -d at the lower bound, d at the upper.
Block gains(const Block& d, Word upper) {
  Block g{};
  for (int k = 0; k < kBlock; ++k) g[k] = (upper >> k) & 1 ? d[k] : -d[k];
  return g;
}

TEST(BlockPricing, VectorAndPlainKernelsAgreeBitForBit) {
  std::mt19937_64 rng(20261213);
  std::uniform_int_distribution<int> columns(1, kBlock);
  std::uniform_int_distribution<int> step_kind(0, 3);
  std::uniform_int_distribution<int> first_block(0, 700);
  for (int trial = 0; trial < 20000; ++trial) {
    const int real_columns = trial % 4 == 0 ? columns(rng) : kBlock;
    const Word live = real_columns == kBlock ? ~Word{0} : (Word{1} << real_columns) - 1;
    Block g = random_values(rng, real_columns);
    const Word upper = rng() & live;
    const Word moved = (trial % 3 == 0 ? rng() & rng() : rng()) & live;
    const Word down = moved & rng();
    const Word up = moved & ~down;
    const double step = step_kind(rng) == 0 ? 0.0 : random_values(rng, 1)[0];
    const int first = first_block(rng) * kBlock + 1;
    Block plain_g = g;
    const double plain_top = move_and_find_top_plain(plain_g.data(), down, up, step);
    const BlockBest plain = best_in_block(plain_g.data(), upper, plain_top, first, nullptr);
    for (const Kernel kernel : move_and_find_top_kernels()) {  // every version this machine runs
      Block vector_g = g;
      const double top = kernel(vector_g.data(), down, up, step);
      ASSERT_TRUE(same_bits(vector_g, plain_g)) << "trial " << trial;
      ASSERT_TRUE(top == plain_top || (top < 0.0 && plain_top < 0.0)) << "trial " << trial;
      const BlockBest fast = best_in_block(vector_g.data(), upper, top, first, nullptr);
      ASSERT_EQ(fast.column(), plain.column()) << "trial " << trial;
      ASSERT_TRUE(fast.key == plain.key) << "trial " << trial;
    }
  }
}

// Lanes out of column order: the best column is the one the tie-break picks
// by column number, wherever its lane lies.
TEST(BlockPricing, LanesOutOfOrderFollowTheirColumns) {
  std::mt19937_64 rng(5);
  for (int trial = 0; trial < 5000; ++trial) {
    const Block d = random_values(rng, kBlock);
    const Word upper = rng();
    const Block g = gains(d, upper);
    // A shuffle: lane k holds column columns[k].
    std::array<int, kBlock> columns{};
    for (int k = 0; k < kBlock; ++k) columns[k] = 101 + k;
    std::shuffle(columns.begin(), columns.end(), rng);
    Block in_order{};
    Word upper_in_order = 0;
    for (int k = 0; k < kBlock; ++k) {
      in_order[columns[k] - 101] = g[k];
      upper_in_order |= ((upper >> k) & 1) << (columns[k] - 101);
    }
    Block g_copy = g, in_order_copy = in_order;
    const BlockBest shuffled = move_and_rescan(g_copy.data(), upper, 0, 0, 0.0, 0, columns.data());
    const BlockBest ordered =
        move_and_rescan(in_order_copy.data(), upper_in_order, 0, 0, 0.0, 101, nullptr);
    ASSERT_TRUE(shuffled.key == ordered.key) << "trial " << trial;
  }
}

// Moving a gain by the negated step gives the negated moved reduced cost:
// the same magnitude, bit for bit, whatever the rounding.
TEST(BlockPricing, GainsMoveLikeNegatedReducedCosts) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> real(-1.0, 1.0);
  for (int trial = 0; trial < 100000; ++trial) {
    const double d = real(rng) * std::ldexp(1.0, static_cast<int>(rng() % 40) - 20);
    const double step = real(rng);
    const double moved = d - step;
    const double gain = -d + step;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(std::fabs(moved)),
              std::bit_cast<std::uint64_t>(std::fabs(gain)));
  }
}

// The block's best column is the column the sequential scan would take, and
// its gain says "optimal" exactly when the scan does.
TEST(BlockPricing, BestColumnIsTheSequentialScansChoice) {
  std::mt19937_64 rng(7);
  for (int trial = 0; trial < 5000; ++trial) {
    const Block d = random_values(rng, kBlock);
    const Word upper = rng();
    Block g = gains(d, upper);
    const BlockBest best = move_and_rescan(g.data(), upper, 0, 0, 0.0, 1, nullptr);
    std::vector<int> flags(kBlock);
    for (int k = 0; k < kBlock; ++k) flags[k] = static_cast<int>((upper >> k) & 1);
    const Pricing scan = chkopt(d, flags, 1.0e-8);
    if (best.column() == 0) {
      EXPECT_TRUE(scan.optimal) << "trial " << trial;
      continue;
    }
    const bool optimal = std::fabs(g[best.column() - 1]) < 1.0e-8;
    ASSERT_EQ(optimal, scan.optimal) << "trial " << trial;
    if (!optimal) {
      ASSERT_EQ(best.column(), scan.column) << "trial " << trial;
    }
  }
}

TEST(BlockPricing, TieBreaksBetweenEqualMagnitudes) {
  struct Case {
    const char* what;
    std::vector<double> d;  // reduced costs
    Word upper;
    int expected;
  };
  const std::vector<Case> cases = {
      {"lower bounds: the last wins", {-0.5, -0.5, 0.25}, 0b000, 2},
      {"upper bounds: the first wins", {0.5, 0.25, 0.5}, 0b111, 1},
      {"lower beats an earlier upper", {0.5, -0.5}, 0b01, 2},
      {"lower beats a later upper", {-0.5, 0.5}, 0b10, 1},
      {"larger magnitude first", {-0.25, 0.5, -0.25}, 0b010, 2},
      {"wrong signs never improve", {0.5, -0.5, -0.125}, 0b010, 3},
      {"a NaN never wins", {NAN, -0.125, NAN}, 0b000, 2},
  };
  for (const Case& c : cases) {
    Block d{};
    d.fill(std::numeric_limits<double>::quiet_NaN());
    for (std::size_t k = 0; k < c.d.size(); ++k) d[k] = c.d[k];
    Block g = gains(d, c.upper);
    EXPECT_EQ(move_and_rescan(g.data(), c.upper, 0, 0, 0.0, 1, nullptr).column(), c.expected)
        << c.what;
    Block plain_g = g;
    const double top = move_and_find_top_plain(plain_g.data(), 0, 0, 0.0);
    EXPECT_EQ(best_in_block(plain_g.data(), c.upper, top, 1, nullptr).column(), c.expected)
        << c.what;
  }
}

}  // namespace
}  // namespace lp::blocks
