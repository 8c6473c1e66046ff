// Pricing over blocks of kWordBits lanes, for the sign-tableau path.
//
// The sequential pricing scan (a column at its upper bound must beat the best
// magnitude so far strictly, one at its lower bound wins on equality) amounts
// to a strict total order on the columns that can improve: larger |d| first;
// at equal |d| a column at its lower bound before one at its upper bound;
// among lower-bound columns the later, among upper-bound columns the earlier.
//
// The blocks hold each column's gain instead of its reduced cost d: -d for a
// column at its lower bound, d for one at its upper bound, the rate at which
// the objective falls when the variable leaves its bound. Negation is exact
// and rounding is symmetric, so moving the gain by the negated step gives
// exactly the negated moved reduced cost (a zero may change its sign, which
// nothing compares). A column improves when its gain is positive (or zero at
// its lower bound), and its magnitude is then the gain itself: the best
// column is simply the largest gain, ties broken as above. Each column's
// place in that order is one integer key (the bits of the gain, which order
// like the values, then the tie-break), 0 for a negative gain or NaN. Columns
// at their upper bound with a zero gain get a key too: they cannot improve,
// but a best gain of 0 means "optimal" whichever column holds it.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "lp/unimodular/words.h"

namespace lp::blocks {

// A block is the kWordBits lanes of one word of a row (lp/unimodular/glossary.md).
using Key = unsigned __int128;

// Key of column j (1-based) with gain g.
inline Key gain_key(int j, double g, bool at_upper) {
  if (!(g >= 0.0)) return 0;  // negative or NaN
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(std::fabs(g));
  const std::uint32_t tie = at_upper ? 0x7fffffffu - static_cast<std::uint32_t>(j)
                                     : 0x80000000u | static_cast<std::uint32_t>(j);
  return (static_cast<Key>(bits) << 32) | tie;
}

// The best column of a block: its key, from which the column itself follows
// (16 bytes, handed back in registers).
struct BlockBest {
  Key key = 0;  // key of the best column, 0 when no gain is 0 or more

  // That column, 1-based; 0 with key 0.
  int column() const {
    const auto tie = static_cast<std::uint32_t>(key);
    if (key == 0) return 0;
    return static_cast<int>((tie & 0x80000000u) != 0 ? tie & 0x7fffffffu : 0x7fffffffu - tie);
  }
};

// One exchange step's change to a block, then its largest gain:
// g[k] <- g[k] - step where bit k of `down` is set, g[k] + step where bit k of
// `up` is set (the two sets are disjoint), every other g[k] as it was. g
// points at the block's kWordBits gains; lanes without a column hold NaN,
// which never counts. A negative result: no gain is 0 or more. Machines with
// 512-bit vectors do the work eight lanes at a time, those with 256-bit ones
// four; the gains are the same bit for bit, the result the same value.
// The version this machine takes, asked once, and every version it can run,
// fastest first (the plain one last).
using Kernel = double (*)(double* g, Word down, Word up, double step);
Kernel move_and_find_top_kernel();
std::vector<Kernel> move_and_find_top_kernels();

// The same, plain C++: the reference for the vector versions.
double move_and_find_top_plain(double* g, Word down, Word up, double step);

// How many gains the version this machine runs moves at once: 8 with
// 512-bit vectors, 4 with 256-bit ones, 1 where no vector version runs.
int lanes_moved_at_once();
inline bool moves_one_at_a_time() { return lanes_moved_at_once() == 1; }

// The plain version in its two halves: the move, then the largest gain. The
// maximum reads the block in pairs of lanes; right after single lanes of the
// same pairs were stored, those reads wait until the stores have reached the
// cache. A caller that moves many blocks takes the largest gain of each block
// after moving the next one, by which time they have.
void move_gains(double* g, Word down, Word up, double step);
double find_top(const double* g);

// Another form of the move: g[k] <- g[k] - d[k] in every lane, d holding
// the step (or its negation) where a lane moves and 0.0 where it does not,
// which leaves such a lane as it was, a zero's sign included (x - (-s) is
// x + s exactly). Then the block's largest gain, as move_and_find_top gives
// it. For rows whose steps come lane by lane from a table instead of two bit
// sets: no bits to turn into lane masks. Phase 2 moves its gains so only
// where move_and_find_top moves fewer than eight lanes at once, so there is
// no 512-bit version.
using SubtractKernel = double (*)(double*, const double*);
SubtractKernel subtract_and_find_top_kernel();
std::vector<SubtractKernel> subtract_and_find_top_kernels();
double subtract_and_find_top_plain(double* g, const double* d);

// The best column of a block whose largest gain is top (0 or more): among the
// lanes that reach it, by the tie-break. Bit k of `upper` says the column of
// lane k sits at its upper bound; that column is columns[k] (the lanes need
// not hold the columns in order). Only the block that may hold the entering
// column needs this, not every block an exchange step moves.
BlockBest best_in_block(const double* g, Word upper, double top, const int* columns);

}  // namespace lp::blocks
