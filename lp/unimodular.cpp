#include "lp/unimodular.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "lp/pricing.h"

namespace lp {
namespace {

using Word = std::uint64_t;
constexpr int kWordBits = 64;

// Largest magnitude of a right-hand side or bound for which every sum the
// method forms stays an exact integer in double precision.
constexpr double kExactLimit = 2147483648.0;  // 2^31

// ---------------------------------------------------------------------------
// Zeroed storage for the bit sets, on huge pages where the system offers them
// for the asking: an exchange step touches rows all over the tableau, and
// with small pages nearly every such access would also miss the address
// translation cache.
class WordPool {
 public:
  void reset(std::size_t words) {
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    std::size_t bytes = std::max<std::size_t>(words, 1) * sizeof(Word);
    const bool huge = bytes >= kHugePage / 2;
    const std::size_t alignment = huge ? kHugePage : alignof(std::max_align_t);
    bytes = (bytes + alignment - 1) / alignment * alignment;
    void* memory = std::aligned_alloc(alignment, bytes);
    if (memory == nullptr) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
    if (huge) madvise(memory, bytes, MADV_HUGEPAGE);
#endif
    std::memset(memory, 0, bytes);
    words_.reset(static_cast<Word*>(memory));
  }
  Word* data() { return words_.get(); }
  const Word* data() const { return words_.get(); }

 private:
  struct Release {
    void operator()(Word* p) const { std::free(p); }
  };
  std::unique_ptr<Word, Release> words_;
};

// ---------------------------------------------------------------------------
// A tableau whose entries are -1, 0 or +1, held row by row as two bit sets:
// the columns where the row holds +1 and those where it holds -1. Rows are
// addressed 1-based; each row owns two slots of a common pool, so negating a
// row swaps two slot numbers and removing a row moves no bits.
class SignTableau {
 public:
  void reset(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    words_ = (cols + kWordBits - 1) / kWordBits;
    pool_.reset(static_cast<std::size_t>(2 * rows) * words_);
    summary_words_ = (words_ + kWordBits - 1) / kWordBits;
    summary_.assign(static_cast<std::size_t>(rows) * summary_words_, 0);
    summary_on_ = true;
    plus_slot_.resize(rows);
    minus_slot_.resize(rows);
    for (int i = 0; i < rows; ++i) {
      plus_slot_[i] = 2 * i;
      minus_slot_[i] = 2 * i + 1;
    }
  }

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  int words() const { return words_; }
  Word* plus(int i) { return slot(plus_slot_[i - 1]); }
  Word* minus(int i) { return slot(minus_slot_[i - 1]); }
  const Word* plus(int i) const { return slot(plus_slot_[i - 1]); }
  const Word* minus(int i) const { return slot(minus_slot_[i - 1]); }

  // Entry (i, j), 1-based.
  int entry(int i, int j) const {
    const int w = (j - 1) / kWordBits;
    const Word bit = Word{1} << ((j - 1) % kWordBits);
    if (plus(i)[w] & bit) return 1;
    if (minus(i)[w] & bit) return -1;
    return 0;
  }

  void set(int i, int j, int value) {
    const int w = (j - 1) / kWordBits;
    const Word bit = Word{1} << ((j - 1) % kWordBits);
    plus(i)[w] &= ~bit;
    minus(i)[w] &= ~bit;
    if (value > 0) plus(i)[w] |= bit;
    if (value < 0) minus(i)[w] |= bit;
    refresh_summary(i, w);
  }

  // While the tableau is sparse (until the columns are compacted) a small
  // index says which words of each row hold entries: fetching a column and
  // scanning a row then skip the empty words without touching them.
  bool summarised() const { return summary_on_; }
  const Word* summary(int i) const {
    return summary_.data() + static_cast<std::size_t>(plus_slot_[i - 1] / 2) * summary_words_;
  }
  int summary_words() const { return summary_words_; }

  // Word w of row i may have changed.
  void refresh_summary(int i, int w) {
    if (!summary_on_) return;
    Word& index =
        summary_[static_cast<std::size_t>(plus_slot_[i - 1] / 2) * summary_words_ + w / kWordBits];
    const Word bit = Word{1} << (w % kWordBits);
    if ((plus(i)[w] | minus(i)[w]) != 0) {
      index |= bit;
    } else {
      index &= ~bit;
    }
  }

  // Row i becomes -row i.
  void negate_row(int i) { std::swap(plus_slot_[i - 1], minus_slot_[i - 1]); }

  // Removes row i; the rows below move up by one.
  void remove_row(int i) {
    plus_slot_.erase(plus_slot_.begin() + (i - 1));
    minus_slot_.erase(minus_slot_.begin() + (i - 1));
    --rows_;
  }

  // Keeps the columns j with keep[j-1] in their order and drops the others.
  void compact_columns(const std::vector<char>& keep) {
    std::vector<int> new_index(cols_, 0);
    int kept = 0;
    for (int j = 0; j < cols_; ++j) {
      if (keep[j]) new_index[j] = kept++;
    }
    const int new_words = (kept + kWordBits - 1) / kWordBits;
    WordPool pool;
    pool.reset(static_cast<std::size_t>(2 * rows_) * new_words);
    for (int i = 1; i <= rows_; ++i) {
      for (int sign = 0; sign < 2; ++sign) {
        const Word* from = sign == 0 ? plus(i) : minus(i);
        Word* to = pool.data() + static_cast<std::size_t>(2 * (i - 1) + sign) * new_words;
        for (int w = 0; w < words_; ++w) {
          for (Word bits = from[w]; bits != 0; bits &= bits - 1) {
            const int j = w * kWordBits + std::countr_zero(bits);
            if (!keep[j]) continue;
            const int nj = new_index[j];
            to[nj / kWordBits] |= Word{1} << (nj % kWordBits);
          }
        }
      }
      plus_slot_[i - 1] = 2 * (i - 1);
      minus_slot_[i - 1] = 2 * (i - 1) + 1;
    }
    pool_ = std::move(pool);
    cols_ = kept;
    words_ = new_words;
    // The rows are dense from here on: the index would cost more than it saves.
    summary_on_ = false;
    summary_.clear();
  }

 private:
  Word* slot(int k) { return pool_.data() + static_cast<std::size_t>(k) * words_; }
  const Word* slot(int k) const { return pool_.data() + static_cast<std::size_t>(k) * words_; }

  int rows_ = 0;
  int cols_ = 0;
  int words_ = 0;
  WordPool pool_;
  std::vector<int> plus_slot_;   // plus_slot_[i-1]: pool slot of row i's +1 entries
  std::vector<int> minus_slot_;  // minus_slot_[i-1]: pool slot of row i's -1 entries
  // Bit w of row i's index: word w of the row has an entry. A row's index is
  // found through plus_slot_ / 2, which negation and removal leave alone.
  std::vector<Word> summary_;
  int summary_words_ = 0;
  bool summary_on_ = false;
};

// row_i <- row_i - row_r for rows whose difference stays within -1..1
// (guaranteed by total unimodularity). Pass row r's sets swapped to add
// instead. Where row r has no entries row i stays as it is, so a sparse pivot
// row is applied on its nonzero words only; a dense one on every word, which
// vectorises. The same bit formula serves one word or a vector of words; every
// argument is a reference, so that a vector never crosses a call by value
// between code built for different instruction sets.
template <typename Bits>
[[gnu::always_inline]] inline void subtract_bits(Bits& plus_i, Bits& minus_i, const Bits& plus_r,
                                                 const Bits& minus_r) {
  const Bits pi = plus_i;
  const Bits ni = minus_i;
  plus_i = (pi & ~plus_r) | (minus_r & ~ni);
  minus_i = (ni & ~minus_r) | (plus_r & ~pi);
}

void subtract_row_on_words(Word* __restrict plus_i, Word* __restrict minus_i,
                           const Word* __restrict plus_r, const Word* __restrict minus_r,
                           std::span<const int> words) {
  for (const int w : words) subtract_bits(plus_i[w], minus_i[w], plus_r[w], minus_r[w]);
}

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void subtract_row_everywhere(Word* __restrict plus_i, Word* __restrict minus_i,
                             const Word* __restrict plus_r, const Word* __restrict minus_r,
                             int words) {
  // Four words at a time: one 256-bit operation where the machine has them.
  using Lanes = Word __attribute__((vector_size(32)));
  constexpr int kLanes = 4;
  int w = 0;
  for (; w + kLanes <= words; w += kLanes) {
    Lanes pi, ni, pr, nr;
    std::memcpy(&pi, plus_i + w, sizeof pi);
    std::memcpy(&ni, minus_i + w, sizeof ni);
    std::memcpy(&pr, plus_r + w, sizeof pr);
    std::memcpy(&nr, minus_r + w, sizeof nr);
    subtract_bits(pi, ni, pr, nr);
    std::memcpy(plus_i + w, &pi, sizeof pi);
    std::memcpy(minus_i + w, &ni, sizeof ni);
  }
  for (; w < words; ++w) subtract_bits(plus_i[w], minus_i[w], plus_r[w], minus_r[w]);
}

void subtract_row(Word* plus_i, Word* minus_i, const Word* plus_r, const Word* minus_r,
                  std::span<const int> nonzero_words, int words) {
  if (4 * static_cast<int>(nonzero_words.size()) > words) {
    subtract_row_everywhere(plus_i, minus_i, plus_r, minus_r, words);
  } else {
    subtract_row_on_words(plus_i, minus_i, plus_r, minus_r, nonzero_words);
  }
}

// ---------------------------------------------------------------------------
// The pricing choice of the dense method, kept up to date instead of
// rescanned. The sequential scan (a column at its upper bound must beat the
// best magnitude so far strictly, one at its lower bound wins on equality)
// amounts to a strict total order on the columns that can improve: larger
// |d| first; at equal |d| a column at its lower bound before one at its
// upper bound; among lower-bound columns the later, among upper-bound
// columns the earlier. Each column's place in that order is one integer key
// (the bits of |d|, which order like the values, then the tie-break), 0 for a
// column that cannot improve.
//
// Columns are grouped in blocks of 64 and blocks in groups of 32. A clean
// block knows its best column and key exactly; when its winner gets worse the
// block turns dirty and keeps its old key as an upper bound, raised by any
// later increase. A choice takes the block with the highest key; if it is
// dirty it is rescanned and the search repeats. Blocks whose bound lies below
// the winner are never rescanned, which is what makes this cheap: most
// updates touch columns far from the top.
class PricingTracker {
 public:
  void reset(const double* d, const std::uint8_t* at_upper, int cols) {
    d_ = d;
    at_upper_ = at_upper;
    cols_ = cols;
    const int blocks = (cols + kBlock - 1) / kBlock;
    block_best_.assign(blocks, 0);
    block_key_.assign(blocks, 0);
    dirty_.assign(blocks, 0);
    for (int b = 0; b < blocks; ++b) rescan(b);
    const int groups = (blocks + kGroup - 1) / kGroup;
    group_best_.assign(groups, 0);
    group_key_.assign(groups, 0);
    for (int g = 0; g < groups; ++g) rescan_group(g);
  }

  // The d or the flag of column j may have changed.
  void changed(int j) {
    move_block((j - 1) / kBlock, std::uint64_t{1} << ((j - 1) % kBlock),
               [this](int k) { return d_[k - 1]; });
  }

  // Moves the columns of block b marked in `bits` (bit k: column 64 b + k + 1):
  // move(j) updates d(j) and returns its new value. The block's state is then
  // visited once for all of them.
  template <typename Move>
  void move_block(int b, std::uint64_t bits, Move&& move) {
    const int base = b * kBlock + 1;
    const int winner = block_best_[b];
    const Key old_key = block_key_[b];
    Key best_key = 0;
    int best = 0;
    bool winner_got_worse = false;
    for (std::uint64_t rest = bits; rest != 0; rest &= rest - 1) {
      const int j = base + std::countr_zero(rest);
      const Key key = key_of(j, move(j));
      if (key > best_key) {
        best_key = key;
        best = j;
      }
      winner_got_worse |= j == winner && key < old_key;
    }
    if (best_key > old_key) {
      // Every other column of the block is at most the old key: exact winner.
      if (!dirty_[b]) block_best_[b] = best;
      raise_block(b, best_key);
    } else if (winner_got_worse && !dirty_[b]) {
      dirty_[b] = 1;  // the old key stays as an upper bound
    }
  }

  // chkopt's answer for the current d and flags.
  Pricing choose(double tol) {
    int best = 0;
    for (;;) {
      int best_group = -1;
      Key best_key = 0;
      for (std::size_t g = 0; g < group_key_.size(); ++g) {
        if (group_key_[g] > best_key) {
          best_key = group_key_[g];
          best_group = static_cast<int>(g);
        }
      }
      if (best_group < 0) break;  // no column can improve
      const int b = group_best_[best_group];
      if (!dirty_[b]) {
        best = block_best_[b];
        break;
      }
      rescan(b);
      rescan_group(best_group);
    }
    const double magnitude = best == 0 ? 0.0 : std::fabs(d_[best - 1]);
    return {magnitude < tol, best};
  }

 private:
  using Key = unsigned __int128;
  static constexpr int kBlock = 64;  // columns per block: one word of a tableau row
  static_assert(kBlock == kWordBits);
  static constexpr int kGroup = 32;  // blocks per group

  Key key_of(int j) const { return key_of(j, d_[j - 1]); }

  Key key_of(int j, double dj) const {
    const bool lower = at_upper_[j - 1] == 0;
    const bool improving = lower ? dj <= 0.0 : dj > 0.0;  // NaN never
    const std::uint64_t magnitude = std::bit_cast<std::uint64_t>(std::fabs(dj));
    const std::uint32_t tie = lower ? 0x80000000u | static_cast<std::uint32_t>(j)
                                    : 0x7fffffffu - static_cast<std::uint32_t>(j);
    const Key key = (static_cast<Key>(magnitude) << 32) | tie;
    return improving ? key : 0;
  }

  // Block b's key went up to `key`.
  void raise_block(int b, Key key) {
    block_key_[b] = key;
    const int g = b / kGroup;
    if (key > group_key_[g]) {
      group_key_[g] = key;
      group_best_[g] = b;
    }
  }

  void rescan(int b) {
    const int first = b * kBlock + 1;
    const int last = std::min(cols_, first + kBlock - 1);
    Key best_key = 0;
    int best = 0;
    for (int j = first; j <= last; ++j) {
      const Key key = key_of(j);
      if (key > best_key) {
        best_key = key;
        best = j;
      }
    }
    block_best_[b] = best;
    block_key_[b] = best_key;
    dirty_[b] = 0;
  }

  void rescan_group(int g) {
    const int first = g * kGroup;
    const int last = std::min(static_cast<int>(block_key_.size()), first + kGroup);
    Key best_key = 0;
    int best = first;
    for (int b = first; b < last; ++b) {
      if (block_key_[b] > best_key) {
        best_key = block_key_[b];
        best = b;
      }
    }
    group_best_[g] = best;
    group_key_[g] = best_key;
  }

  const double* d_ = nullptr;
  const std::uint8_t* at_upper_ = nullptr;
  int cols_ = 0;
  std::vector<int> block_best_;  // winner of each clean block (1-based column), 0: none improves
  std::vector<Key> block_key_;   // its key; for a dirty block an upper bound of its best key
  std::vector<char> dirty_;      // the block's winner got worse since its last scan
  std::vector<int> group_best_;  // block with the highest key of each group
  std::vector<Key> group_key_;   // that key
};

// ---------------------------------------------------------------------------
// The state of both phases, as in the dense method but with the tableau held
// in signs. Lists are 0-based in storage and 1-based in meaning.
class UnimodularSimplex {
 public:
  UnimodularSimplex(int n, int m, std::span<double> l, std::span<double> u, double tol,
                    int iterations_per_row)
      : ntot_(n), m_(m), l_(l), u_(u), tol_(tol), iterations_per_row_(iterations_per_row) {}

  // The tableau starts as the constraint matrix itself.
  void load_matrix(const SparseMatrix& a) {
    t_.reset(m_, ntot_);
    for (int j = 1; j <= ntot_; ++j) {
      for (int k = a.col_start[j - 1]; k < a.col_start[j]; ++k) {
        if (a.value[k] != 0.0) t_.set(a.row_index[k], j, 1);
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
    at_upper_.resize(cols);
    d_.assign(cols, 0.0);
    for (int j = 1; j <= cols; ++j) {
      nonbasic_[j - 1] = j;
      at_upper_[j - 1] = std::fabs(u_[j - 1]) < std::fabs(l_[j - 1]) ? 1 : 0;
    }
    z_ = 0.0;
    basic_.resize(m_);
    xb_.assign(b.begin(), b.begin() + m_);
    for (int i = 1; i <= m_; ++i) {
      basic_[i - 1] = ntot_ + i;
      // Every product T(i, j) xN(j) is an integer: the residual is exact in
      // any order.
      double r = xb_[i - 1];
      for_each_entry(i, [&](int j, int sign) { r = r - sign * nonbasic_value(j); });
      xb_[i - 1] = r;
      const int artificial = ntot_ + i;
      if (r >= 0) {
        l_[artificial - 1] = 0.0;
        u_[artificial - 1] = 10.0 * std::max(1.0e7, r);
        for_each_entry(i, [&](int j, int sign) { d_[j - 1] = d_[j - 1] - sign; });
      } else {
        l_[artificial - 1] = 10.0 * std::min(-1.0e5, r);
        u_[artificial - 1] = 0.0;
        for_each_entry(i, [&](int j, int sign) { d_[j - 1] = d_[j - 1] + sign; });
      }
      z_ = z_ + std::fabs(r);
    }
    const PhaseOutcome outcome = iterate();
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
      for_each_entry(i, [&](int j, int sign) { sum[j - 1] = sum[j - 1] + sign * cb; });
    }
    d_.resize(cols);
    for (int j = 1; j <= cols; ++j) d_[j - 1] = c[nonbasic_[j - 1] - 1] - sum[j - 1];
    z_ = 0.0;
    for (int i = 1; i <= m_; ++i) z_ = z_ + xb_[i - 1] * c[basic_[i - 1] - 1];
    for (int j = 1; j <= cols; ++j) z_ = z_ + c[nonbasic_[j - 1] - 1] * nonbasic_value(j);
    const PhaseOutcome outcome = iterate();
    std::copy(d_.begin(), d_.end(), c.begin());
    return outcome;
  }

  double objective() const { return z_; }

  // x(B(i)) = xB(i), x(N(k)) at its bound.
  void write_solution(std::span<double> x) const {
    for (int i = 1; i <= m_; ++i) x[basic_[i - 1] - 1] = xb_[i - 1];
    for (int k = 1; k <= t_.cols(); ++k) x[nonbasic_[k - 1] - 1] = nonbasic_value(k);
  }

 private:
  // Calls f(j, sign) for the nonzero entries of row i in ascending column order.
  template <typename F>
  void for_each_entry(int i, F&& f) const {
    const Word* plus = t_.plus(i);
    const Word* minus = t_.minus(i);
    for (int w = 0; w < t_.words(); ++w) {
      for (Word bits = plus[w] | minus[w]; bits != 0; bits &= bits - 1) {
        const int bit = std::countr_zero(bits);
        const int j = w * kWordBits + bit + 1;
        f(j, (plus[w] >> bit) & 1 ? 1 : -1);
      }
    }
  }

  double nonbasic_value(int j) const {
    const int v = nonbasic_[j - 1];
    return at_upper_[j - 1] != 0 ? u_[v - 1] : l_[v - 1];
  }

  // The nonzero entries of column s, rows ascending.
  void gather_column(int s) {
    column_rows_.clear();
    column_signs_.clear();
    const int w = (s - 1) / kWordBits;
    const Word index_bit = Word{1} << (w % kWordBits);
    for (int i = 1; i <= m_; ++i) {
      if (t_.summarised() && (t_.summary(i)[w / kWordBits] & index_bit) == 0) continue;
      const int a = t_.entry(i, s);
      if (a != 0) {
        column_rows_.push_back(i);
        column_signs_.push_back(a);
      }
    }
  }

  // The ratio test of the dense method over the nonzero rows of column s;
  // rows whose entry is zero never limit the step.
  RatioTest ratio_test(int s) const {
    const int v = nonbasic_[s - 1];
    RatioTest result{0, u_[v - 1] - l_[v - 1], false};
    const std::size_t count = column_rows_.size();
    if (at_upper_[s - 1] == 0) {
      for (std::size_t k = 0; k < count; ++k) {
        const int i = column_rows_[k];
        const double a = column_signs_[k];
        const int w = basic_[i - 1];
        if (a > tol_) {
          const double ratio = (xb_[i - 1] - l_[w - 1]) / a;
          if (ratio < result.theta) result = {i, ratio, false};
        } else {
          const double ratio = (xb_[i - 1] - u_[w - 1]) / a;
          if (ratio < result.theta) result = {i, ratio, true};
        }
      }
    } else {
      for (std::size_t k = 0; k < count; ++k) {
        const int i = column_rows_[k];
        const double a = column_signs_[k];
        const int w = basic_[i - 1];
        if (a < -tol_) {
          const double ratio = (l_[w - 1] - xb_[i - 1]) / a;
          if (ratio <= result.theta) result = {i, ratio, false};
        } else {
          const double ratio = (u_[w - 1] - xb_[i - 1]) / a;
          if (ratio <= result.theta) result = {i, ratio, true};
        }
      }
    }
    return result;
  }

  // row_words_ <- the words where row r has entries, in ascending order.
  void find_row_words(int r) {
    row_words_.clear();
    if (t_.summarised()) {
      const Word* index = t_.summary(r);
      for (int k = 0; k < t_.summary_words(); ++k) {
        for (Word bits = index[k]; bits != 0; bits &= bits - 1) {
          row_words_.push_back(k * kWordBits + std::countr_zero(bits));
        }
      }
      return;
    }
    const Word* plus_r = t_.plus(r);
    const Word* minus_r = t_.minus(r);
    for (int w = 0; w < t_.words(); ++w) {
      if ((plus_r[w] | minus_r[w]) != 0) row_words_.push_back(w);
    }
  }

  // The exchange step at (r, s) on the signs and the reduced costs; column s
  // must have been gathered.
  void pivot(int r, int s) {
    const int hs = t_.entry(r, s);
    const double h = hs;
    double* const d = d_.data();
    const double ds = d[s - 1];
    const Word* plus_r = t_.plus(r);
    const Word* minus_r = t_.minus(r);
    // q = T(r, j) / h takes only these two values (h is +-1, so both
    // divisions are exact and done once here instead of per column).
    const double q_plus = 1.0 / h;
    const double q_minus = -1.0 / h;
    // The pivot row is sparse: only its nonzero words take part.
    find_row_words(r);
    // A word of the row covers exactly one pricing block of 64 columns.
    for (const int w : row_words_) {
      Word moved = plus_r[w] | minus_r[w];
      if ((s - 1) / kWordBits == w) moved &= ~(Word{1} << ((s - 1) % kWordBits));
      const Word plus = plus_r[w];
      pricing_.move_block(w, moved, [&](int j) {
        const double q = (plus >> ((j - 1) % kWordBits)) & 1 ? q_plus : q_minus;
        return d[j - 1] = d[j - 1] - q * ds;
      });
    }
    for (std::size_t k = 0; k < column_rows_.size(); ++k) {
      const int i = column_rows_[k];
      if (i == r) continue;
      const int alpha = column_signs_[k] * hs;  // T(i, s) / h
      if (alpha > 0) {
        subtract_row(t_.plus(i), t_.minus(i), plus_r, minus_r, row_words_, t_.words());
      } else {
        subtract_row(t_.plus(i), t_.minus(i), minus_r, plus_r, row_words_, t_.words());
      }
      if (t_.summarised()) {
        for (const int w : row_words_) t_.refresh_summary(i, w);
      }
      t_.set(i, s, -alpha);
    }
    if (hs < 0) t_.negate_row(r);
    t_.set(r, s, hs);  // 1 / h
    d[s - 1] = -ds / h;
    pricing_.changed(s);
  }

  // One iteration's move: a bound flip (row 0) or a basis change.
  void update(int s, const RatioTest& step) {
    const int v = nonbasic_[s - 1];
    const double theta = step.theta;
    const double ds = d_[s - 1];
    const bool decreasing = at_upper_[s - 1] != 0;
    for (std::size_t k = 0; k < column_rows_.size(); ++k) {
      const int i = column_rows_[k];
      if (i == step.row) continue;
      const double a = column_signs_[k];
      xb_[i - 1] = decreasing ? xb_[i - 1] + theta * a : xb_[i - 1] - theta * a;
    }
    z_ = decreasing ? z_ - theta * ds : z_ + theta * ds;
    if (step.row == 0) {
      at_upper_[s - 1] = decreasing ? 0 : 1;
      pricing_.changed(s);
      return;
    }
    const int r = step.row;
    xb_[r - 1] = decreasing ? u_[v - 1] - theta : l_[v - 1] + theta;
    std::swap(basic_[r - 1], nonbasic_[s - 1]);
    at_upper_[s - 1] = step.leaves_at_upper ? 1 : 0;
    pivot(r, s);
  }

  // Pricing, ratio test and update until optimal or past the limit.
  PhaseOutcome iterate() {
    pricing_.reset(d_.data(), at_upper_.data(), t_.cols());
    const long long limit = static_cast<long long>(m_) * iterations_per_row_;
    int count = 0;
    for (;;) {
      const Pricing price = pricing_.choose(tol_);
      if (price.optimal) return {count, false};
      ++count;
      gather_column(price.column);
      update(price.column, ratio_test(price.column));
      if (count > limit) return {count, true};
    }
  }

  // Exchanges every basic artificial variable against the first structural
  // column with a nonzero entry in its row, or removes the row when there is
  // none; then drops the artificial columns.
  void drvout() {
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
        pivot(i, column);
        xb_[i - 1] = nonbasic_value(column);
        std::swap(basic_[i - 1], nonbasic_[column - 1]);
        ++i;
        continue;
      }
      --m_;
      basic_.erase(basic_.begin() + (i - 1));
      xb_.erase(xb_.begin() + (i - 1));
      t_.remove_row(i);
    }
    std::vector<char> keep(t_.cols());
    int kept = 0;
    for (int j = 1; j <= t_.cols(); ++j) {
      keep[j - 1] = nonbasic_[j - 1] <= ntot_;
      if (keep[j - 1]) {
        nonbasic_[kept] = nonbasic_[j - 1];
        at_upper_[kept] = at_upper_[j - 1];
        ++kept;
      }
    }
    nonbasic_.resize(kept);
    at_upper_.resize(kept);
    t_.compact_columns(keep);
  }

  int ntot_;                 // structural variables (no slacks: every row is an equation)
  int m_;                    // rows still in the problem
  std::span<double> l_, u_;  // bounds by variable index, artificial ones included
  double tol_;
  int iterations_per_row_;
  SignTableau t_;                       // T(i, j), rows = m_, cols = nonbasic count
  std::vector<int> basic_;              // basic_[i-1] = B(i)
  std::vector<int> nonbasic_;           // nonbasic_[j-1] = N(j)
  std::vector<std::uint8_t> at_upper_;  // at_upper_[j-1] = F(j)
  std::vector<double> d_;               // d_[j-1] = d(j) of the current phase
  std::vector<double> xb_;              // xb_[i-1] = xB(i)
  double z_ = 0.0;
  bool feasible_ = false;
  PricingTracker pricing_;
  std::vector<int> column_rows_;   // rows with a nonzero in the gathered column
  std::vector<int> column_signs_;  // their entries, +-1
  std::vector<int> row_words_;     // words where the pivot row has entries
};

bool is_small_integer(double v) { return std::fabs(v) <= kExactLimit && std::floor(v) == v; }

// Two-colours the rows so that the two entries of every column lie in rows of
// different colours.
bool rows_are_bipartite(int m, const SparseMatrix& a) {
  std::vector<std::vector<int>> neighbours(m + 1);
  for (int j = 1; j <= a.cols; ++j) {
    int first = 0;
    int second = 0;
    int count = 0;
    for (int k = a.col_start[j - 1]; k < a.col_start[j]; ++k) {
      if (a.value[k] == 0.0) continue;
      (count == 0 ? first : second) = a.row_index[k];
      if (++count > 2) return false;
    }
    if (count == 2) {
      if (first == second) return false;
      neighbours[first].push_back(second);
      neighbours[second].push_back(first);
    }
  }
  std::vector<int> colour(m + 1, -1);
  std::vector<int> queue;
  for (int start = 1; start <= m; ++start) {
    if (colour[start] != -1) continue;
    colour[start] = 0;
    queue.assign(1, start);
    for (std::size_t k = 0; k < queue.size(); ++k) {
      const int i = queue[k];
      for (int other : neighbours[i]) {
        if (colour[other] == -1) {
          colour[other] = 1 - colour[i];
          queue.push_back(other);
        } else if (colour[other] == colour[i]) {
          return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

bool fits_unimodular_path(int n, int m, const SparseMatrix& a, std::span<const double> b,
                          std::span<const int> row_types, std::span<const double> c,
                          std::span<const double> l, std::span<const double> u) {
  if (n < 0 || m < 0 || a.cols < n || a.rows < m) return false;
  if (static_cast<int>(a.col_start.size()) < n + 1) return false;
  for (int i = 0; i < m; ++i) {
    if (row_types[i] != 0 || !is_small_integer(b[i])) return false;
  }
  for (int j = 0; j < n; ++j) {
    if (!std::isfinite(c[j]) || !is_small_integer(l[j]) || !is_small_integer(u[j])) return false;
    for (int k = a.col_start[j]; k < a.col_start[j + 1]; ++k) {
      if (a.row_index[k] < 1 || a.row_index[k] > m) return false;
      if (a.value[k] != 0.0 && a.value[k] != 1.0) return false;
    }
  }
  return rows_are_bipartite(m, SparseMatrix{a.rows, n, a.col_start, a.row_index, a.value});
}

SolveResult solve_unimodular(int sense, int n, int& m, const SparseMatrix& a, std::span<double> b,
                             std::span<double> c, std::span<double> l, std::span<double> u,
                             std::span<double> x, double& z, const SolveOptions& options) {
  std::fill(x.begin(), x.end(), 0.0);
  if (sense == 1) {
    for (int j = 0; j < n; ++j) c[j] = -c[j];
  }
  // Row scaling divides every row by its largest entry, 1: nothing changes.
  UnimodularSimplex simplex(n, m, l, u, kZeroTolerance, options.iterations_per_row);
  simplex.load_matrix(a);
  const auto first = simplex.phase1(b);
  if (first.limit_reached) return {Outcome::kPhase1IterationLimit, first.iterations, 0};
  if (!simplex.feasible()) return {Outcome::kInfeasible, first.iterations, 0};
  m = simplex.rows();
  const auto second = simplex.phase2(c);
  if (second.limit_reached) {
    return {Outcome::kPhase2IterationLimit, first.iterations, second.iterations};
  }
  z = simplex.objective();
  simplex.write_solution(x);
  const int ntot = n;
  double total = 0.0;
  for (int k = 0; k < ntot; ++k) {
    if (x[k] > kZeroTolerance) total = total + x[k];
  }
  x[ntot] = total;
  return {Outcome::kOptimal, first.iterations, second.iterations};
}

}  // namespace lp
