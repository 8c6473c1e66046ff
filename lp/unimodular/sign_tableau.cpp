/*
 * Drops tableau columns by rebuilding the pool, and applies the exact row subtraction either on a
 * list of words, keeping a row's summary index in step, or on all words four at a time.
 */
#include "lp/unimodular/sign_tableau.h"

#include <bit>
#include <cstring>

#include "lp/kernels.h"

namespace lp {

void SignTableau::compact_columns(const std::vector<char>& keep) {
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
        // Each set bit, lowest first, goes to its column's new place: with only column 0 dropped,
        // old bit 5 lands at bit 4.
        for (Word bits = from[w]; bits != 0; bits &= bits - 1) {
          const int j = w * kWordBits + std::countr_zero(bits);
          if (!keep[j]) continue;
          const int nj = new_index[j];
          to[nj / kWordBits] |= Word{1} << (nj % kWordBits);
        }
      }
    }
    // The signs now live in the bits themselves, so row i gets its slots back in plain order, and
    // the swaps from earlier negations are folded in.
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
  // touched marks the words of the current index word seen so far, and filled marks those still
  // holding entries; a flush rewrites only the touched bits, so words not listed keep their index
  // bits.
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
  // The last index word is flushed here, since the loop flushes only when it moves on to the next
  // index word.
  if (current >= 0) index[current] = (index[current] & ~touched) | filled;
}

#if defined(LP_AVX2_KERNELS) && !defined(__clang__)
// GCC builds an AVX2 version and a default version, and picks one at load time.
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
  // The tail of fewer than four words goes one word at a time.
  for (; w < words; ++w) subtract_bits(plus_i[w], minus_i[w], plus_r[w], minus_r[w]);
}

}  // namespace lp
