// Tableau rows of the sign-tableau path as cuts of row sets.
//
// In a 0/1 problem whose rows split in two sides, with at most one entry per
// column on each side, the basis is a forest over the rows (see
// lp/unimodular/basis_forest.h). The tableau row of basic variable B(i) then has an
// entry exactly in the columns with one end inside X(i), the rows below B(i)
// in the forest, and that entry is +1 when the end inside X(i) lies on the
// side of the lower end of B(i), -1 otherwise. So a row is a set of rows and
// one side, a few words instead of a bit set per column, and an exchange step
// changes it by an exclusive or (see CutRow::subtract).
#pragma once

#include <cstdint>
#include <vector>

#include "lp/unimodular/words.h"

namespace lp::cuts {

constexpr int kFirstSide = 128;   // rows on the first side, the last one a "no row" mark
constexpr int kSecondSide = 512;  // the same for the second side
constexpr int kFirstWords = kFirstSide / kWordBits;
constexpr int kSecondWords = kSecondSide / kWordBits;

// The rows of X(i) on each side (bit k of a side: its row k), and the side of
// the lower end of B(i).
struct CutRow {
  Word first[kFirstWords] = {};
  Word second[kSecondWords] = {};
  bool lower_end_first = false;

  bool contains_first(int k) const { return bit_of(first, k); }
  bool contains_second(int k) const { return bit_of(second, k); }

  // This row minus alpha times `pivot` (alpha = +-1), for a row whose entry in
  // the entering column is alpha times the pivot row's there: the sets are
  // subtrees of one forest, nested or apart, and the new set is their
  // symmetric difference; the side turns when this set lay inside the pivot
  // row's (the ends inside then change sides).
  void subtract(const CutRow& pivot);
};

// Where the columns end: per column position (0-based) the row on the first
// side (or kFirstSide - 1, none) and the one on the second side (or
// kSecondSide - 1, none), held in the layout the byte-permute version reads,
// and per word of 64 positions as runs: consecutive positions whose columns
// share the end on one side while their ends on the other side are
// consecutive rows (a transportation problem's columns taken in order form
// such runs). Within a run the columns with an end inside a cut are then the
// cut's own bits on the other side, shifted to the run's place, or all of it
// when the shared end is inside: whole runs at a time in plain 64-bit logic.
class ColumnEnds {
 public:
  // Positions [offset, offset + length) of a word, 1 to 64 of them (the
  // bits of `span`): the shared end on the first side (common_first) or the
  // second, and at offset + k the other end other + k. Rows are numbered
  // across both sides here, the first side's from 0, the second side's from
  // kFirstSide, and given as word and bit of that numbering.
  struct Run {
    Word span;
    std::uint8_t common_word, common_bit;
    std::uint8_t other_word, other_bit;
    std::uint8_t offset;
    std::uint8_t common_first;
  };

  void resize(int columns);                       // every column ends nowhere
  void set(int position, int first, int second);  // and its word's runs follow
  // The same without the runs: a batch of assignments ends with refresh_runs().
  void assign(int position, int first, int second);
  void refresh_runs();
  int first(int position) const { return first_[position]; }
  int second(int position) const {
    return second_byte_[position] * 8 + __builtin_ctz(second_bit_[position]);
  }
  int words() const { return words_; }
  // Run r of word `word`, r < run_count(word).
  const Run& run(int word, int r) const {
    return runs_[static_cast<std::size_t>(r) * words_ + word];
  }
  int run_count(int word) const { return run_count_[word]; }
  // Whether every word holds at most one run, from its first position: the
  // layout a transportation problem's variables take when each run of them
  // starts on a word of its own.
  bool one_run_per_word() const;

  const std::uint8_t* first_data() const { return first_.data(); }
  const std::uint8_t* second_byte_data() const { return second_byte_.data(); }
  const std::uint8_t* second_bit_data() const { return second_bit_.data(); }

 private:
  void refresh_runs(int word);

  int columns_ = 0;
  int words_ = 0;
  // By position (words_ * kWordBits of them, those past the last column
  // ending nowhere):
  std::vector<std::uint8_t> first_;        // first-side row
  std::vector<std::uint8_t> second_byte_;  // second-side row / 8
  std::vector<std::uint8_t> second_bit_;   // 1 << (second-side row % 8)
  // Run r of word w at [r * words_ + w]: the first runs of neighbouring
  // words, nearly all there is to read, lie side by side.
  std::vector<Run> runs_;
  std::vector<std::uint8_t> run_count_;  // by word: its runs
};

// Both sides' membership of a cut in one bit set, the second side's rows
// from kFirstSide on (as ColumnEnds::Run numbers them), with a zero word
// after them: 64 bits from any row on.
class Membership {
 public:
  explicit Membership(const CutRow& row) {
    for (int k = 0; k < kFirstWords; ++k) bits_[k] = row.first[k];
    for (int k = 0; k < kSecondWords; ++k) bits_[kFirstWords + k] = row.second[k];
  }
  // All ones when the row at bit `bit` of word `word` is inside, else 0.
  Word inside(int word, int bit) const { return Word{0} - ((bits_[word] >> bit) & 1); }
  // Word k of the bit set.
  Word word(int k) const { return bits_[k]; }
  // Bit k: the row k after the one at bit `bit` of word `word` is inside.
  Word from(int word, int bit) const {
    // Two shifts for the high part: a shift by 64 would be undefined.
    return (bits_[word] >> bit) | ((bits_[word + 1] << 1) << (kWordBits - 1 - bit));
  }

 private:
  Word bits_[kFirstWords + kSecondWords + 1] = {};
};

// For every row, the words of column positions (64 columns each) that hold a
// column ending in it. A cut of a few rows has entries only in the words of
// its rows: expanding just those costs a fraction of a pass over all columns.
class EndWords {
 public:
  // Built from every position of `ends`.
  void reset(const ColumnEnds& ends);
  // Position p's ends were (old_first, old_second) and are now those `ends` holds.
  void update(const ColumnEnds& ends, int position, int old_first, int old_second);
  // The words where a column may end in one of `row`'s rows, ascending.
  void candidates(const CutRow& row, std::vector<int>& words);
  // Whether gathering the candidates of `row` (a pass over the words of each
  // of its rows) costs more than a look at every word.
  bool cheaper_to_look_everywhere(const CutRow& row, int words) const {
    return static_cast<long long>(rows_in(row)) * mask_words_ >= words;
  }

 private:
  // The rows of `row`, both sides counted.
  static int rows_in(const CutRow& row);

  Word* mask(int slot) { return masks_.data() + static_cast<std::size_t>(slot) * mask_words_; }
  void add(int slot, int word) { mask(slot)[word / kWordBits] |= Word{1} << (word % kWordBits); }
  void remove(int slot, int word) {
    mask(slot)[word / kWordBits] &= ~(Word{1} << (word % kWordBits));
  }

  int mask_words_ = 0;
  std::vector<Word> masks_;  // per row (first side k: slot k, second: kFirstSide + k)
  std::vector<Word> union_;  // scratch for candidates
};

// Writes the +1 and -1 entries of `row` over the columns into plus and minus
// (ends.words() words each) and the numbers of the words that hold entries,
// ascending, into `nonzero`. A run of columns at a time (expand_runs), or on
// machines with the byte permutes of AVX-512 64 columns at a time, or with
// AVX2's byte shuffles 32 at a time; the result is the same.
void expand(const CutRow& row, const ColumnEnds& ends, Word* plus, Word* minus,
            std::vector<int>& nonzero);

// The same on the listed words only (ascending): every word with entries
// must be listed; the other words of plus and minus are left as they are.
void expand_words(const CutRow& row, const ColumnEnds& ends, const std::vector<int>& words,
                  Word* plus, Word* minus, std::vector<int>& nonzero);

// Every version of the expansion this machine runs, fastest first (the run by
// run one last), in the form of expand_runs: for tests and benchmarks.
using Expansion = void (*)(const CutRow& row, const ColumnEnds& ends, Word* plus, Word* minus,
                           std::vector<int>& nonzero, const std::vector<int>* words);
std::vector<Expansion> expansions();

// The same, a run of columns at a time (words: the words to expand, nullptr
// for all).
void expand_runs(const CutRow& row, const ColumnEnds& ends, Word* plus, Word* minus,
                 std::vector<int>& nonzero, const std::vector<int>* words = nullptr);

// The same, one column at a time: the reference for the faster versions
// (words: the words to expand, nullptr for all).
void expand_plain(const CutRow& row, const ColumnEnds& ends, Word* plus, Word* minus,
                  std::vector<int>& nonzero, const std::vector<int>* words = nullptr);

}  // namespace lp::cuts
