// Each phase's pricing on the sign tableau, with what the simplex driver
// asks of it: the entering column, a column's reduced cost, and the moves of
// the reduced costs in an exchange step or a bound flip.
//
//   choose(tol)            the entering column, or optimal
//   reduced_cost(s)        d(s) in this phase
//   flag_changed(s)        column s changed bound, its reduced cost stayed
//   start_exchange(s, h, d(s), entering)  an exchange step at pivot
//                          element h begins; column s already holds the
//                          leaving variable
//   move(words, plus, minus)    d(j) <- d(j) - (T(r, j) / h) d(s) at the
//                          pivot row's entries in the listed words (column s
//                          apart), plus and minus its +1 and -1 entries (by
//                          column, or by variable where phase 2 says so)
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

// Phase 2: the reduced costs held as gains (-d at the lower bound, d at the
// upper), searched block by block. The gains lie in slots: the columns
// themselves when the pivot rows come spelt out by column, or the variables
// (slot v for variable v) when they come spelt out by variable, the order in
// which a transportation problem's columns keep their long runs
// (lp/unimodular/cut_rows.h) however often the columns change places. A basic
// variable's slot then holds NaN, which never improves, and each slot knows
// its column for the tie-break.
class Phase2Pricing {
 public:
  // cols columns, `slots` slots (cols, or the variable count when
  // by_variable); variable_at[j-1] and bit j-1 of column_upper: the driver's
  // variable and bound flag of column j, read as they change. The reduced
  // costs are to be set, then ready() called.
  void start(int cols, int slots, bool by_variable, const int* variable_at,
             const Word* column_upper) {
    by_variable_ = by_variable;
    variable_at_ = variable_at;
    column_upper_ = column_upper;
    slots_ = slots;
    // Padded to whole blocks with NaN, which never improves.
    const int padded = (slots + kWordBits - 1) / kWordBits * kWordBits;
    gain_.assign(padded, std::numeric_limits<double>::quiet_NaN());
    upper_.assign(padded / kWordBits, 0);
    column_of_.assign(by_variable ? padded : 0, 0);
    for (int j = 1; j <= cols; ++j) {
      const int k = slot(j);
      if (by_variable_) column_of_[k - 1] = j;
      copy_flag(j);
    }
  }
  // Column s's reduced cost becomes ds (its flag is up to date).
  void set_reduced_cost(int s, double ds) {
    const int k = slot(s);
    gain_[k - 1] = slot_upper(k) ? ds : -ds;
  }
  // After the reduced costs are set: the blocks find their best columns.
  void ready() {
    blocks_.reset(gain_.data(), upper_.data(), slots_, by_variable_ ? column_of_.data() : nullptr);
  }

  Pricing choose(double tol) {
    const int column = blocks_.best_column();
    if (column == 0) return {true, 0};  // no column can improve
    return {std::fabs(gain_[slot(column) - 1]) < tol, column};
  }
  double reduced_cost(int s) const {
    const int k = slot(s);
    return slot_upper(k) ? gain_[k - 1] : -gain_[k - 1];
  }
  void flag_changed(int s) {
    const int k = slot(s);
    copy_flag(s);
    gain_[k - 1] = -gain_[k - 1];
    blocks_.refresh(k);
  }
  // `entering`: the variable that enters the basis from column s (column s
  // already holds the leaving one).
  void start_exchange(int s, int hs, double ds, int entering) {
    s_ = s;
    hs_ = hs;
    ds_ = ds;
    // q = T(r, j) / h takes only the values 1 / h and -1 / h (h is +-1, so
    // both divisions are exact and done once here instead of per column):
    // d(j) moves by -(1 / h) d(s) where T(r, j) = 1, by (1 / h) d(s) where
    // T(r, j) = -1, and a gain by the same or the negated amount.
    a_plus_ = (1.0 / static_cast<double>(hs)) * ds;
    entering_ = entering;
    if (by_variable_) {
      // Basic from now on; the leaving variable's slot holds NaN still.
      gain_[entering - 1] = std::numeric_limits<double>::quiet_NaN();
      column_of_[entering - 1] = 0;
    }
  }
  // Rows spelt out in slots: plus and minus by slot word. Calls on words of
  // different groups of blocks (BlockPricing::kGroup words each) may run at
  // the same time.
  void move(std::span<const int> words, const Word* plus_r, const Word* minus_r) {
    const int skip = slot(s_);  // column s's own entry moves nothing
    const int skip_word = (skip - 1) / kWordBits;
    const Word not_skip = ~(Word{1} << ((skip - 1) % kWordBits));
    BlockPricing::Pass pass;
    for (const int w : words) {
      const Word keep = w == skip_word ? not_skip : ~Word{0};
      const Word plus = plus_r[w] & keep;
      const Word minus = minus_r[w] & keep;
      const Word upper = upper_[w];
      // d(j) - a_plus at +1 entries, d(j) + a_plus at -1 entries; a gain
      // is -d(j) at the lower bound.
      blocks_.move(pass, w, (plus & upper) | (minus & ~upper), (plus & ~upper) | (minus & upper),
                   a_plus_);
    }
    blocks_.finish(pass);
  }
  void finish_exchange() {
    const int k = slot(s_);
    copy_flag(s_);
    if (by_variable_) column_of_[k - 1] = s_;
    set_reduced_cost(s_, -ds_ / static_cast<double>(hs_));
    blocks_.refresh(k);
    if (by_variable_) blocks_.refresh(entering_);
  }

 private:
  int slot(int column) const { return by_variable_ ? variable_at_[column - 1] : column; }
  bool slot_upper(int k) const {
    return (upper_[(k - 1) / kWordBits] >> ((k - 1) % kWordBits)) & 1;
  }
  // Column j's flag into its slot.
  void copy_flag(int j) {
    const int k = slot(j);
    const Word bit = Word{1} << ((k - 1) % kWordBits);
    const bool upper = (column_upper_[(j - 1) / kWordBits] >> ((j - 1) % kWordBits)) & 1;
    Word& word = upper_[(k - 1) / kWordBits];
    word = upper ? word | bit : word & ~bit;
  }

  bool by_variable_ = false;
  const int* variable_at_ = nullptr;    // the driver's N
  const Word* column_upper_ = nullptr;  // the driver's F, by column
  int slots_ = 0;
  std::vector<double> gain_;    // by slot: d at upper, -d at lower (NaN: no column)
  std::vector<Word> upper_;     // bit k-1: the column of slot k sits at its upper bound
  std::vector<int> column_of_;  // by variable: its column, 0 while basic
  BlockPricing blocks_;
  int s_ = 0, hs_ = 0,
      entering_ = 0;                // the exchange step: column, pivot element, entering variable
  double ds_ = 0.0, a_plus_ = 0.0;  // d(s) and (1 / h) d(s)
};

}  // namespace lp
