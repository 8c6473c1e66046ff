// Pricing over blocks of 64 tableau columns, for the sign-tableau path.
//
// The sequential pricing scan (a column at its upper bound must beat the best
// magnitude so far strictly, one at its lower bound wins on equality) amounts
// to a strict total order on the columns that can improve: larger |d| first;
// at equal |d| a column at its lower bound before one at its upper bound;
// among lower-bound columns the later, among upper-bound columns the earlier.
// Each column's place in that order is one integer key (the bits of |d|,
// which order like the values, then the tie-break), 0 for a column that
// cannot improve. The best column is the one with the highest key.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace lp::blocks {

using Word = std::uint64_t;
using Key = unsigned __int128;
constexpr int kBlock = 64;  // columns per block: one word of a tableau row's bit set

// Key of column j (1-based) with reduced cost dj; 0 when it cannot improve
// (NaN never does).
inline Key pricing_key(int j, double dj, bool at_upper) {
  const bool improving = at_upper ? dj > 0.0 : dj <= 0.0;
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(std::fabs(dj));
  const std::uint32_t tie = at_upper ? 0x7fffffffu - static_cast<std::uint32_t>(j)
                                     : 0x80000000u | static_cast<std::uint32_t>(j);
  return improving ? (static_cast<Key>(bits) << 32) | tie : 0;
}

struct BlockBest {
  Key key = 0;     // pricing key of the best column, 0 when none can improve
  int column = 0;  // that column, 1-based; 0 when none can improve
};

// One exchange step's change to a block, then its best column:
// d[k] <- d[k] - a_plus where bit k of `plus` is set, d[k] - a_minus where bit
// k of `minus` is set (the two sets are disjoint), every other d[k] as it
// was; bit k of `upper` says column first + k sits at its upper bound. d
// points at the block's 64 reduced costs; columns past the end of the
// tableau hold NaN, which never improves. Machines with 512-bit vectors do
// the work eight columns at a time; the result is the same bit for bit.
BlockBest move_and_rescan(double* d, Word upper, Word plus, Word minus, double a_plus,
                          double a_minus, int first);

// The same, one column at a time: the reference for the vector version.
BlockBest move_and_rescan_plain(double* d, Word upper, Word plus, Word minus, double a_plus,
                                double a_minus, int first);

}  // namespace lp::blocks
