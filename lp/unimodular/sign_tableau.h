// The bit-set form of the sign tableau: each row as its +1 and its -1
// columns, and the exact row subtraction on that form.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "lp/unimodular/word_pool.h"
#include "lp/unimodular/words.h"

namespace lp {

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
  void compact_columns(const std::vector<char>& keep);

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
                           std::span<const int> words, Word* __restrict index);

// The same on every word of the rows.
void subtract_row_everywhere(Word* __restrict plus_i, Word* __restrict minus_i,
                             const Word* __restrict plus_r, const Word* __restrict minus_r,
                             int words);

}  // namespace lp
