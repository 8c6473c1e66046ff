// Phase 1's pricing and the drive-out's on the sign tableau. Every phase's
// pricing (phase 2's: lp/unimodular/phase2_pricing.h) answers what the
// simplex driver asks of it: the entering column, a column's reduced cost,
// and the moves of the reduced costs in an exchange step or a bound flip.
//
//   choose(tol)            the entering column, or optimal
//   reduced_cost(s)        d(s) in this phase
//   flag_changed(s)        column s changed bound, its reduced cost stayed
//   start_exchange(s, h, d(s), entering)  an exchange step at pivot
//                          element h begins; column s already holds the
//                          leaving variable
//   move(words, plus, minus)    d(j) <- d(j) - (T(r, j) / h) d(s) at the
//                          pivot row's entries in the listed words (column s
//                          apart), plus and minus its +1 and -1 entries by
//                          word of positions (phase 1: columns; phase 2:
//                          slots)
//   finish_exchange()      d(s) <- -d(s) / h, once column s holds the
//                          leaving variable with its bound flag
#pragma once

#include <span>

#include "lp/iteration.h"
#include "lp/unimodular/level_pricing.h"
#include "lp/unimodular/words.h"

namespace lp {

// Phase 1: whole reduced costs from -2 to 2, held as levels.
class Phase1Pricing {
 public:
  void reset(std::span<const double> d, const Word* upper, int cols) {
    levels_.reset(d, upper, cols);
  }
  Pricing choose(double /*tol*/) const { return levels_.choose(); }
  double reduced_cost(int s) const { return levels_.value(s); }
  void flag_changed(int s) { levels_.refresh_word((s - 1) / kWordBits); }
  void start_exchange(int s, int hs, double ds, int /*entering*/) {
    s_ = s;
    // Whole numbers: T(r, j) / h is +-1 and every difference is exact.
    delta_ = -hs * static_cast<int>(ds);
  }
  void move(std::span<const int> words, const Word* plus, const Word* minus) {
    levels_.shift(words, plus, minus, s_, delta_);
  }
  void finish_exchange() { levels_.set(s_, delta_); }

 private:
  LevelPricing levels_;
  int s_ = 0;      // entering column of the exchange step
  int delta_ = 0;  // -(1 / h) d(s): the move at a +1 entry of the pivot row
};

// The drive-out moves no reduced costs: phase 2 forms its own.
class DriveOutPricing {
 public:
  void start_exchange(int, int, double, int) {}
  void move(std::span<const int>, const Word*, const Word*) {}
  void finish_exchange() {}
};

}  // namespace lp
