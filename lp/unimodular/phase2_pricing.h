// Phase 2's pricing on the sign tableau, with what the simplex driver asks
// of every phase's pricing (lp/unimodular/phase1_pricing.h), and the moves
// of the gains straight from a cut.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "lp/iteration.h"
#include "lp/unimodular/block_pricing.h"
#include "lp/unimodular/cut_rows.h"
#include "lp/unimodular/run_groups.h"
#include "lp/unimodular/words.h"

namespace lp {

// Phase 2: the reduced costs held as gains (-d at the lower bound, d at the
// upper), searched block by block. The gains lie in the variables' slots
// (lp/unimodular/slot_layout.h), the order in which a transportation
// problem's columns keep their long runs (lp/unimodular/cut_rows.h) however
// often the columns change places. A basic variable's slot holds NaN, which
// never improves, as do the slots left empty, and each slot knows its column
// for the tie-break.
class Phase2Pricing {
 public:
  // cols columns, `slots` slots; variable_at[j-1] and bit j-1 of
  // column_upper: the driver's variable and bound flag of column j, read as
  // they change; slot_of[v]: variable v's slot, from 1. The reduced costs
  // are to be set, then ready() called.
  void start(int cols, int slots, const int* variable_at, const Word* column_upper,
             const int* slot_of) {
    variable_at_ = variable_at;
    slot_of_ = slot_of;
    column_upper_ = column_upper;
    slots_ = slots;
    // Padded to whole blocks with NaN, which never improves.
    const int padded = (slots + kWordBits - 1) / kWordBits * kWordBits;
    gain_.assign(padded, std::numeric_limits<double>::quiet_NaN());
    upper_.assign(padded / kWordBits, 0);
    column_of_.assign(padded, 0);
    for (int j = 1; j <= cols; ++j) {
      column_of_[slot(j) - 1] = j;
      copy_flag(j);
    }
  }
  // Column s's reduced cost becomes ds (its flag is up to date).
  void set_reduced_cost(int s, double ds) {
    const int k = slot(s);
    gain_[k - 1] = slot_upper(k) ? ds : -ds;
  }
  // After the reduced costs are set: the blocks find their best columns.
  void ready() { blocks_.reset(gain_.data(), upper_.data(), slots_, column_of_.data()); }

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
    // Basic from now on; the leaving variable's slot holds NaN still.
    entering_ = slot_of_[entering];
    gain_[entering_ - 1] = std::numeric_limits<double>::quiet_NaN();
    column_of_[entering_ - 1] = 0;
  }
  // The pivot row spelt out by slot: plus and minus by word of slots.
  void move(std::span<const int> words, const Word* plus_r, const Word* minus_r) {
    const int skip = slot(s_);  // column s's own entry moves nothing
    const int skip_word = (skip - 1) / kWordBits;
    const Word not_skip = ~(Word{1} << ((skip - 1) % kWordBits));
    for (const int w : words) {
      const Word keep = w == skip_word ? not_skip : ~Word{0};
      const Word plus = plus_r[w] & keep;
      const Word minus = minus_r[w] & keep;
      const Word upper = upper_[w];
      // d(j) - a_plus at +1 entries, d(j) + a_plus at -1 entries; a gain
      // is -d(j) at the lower bound.
      blocks_.move(w, (plus & upper) | (minus & ~upper), (plus & ~upper) | (minus & upper),
                   a_plus_);
    }
  }
  // Prepares move_runs for the slots of `ends`, whose words hold at most one
  // run each, from their first lane (cuts::ColumnEnds::one_run_per_word);
  // false where their layout does not serve (cuts::RunGroups::build).
  bool use_runs(const cuts::ColumnEnds& ends) {
    if (!groups_.build(ends)) return false;
    subtract_ = blocks::subtract_and_find_top_kernel();
    other_first_ = cuts::kFirstSide + cuts::kSecondSide;
    other_last_ = 0;
    for (int g = 0; g < groups_.count(); ++g) {
      other_first_ = std::min(other_first_, groups_.group(g).other);
      other_last_ = std::max(other_last_, groups_.group(g).other + kWordBits);
    }
    if (other_last_ < other_first_) other_last_ = other_first_;
    outside_.assign(other_last_ - other_first_, 0.0);
    inside_.assign(other_last_ - other_first_, 0.0);
    return true;
  }

  // The exchange step's moves on such slots, the pivot row being the cut of
  // `cut`, never spelt out. Within a run, the lanes that move are those
  // whose other end lies outside the cut when the shared end is inside it,
  // inside when the shared end is outside; and the move of a lane at its
  // lower bound depends only on the side of the end that is inside. So two
  // tables by the row of the other end, built once per step, give every
  // lane's move: a block is one subtraction per lane, 0.0 where nothing
  // moves. Lanes at their upper bound (few) are put right afterwards from
  // their old values. The words go by groups (cuts::RunGroups), and only
  // those where lanes move are visited.
  void move_runs(const cuts::CutRow& cut) {
    const cuts::Membership members(cut);
    // Subtracted from a gain at the lower bound where the end inside lies on
    // the first side (a +1 entry of the pivot row when the lower end of the
    // leaving variable lies on that side: d - a_plus, a gain -d + a_plus).
    const double first_side = cut.lower_end_first ? -a_plus_ : a_plus_;
    // By a row's membership bit: outside_ holds the move where the shared
    // end (on the other side) is the one inside, inside_ where the row is.
    const double when_out[2][2] = {{first_side, 0.0}, {-first_side, 0.0}};  // [on first][inside]
    const double when_in[2][2] = {{0.0, -first_side}, {0.0, first_side}};
    double* out = outside_.data() - other_first_;
    double* in = inside_.data() - other_first_;
    for (int row = other_first_; row < other_last_; ++row) {
      const int inside = static_cast<int>(members.inside(row / kWordBits, row % kWordBits) & 1);
      const int on_first = row < cuts::kFirstSide ? 1 : 0;
      out[row] = when_out[on_first][inside];
      in[row] = when_in[on_first][inside];
    }
    // Column s's own lane needs no care: it is the leaving variable's, basic until now, so its gain
    // is NaN, which any move leaves NaN, and finish_exchange sets it.
    for (int g = 0; g < groups_.count(); ++g) {
      const cuts::RunGroups::Group& group = groups_.group(g);
      const Word others_inside =
          members.from(group.other / kWordBits, group.other % kWordBits) & group.span;
      const int other = group.other - other_first_;
      move_group(g, members, true, group.span & ~others_inside, outside_.data() + other);
      move_group(g, members, false, others_inside, inside_.data() + other);
    }
  }

  void finish_exchange() {
    const int k = slot(s_);
    copy_flag(s_);
    column_of_[k - 1] = s_;
    set_reduced_cost(s_, -ds_ / static_cast<double>(hs_));
    blocks_.refresh(k);
    blocks_.refresh(entering_);
  }

 private:
  // The words of group g whose shared end lies inside the cut of `members`
  // (or outside it), their lanes in `moving` by `step`.
  void move_group(int g, const cuts::Membership& members, bool shared_inside, Word moving,
                  const double* step) {
    if (moving == 0) return;
    const bool few = has_few_bits(moving);
    const Word flip = shared_inside ? 0 : ~Word{0};
    const cuts::RunGroups::Group& group = groups_.group(g);
    for (int k = group.first_row_word; k <= group.last_row_word; ++k) {
      for (Word rows = groups_.shared_rows(g, k) & (members.word(k) ^ flip); rows != 0;
           rows &= rows - 1) {
        const int w = groups_.word_at(g, k * kWordBits + std::countr_zero(rows));
        const Word at_upper = moving & upper_[w];
        if (few) {
          move_few(w, moving, at_upper, step);
        } else {
          move_block(w, at_upper, step);
        }
      }
    }
  }

  // Block w moved whole by `step`, its lanes in at_upper the other way.
  void move_block(int w, Word at_upper, const double* step) {
    double* g = gain_.data() + static_cast<std::size_t>(w) * kWordBits;
    if (at_upper == 0) {
      blocks_.set_top(w, subtract_(g, step));
      return;
    }
    double old[kWordBits];
    for (Word bits = at_upper; bits != 0; bits &= bits - 1) {
      old[std::countr_zero(bits)] = g[std::countr_zero(bits)];
    }
    subtract_(g, step);
    for (Word bits = at_upper; bits != 0; bits &= bits - 1) {
      const int k = std::countr_zero(bits);
      g[k] = moved_at_upper(old[k], step[k]);
    }
    blocks_.retake_top(w);
  }

  // A gain at its upper bound moves the other way: g + step is exactly
  // g - (-step).
  static double moved_at_upper(double gain, double step) { return gain + step; }

  // Up to kFewLanes bits set: a block with so few lanes to move is cheaper
  // to move lane by lane than whole.
  static constexpr int kFewLanes = 8;
  static bool has_few_bits(Word bits) {
    for (int k = 0; k < kFewLanes; ++k) bits &= bits - 1;
    return bits == 0;
  }

  // Block w's lanes in `moving` moved one at a time (those in `at_upper` the
  // other way), its largest gain kept from the old one unless a lane that
  // held it fell.
  void move_few(int w, Word moving, Word at_upper, const double* step) {
    double* g = gain_.data() + static_cast<std::size_t>(w) * kWordBits;
    const double top = blocks_.top(w);
    double largest = top;
    bool top_fell = false;
    for (Word bits = moving; bits != 0; bits &= bits - 1) {
      const int k = std::countr_zero(bits);
      const double old = g[k];
      const double moved = (at_upper >> k) & 1 ? moved_at_upper(old, step[k]) : old - step[k];
      g[k] = moved;
      top_fell |= (old == top) & (moved < old);
      largest = moved > largest ? moved : largest;  // NaN never wins
    }
    if (top_fell) {
      blocks_.retake_top(w);
    } else {
      blocks_.set_top(w, largest);
    }
  }

  int slot(int column) const { return slot_of_[variable_at_[column - 1]]; }
  bool slot_upper(int k) const { return bit_of(upper_.data(), k - 1); }
  // Column j's flag into its slot.
  void copy_flag(int j) { put_bit(upper_.data(), slot(j) - 1, bit_of(column_upper_, j - 1)); }

  const int* variable_at_ = nullptr;    // the driver's N
  const int* slot_of_ = nullptr;        // slot_of_[v]: variable v's slot, from 1
  const Word* column_upper_ = nullptr;  // the driver's F, by column
  int slots_ = 0;
  std::vector<double> gain_;    // by slot: d at upper, -d at lower (NaN: no column)
  std::vector<Word> upper_;     // bit k-1: the column of slot k sits at its upper bound
  std::vector<int> column_of_;  // by slot: the column of its variable, 0 while basic or empty
  BlockPricing blocks_;
  int s_ = 0, hs_ = 0,
      entering_ = 0;                // the exchange step: column, pivot element, entering slot
  double ds_ = 0.0, a_plus_ = 0.0;  // d(s) and (1 / h) d(s)
  // move_runs' tables over the rows [other_first_, other_last_) that other
  // ends take (numbered as cuts::ColumnEnds::Run numbers them): the move of a
  // lane at its lower bound by the row of its other end, when the shared end
  // is inside the cut and when it is outside.
  int other_first_ = 0, other_last_ = 0;
  std::vector<double> outside_, inside_;
  cuts::RunGroups groups_;  // the words of slots by the rows their runs span
  blocks::SubtractKernel subtract_ = nullptr;
};

}  // namespace lp
