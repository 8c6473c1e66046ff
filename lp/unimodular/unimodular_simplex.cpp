#include "lp/unimodular/unimodular_simplex.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <utility>
#include <vector>

#include "lp/unimodular/bipartite.h"
#include "lp/unimodular/block_kernel.h"
#include "lp/unimodular/simplex_checks.h"
#include "lp/unimodular/slot_layout.h"

namespace lp {
namespace {

// How an exchange step's pivot row reaches a phase's pricing, and what the
// tableau's positions do when column s takes the leaving variable: each
// phase takes one of these once, so the loop never asks which.

// Positions are the columns (phase 1, the drive-out): the row is spelt out by
// column, and column s's ends become the leaving variable's.
class ColumnLanes {
 public:
  ColumnLanes(const RowSides& sides, const BasisForest& forest) : sides_(sides), forest_(forest) {}
  template <typename Rule>
  void move(Rule& rule, CutTableau& tableau, int r) {
    const CutTableau::SpeltRow row = tableau.spell_out(r);
    rule.move(row.words, row.plus, row.minus);
  }
  void column_changed(CutTableau& tableau, int s, int variable) {
    tableau.move(s - 1, sides_.ends(forest_.ends(variable)));
  }

 private:
  const RowSides& sides_;
  const BasisForest& forest_;
};

// Positions are phase 2's slots, one per variable: the row is spelt out by
// slot, and no variable ever changes its slot.
struct SlotLanes {
  void move(Phase2Pricing& rule, CutTableau& tableau, int r) {
    const CutTableau::SpeltRow row = tableau.spell_out(r);
    rule.move(row.words, row.plus, row.minus);
  }
  void column_changed(CutTableau&, int, int) {}
};

// Phase 2's slots of one run per word, where the gains move from the cut
// itself, the row never spelt out (Phase2Pricing::move_runs).
struct RunLanes {
  void move(Phase2Pricing& rule, CutTableau& tableau, int r) { rule.move_runs(tableau.row(r)); }
  void column_changed(CutTableau&, int, int) {}
};

// Moving the gains from the cut pays where the moves otherwise go one or
// four gains at a time; eight at a time take the spelt-out row faster.
bool runs_pay(const cuts::ColumnEnds& ends) {
  return ends.one_run_per_word() && blocks::lanes_moved_at_once() < 8;
}

}  // namespace

void UnimodularSimplex::load_matrix(const SparseMatrix& a) {
  forest_.reset(m_, ntot_, a);
  std::vector<int> colour;
  colour_rows(m_, a, colour);
  sides_ = RowSides(colour);
  assert(sides_.fit_cuts());
}

UnimodularSimplex::PhaseOutcome UnimodularSimplex::phase1(std::span<const double> b) {
  const int cols = ntot_;
  nonbasic_.resize(cols);
  upper_bits_.assign(words_for(cols), 0);
  for (int j = 1; j <= cols; ++j) {
    nonbasic_[j - 1] = j;
    set_at_upper(j, std::fabs(u_[j - 1]) < std::fabs(l_[j - 1]));
  }
  z_ = 0.0;
  basic_.resize(m_);
  row_of_.assign(static_cast<std::size_t>(ntot_ + m_) + 1, 0);
  xb_.assign(b.begin(), b.begin() + m_);
  // The tableau is the matrix, a 1 at each end of a column. Every product
  // T(i, j) xN(j) is an integer: the residuals are exact in any order.
  for (int j = 1; j <= cols; ++j) {
    const double x = nonbasic_value(j);
    for (const int i : forest_.ends(j)) {
      if (i != 0) xb_[i - 1] = xb_[i - 1] - x;
    }
  }
  for (int i = 1; i <= m_; ++i) {
    basic_[i - 1] = ntot_ + i;
    row_of_[ntot_ + i] = i;
    const double r = xb_[i - 1];
    const int artificial = ntot_ + i;
    if (r >= 0) {
      l_[artificial - 1] = 0.0;
      u_[artificial - 1] = 10.0 * std::max(1.0e7, r);
    } else {
      l_[artificial - 1] = 10.0 * std::min(-1.0e5, r);
      u_[artificial - 1] = 0.0;
    }
    z_ = z_ + std::fabs(r);
  }
  // Row i's artificial costs +1 when its residual is nonnegative, -1
  // otherwise: d(j) is minus the sum of those costs over column j's rows.
  std::vector<double> d(cols, 0.0);
  for (int j = 1; j <= cols; ++j) {
    for (const int i : forest_.ends(j)) {
      if (i != 0) d[j - 1] = xb_[i - 1] >= 0 ? d[j - 1] - 1 : d[j - 1] + 1;
    }
  }
  tableau_.build_rows(forest_, sides_, row_of_, m_);
  place_columns();
  phase1_pricing_.reset(d, upper_bits_.data(), cols);
  ColumnLanes lanes(sides_, forest_);
  const PhaseOutcome outcome = iterate(phase1_pricing_, lanes);
  if (outcome.limit_reached) return outcome;
  feasible_ = !(z_ > tol_);
  if (feasible_) drvout();
  return outcome;
}

UnimodularSimplex::PhaseOutcome UnimodularSimplex::phase2(std::span<double> c) {
  const int cols = ntot_ - m_;
  // Starting reduced costs: c(N(j)) minus the sum over the rows, in
  // ascending order, of T(i, j) c(B(i)). Walking the rows in order and
  // adding into every column's own sum keeps that order per column.
  std::vector<double> sum(cols, 0.0);
  for (int i = 1; i <= m_; ++i) {
    const double cb = c[basic_[i - 1] - 1];
    for_each_entry(i, [&](int j, int sign) {
      const int k = compacted_[j - 1];
      if (k != 0) sum[k - 1] = sum[k - 1] + sign * cb;
    });
  }
  // The pivot rows are spelt out by variable from here on: the columns
  // change places at every exchange step, the variables never.
  const SlotLayout slots = plan_variable_slots();
  phase2_pricing_.start(cols, slots.slots, nonbasic_.data(), upper_bits_.data(),
                        slots.slot_of.data());
  for (int j = 1; j <= cols; ++j) {
    phase2_pricing_.set_reduced_cost(j, c[nonbasic_[j - 1] - 1] - sum[j - 1]);
  }
  z_ = 0.0;
  for (int i = 1; i <= m_; ++i) z_ = z_ + xb_[i - 1] * c[basic_[i - 1] - 1];
  for (int j = 1; j <= cols; ++j) z_ = z_ + c[nonbasic_[j - 1] - 1] * nonbasic_value(j);
  phase2_pricing_.ready();
  tableau_.build_rows(forest_, sides_, row_of_, m_);
  place_slots(slots.slot_of, slots.slots);
  PhaseOutcome outcome;
  if (runs_pay(tableau_.ends()) && phase2_pricing_.use_runs(tableau_.ends())) {
    RunLanes lanes;
    outcome = iterate(phase2_pricing_, lanes);
  } else {
    SlotLanes lanes;
    outcome = iterate(phase2_pricing_, lanes);
  }
  for (int j = 1; j <= cols; ++j) c[j - 1] = phase2_pricing_.reduced_cost(j);
  return outcome;
}

void UnimodularSimplex::place_columns() {
  tableau_.place(static_cast<int>(nonbasic_.size()), [&](auto put) {
    for (int j = 1; j <= static_cast<int>(nonbasic_.size()); ++j) {
      put(j - 1, ends_of(nonbasic_[j - 1]));
    }
  });
}

void UnimodularSimplex::place_slots(const std::vector<int>& slot_of, int slots) {
  tableau_.place(slots, [&](auto put) {
    for (int v = 1; v <= ntot_; ++v) put(slot_of[v] - 1, ends_of(v));
  });
}

SlotLayout UnimodularSimplex::plan_variable_slots() const {
  return plan_slots(ntot_, [&](int v) { return ends_of(v); });
}

void UnimodularSimplex::write_solution(std::span<double> x) const {
  for (int i = 1; i <= m_; ++i) x[basic_[i - 1] - 1] = xb_[i - 1];
  for (int k = 1; k <= static_cast<int>(nonbasic_.size()); ++k) {
    x[nonbasic_[k - 1] - 1] = nonbasic_value(k);
  }
}

template <typename F>
void UnimodularSimplex::for_each_entry(int i, F&& f) {
  const CutTableau::SpeltRow row = tableau_.spell_out(i);
  for (const int w : row.words) {
    for (Word bits = row.plus[w] | row.minus[w]; bits != 0; bits &= bits - 1) {
      const int bit = std::countr_zero(bits);
      f(w * kWordBits + bit + 1, (row.plus[w] >> bit) & 1 ? 1 : -1);
    }
  }
}

double UnimodularSimplex::nonbasic_value(int j) const {
  const int v = nonbasic_[j - 1];
  return at_upper(j) ? u_[v - 1] : l_[v - 1];
}

void UnimodularSimplex::gather_column(int s) {
  forest_.path(nonbasic_[s - 1], path_);
  column_rows_.clear();
  column_signs_.clear();
  for (const BasisForest::PathEdge& e : path_) {
    column_rows_.push_back(row_of_[e.variable]);
    column_signs_.push_back(e.sign);
  }
  // The forest and the cuts describe the same tableau.
  assert(checks::column_matches_cuts(tableau_.rows(), ends_of(nonbasic_[s - 1]), column_rows_,
                                     column_signs_));
}

void UnimodularSimplex::exchange_in_basis(int r, int s) {
  const int entering = nonbasic_[s - 1];
  const int leaving = basic_[r - 1];
  bool first = true;
  for (const BasisForest::PathEdge& e : path_) {
    if (e.variable == leaving) first = e.first;
  }
  forest_.exchange(entering, leaving, first);
  row_of_[entering] = r;
  row_of_[leaving] = 0;
  std::swap(basic_[r - 1], nonbasic_[s - 1]);
}

RatioTest UnimodularSimplex::ratio_test(int s) const {
  const int v = nonbasic_[s - 1];
  RatioTest result{0, u_[v - 1] - l_[v - 1], false};
  const std::size_t count = column_rows_.size();
  if (!at_upper(s)) {
    for (std::size_t k = 0; k < count; ++k) {
      const int i = column_rows_[k];
      const double a = column_signs_[k];
      const int w = basic_[i - 1];
      const bool at_lower = a > tol_;
      const double ratio = at_lower ? (xb_[i - 1] - l_[w - 1]) / a : (xb_[i - 1] - u_[w - 1]) / a;
      if (ratio < result.theta || (ratio == result.theta && result.row != 0 && i < result.row)) {
        result = {i, ratio, !at_lower};
      }
    }
  } else {
    for (std::size_t k = 0; k < count; ++k) {
      const int i = column_rows_[k];
      const double a = column_signs_[k];
      const int w = basic_[i - 1];
      const bool at_lower = a < -tol_;
      const double ratio = at_lower ? (l_[w - 1] - xb_[i - 1]) / a : (u_[w - 1] - xb_[i - 1]) / a;
      if (ratio < result.theta || (ratio == result.theta && i > result.row)) {
        result = {i, ratio, !at_lower};
      }
    }
  }
  return result;
}

template <typename Rule, typename Lanes>
void UnimodularSimplex::pivot(Rule& rule, Lanes& lanes, int r, int s, double ds) {
  int hs = 0;  // the pivot element
  for (std::size_t k = 0; k < column_rows_.size(); ++k) {
    if (column_rows_[k] == r) hs = column_signs_[k];
  }
  rule.start_exchange(s, hs, ds, basic_[r - 1]);
  // d(j) <- d(j) - (T(r, j) / h) d(s) at the pivot row's entries (column s
  // apart), then row_i <- row_i - (T(i, s) / h) row_r for the other rows
  // with an entry in column s, and row_r <- row_r / h.
  lanes.move(rule, tableau_, r);
  tableau_.exchange(r, column_rows_, hs);
  lanes.column_changed(tableau_, s, nonbasic_[s - 1]);
  rule.finish_exchange();
}

template <typename Rule, typename Lanes>
void UnimodularSimplex::update(Rule& rule, Lanes& lanes, int s, const RatioTest& step) {
  const int v = nonbasic_[s - 1];
  const double theta = step.theta;
  const double ds = rule.reduced_cost(s);
  const bool decreasing = at_upper(s);
  for (std::size_t k = 0; k < column_rows_.size(); ++k) {
    const int i = column_rows_[k];
    if (i == step.row) continue;
    const double a = column_signs_[k];
    xb_[i - 1] = decreasing ? xb_[i - 1] + theta * a : xb_[i - 1] - theta * a;
  }
  z_ = decreasing ? z_ - theta * ds : z_ + theta * ds;
  if (step.row == 0) {
    set_at_upper(s, !decreasing);
    rule.flag_changed(s);
    return;
  }
  const int r = step.row;
  xb_[r - 1] = decreasing ? u_[v - 1] - theta : l_[v - 1] + theta;
  exchange_in_basis(r, s);
  set_at_upper(s, step.leaves_at_upper);
  pivot(rule, lanes, r, s, ds);
}

template <typename Rule, typename Lanes>
UnimodularSimplex::PhaseOutcome UnimodularSimplex::iterate(Rule& rule, Lanes& lanes) {
  const long long limit = static_cast<long long>(m_) * iterations_per_row_;
  int count = 0;
  for (;;) {
    const Pricing price = rule.choose(tol_);
    if (price.optimal) return {count, false};
    ++count;
    gather_column(price.column);
    update(rule, lanes, price.column, ratio_test(price.column));
    if (count > limit) return {count, true};
  }
}

void UnimodularSimplex::drvout() {
  DriveOutPricing none;
  ColumnLanes lanes(sides_, forest_);
  int i = 1;
  while (i <= m_) {
    if (basic_[i - 1] <= ntot_) {
      ++i;
      continue;
    }
    int column = 0;
    for_each_entry(i, [&](int j, int) {
      if (column == 0 && nonbasic_[j - 1] <= ntot_) column = j;
    });
    if (column != 0) {
      gather_column(column);
      xb_[i - 1] = nonbasic_value(column);
      exchange_in_basis(i, column);
      pivot(none, lanes, i, column, 0.0);
      ++i;
      continue;
    }
    --m_;
    forest_.remove_root_edge(basic_[i - 1]);
    row_of_[basic_[i - 1]] = 0;
    basic_.erase(basic_.begin() + (i - 1));
    for (int k = i; k <= m_; ++k) row_of_[basic_[k - 1]] = k;
    xb_.erase(xb_.begin() + (i - 1));
    tableau_.remove_row(i);
  }
  // The lists are compacted now; the tableau's positions stay the old
  // columns (compacted_[j-1]: column j's new number, 0 if dropped) until
  // phase 2 lays them out afresh.
  const int cols = static_cast<int>(nonbasic_.size());
  compacted_.assign(cols, 0);
  const std::vector<Word> old_upper_bits = upper_bits_;
  upper_bits_.assign(upper_bits_.size(), 0);
  int kept = 0;
  for (int j = 1; j <= cols; ++j) {
    if (nonbasic_[j - 1] > ntot_) continue;
    nonbasic_[kept] = nonbasic_[j - 1];
    compacted_[j - 1] = ++kept;
    set_at_upper(kept, bit_of(old_upper_bits.data(), j - 1));
  }
  nonbasic_.resize(kept);
  upper_bits_.resize(words_for(kept));
}

}  // namespace lp
