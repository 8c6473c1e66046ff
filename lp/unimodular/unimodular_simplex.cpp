#include "lp/unimodular/unimodular_simplex.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <compare>
#include <utility>
#include <vector>

namespace lp {

void UnimodularSimplex::load_matrix(const SparseMatrix& a) {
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

UnimodularSimplex::PhaseOutcome UnimodularSimplex::phase1(std::span<const double> b) {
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
  // With cuts the pivot rows are spelt out by variable from here on: the
  // columns change places at every exchange step, the variables never.
  rows_by_variable_ = cut_rows_on_;
  const int slots = rows_by_variable_ ? plan_variable_slots() : cols;
  slot_count_ = slots;
  phase2_pricing_.start(cols, slots, rows_by_variable_, nonbasic_.data(), upper_bits_.data(),
                        rows_by_variable_ ? slot_of_.data() : nullptr);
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

bool UnimodularSimplex::cut_sides_fit() {
  const int rows = static_cast<int>(colour_.size()) - 1;
  int count[2] = {0, 0};
  side_index_.assign(rows + 1, 0);
  for (int i = 1; i <= rows; ++i) side_index_[i] = count[colour_[i]]++;
  first_colour_ = count[0] <= count[1] ? 0 : 1;
  return count[first_colour_] <= cuts::kFirstSide - 1 &&
         count[1 - first_colour_] <= cuts::kSecondSide - 1;
}

void UnimodularSimplex::build_cut_rows() {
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
    ends_.resize(slot_count_);
    for (int v = 1; v <= ntot_; ++v) {
      ends_.assign(slot_of_[v] - 1, variable_end(v, first_colour_, cuts::kFirstSide),
                   variable_end(v, 1 - first_colour_, cuts::kSecondSide));
    }
  } else {
    const int cols = static_cast<int>(nonbasic_.size());
    ends_.resize(cols);
    for (int j = 1; j <= cols; ++j) ends_.assign(j - 1, first_end(j), second_end(j));
  }
  ends_.refresh_runs();
  // Moving the gains from the cut pays where the moves otherwise go one or
  // four gains at a time; eight at a time take the spelt-out row faster.
  runs_by_word_ = rows_by_variable_ && ends_.one_run_per_word() &&
                  blocks::lanes_moved_at_once() < 8 && phase2_pricing_.use_runs(ends_);
  end_words_.reset(ends_);
  pivot_plus_.assign(ends_.words(), 0);
  pivot_minus_.assign(ends_.words(), 0);
}

int UnimodularSimplex::column_end(int j, int colour, int side_rows) const {
  return variable_end(nonbasic_[j - 1], colour, side_rows);
}

int UnimodularSimplex::variable_end(int v, int colour, int side_rows) const {
  for (const int row : forest_.ends(v)) {
    if (row != 0 && colour_[row] == colour) return side_index_[row];
  }
  return side_rows - 1;
}

void UnimodularSimplex::set_column_ends(int j) {
  const int old_first = ends_.first(j - 1);
  const int old_second = ends_.second(j - 1);
  ends_.set(j - 1, first_end(j), second_end(j));
  end_words_.update(ends_, j - 1, old_first, old_second);
}

void UnimodularSimplex::write_solution(std::span<double> x) const {
  for (int i = 1; i <= m_; ++i) x[basic_[i - 1] - 1] = xb_[i - 1];
  for (int k = 1; k <= static_cast<int>(nonbasic_.size()); ++k) {
    x[nonbasic_[k - 1] - 1] = nonbasic_value(k);
  }
}

template <typename F>
void UnimodularSimplex::for_each_entry(int i, F&& f) {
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

void UnimodularSimplex::exchange_in_forest(int r, int s) {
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

void UnimodularSimplex::find_row_words(int r, std::vector<int>& words) const {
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

template <typename Rule>
void UnimodularSimplex::pivot(Rule& rule, int r, int s, double ds) {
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

template <typename Rule>
void UnimodularSimplex::exchange_words(Rule& rule, std::vector<int>& words) {
  const int r = step_.r;
  const Word* plus_r = nullptr;
  const Word* minus_r = nullptr;
  // With one run per word, the gains move from the cut itself; the row is
  // spelt out only for the checks of a build that keeps the bit sets.
  bool moved = false;
  if constexpr (std::is_same_v<Rule, Phase2Pricing>) {
    if (runs_by_word_) {
      rule.move_runs(cut_rows_[r - 1]);
      moved = true;
    }
  }
  if (!moved || keeps_bit_sets()) spell_out_pivot_row(words, plus_r, minus_r);
  if (!moved) rule.move(words, plus_r, minus_r);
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

void UnimodularSimplex::spell_out_pivot_row(std::vector<int>& words, const Word*& plus_r,
                                            const Word*& minus_r) {
  const int r = step_.r;
  // The pivot row is sparse: only its nonzero words take part.
  if (cut_rows_on_) {
    const cuts::CutRow& cut = cut_rows_[r - 1];
    if (end_words_.cheaper_to_look_everywhere(cut, ends_.words())) {
      cuts::expand(cut, ends_, pivot_plus_.data(), pivot_minus_.data(), words);
    } else {
      end_words_.candidates(cut, candidate_words_);
      cuts::expand_words(cut, ends_, candidate_words_, pivot_plus_.data(), pivot_minus_.data(),
                         words);
    }
    plus_r = pivot_plus_.data();
    minus_r = pivot_minus_.data();
  } else {
    plus_r = t_.plus(r);
    minus_r = t_.minus(r);
    find_row_words(r, words);
  }
}

int UnimodularSimplex::plan_variable_slots() {
  // Each run of variables that share an end (their other ends consecutive)
  // starts on a word of its own, when that leaves few slots empty: a word
  // then holds one run, and an exchange step moves its gains from the cut
  // without spelling the row out.
  slot_of_.assign(static_cast<std::size_t>(ntot_) + 1, 0);
  int next = 0;  // the next slot, from 0
  int last_first = -1, last_second = -1;
  int shape = 0;  // of the current run: 1 the first-side end shared, 2 the second-side end
  for (int v = 1; v <= ntot_; ++v) {
    const int f = variable_end(v, first_colour_, cuts::kFirstSide);
    const int s = variable_end(v, 1 - first_colour_, cuts::kSecondSide);
    int continues = 0;
    if (v > 1 && f != cuts::kFirstSide - 1 && s != cuts::kSecondSide - 1) {
      if (shape != 2 && f == last_first && s == last_second + 1) continues = 1;
      if (shape != 1 && s == last_second && f == last_first + 1) continues = 2;
    }
    if (continues == 0 && v > 1) next = (next + kWordBits - 1) / kWordBits * kWordBits;
    shape = continues;
    slot_of_[v] = ++next;
    last_first = f;
    last_second = s;
  }
  if (next > ntot_ + ntot_ / 2) {
    for (int v = 1; v <= ntot_; ++v) slot_of_[v] = v;  // too many empty slots: in order
    return ntot_;
  }
  group_slot_words(next);
  return next;
}

void UnimodularSimplex::group_slot_words(int slots) {
  const int words = (slots + kWordBits - 1) / kWordBits;
  std::vector<int> first_variable(words, 0), lanes(words, 0);
  for (int v = ntot_; v >= 1; --v) {
    const int w = (slot_of_[v] - 1) / kWordBits;
    first_variable[w] = v;
    ++lanes[w];
  }
  // A word's runs span the other ends from its first lane's on, over its
  // lanes; the shared end is the one its first two lanes have in common.
  struct Key {
    int shape, other, lanes;
    auto operator<=>(const Key&) const = default;
  };
  std::vector<Key> keys(words);
  for (int w = 0; w < words; ++w) {
    const int v = first_variable[w];
    const int f = variable_end(v, first_colour_, cuts::kFirstSide);
    const int s = variable_end(v, 1 - first_colour_, cuts::kSecondSide);
    int shape = 0;
    if (lanes[w] > 1) shape = variable_end(v + 1, first_colour_, cuts::kFirstSide) == f ? 1 : 2;
    const int other = shape == 1 ? s : shape == 2 ? f : f * cuts::kSecondSide + s;
    keys[w] = {shape, other, lanes[w]};
  }
  std::vector<int> order(words);
  for (int w = 0; w < words; ++w) order[w] = w;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
  std::vector<int> place(words);
  for (int k = 0; k < words; ++k) place[order[k]] = k;
  for (int v = 1; v <= ntot_; ++v) {
    const int lane = (slot_of_[v] - 1) % kWordBits;
    slot_of_[v] = place[(slot_of_[v] - 1) / kWordBits] * kWordBits + lane + 1;
  }
}

void UnimodularSimplex::subtract_pivot_row(const Word* plus_r, const Word* minus_r,
                                           const std::vector<int>& words) {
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
void UnimodularSimplex::check_pivot_row(const std::vector<int>& words) {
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
      const int v = slot_of_[j == s ? basic_[r - 1] : nonbasic_[j - 1]] - 1;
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

bool UnimodularSimplex::keeps_bit_sets() const {
#ifdef NDEBUG
  return !cut_rows_on_;
#else
  return true;
#endif
}

bool UnimodularSimplex::at_upper(int j) const {
  return (upper_bits_[(j - 1) / kWordBits] >> ((j - 1) % kWordBits)) & 1;
}

void UnimodularSimplex::set_at_upper(int j, bool upper) {
  const Word bit = Word{1} << ((j - 1) % kWordBits);
  Word& word = upper_bits_[(j - 1) / kWordBits];
  word = upper ? word | bit : word & ~bit;
}

template <typename Rule>
void UnimodularSimplex::update(Rule& rule, int s, const RatioTest& step) {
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

template <typename Rule>
UnimodularSimplex::PhaseOutcome UnimodularSimplex::iterate(Rule& rule) {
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

void UnimodularSimplex::drvout() {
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

}  // namespace lp
