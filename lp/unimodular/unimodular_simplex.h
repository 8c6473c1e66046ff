// The simplex driver of the sign-tableau path (lp/unimodular/solve_unimodular.h):
// both phases and the drive-out, carried out on a tableau held in signs with
// exactly the iterations of the dense method.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "lp/iteration.h"
#include "lp/matrix.h"
#include "lp/unimodular/basis_forest.h"
#include "lp/unimodular/bipartite.h"
#include "lp/unimodular/cut_rows.h"
#include "lp/unimodular/phase_pricing.h"
#include "lp/unimodular/sign_tableau.h"
#include "lp/unimodular/words.h"

namespace lp {

// The state of both phases, as in the dense method but with the tableau held
// in signs. Lists are 0-based in storage and 1-based in meaning.
class UnimodularSimplex {
 public:
  UnimodularSimplex(int n, int m, std::span<double> l, std::span<double> u, double tol,
                    int iterations_per_row)
      : ntot_(n), m_(m), l_(l), u_(u), tol_(tol), iterations_per_row_(iterations_per_row) {}

  // The tableau starts as the constraint matrix itself: its rows are cuts
  // of single rows when both sides of the rows fit, bit sets otherwise.
  void load_matrix(const SparseMatrix& a) {
    forest_.reset(m_, ntot_, a);
    colour_rows(m_, a, colour_);
    cut_rows_on_ = cut_sides_fit();
    if (!keeps_bit_sets()) return;
    t_.reset(m_, ntot_);
    for (int j = 1; j <= ntot_; ++j) {
      for (int k = a.col_start[j - 1]; k < a.col_start[j]; ++k) {
        if (a.value[k] != 0.0) t_.add_plus(a.row_index[k], j);
      }
    }
  }

  struct PhaseOutcome {
    int iterations;
    bool limit_reached;
  };

  // Phase 1 from the right-hand side b; returns with feasible_ set.
  PhaseOutcome phase1(std::span<const double> b) {
    const int cols = ntot_;
    nonbasic_.resize(cols);
    upper_bits_.assign((cols + kWordBits - 1) / kWordBits, 0);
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
    if (cut_rows_on_) build_cut_rows();
    phase1_pricing_.reset(d, upper_bits_.data(), cols);
    const PhaseOutcome outcome = iterate(phase1_pricing_);
    if (outcome.limit_reached) return outcome;
    feasible_ = !(z_ > tol_);
    if (feasible_) drvout();
    return outcome;
  }

  bool feasible() const { return feasible_; }
  int rows() const { return m_; }

  // Phase 2 on the costs c (by variable index); the reduced costs end up in
  // the leading entries of c.
  PhaseOutcome phase2(std::span<double> c) {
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
    // With cuts the pivot rows are spelt out by variable from here on: the
    // columns change places at every exchange step, the variables never.
    rows_by_variable_ = cut_rows_on_;
    phase2_pricing_.start(cols, rows_by_variable_ ? ntot_ : cols, rows_by_variable_,
                          nonbasic_.data(), upper_bits_.data());
    for (int j = 1; j <= cols; ++j) {
      phase2_pricing_.set_reduced_cost(j, c[nonbasic_[j - 1] - 1] - sum[j - 1]);
    }
    z_ = 0.0;
    for (int i = 1; i <= m_; ++i) z_ = z_ + xb_[i - 1] * c[basic_[i - 1] - 1];
    for (int j = 1; j <= cols; ++j) z_ = z_ + c[nonbasic_[j - 1] - 1] * nonbasic_value(j);
    phase2_pricing_.ready();
    if (cut_rows_on_) build_cut_rows();
    if (keeps_bit_sets()) {
      std::vector<char> keep(compacted_.size());
      for (std::size_t j = 0; j < keep.size(); ++j) keep[j] = compacted_[j] != 0;
      t_.compact_columns(keep);
    }
    const PhaseOutcome outcome = iterate(phase2_pricing_);
    for (int j = 1; j <= cols; ++j) c[j - 1] = phase2_pricing_.reduced_cost(j);
    return outcome;
  }

  double objective() const { return z_; }

  // The tableau rows are held as cuts (lp/unimodular/cut_rows.h) when both
  // sides of the rows fit: an exchange step then changes a row by an
  // exclusive or of a few words instead of a pass over its bit sets, and the
  // pivot row is expanded from its cut, on the words where its rows have
  // columns. Otherwise the rows are bit sets (a build with checks keeps both
  // and compares).
  bool cut_sides_fit() {
    const int rows = static_cast<int>(colour_.size()) - 1;
    int count[2] = {0, 0};
    side_index_.assign(rows + 1, 0);
    for (int i = 1; i <= rows; ++i) side_index_[i] = count[colour_[i]]++;
    first_colour_ = count[0] <= count[1] ? 0 : 1;
    return count[first_colour_] <= cuts::kFirstSide - 1 &&
           count[1 - first_colour_] <= cuts::kSecondSide - 1;
  }

  // The cuts of the current basis and the ends of the current columns (of
  // every variable once the rows are spelt out by variable).
  void build_cut_rows() {
    std::vector<cuts::CutRow> built(m_);
    forest_.for_each_row_below([&](int edge, int row, bool lower) {
      cuts::CutRow& cut = built[row_of_[edge] - 1];
      const int k = side_index_[row];
      if (colour_[row] == first_colour_) {
        cut.first[k / 64] |= cuts::Word{1} << (k % 64);
      } else {
        cut.second[k / 64] |= cuts::Word{1} << (k % 64);
      }
      if (lower) cut.lower_end_first = colour_[row] == first_colour_;
    });
#ifndef NDEBUG
    // Cuts kept up to date since an earlier build describe the same rows.
    for (std::size_t i = 0; i < cut_rows_.size() && cut_rows_.size() == built.size(); ++i) {
      assert(std::equal(std::begin(built[i].first), std::end(built[i].first),
                        std::begin(cut_rows_[i].first)) &&
             std::equal(std::begin(built[i].second), std::end(built[i].second),
                        std::begin(cut_rows_[i].second)) &&
             built[i].lower_end_first == cut_rows_[i].lower_end_first);
    }
#endif
    cut_rows_ = std::move(built);
    if (rows_by_variable_) {
      ends_.resize(ntot_);
      for (int v = 1; v <= ntot_; ++v) {
        ends_.assign(v - 1, variable_end(v, first_colour_, cuts::kFirstSide),
                     variable_end(v, 1 - first_colour_, cuts::kSecondSide));
      }
    } else {
      const int cols = static_cast<int>(nonbasic_.size());
      ends_.resize(cols);
      for (int j = 1; j <= cols; ++j) ends_.assign(j - 1, first_end(j), second_end(j));
    }
    ends_.refresh_runs();
    end_words_.reset(ends_);
    pivot_plus_.assign(ends_.words(), 0);
    pivot_minus_.assign(ends_.words(), 0);
  }

  // Column j's row on the first side and on the second (a "none" mark where
  // it has no end on that side).
  int first_end(int j) const { return column_end(j, first_colour_, cuts::kFirstSide); }
  int second_end(int j) const { return column_end(j, 1 - first_colour_, cuts::kSecondSide); }
  int column_end(int j, int colour, int side_rows) const {
    return variable_end(nonbasic_[j - 1], colour, side_rows);
  }
  int variable_end(int v, int colour, int side_rows) const {
    for (const int row : forest_.ends(v)) {
      if (row != 0 && colour_[row] == colour) return side_index_[row];
    }
    return side_rows - 1;
  }

  // Column j now holds nonbasic_[j-1].
  void set_column_ends(int j) {
    const int old_first = ends_.first(j - 1);
    const int old_second = ends_.second(j - 1);
    ends_.set(j - 1, first_end(j), second_end(j));
    end_words_.update(ends_, j - 1, old_first, old_second);
  }

  // x(B(i)) = xB(i), x(N(k)) at its bound.
  void write_solution(std::span<double> x) const {
    for (int i = 1; i <= m_; ++i) x[basic_[i - 1] - 1] = xb_[i - 1];
    for (int k = 1; k <= static_cast<int>(nonbasic_.size()); ++k) {
      x[nonbasic_[k - 1] - 1] = nonbasic_value(k);
    }
  }

 private:
  // Calls f(j, sign) for the nonzero entries of row i in ascending column order.
  template <typename F>
  void for_each_entry(int i, F&& f) {
    const Word* plus = nullptr;
    const Word* minus = nullptr;
    if (cut_rows_on_) {
      cuts::expand(cut_rows_[i - 1], ends_, pivot_plus_.data(), pivot_minus_.data(), row_words_);
      plus = pivot_plus_.data();
      minus = pivot_minus_.data();
    } else {
      find_row_words(i, row_words_);
      plus = t_.plus(i);
      minus = t_.minus(i);
    }
    for (const int w : row_words_) {
      for (Word bits = plus[w] | minus[w]; bits != 0; bits &= bits - 1) {
        const int bit = std::countr_zero(bits);
        const int j = w * kWordBits + bit + 1;
        f(j, (plus[w] >> bit) & 1 ? 1 : -1);
      }
    }
  }

  double nonbasic_value(int j) const {
    const int v = nonbasic_[j - 1];
    return at_upper(j) ? u_[v - 1] : l_[v - 1];
  }

  // The nonzero entries of column s, from the basis forest (rows in the
  // order of the walk, not ascending).
  void gather_column(int s) {
    forest_.path(nonbasic_[s - 1], path_);
    column_rows_.clear();
    column_signs_.clear();
    for (const BasisForest::PathEdge& e : path_) {
      column_rows_.push_back(row_of_[e.variable]);
      column_signs_.push_back(e.sign);
    }
#ifndef NDEBUG
    // The forest and the signs describe the same tableau.
    std::vector<std::pair<int, int>> entries;
    for (std::size_t k = 0; k < column_rows_.size(); ++k) {
      entries.push_back({column_rows_[k], column_signs_[k]});
    }
    std::sort(entries.begin(), entries.end());
    std::size_t k = 0;
    for (int i = 1; i <= m_; ++i) {
      const int a = t_.entry(i, s);
      if (a == 0) continue;
      assert(k < entries.size() && entries[k].first == i && entries[k].second == a);
      ++k;
    }
    assert(k == entries.size());
#endif
  }

  // Basic variable B(r) leaves, N(s) (whose column was gathered) enters.
  void exchange_in_forest(int r, int s) {
    const int entering = nonbasic_[s - 1];
    const int leaving = basic_[r - 1];
    bool first = true;
    for (const BasisForest::PathEdge& e : path_) {
      if (e.variable == leaving) first = e.first;
    }
    forest_.exchange(entering, leaving, first);
    row_of_[entering] = r;
    row_of_[leaving] = 0;
  }

  // The ratio test of the dense method over the nonzero rows of column s;
  // rows whose entry is zero never limit the step.
  // The rows come in any order: a scan in ascending order keeps the first
  // row of the smallest ratio (increasing entering variable, and only a
  // ratio below the bound range beats the bound flip) or the last one
  // (decreasing, where a ratio equal to the bound range takes the row), so
  // ties go to the lower or the higher row number. Every ratio is the same
  // value whatever the order.
  RatioTest ratio_test(int s) const {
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

  // words <- the words where row r has entries, ascending.
  void find_row_words(int r, std::vector<int>& words) const {
    words.clear();
    if (t_.summarised()) {
      const Word* index = t_.summary(r);
      for (int k = 0; k < t_.summary_words(); ++k) {
        for (Word bits = index[k]; bits != 0; bits &= bits - 1) {
          words.push_back(k * kWordBits + std::countr_zero(bits));
        }
      }
      return;
    }
    const Word* plus_r = t_.plus(r);
    const Word* minus_r = t_.minus(r);
    for (int w = 0; w < t_.words(); ++w) {
      if ((plus_r[w] | minus_r[w]) != 0) words.push_back(w);
    }
  }

  // The exchange step at (r, s) on the signs and the reduced costs; column s
  // must have been gathered, and ds is its reduced cost (the flag of column s
  // may already describe the leaving variable).
  template <typename Rule>
  void pivot(Rule& rule, int r, int s, double ds) {
    step_ = ExchangeStep{};
    step_.r = r;
    step_.s = s;
    step_.hs = 0;
    for (std::size_t k = 0; k < column_rows_.size(); ++k) {
      if (column_rows_[k] == r) step_.hs = column_signs_[k];
    }
    rule.start_exchange(s, step_.hs, ds, basic_[r - 1]);
    exchange_words(rule, row_words_);
    const int hs = step_.hs;
    if (keeps_bit_sets()) {
      for (std::size_t k = 0; k < column_rows_.size(); ++k) {
        const int i = column_rows_[k];
        if (i != r) t_.set(i, s, -column_signs_[k] * hs);  // -T(i, s) / h
      }
      if (hs < 0) t_.negate_row(r);
      t_.set(r, s, hs);  // 1 / h
    }
    if (cut_rows_on_) {
      if (hs < 0) cut_rows_[r - 1].lower_end_first = !cut_rows_[r - 1].lower_end_first;
      if (!rows_by_variable_) set_column_ends(s);  // the leaving variable's
    }
    rule.finish_exchange();
  }

  // The exchange step of step_: the reduced costs
  // d(j) <- d(j) - (T(r, j) / h) d(s) at the pivot row's entries (column s
  // apart), then row_i <- row_i - (T(i, s) / h) row_r for the other rows
  // with an entry in column s. `words` is scratch space.
  template <typename Rule>
  void exchange_words(Rule& rule, std::vector<int>& words) {
    const int r = step_.r;
    const Word* plus_r = nullptr;
    const Word* minus_r = nullptr;
    // The pivot row is sparse: only its nonzero words take part.
    if (cut_rows_on_) {
      end_words_.candidates(cut_rows_[r - 1], candidate_words_);
      cuts::expand_words(cut_rows_[r - 1], ends_, candidate_words_, pivot_plus_.data(),
                         pivot_minus_.data(), words);
      plus_r = pivot_plus_.data();
      minus_r = pivot_minus_.data();
    } else {
      plus_r = t_.plus(r);
      minus_r = t_.minus(r);
      find_row_words(r, words);
    }
    rule.move(words, plus_r, minus_r);
    if (cut_rows_on_) {
      for (std::size_t k = 0; k < column_rows_.size(); ++k) {
        if (column_rows_[k] != r) cut_rows_[column_rows_[k] - 1].subtract(cut_rows_[r - 1]);
      }
    }
    if (!keeps_bit_sets()) return;
#ifndef NDEBUG
    if (cut_rows_on_) {
      // The cut's row against the bit sets', which then take it on every
      // word (the whole row by column).
      check_pivot_row(words);
      plus_r = column_plus_.data();
      minus_r = column_minus_.data();
      words.resize(t_.words());
      for (int w = 0; w < t_.words(); ++w) words[w] = w;
    }
#endif
    subtract_pivot_row(plus_r, minus_r, words);
  }

  // row_i <- row_i - (T(i, s) / h) row_r on the bit sets, for the rows with
  // an entry in column s; plus_r and minus_r: the pivot row by column,
  // nonzero only in `words`.
  void subtract_pivot_row(const Word* plus_r, const Word* minus_r, const std::vector<int>& words) {
    const int r = step_.r;
    const int hs = step_.hs;
    const int count = t_.words();
    const bool dense = 4 * static_cast<int>(words.size()) > count;
    for (std::size_t k = 0; k < column_rows_.size(); ++k) {
      const int i = column_rows_[k];
      if (i == r) continue;
      const bool add = column_signs_[k] * hs < 0;  // T(i, s) / h = -1
      const Word* take_plus = add ? minus_r : plus_r;
      const Word* take_minus = add ? plus_r : minus_r;
      if (t_.summarised()) {
        subtract_row_on_words(t_.plus(i), t_.minus(i), take_plus, take_minus, words, t_.summary(i));
      } else if (dense) {
        subtract_row_everywhere(t_.plus(i), t_.minus(i), take_plus, take_minus, count);
      } else {
        subtract_row_on_words(t_.plus(i), t_.minus(i), take_plus, take_minus, words, nullptr);
      }
    }
  }

#ifndef NDEBUG
  // The pivot row spelt out from its cut on the candidate words (`words`:
  // those with entries) is the whole expansion's, and, by column, the bit
  // sets' row; leaves it by column in column_plus_ and column_minus_.
  void check_pivot_row(const std::vector<int>& words) {
    const int r = step_.r;
    const int s = step_.s;
    const int count = ends_.words();
    std::vector<Word> all_plus(count), all_minus(count);
    std::vector<int> all_words;
    cuts::expand(cut_rows_[r - 1], ends_, all_plus.data(), all_minus.data(), all_words);
    assert(all_words == words);
    for (const int w : words) {
      assert(pivot_plus_[w] == all_plus[w] && pivot_minus_[w] == all_minus[w]);
    }
    if (!rows_by_variable_) {
      column_plus_ = all_plus;
      column_minus_ = all_minus;
    } else {
      // Column s's entry is the entering variable's (now basic in row r).
      column_plus_.assign(t_.words(), 0);
      column_minus_.assign(t_.words(), 0);
      for (int j = 1; j <= static_cast<int>(nonbasic_.size()); ++j) {
        const int v = (j == s ? basic_[r - 1] : nonbasic_[j - 1]) - 1;
        const Word bit = Word{1} << ((j - 1) % kWordBits);
        if ((all_plus[v / kWordBits] >> (v % kWordBits)) & 1) {
          column_plus_[(j - 1) / kWordBits] |= bit;
        }
        if ((all_minus[v / kWordBits] >> (v % kWordBits)) & 1) {
          column_minus_[(j - 1) / kWordBits] |= bit;
        }
      }
    }
    for (int w = 0; w < t_.words(); ++w) {
      assert(column_plus_[w] == t_.plus(r)[w] && column_minus_[w] == t_.minus(r)[w]);
    }
  }
#endif

  // The bit sets are kept up to date until the rows turn into cuts (and
  // afterwards too in a build with checks, to compare).
  bool keeps_bit_sets() const {
#ifdef NDEBUG
    return !cut_rows_on_;
#else
    return true;
#endif
  }

  // F(j): column j sits at its upper bound.
  bool at_upper(int j) const {
    return (upper_bits_[(j - 1) / kWordBits] >> ((j - 1) % kWordBits)) & 1;
  }

  void set_at_upper(int j, bool upper) {
    const Word bit = Word{1} << ((j - 1) % kWordBits);
    Word& word = upper_bits_[(j - 1) / kWordBits];
    word = upper ? word | bit : word & ~bit;
  }

  // One iteration's move: a bound flip (row 0) or a basis change.
  template <typename Rule>
  void update(Rule& rule, int s, const RatioTest& step) {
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
    exchange_in_forest(r, s);
    std::swap(basic_[r - 1], nonbasic_[s - 1]);
    set_at_upper(s, step.leaves_at_upper);
    pivot(rule, r, s, ds);
  }

  // Pricing, ratio test and update until optimal or past the limit.
  template <typename Rule>
  PhaseOutcome iterate(Rule& rule) {
    const long long limit = static_cast<long long>(m_) * iterations_per_row_;
    int count = 0;
    for (;;) {
      const Pricing price = rule.choose(tol_);
      if (price.optimal) return {count, false};
      ++count;
      gather_column(price.column);
      update(rule, price.column, ratio_test(price.column));
      if (count > limit) return {count, true};
    }
  }

  // Exchanges every basic artificial variable against the first structural
  // column with a nonzero entry in its row, or removes the row when there is
  // none; then drops the artificial columns.
  void drvout() {
    DriveOutPricing none;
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
        exchange_in_forest(i, column);
        std::swap(basic_[i - 1], nonbasic_[column - 1]);
        pivot(none, i, column, 0.0);
        ++i;
        continue;
      }
      --m_;
      forest_.remove_root_edge(basic_[i - 1]);
      row_of_[basic_[i - 1]] = 0;
      basic_.erase(basic_.begin() + (i - 1));
      for (int k = i; k <= m_; ++k) row_of_[basic_[k - 1]] = k;
      xb_.erase(xb_.begin() + (i - 1));
      if (keeps_bit_sets()) t_.remove_row(i);
      if (cut_rows_on_) cut_rows_.erase(cut_rows_.begin() + (i - 1));
    }
    // The lists are compacted now, the bit sets only when phase 2 needs
    // them (until then a row's column j is compacted_[j-1], 0 if dropped).
    const int cols = static_cast<int>(nonbasic_.size());
    compacted_.assign(cols, 0);
    const std::vector<Word> old_upper_bits = upper_bits_;
    upper_bits_.assign(upper_bits_.size(), 0);
    int kept = 0;
    for (int j = 1; j <= cols; ++j) {
      if (nonbasic_[j - 1] > ntot_) continue;
      nonbasic_[kept] = nonbasic_[j - 1];
      compacted_[j - 1] = ++kept;
      set_at_upper(kept, (old_upper_bits[(j - 1) / kWordBits] >> ((j - 1) % kWordBits)) & 1);
    }
    nonbasic_.resize(kept);
    upper_bits_.resize((kept + kWordBits - 1) / kWordBits);
  }

  int ntot_;                 // structural variables (no slacks: every row is an equation)
  int m_;                    // rows still in the problem
  std::span<double> l_, u_;  // bounds by variable index, artificial ones included
  double tol_;
  int iterations_per_row_;

  SignTableau t_;                 // T(i, j), rows = m_, cols = nonbasic count
  std::vector<int> basic_;        // basic_[i-1] = B(i)
  std::vector<int> nonbasic_;     // nonbasic_[j-1] = N(j)
  std::vector<Word> upper_bits_;  // bit j-1: F(j), column j sits at its upper bound
  std::vector<double> xb_;        // xb_[i-1] = xB(i)
  double z_ = 0.0;
  bool feasible_ = false;
  Phase1Pricing phase1_pricing_;
  Phase2Pricing phase2_pricing_;
  BasisForest forest_;
  std::vector<int> colour_;      // colour_[i]: side of row i (0 or 1)
  std::vector<int> side_index_;  // side_index_[i]: number of row i within its side, from 0
  int first_colour_ = 0;         // the side with fewer rows
  bool cut_rows_on_ = false;
  bool rows_by_variable_ = false;  // phase 2 with cuts: ends_ and the pivot rows by variable
#ifndef NDEBUG
  std::vector<Word> column_plus_, column_minus_;  // the pivot row by column, to check
#endif
  std::vector<cuts::CutRow> cut_rows_;          // cut_rows_[i-1]: tableau row i
  cuts::ColumnEnds ends_;                       // the rows each tableau column ends in
  cuts::EndWords end_words_;                    // the words where each row has column ends
  std::vector<int> candidate_words_;            // the words a pivot row may have entries in
  std::vector<Word> pivot_plus_, pivot_minus_;  // the pivot row, expanded
  std::vector<int> compacted_;  // after the drive-out: new number of column j, 0 if dropped
  std::vector<int> row_of_;     // row_of_[v]: tableau row of basic variable v, 0 when nonbasic
  std::vector<BasisForest::PathEdge> path_;  // path of the gathered column

  std::vector<int> column_rows_;   // rows with a nonzero in the gathered column
  std::vector<int> column_signs_;  // their entries, +-1
  std::vector<int> row_words_;     // words where the pivot row has entries
  // The exchange step being carried out.
  struct ExchangeStep {
    int r = 0, s = 0, hs = 0;  // pivot row and column, pivot element
  };
  ExchangeStep step_;
};

}  // namespace lp
