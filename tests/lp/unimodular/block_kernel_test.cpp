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

using Block = std::array<double, kWordBits>;

// Values as the sign tableau meets them: mostly a few repeated values (ties
// everywhere), zeros of both signs, some arbitrary reals, and NaN for the
// padding columns past the end of the tableau.
Block random_values(std::mt19937_64& rng, int real_columns) {
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<int> sixteenth(-8, 8);
  std::uniform_real_distribution<double> real(-1.0, 1.0);
  Block d{};
  for (int k = 0; k < kWordBits; ++k) {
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
  for (int k = 0; k < kWordBits; ++k) {
    if (std::bit_cast<std::uint64_t>(a[k]) != std::bit_cast<std::uint64_t>(b[k])) return false;
  }
  return true;
}

// Columns first, first + 1, ... in lane order.
std::array<int, kWordBits> columns_from(int first) {
  std::array<int, kWordBits> columns{};
  for (int k = 0; k < kWordBits; ++k) columns[k] = first + k;
  return columns;
}

// The block's best column, its largest gain taken afresh.
BlockBest best_of(const Block& g, Word upper, const int* columns) {
  return best_in_block(g.data(), upper, find_top(g.data()), columns);
}

// Gains of reduced costs d: -d at the lower bound, d at the upper.
Block gains(const Block& d, Word upper) {
  Block g{};
  for (int k = 0; k < kWordBits; ++k) g[k] = (upper >> k) & 1 ? d[k] : -d[k];
  return g;
}

TEST(BlockPricing, VectorAndPlainKernelsAgreeBitForBit) {
  std::mt19937_64 rng(20261213);
  std::uniform_int_distribution<int> real_count(1, kWordBits);
  std::uniform_int_distribution<int> step_kind(0, 3);
  std::uniform_int_distribution<int> first_block(0, 700);
  for (int trial = 0; trial < 20000; ++trial) {
    const int real_columns = trial % 4 == 0 ? real_count(rng) : kWordBits;
    const Word live = real_columns == kWordBits ? ~Word{0} : (Word{1} << real_columns) - 1;
    Block g = random_values(rng, real_columns);
    const Word upper = rng() & live;
    const Word moved = (trial % 3 == 0 ? rng() & rng() : rng()) & live;
    const Word down = moved & rng();
    const Word up = moved & ~down;
    const double step = step_kind(rng) == 0 ? 0.0 : random_values(rng, 1)[0];
    const std::array<int, kWordBits> columns = columns_from(first_block(rng) * kWordBits + 1);
    Block plain_g = g;
    const double plain_top = move_and_find_top_plain(plain_g.data(), down, up, step);
    const BlockBest plain = best_in_block(plain_g.data(), upper, plain_top, columns.data());
    for (const Kernel kernel : move_and_find_top_kernels()) {  // every version this machine runs
      Block vector_g = g;
      const double top = kernel(vector_g.data(), down, up, step);
      ASSERT_TRUE(same_bits(vector_g, plain_g)) << "trial " << trial;
      ASSERT_TRUE(top == plain_top || (top < 0.0 && plain_top < 0.0)) << "trial " << trial;
      const BlockBest fast = best_in_block(vector_g.data(), upper, top, columns.data());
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
    const Block d = random_values(rng, kWordBits);
    const Word upper = rng();
    const Block g = gains(d, upper);
    // A shuffle: lane k holds column columns[k].
    std::array<int, kWordBits> columns{};
    for (int k = 0; k < kWordBits; ++k) columns[k] = 101 + k;
    std::shuffle(columns.begin(), columns.end(), rng);
    Block in_order{};
    Word upper_in_order = 0;
    for (int k = 0; k < kWordBits; ++k) {
      in_order[columns[k] - 101] = g[k];
      upper_in_order |= ((upper >> k) & 1) << (columns[k] - 101);
    }
    const BlockBest shuffled = best_of(g, upper, columns.data());
    const BlockBest ordered = best_of(in_order, upper_in_order, columns_from(101).data());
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
    const Block d = random_values(rng, kWordBits);
    const Word upper = rng();
    const Block g = gains(d, upper);
    const BlockBest best = best_of(g, upper, columns_from(1).data());
    std::vector<int> flags(kWordBits);
    for (int k = 0; k < kWordBits; ++k) flags[k] = static_cast<int>((upper >> k) & 1);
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
    const double top = move_and_find_top_plain(g.data(), 0, 0, 0.0);
    EXPECT_EQ(best_in_block(g.data(), c.upper, top, columns_from(1).data()).column(), c.expected)
        << c.what;
  }
}

// The moves from a table of steps (phase 2's moves from cuts): every version
// this machine runs against the plain one, gains bit for bit, the same
// largest gain, with lanes that do not move (a step of 0.0) keeping their
// zeros' signs.
TEST(BlockPricing, SubtractKernelsAgreeWithThePlainOne) {
  std::mt19937_64 rng(11);
  for (int trial = 0; trial < 5000; ++trial) {
    const Block g =
        random_values(rng, trial % 3 == 0 ? 1 + static_cast<int>(rng() % kWordBits) : kWordBits);
    Block d = random_values(rng, kWordBits);
    for (double& step : d) step = rng() % 3 == 0 ? step : 0.0;
    Block plain_g = g;
    const double plain_top = subtract_and_find_top_plain(plain_g.data(), d.data());
    for (const SubtractKernel kernel : subtract_and_find_top_kernels()) {
      Block vector_g = g;
      const double top = kernel(vector_g.data(), d.data());
      ASSERT_TRUE(same_bits(vector_g, plain_g)) << "trial " << trial;
      ASSERT_TRUE(top == plain_top || (top < 0.0 && plain_top < 0.0)) << "trial " << trial;
    }
  }
}

}  // namespace
}  // namespace lp::blocks
