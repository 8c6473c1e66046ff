#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <span>
#include <vector>

#include "lp/iteration.h"
#include "lp/unimodular/words.h"

namespace lp {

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

  using Levels =
      std::array<Word, kLevels>;  // bit k of entry v+2: d of column kWordBits w + k + 1 is v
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
      summary_;  // bit w % kWordBits of summary_[w / kWordBits][c]: word w has a column of class c
};

}  // namespace lp
