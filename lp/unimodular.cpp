#include "lp/unimodular.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "lp/block_pricing.h"
#include "lp/cut_rows.h"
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
  WordPool() = default;
  WordPool(WordPool&& other) noexcept { *this = std::move(other); }
  WordPool& operator=(WordPool&& other) noexcept {
    if (this != &other) {
      release();
      std::swap(words_, other.words_);
      std::swap(map_, other.map_);
      std::swap(map_length_, other.map_length_);
    }
    return *this;
  }
  ~WordPool() { release(); }

  void reset(std::size_t words) {
    release();
    const std::size_t bytes = std::max<std::size_t>(words, 1) * sizeof(Word);
#if defined(__linux__)
    if (bytes >= kHugePage / 2) {
      // Fresh pages come zeroed; one extra huge page leaves room to start on
      // a huge-page boundary.
      const std::size_t length = bytes + kHugePage;
      void* map = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (map == MAP_FAILED) throw std::bad_alloc();
      const std::uintptr_t start =
          (reinterpret_cast<std::uintptr_t>(map) + kHugePage - 1) / kHugePage * kHugePage;
#if defined(MADV_HUGEPAGE)
      madvise(reinterpret_cast<void*>(start), (bytes + kHugePage - 1) / kHugePage * kHugePage,
              MADV_HUGEPAGE);
#endif
      map_ = map;
      map_length_ = length;
      words_ = reinterpret_cast<Word*>(start);
      return;
    }
#endif
    words_ = static_cast<Word*>(std::calloc(bytes, 1));
    if (words_ == nullptr) throw std::bad_alloc();
  }
  Word* data() { return words_; }
  const Word* data() const { return words_; }

 private:
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;

  void release() {
#if defined(__linux__)
    if (map_ != nullptr) {
      munmap(map_, map_length_);
      map_ = nullptr;
      words_ = nullptr;
    }
#endif
    std::free(words_);
    words_ = nullptr;
  }

  Word* words_ = nullptr;
  void* map_ = nullptr;  // the mapping words_ lies in, when it came from mmap
  std::size_t map_length_ = 0;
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

  // Entry (i, j) of a fresh tableau (all zero so far) becomes +1.
  void add_plus(int i, int j) {
    const int w = (j - 1) / kWordBits;
    plus(i)[w] |= Word{1} << ((j - 1) % kWordBits);
    summary_[static_cast<std::size_t>(plus_slot_[i - 1] / 2) * summary_words_ + w / kWordBits] |=
        Word{1} << (w % kWordBits);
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
  Word* summary(int i) {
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

// The same on the listed words only; when `index` is given, bit w of it is
// kept saying whether word w of row i holds entries.
void subtract_row_on_words(Word* __restrict plus_i, Word* __restrict minus_i,
                           const Word* __restrict plus_r, const Word* __restrict minus_r,
                           std::span<const int> words, Word* __restrict index) {
  if (index == nullptr) {
    for (const int w : words) subtract_bits(plus_i[w], minus_i[w], plus_r[w], minus_r[w]);
    return;
  }
  // The words come in ascending order: the bits of one index word are
  // gathered in registers and written once.
  int current = -1;
  Word touched = 0, filled = 0;
  for (const int w : words) {
    Word p = plus_i[w], n = minus_i[w];
    subtract_bits(p, n, plus_r[w], minus_r[w]);
    plus_i[w] = p;
    minus_i[w] = n;
    if (w / kWordBits != current) {
      if (current >= 0) index[current] = (index[current] & ~touched) | filled;
      current = w / kWordBits;
      touched = filled = 0;
    }
    const Word bit = Word{1} << (w % kWordBits);
    touched |= bit;
    filled |= (p | n) != 0 ? bit : 0;
  }
  if (current >= 0) index[current] = (index[current] & ~touched) | filled;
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

// ---------------------------------------------------------------------------
// Phase 1's pricing. Its costs are 0 for the structural columns and +-1 for
// the artificial ones, and every reduced cost it forms is an exact whole
// number, the true reduced cost of its column. The basis of such a problem is
// a forest in which every tree holds exactly one column with a single entry
// (an artificial column, or a structural one with one entry), so the dual
// values are -1, 0 or 1, and every reduced cost lies between -2 and 2. Each
// value gets a bit set over the columns: an exchange step moves whole words
// of columns from one level to another, and pricing is a search for the
// highest or lowest set bit in the best nonempty class.
class LevelPricing {
 public:
  static constexpr int kLow = -2;
  static constexpr int kHigh = 2;

  void reset(std::span<const double> d, const Word* upper, int cols) {
    upper_ = upper;
    words_ = (cols + kWordBits - 1) / kWordBits;
    levels_.assign(words_, {});
    const int summary_words = (words_ + kWordBits - 1) / kWordBits;
    summary_.assign(summary_words, Summary{});
    for (int j = 1; j <= cols; ++j) {
      const double v = d[j - 1];
      assert(v >= kLow && v <= kHigh && std::floor(v) == v);
      levels_[(j - 1) / kWordBits][static_cast<int>(v) - kLow] |= Word{1} << ((j - 1) % kWordBits);
    }
    for (int w = 0; w < words_; ++w) refresh_word(w);
  }

  int value(int j) const {
    const int w = (j - 1) / kWordBits;
    const Word bit = Word{1} << ((j - 1) % kWordBits);
    for (int v = kLow; v <= kHigh; ++v) {
      if (levels_[w][v - kLow] & bit) return v;
    }
    assert(false && "column without a level");
    return 0;
  }

  void set(int j, int v) {
    assert(v >= kLow && v <= kHigh);
    const int w = (j - 1) / kWordBits;
    const Word bit = Word{1} << ((j - 1) % kWordBits);
    for (Word& level : levels_[w]) level &= ~bit;
    levels_[w][v - kLow] |= bit;
    refresh_word(w);
  }

  // In each listed word w the columns of plus[w] change by delta, those of
  // minus[w] by -delta (the two sets are disjoint); column `skip` (1-based)
  // stays as it is.
  void shift(std::span<const int> words, const Word* plus, const Word* minus, int skip, int delta) {
    // The step is a whole number, nearly always +-2: each value gets code of
    // its own without a test per level.
    switch (delta) {
      case -2:
        return shift_words<-2>(words, plus, minus, skip);
      case -1:
        return shift_words<-1>(words, plus, minus, skip);
      case 0:
        return;
      case 1:
        return shift_words<1>(words, plus, minus, skip);
      case 2:
        return shift_words<2>(words, plus, minus, skip);
      default:
        assert(false && "phase-1 reduced cost out of range");
    }
  }

  // The bound flags or levels of word w may have changed.
  void refresh_word(int w) {
    const Word bit = Word{1} << (w % kWordBits);
    const Classes in_class = classes(w);
    Summary& summary = summary_[w / kWordBits];
    for (int c = 0; c < kClasses; ++c) {
      summary[c] = (summary[c] & ~bit) | (in_class[c] != 0 ? bit : 0);
    }
  }

  // chkopt's answer: magnitude 2 before 1; at each magnitude the last column
  // at its lower bound, failing that the first at its upper bound. A best
  // magnitude of 0 (or no improving column at all) is optimal.
  Pricing choose() const {
    for (int c = 0; c < kClasses; ++c) {
      const bool lower = c % 2 == 0;
      const int count = static_cast<int>(summary_.size());
      for (int k = 0; k < count; ++k) {
        const int at = lower ? count - 1 - k : k;
        const Word index = summary_[at][c];
        if (index == 0) continue;
        const int w = at * kWordBits +
                      (lower ? kWordBits - 1 - std::countl_zero(index) : std::countr_zero(index));
        const Word bits = classes(w)[c];
        const int bit = lower ? kWordBits - 1 - std::countl_zero(bits) : std::countr_zero(bits);
        return {false, w * kWordBits + bit + 1};
      }
    }
    return {true, 0};
  }

 private:
  static constexpr int kLevels = kHigh - kLow + 1;
  static constexpr int kClasses = 4;  // -2 at lower, 2 at upper, -1 at lower, 1 at upper

  using Levels = std::array<Word, kLevels>;    // bit k of entry v+2: d of column 64 w + k + 1 is v
  using Summary = std::array<Word, kClasses>;  // by class: which words hold columns of it

  // The words come in ascending order: the summary bits of words that share
  // a summary word are gathered in registers and written once, instead of a
  // chain of loads and stores through the same summary words.
  template <int kDelta>
  void shift_words(std::span<const int> words, const Word* plus, const Word* minus, int skip) {
    const int skip_word = (skip - 1) / kWordBits;
    const Word not_skip = ~(Word{1} << ((skip - 1) % kWordBits));
    int current = -1;
    Word touched = 0;
    Summary filled{};
    for (const int w : words) {
      const Word keep = w == skip_word ? not_skip : ~Word{0};
      shift_by<kDelta>(w, plus[w] & keep, minus[w] & keep);
      if (w / kWordBits != current) {
        if (current >= 0) merge_summary(current, touched, filled);
        current = w / kWordBits;
        touched = 0;
        filled = Summary{};
      }
      const Word bit = Word{1} << (w % kWordBits);
      touched |= bit;
      const Classes in_class = classes(w);
      for (int c = 0; c < kClasses; ++c) filled[c] |= in_class[c] != 0 ? bit : 0;
    }
    if (current >= 0) merge_summary(current, touched, filled);
  }

  // Summary word k: the bits of `touched` words become those of `filled`.
  void merge_summary(int k, Word touched, const Summary& filled) {
    for (int c = 0; c < kClasses; ++c) summary_[k][c] = (summary_[k][c] & ~touched) | filled[c];
  }

  // Word w's levels after the move; its summary bits are left to the caller.
  template <int kDelta>
  void shift_by(int w, Word plus, Word minus) {
    const Word moved = plus | minus;
    Levels& levels = levels_[w];
    Levels next;
    for (int k = 0; k < kLevels; ++k) {
      Word bits = levels[k] & ~moved;
      if (k - kDelta >= 0 && k - kDelta < kLevels) bits |= levels[k - kDelta] & plus;
      if (k + kDelta >= 0 && k + kDelta < kLevels) bits |= levels[k + kDelta] & minus;
      next[k] = bits;
    }
#ifndef NDEBUG
    Word kept = 0;
    for (const Word bits : next) kept |= bits;
    assert((kept & moved) == moved && "phase-1 reduced cost out of range");
#endif
    levels = next;
  }

  // Columns of word w in each improving class.
  using Classes = std::array<Word, kClasses>;
  Classes classes(int w) const {
    const Levels& levels = levels_[w];
    const Word upper = upper_[w];
    return {levels[-2 - kLow] & ~upper, levels[2 - kLow] & upper, levels[-1 - kLow] & ~upper,
            levels[1 - kLow] & upper};
  }

  const Word* upper_ = nullptr;  // bit j-1: column j sits at its upper bound
  int words_ = 0;
  std::vector<Levels> levels_;  // by word
  std::vector<Summary>
      summary_;  // bit w % 64 of summary_[w / 64][c]: word w has a column of class c
};

// ---------------------------------------------------------------------------
// Phase 2's pricing, kept up to date instead of rescanned, on the gains of
// the columns (lp/block_pricing.h). Columns are grouped in blocks of 64 (one
// word of a tableau row) and blocks in groups of 32. An exchange step moves
// the gains of the blocks where the pivot row has entries and finds each such
// block's best column again in the same pass; a group whose best block got
// worse is rescanned before the next choice.
class BlockPricing {
 public:
  void reset(double* gain, const Word* upper, int cols) {
    gain_ = gain;
    upper_ = upper;
    const int blocks = (cols + blocks::kBlock - 1) / blocks::kBlock;
    block_key_.assign(blocks, 0);
    kernel_ = blocks::move_and_rescan_kernel();
    const int groups = (blocks + kGroup - 1) / kGroup;
    group_key_.assign(groups, 0);
    group_best_.assign(groups, 0);
    group_stale_.assign(groups, 1);
    for (int b = 0; b < blocks; ++b) move(b, 0, 0, 0.0);
  }

  // Block b's gains in `down` lose `step`, those in `up` gain it.
  void move(int b, Word down, Word up, double step) {
    const blocks::BlockBest best = kernel_(gain_ + static_cast<std::size_t>(b) * blocks::kBlock,
                                           upper_[b], down, up, step, b * blocks::kBlock + 1);
    const blocks::Key old_key = block_key_[b];
    block_key_[b] = best.key;
    const int g = b / kGroup;
    if (best.key > group_key_[g]) {
      group_key_[g] = best.key;
      group_best_[g] = b;
      group_stale_[g] = 0;  // above every other block of the group
    } else if (group_best_[g] == b && best.key < old_key) {
      group_stale_[g] = 1;
    }
  }

  // The gain of column j changed.
  void refresh(int j) { move((j - 1) / blocks::kBlock, 0, 0, 0.0); }

  Pricing choose(double tol) {
    int best_group = -1;
    blocks::Key best_key = 0;
    for (std::size_t g = 0; g < group_key_.size(); ++g) {
      if (group_stale_[g]) rescan_group(static_cast<int>(g));
      if (group_key_[g] > best_key) {
        best_key = group_key_[g];
        best_group = static_cast<int>(g);
      }
    }
    if (best_group < 0) return {true, 0};  // no column can improve
    const int column = blocks::BlockBest{block_key_[group_best_[best_group]]}.column();
    return {std::fabs(gain_[column - 1]) < tol, column};
  }

 private:
  static constexpr int kGroup = 32;  // blocks per group

  void rescan_group(int g) {
    const int first = g * kGroup;
    const int last = std::min(static_cast<int>(block_key_.size()), first + kGroup);
    blocks::Key best_key = 0;
    int best = first;
    for (int b = first; b < last; ++b) {
      if (block_key_[b] > best_key) {
        best_key = block_key_[b];
        best = b;
      }
    }
    group_key_[g] = best_key;
    group_best_[g] = best;
    group_stale_[g] = 0;
  }

  double* gain_ = nullptr;       // gains, padded with NaN to whole blocks
  const Word* upper_ = nullptr;  // bit j-1: column j sits at its upper bound
  std::vector<blocks::Key> block_key_;
  blocks::Kernel kernel_ = nullptr;
  std::vector<blocks::Key> group_key_;
  std::vector<int> group_best_;  // block with the highest key of each group
  std::vector<char> group_stale_;
};

// Two-colours the rows 1..m (colour[i], 0 or 1) so that the two entries of
// every column lie in rows of different colours; false when that cannot be.
bool colour_rows(int m, const SparseMatrix& a, std::vector<int>& colour);

// ---------------------------------------------------------------------------
// The basis as a forest over the constraint rows. A column with two entries
// is an edge between its two rows, one with a single entry (an artificial
// column, say) a root edge at its row. A basis of such a matrix is a forest
// in which every tree has exactly one root edge, except the trees around a
// row that the drive-out removed: such a row counts as a root without one.
// The tableau column of a variable, B^-1 times its matrix column, is then
// the path between its two rows (or from its row to the root): the basic
// edges on it carry +1, -1, +1, ... counted from either end, and nothing
// else is nonzero. So the entering column comes from a short walk up the
// forest instead of a look into every tableau row.
class BasisForest {
 public:
  struct PathEdge {
    int variable;  // a basic variable on the path
    int sign;      // its entry in the column, +-1
    bool first;    // on the path from the column's first row
  };

  // rows x columns of the matrix (at most two entries per column); every row
  // starts as a root whose root edge is its artificial variable cols + i.
  void reset(int rows, int cols, const SparseMatrix& a) {
    ends_.assign(static_cast<std::size_t>(cols + rows) + 1, {0, 0});
    for (int j = 1; j <= cols; ++j) {
      int count = 0;
      for (int k = a.col_start[j - 1]; k < a.col_start[j]; ++k) {
        if (a.value[k] != 0.0) ends_[j][count++] = a.row_index[k];
      }
    }
    parent_.assign(rows + 1, 0);
    parent_edge_.assign(rows + 1, 0);
    mark_.assign(rows + 1, 0);
    stamp_ = 0;
    for (int i = 1; i <= rows; ++i) {
      ends_[cols + i] = {i, 0};
      parent_edge_[i] = cols + i;
    }
  }

  // The basic variables on the path of `variable`, with their entries.
  void path(int variable, std::vector<PathEdge>& out) {
    out.clear();
    const auto [a, b] = ends_[variable];
    if (a == 0) return;  // an empty column
    ++stamp_;
    for (int x = a; x != 0; x = parent_[x]) mark_[x] = stamp_;
    // From b up to the first row on a's way to the root: the branch point.
    int meet = 0;
    int sign = 1;
    for (int y = b; y != 0; y = parent_[y]) {
      if (mark_[y] == stamp_) {
        meet = y;
        break;
      }
      if (parent_edge_[y] != 0) out.push_back({parent_edge_[y], sign, false});
      sign = -sign;
    }
    sign = 1;
    for (int x = a; x != meet; x = parent_[x]) {
      if (parent_edge_[x] != 0) out.push_back({parent_edge_[x], sign, true});
      sign = -sign;
    }
  }

  // `entering` replaces `leaving`, which lies on the path just computed for
  // `entering`, on the side `leaving_first` says. The subtree that hung on
  // the leaving edge is hung on the entering one instead: the parent links
  // along the way from the entering variable's row up to that edge turn round.
  void exchange(int entering, int leaving, bool leaving_first) {
    const auto [a, b] = ends_[entering];
    int x = leaving_first ? a : b;
    int new_parent = leaving_first ? b : a;
    int new_edge = entering;
    for (;;) {
      const int next = parent_[x];
      const int next_edge = parent_edge_[x];
      parent_[x] = new_parent;
      parent_edge_[x] = new_edge;
      if (next_edge == leaving) break;
      new_parent = x;
      new_edge = next_edge;
      x = next;
    }
  }

  // The root edge `variable` leaves the problem with its row.
  void remove_root_edge(int variable) { parent_edge_[ends_[variable][0]] = 0; }

  // The rows (0: none) of `variable`'s entries.
  const std::array<int, 2>& ends(int variable) const { return ends_[variable]; }

  // f(edge, row) for every basic edge and every row below it (the row whose
  // way to the root leaves through the edge); `lower` is true for the edge's
  // own lower end.
  template <typename F>
  void for_each_row_below(F&& f) const {
    const int rows = static_cast<int>(parent_.size()) - 1;
    for (int u = 1; u <= rows; ++u) {
      for (int x = u; x != 0; x = parent_[x]) {
        if (parent_edge_[x] != 0) f(parent_edge_[x], u, x == u);
      }
    }
  }

 private:
  std::vector<std::array<int, 2>> ends_;  // rows of each variable, 0: none
  std::vector<int> parent_;               // parent row, 0 at a root
  std::vector<int> parent_edge_;          // basic edge to the parent, or the root edge; 0: none
  std::vector<int> mark_;                 // rows on the current first walk carry stamp_
  int stamp_ = 0;
};

// ---------------------------------------------------------------------------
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
    mode_ = Mode::kPhase1;
    levels_.reset(d, upper_bits_.data(), cols);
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
      for_each_entry(i, [&](int j, int sign) {
        const int k = compacted_[j - 1];
        if (k != 0) sum[k - 1] = sum[k - 1] + sign * cb;
      });
    }
    // Held as gains, padded to whole blocks with NaN, which never improves.
    gain_.assign((cols + kWordBits - 1) / kWordBits * kWordBits,
                 std::numeric_limits<double>::quiet_NaN());
    for (int j = 1; j <= cols; ++j) set_reduced_cost(j, c[nonbasic_[j - 1] - 1] - sum[j - 1]);
    z_ = 0.0;
    for (int i = 1; i <= m_; ++i) z_ = z_ + xb_[i - 1] * c[basic_[i - 1] - 1];
    for (int j = 1; j <= cols; ++j) z_ = z_ + c[nonbasic_[j - 1] - 1] * nonbasic_value(j);
    mode_ = Mode::kPhase2;
    blocks_.reset(gain_.data(), upper_bits_.data(), cols);
    if (cut_rows_on_) build_cut_rows();  // the columns have new positions
    if (keeps_bit_sets()) {
      std::vector<char> keep(compacted_.size());
      for (std::size_t j = 0; j < keep.size(); ++j) keep[j] = compacted_[j] != 0;
      t_.compact_columns(keep);
    }
    const PhaseOutcome outcome = iterate();
    for (int j = 1; j <= cols; ++j) c[j - 1] = reduced_cost(j);
    return outcome;
  }

  double objective() const { return z_; }

  // The tableau rows are held as cuts (lp/cut_rows.h) when both sides of the
  // rows fit and the machine expands cuts with vector instructions: an
  // exchange step then changes a row by an exclusive or of a few words
  // instead of a pass over its bit sets, and the pivot row is expanded from
  // its cut, on the words where its rows have columns. Otherwise the rows
  // are bit sets (a build with checks keeps both and compares).
  bool cut_sides_fit() {
    const int rows = static_cast<int>(colour_.size()) - 1;
    int count[2] = {0, 0};
    side_index_.assign(rows + 1, 0);
    for (int i = 1; i <= rows; ++i) side_index_[i] = count[colour_[i]]++;
    first_colour_ = count[0] <= count[1] ? 0 : 1;
    return count[first_colour_] <= cuts::kFirstSide - 1 &&
           count[1 - first_colour_] <= cuts::kSecondSide - 1 && cuts::expand_is_vectorised();
  }

  // The cuts of the current basis and the ends of the current columns.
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
    const int cols = static_cast<int>(nonbasic_.size());
    ends_.resize(cols);
    for (int j = 1; j <= cols; ++j) ends_.set(j - 1, first_end(j), second_end(j));
    end_words_.reset(ends_);
    pivot_plus_.assign(ends_.words(), 0);
    pivot_minus_.assign(ends_.words(), 0);
  }

  // Column j's row on the first side and on the second (a "none" mark where
  // it has no end on that side).
  int first_end(int j) const { return column_end(j, first_colour_, cuts::kFirstSide); }
  int second_end(int j) const { return column_end(j, 1 - first_colour_, cuts::kSecondSide); }
  int column_end(int j, int colour, int side_rows) const {
    for (const int row : forest_.ends(nonbasic_[j - 1])) {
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
  void pivot(int r, int s, double ds) {
    step_ = ExchangeStep{};
    step_.r = r;
    step_.s = s;
    step_.hs = 0;
    for (std::size_t k = 0; k < column_rows_.size(); ++k) {
      if (column_rows_[k] == r) step_.hs = column_signs_[k];
    }
    if (mode_ == Mode::kPhase1) {
      step_.level_ds = static_cast<int>(ds);
    } else if (mode_ == Mode::kPhase2) {
      // q = T(r, j) / h takes only the values 1 / h and -1 / h (h is +-1, so
      // both divisions are exact and done once here instead of per column):
      // d(j) moves by -(1 / h) d(s) where T(r, j) = 1, by (1 / h) d(s) where
      // T(r, j) = -1, and a gain by the same or the negated amount.
      step_.ds = ds;
      step_.a_plus = (1.0 / static_cast<double>(step_.hs)) * ds;
    }
    exchange_words(row_words_);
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
      set_column_ends(s);  // the leaving variable's
    }
    // d(s) <- -d(s) / h.
    if (mode_ == Mode::kPhase1) {
      levels_.set(s, -hs * step_.level_ds);
    } else if (mode_ == Mode::kPhase2) {
      set_reduced_cost(s, -step_.ds / static_cast<double>(hs));
      blocks_.refresh(s);
    }
  }

  // The exchange step of step_: the reduced costs
  // d(j) <- d(j) - (T(r, j) / h) d(s) at the pivot row's entries (column s
  // apart), then row_i <- row_i - (T(i, s) / h) row_r for the other rows
  // with an entry in column s. `words` is scratch space.
  void exchange_words(std::vector<int>& words) {
    const int count = this->words();
    const int r = step_.r;
    const int s = step_.s;
    const int hs = step_.hs;
    const Word* plus_r = nullptr;
    const Word* minus_r = nullptr;
    // The pivot row is sparse: only its nonzero words take part.
    if (cut_rows_on_) {
      end_words_.candidates(cut_rows_[r - 1], candidate_words_);
      cuts::expand_words(cut_rows_[r - 1], ends_, candidate_words_, pivot_plus_.data(),
                         pivot_minus_.data(), words);
#ifndef NDEBUG
      std::vector<Word> all_plus(count), all_minus(count);
      std::vector<int> all_words;
      cuts::expand(cut_rows_[r - 1], ends_, all_plus.data(), all_minus.data(), all_words);
      assert(all_words == words);
      for (int w = 0; w < count; ++w) {
        assert(all_plus[w] == t_.plus(r)[w] && all_minus[w] == t_.minus(r)[w]);
      }
      for (const int w : words) {
        assert(pivot_plus_[w] == all_plus[w] && pivot_minus_[w] == all_minus[w]);
      }
      // The bit sets below are updated on every word where the pivot row is
      // dense, so no word may be left from an earlier row.
      pivot_plus_ = all_plus;
      pivot_minus_ = all_minus;
#endif
      plus_r = pivot_plus_.data();
      minus_r = pivot_minus_.data();
    } else {
      plus_r = t_.plus(r);
      minus_r = t_.minus(r);
      find_row_words(r, words);
    }
    const int s_word = (s - 1) / kWordBits;
    const Word not_s = ~(Word{1} << ((s - 1) % kWordBits));
    if (mode_ == Mode::kPhase1) {
      // Whole numbers: T(r, j) / h is +-1 and every difference is exact.
      levels_.shift(words, plus_r, minus_r, s, -hs * step_.level_ds);
    } else if (mode_ == Mode::kPhase2) {
      for (const int w : words) {
        const Word keep = w == s_word ? not_s : ~Word{0};
        const Word plus = plus_r[w] & keep;
        const Word minus = minus_r[w] & keep;
        const Word upper = upper_bits_[w];
        // d(j) - a_plus at +1 entries, d(j) + a_plus at -1 entries; a gain
        // is -d(j) at the lower bound.
        blocks_.move(w, (plus & upper) | (minus & ~upper), (plus & ~upper) | (minus & upper),
                     step_.a_plus);
      }
    }  // the drive-out needs none: phase 2 forms its own
    if (cut_rows_on_) {
      for (std::size_t k = 0; k < column_rows_.size(); ++k) {
        if (column_rows_[k] != r) cut_rows_[column_rows_[k] - 1].subtract(cut_rows_[r - 1]);
      }
    }
    if (!keeps_bit_sets()) return;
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

  // The bit sets are kept up to date until the rows turn into cuts (and
  // afterwards too in a build with checks, to compare).
  bool keeps_bit_sets() const {
#ifdef NDEBUG
    return !cut_rows_on_;
#else
    return true;
#endif
  }

  int words() const { return cut_rows_on_ ? ends_.words() : t_.words(); }

  // Reduced cost of column s in the current phase.
  double reduced_cost(int s) const {
    if (mode_ == Mode::kPhase1) return levels_.value(s);
    return at_upper(s) ? gain_[s - 1] : -gain_[s - 1];
  }

  // Phase 2: column s's reduced cost becomes ds (its flag is up to date).
  void set_reduced_cost(int s, double ds) { gain_[s - 1] = at_upper(s) ? ds : -ds; }

  // F(j): column j sits at its upper bound.
  bool at_upper(int j) const {
    return (upper_bits_[(j - 1) / kWordBits] >> ((j - 1) % kWordBits)) & 1;
  }

  void set_at_upper(int j, bool upper) {
    const Word bit = Word{1} << ((j - 1) % kWordBits);
    Word& word = upper_bits_[(j - 1) / kWordBits];
    word = upper ? word | bit : word & ~bit;
  }

  // Column s's bound flag changed while its reduced cost stayed.
  void flag_changed(int s) {
    if (mode_ == Mode::kPhase1) {
      levels_.refresh_word((s - 1) / kWordBits);
    } else if (mode_ == Mode::kPhase2) {
      gain_[s - 1] = -gain_[s - 1];
      blocks_.refresh(s);
    }
  }

  // One iteration's move: a bound flip (row 0) or a basis change.
  void update(int s, const RatioTest& step) {
    const int v = nonbasic_[s - 1];
    const double theta = step.theta;
    const double ds = reduced_cost(s);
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
      flag_changed(s);
      return;
    }
    const int r = step.row;
    xb_[r - 1] = decreasing ? u_[v - 1] - theta : l_[v - 1] + theta;
    exchange_in_forest(r, s);
    std::swap(basic_[r - 1], nonbasic_[s - 1]);
    set_at_upper(s, step.leaves_at_upper);
    pivot(r, s, ds);
  }

  // Pricing, ratio test and update until optimal or past the limit.
  PhaseOutcome iterate() {
    const long long limit = static_cast<long long>(m_) * iterations_per_row_;
    int count = 0;
    for (;;) {
      const Pricing price = mode_ == Mode::kPhase1 ? levels_.choose() : blocks_.choose(tol_);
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
    mode_ = Mode::kDriveOut;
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
        pivot(i, column, 0.0);  // no reduced costs to move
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
  // Phase 1 holds its reduced costs as levels, phase 2 as gains; the
  // drive-out needs none (phase 2 forms its own).
  enum class Mode { kPhase1, kDriveOut, kPhase2 };
  Mode mode_ = Mode::kPhase1;
  std::vector<double> gain_;  // phase 2: gain_[j-1] = d(j) at upper, -d(j) at lower
  std::vector<double> xb_;    // xb_[i-1] = xB(i)
  double z_ = 0.0;
  bool feasible_ = false;
  LevelPricing levels_;
  BlockPricing blocks_;
  BasisForest forest_;
  std::vector<int> colour_;      // colour_[i]: side of row i (0 or 1)
  std::vector<int> side_index_;  // side_index_[i]: number of row i within its side, from 0
  int first_colour_ = 0;         // the side with fewer rows
  bool cut_rows_on_ = false;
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
    int r = 0, s = 0, hs = 0;       // pivot row and column, pivot element
    int level_ds = 0;               // phase 1: d(s)
    double ds = 0.0, a_plus = 0.0;  // phase 2: d(s) and (1 / h) d(s)
  };
  ExchangeStep step_;
};

bool is_small_integer(double v) { return std::fabs(v) <= kExactLimit && std::floor(v) == v; }

bool colour_rows(int m, const SparseMatrix& a, std::vector<int>& colour) {
  // The rows each row shares a column with, in one array (row i's from
  // first_of[i] on).
  std::vector<std::array<int, 2>> pairs;
  pairs.reserve(a.cols);
  std::vector<int> first_of(m + 2, 0);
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
      pairs.push_back({first, second});
      ++first_of[first + 1];
      ++first_of[second + 1];
    }
  }
  for (int i = 1; i <= m + 1; ++i) first_of[i] += first_of[i - 1];
  std::vector<int> neighbours(first_of[m + 1]);
  std::vector<int> fill(first_of.begin(), first_of.end() - 1);
  for (const auto& [first, second] : pairs) {
    neighbours[fill[first]++] = second;
    neighbours[fill[second]++] = first;
  }
  colour.assign(m + 1, -1);
  std::vector<int> queue;
  for (int start = 1; start <= m; ++start) {
    if (colour[start] != -1) continue;
    colour[start] = 0;
    queue.assign(1, start);
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const int i = queue[q];
      for (int k = first_of[i]; k < first_of[i + 1]; ++k) {
        const int other = neighbours[k];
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
  std::vector<int> colour;
  return colour_rows(m, SparseMatrix{a.rows, n, a.col_start, a.row_index, a.value}, colour);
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
