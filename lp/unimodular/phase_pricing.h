// Each phase's pricing on the sign tableau, with what the simplex driver
// asks of it: the entering column, a column's reduced cost, and the moves of
// the reduced costs in an exchange step or a bound flip.
//
//   choose(tol)            the entering column, or optimal
//   reduced_cost(s)        d(s) in this phase
//   flag_changed(s)        column s changed bound, its reduced cost stayed
//   start_exchange(s, h, d(s))  an exchange step at pivot element h begins
//   move(words, plus, minus)    d(j) <- d(j) - (T(r, j) / h) d(s) at the
//                          pivot row's entries in the listed words (column s
//                          apart), plus and minus its +1 and -1 entries
//   finish_exchange()      d(s) <- -d(s) / h, once column s holds the
//                          leaving variable with its bound flag
#pragma once

#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "lp/iteration.h"
#include "lp/unimodular/block_pricing.h"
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
  void start_exchange(int s, int hs, double ds) {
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
  void start_exchange(int, int, double) {}
  void move(std::span<const int>, const Word*, const Word*) {}
  void finish_exchange() {}
};

// Phase 2: the reduced costs held as gains (-d at the lower bound, d at the
// upper), searched block by block.
class Phase2Pricing {
 public:
  // cols columns, reduced costs to be set; upper: bit j-1 says F(j).
  void start(int cols, const Word* upper) {
    upper_ = upper;
    cols_ = cols;
    // Padded to whole blocks with NaN, which never improves.
    gain_.assign((cols + kWordBits - 1) / kWordBits * kWordBits,
                 std::numeric_limits<double>::quiet_NaN());
  }
  // Column s's reduced cost becomes ds (its flag is up to date).
  void set_reduced_cost(int s, double ds) { gain_[s - 1] = at_upper(s) ? ds : -ds; }
  // After the reduced costs are set: the blocks find their best columns.
  void ready() { blocks_.reset(gain_.data(), upper_, cols_); }

  Pricing choose(double tol) { return blocks_.choose(tol); }
  double reduced_cost(int s) const { return at_upper(s) ? gain_[s - 1] : -gain_[s - 1]; }
  void flag_changed(int s) {
    gain_[s - 1] = -gain_[s - 1];
    blocks_.refresh(s);
  }
  void start_exchange(int s, int hs, double ds) {
    s_ = s;
    hs_ = hs;
    ds_ = ds;
    // q = T(r, j) / h takes only the values 1 / h and -1 / h (h is +-1, so
    // both divisions are exact and done once here instead of per column):
    // d(j) moves by -(1 / h) d(s) where T(r, j) = 1, by (1 / h) d(s) where
    // T(r, j) = -1, and a gain by the same or the negated amount.
    a_plus_ = (1.0 / static_cast<double>(hs)) * ds;
  }
  void move(std::span<const int> words, const Word* plus_r, const Word* minus_r) {
    const int s_word = (s_ - 1) / kWordBits;
    const Word not_s = ~(Word{1} << ((s_ - 1) % kWordBits));
    for (const int w : words) {
      const Word keep = w == s_word ? not_s : ~Word{0};
      const Word plus = plus_r[w] & keep;
      const Word minus = minus_r[w] & keep;
      const Word upper = upper_[w];
      // d(j) - a_plus at +1 entries, d(j) + a_plus at -1 entries; a gain
      // is -d(j) at the lower bound.
      blocks_.move(w, (plus & upper) | (minus & ~upper), (plus & ~upper) | (minus & upper),
                   a_plus_);
    }
  }
  void finish_exchange() {
    set_reduced_cost(s_, -ds_ / static_cast<double>(hs_));
    blocks_.refresh(s_);
  }

 private:
  bool at_upper(int j) const { return (upper_[(j - 1) / kWordBits] >> ((j - 1) % kWordBits)) & 1; }

  const Word* upper_ = nullptr;  // bit j-1: column j sits at its upper bound
  int cols_ = 0;
  std::vector<double> gain_;  // gain_[j-1] = d(j) at upper, -d(j) at lower
  BlockPricing blocks_;
  int s_ = 0, hs_ = 0;              // entering column and pivot element of the exchange step
  double ds_ = 0.0, a_plus_ = 0.0;  // d(s) and (1 / h) d(s)
};

}  // namespace lp
