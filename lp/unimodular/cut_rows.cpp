#include "lp/unimodular/cut_rows.h"

#include <algorithm>
#include <bit>

#include "lp/kernels.h"

#if defined(LP_AVX2_KERNELS)
#include <immintrin.h>
#endif

namespace lp::cuts {

void CutRow::subtract(const CutRow& pivot) {
  Word outside = 0;  // rows of this set outside the pivot row's
  for (int k = 0; k < kFirstWords; ++k) outside |= first[k] & ~pivot.first[k];
  for (int k = 0; k < kSecondWords; ++k) outside |= second[k] & ~pivot.second[k];
  for (int k = 0; k < kFirstWords; ++k) first[k] ^= pivot.first[k];
  for (int k = 0; k < kSecondWords; ++k) second[k] ^= pivot.second[k];
  if (outside == 0) lower_end_first = !lower_end_first;
}

void ColumnEnds::resize(int columns) {
  columns_ = columns;
  words_ = words_for(columns);
  const std::size_t size = static_cast<std::size_t>(words_) * kWordBits;
  first_.assign(size, kFirstSide - 1);
  second_byte_.assign(size, (kSecondSide - 1) / 8);
  second_bit_.assign(size, static_cast<std::uint8_t>(1u << ((kSecondSide - 1) % 8)));
  // Room for two runs per word, what a transportation problem's columns in
  // order need; a word with more makes room as it goes (refresh_runs).
  runs_.assign(static_cast<std::size_t>(words_) * 2, Run{});
  // No runs: a column that ends nowhere is outside every cut.
  run_count_.assign(static_cast<std::size_t>(words_), 0);
}

void ColumnEnds::assign(int position, int first, int second) {
  first_[position] = static_cast<std::uint8_t>(first);
  second_byte_[position] = static_cast<std::uint8_t>(second / 8);
  second_bit_[position] = static_cast<std::uint8_t>(1u << (second % 8));
}

void ColumnEnds::set(int position, int first, int second) {
  assign(position, first, second);
  refresh_runs(position / kWordBits);
}

void ColumnEnds::refresh_runs() {
  for (int w = 0; w < words_; ++w) refresh_runs(w);
}

bool ColumnEnds::one_run_per_word() const {
  for (int w = 0; w < words_; ++w) {
    if (run_count_[w] > 1 || (run_count_[w] == 1 && run(w, 0).offset != 0)) return false;
  }
  return true;
}

// Greedy from the left: a run takes its shape from its first two columns and
// grows while the next column keeps it. Positions that end nowhere (past the
// last column, or left empty between runs) need no run.
void ColumnEnds::refresh_runs(int word) {
  const int base = word * kWordBits;
  const int end = std::min(kWordBits, columns_ - base);
  int count = 0;
  int k = 0;
  while (k < end) {
    const int f = first(base + k), s = second(base + k);
    if (f == kFirstSide - 1 && s == kSecondSide - 1) {
      ++k;  // ends nowhere: outside every cut, no run needed
      continue;
    }
    bool common_first = true;
    if (k + 1 < end) {
      const int next_f = first(base + k + 1), next_s = second(base + k + 1);
      common_first = !(next_s == s && next_f == f + 1);
    }
    int length = 1;
    while (k + length < end) {
      const int p = base + k + length;
      const bool extends = common_first ? first(p) == f && second(p) == s + length
                                        : second(p) == s && first(p) == f + length;
      if (!extends) break;
      ++length;
    }
    const int first_row = f, second_row = kFirstSide + s;
    const std::size_t at = static_cast<std::size_t>(count++) * words_ + word;
    if (at >= runs_.size()) runs_.resize(runs_.size() + static_cast<std::size_t>(words_));
    Run& run = runs_[at];
    run.span = (~Word{0} >> (kWordBits - length)) << k;
    const int common = common_first ? first_row : second_row;
    const int other = common_first ? second_row : first_row;
    run.common_word = static_cast<std::uint8_t>(common / kWordBits);
    run.common_bit = static_cast<std::uint8_t>(common % kWordBits);
    run.other_word = static_cast<std::uint8_t>(other / kWordBits);
    run.other_bit = static_cast<std::uint8_t>(other % kWordBits);
    run.offset = static_cast<std::uint8_t>(k);
    run.common_first = common_first ? 1 : 0;
    k += length;
  }
  run_count_[word] = static_cast<std::uint8_t>(count);
}

namespace {

// Writes the entries word by word from the two "end inside" masks, without
// a branch per word.
class EntryWriter {
 public:
  EntryWriter(const CutRow& row, int words, Word* plus, Word* minus, std::vector<int>& nonzero)
      : plus_(plus), minus_(minus), swap_(row.lower_end_first ? 0 : ~Word{0}), nonzero_(nonzero) {
    nonzero_.resize(words);
    // Written through a plain pointer: the vector's own would be read again
    // after every store to the rows, which may alias it as far as the
    // compiler knows.
    out_ = nonzero_.data();
  }
  void put(int w, Word first_inside, Word second_inside) {
    const Word by_first = first_inside & ~second_inside;
    const Word by_second = second_inside & ~first_inside;
    const Word swapped = (by_first ^ by_second) & swap_;
    plus_[w] = by_first ^ swapped;
    minus_[w] = by_second ^ swapped;
    out_[count_] = w;
    count_ += (by_first | by_second) != 0 ? 1 : 0;
  }
  void finish() { nonzero_.resize(count_); }

 private:
  Word* plus_;
  Word* minus_;
  Word swap_;  // all ones when the +1 entries are those with the end inside on the second side
  std::vector<int>& nonzero_;
  int* out_;
  int count_ = 0;
};

// The words to expand: every word, or those of a list.
struct WordList {
  const int* list;  // nullptr: 0, 1, ..., count - 1
  int count;
  int operator[](int k) const { return list != nullptr ? list[k] : k; }
};

WordList word_list(const ColumnEnds& ends, const std::vector<int>* words) {
  if (words == nullptr) return {nullptr, ends.words()};
  return {words->data(), static_cast<int>(words->size())};
}

}  // namespace

void EndWords::reset(const ColumnEnds& ends) {
  mask_words_ = words_for(ends.words());
  masks_.assign(static_cast<std::size_t>(kFirstSide + kSecondSide) * mask_words_, 0);
  union_.assign(mask_words_, 0);
  for (int p = 0; p < ends.words() * kWordBits; ++p) {
    add(ends.first(p), p / kWordBits);
    add(kFirstSide + ends.second(p), p / kWordBits);
  }
}

void EndWords::update(const ColumnEnds& ends, int position, int old_first, int old_second) {
  const int w = position / kWordBits;
  const int first = ends.first(position);
  const int second = ends.second(position);
  add(first, w);
  add(kFirstSide + second, w);
  // An old end leaves the word unless another column of the word ends there
  // (byte compares over the word's 64 columns, which vectorise).
  const std::uint8_t* firsts = ends.first_data() + w * kWordBits;
  const std::uint8_t* second_bytes = ends.second_byte_data() + w * kWordBits;
  const std::uint8_t* second_bits = ends.second_bit_data() + w * kWordBits;
  const auto old_byte = static_cast<std::uint8_t>(old_second / 8);
  const auto old_bit = static_cast<std::uint8_t>(1u << (old_second % 8));
  int first_count = 0, second_count = 0;
  for (int k = 0; k < kWordBits; ++k) {
    first_count += firsts[k] == old_first ? 1 : 0;
    second_count += ((second_bytes[k] == old_byte) & (second_bits[k] == old_bit)) ? 1 : 0;
  }
  if (first_count == 0) remove(old_first, w);
  if (second_count == 0) remove(kFirstSide + old_second, w);
}

int EndWords::rows_in(const CutRow& row) {
  int count = 0;
  for (const Word w : row.first) count += std::popcount(w);
  for (const Word w : row.second) count += std::popcount(w);
  return count;
}

void EndWords::candidates(const CutRow& row, std::vector<int>& words) {
  std::fill(union_.begin(), union_.end(), 0);
  const auto merge = [&](const Word* set, int count, int slot_base) {
    for (int k = 0; k < count; ++k) {
      for (Word bits = set[k]; bits != 0; bits &= bits - 1) {
        const Word* m = mask(slot_base + k * kWordBits + std::countr_zero(bits));
        for (int i = 0; i < mask_words_; ++i) union_[i] |= m[i];
      }
    }
  };
  merge(row.first, kFirstWords, 0);
  merge(row.second, kSecondWords, kFirstSide);
  words.clear();
  for (int i = 0; i < mask_words_; ++i) {
    for (Word bits = union_[i]; bits != 0; bits &= bits - 1) {
      words.push_back(i * kWordBits + std::countr_zero(bits));
    }
  }
}

void expand_plain(const CutRow& row, const ColumnEnds& ends, Word* plus, Word* minus,
                  std::vector<int>& nonzero, const std::vector<int>* words) {
  const WordList list = word_list(ends, words);
  EntryWriter out(row, list.count, plus, minus, nonzero);
  for (int k = 0; k < list.count; ++k) {
    const int w = list[k];
    Word first_inside = 0, second_inside = 0;
    for (int b = 0; b < kWordBits; ++b) {
      const int position = w * kWordBits + b;
      first_inside |= static_cast<Word>(row.contains_first(ends.first(position))) << b;
      second_inside |= static_cast<Word>(row.contains_second(ends.second(position))) << b;
    }
    out.put(w, first_inside, second_inside);
  }
  out.finish();
}

namespace {

// Both sides' "end inside" masks of word w, run by run.
[[gnu::always_inline]] inline void word_from_runs(const Membership& members, const ColumnEnds& ends,
                                                  int w, Word& first_inside, Word& second_inside) {
  first_inside = 0;
  second_inside = 0;
  const int count = ends.run_count(w);
  for (int r = 0; r < count; ++r) {
    const ColumnEnds::Run& run = ends.run(w, r);
    // The shared end's membership over the whole run, the other ends'
    // bit by bit, each on the side it lies.
    const Word common = members.inside(run.common_word, run.common_bit) & run.span;
    const Word other = (members.from(run.other_word, run.other_bit) << run.offset) & run.span;
    // Each to its side: where common_first is all ones the shared end's on
    // the first, else the other way round.
    const Word swap = (common ^ other) & (Word{0} - run.common_first);
    first_inside |= other ^ swap;
    second_inside |= common ^ swap;
  }
}

}  // namespace

void expand_runs(const CutRow& row, const ColumnEnds& ends, Word* plus, Word* minus,
                 std::vector<int>& nonzero, const std::vector<int>* words) {
  const Membership members(row);
  const WordList list = word_list(ends, words);
  EntryWriter out(row, list.count, plus, minus, nonzero);
  Word first_inside, second_inside;
  if (list.list == nullptr) {
    for (int w = 0; w < list.count; ++w) {
      word_from_runs(members, ends, w, first_inside, second_inside);
      out.put(w, first_inside, second_inside);
    }
  } else {
    for (int k = 0; k < list.count; ++k) {
      const int w = list.list[k];
      word_from_runs(members, ends, w, first_inside, second_inside);
      out.put(w, first_inside, second_inside);
    }
  }
  out.finish();
}

#if defined(LP_AVX512_KERNELS)
namespace {

// Membership of 64 columns' ends per word: the first side through a table of
// 128 membership bytes, the second through the byte of the bit set that
// holds the row and the row's bit in it.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void expand_vbmi(const CutRow& row,
                                                                        const ColumnEnds& ends,
                                                                        WordList list, Word* plus,
                                                                        Word* minus,
                                                                        std::vector<int>& nonzero) {
  static_assert(kFirstWords == 2, "the first side's table is two vectors of bytes");
  const __m512i first_low = _mm512_movm_epi8(_cvtu64_mask64(row.first[0]));
  const __m512i first_high = _mm512_movm_epi8(_cvtu64_mask64(row.first[1]));
  const __m512i second_bytes = _mm512_loadu_si512(row.second);
  const std::uint8_t* first = ends.first_data();
  const std::uint8_t* second_byte = ends.second_byte_data();
  const std::uint8_t* second_bit = ends.second_bit_data();
  EntryWriter out(row, list.count, plus, minus, nonzero);
  for (int k = 0; k < list.count; ++k) {
    const int w = list[k];
    const std::size_t at = static_cast<std::size_t>(w) * kWordBits;
    const __m512i first_rows = _mm512_loadu_si512(first + at);
    const __m512i first_member = _mm512_permutex2var_epi8(first_low, first_rows, first_high);
    const Word first_inside = _mm512_test_epi8_mask(first_member, first_member);
    const __m512i second_member = _mm512_maskz_permutexvar_epi8(
        ~__mmask64{0}, _mm512_loadu_si512(second_byte + at), second_bytes);
    const Word second_inside =
        _mm512_test_epi8_mask(second_member, _mm512_loadu_si512(second_bit + at));
    out.put(w, first_inside, second_inside);
  }
  out.finish();
}

}  // namespace
#endif

#if defined(LP_AVX2_KERNELS)
namespace {

// 32 columns' membership on both sides through byte shuffles, for machines
// with AVX2 but not the byte permutes: the first side's 16 bytes of rows are
// one table, the second side's 64 bytes four, chosen by the two high bits of
// the byte index.
struct Avx2Tables {
  __m256i first;
  __m256i second[4];
  __m256i powers;  // 1 << k at byte k % 8
};

__attribute__((target("avx2"))) inline std::uint32_t first_inside32(const Avx2Tables& t,
                                                                    const std::uint8_t* rows) {
  const __m256i r = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows));
  const __m256i low = _mm256_set1_epi8(0x0f);
  const __m256i index = _mm256_and_si256(_mm256_srli_epi16(r, 3), low);
  const __m256i bit = _mm256_shuffle_epi8(t.powers, _mm256_and_si256(r, _mm256_set1_epi8(7)));
  const __m256i byte = _mm256_shuffle_epi8(t.first, index);
  return static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(byte, bit), bit)));
}

__attribute__((target("avx2"))) inline std::uint32_t second_inside32(const Avx2Tables& t,
                                                                     const std::uint8_t* bytes,
                                                                     const std::uint8_t* bits) {
  // Byte indices 0 to 63: the shuffles read their low four bits.
  const __m256i index = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  const __m256i by16 = _mm256_slli_epi16(index, 3);  // bit 4 up to each byte's top bit
  const __m256i by32 = _mm256_slli_epi16(index, 2);  // bit 5 likewise
  const __m256i low = _mm256_blendv_epi8(_mm256_shuffle_epi8(t.second[0], index),
                                         _mm256_shuffle_epi8(t.second[1], index), by16);
  const __m256i high = _mm256_blendv_epi8(_mm256_shuffle_epi8(t.second[2], index),
                                          _mm256_shuffle_epi8(t.second[3], index), by16);
  const __m256i byte = _mm256_blendv_epi8(low, high, by32);
  const __m256i bit = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bits));
  return static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_and_si256(byte, bit), bit)));
}

__attribute__((target("avx2"))) void expand_avx2(const CutRow& row, const ColumnEnds& ends,
                                                 WordList list, Word* plus, Word* minus,
                                                 std::vector<int>& nonzero) {
  static_assert(kFirstWords == 2 && kSecondWords == 8, "the tables are one and four vectors");
  Avx2Tables t;
  t.first =
      _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row.first)));
  for (int k = 0; k < 4; ++k) {
    t.second[k] = _mm256_broadcastsi128_si256(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(row.second + 2 * k)));
  }
  t.powers = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4,
                              8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  const std::uint8_t* first = ends.first_data();
  const std::uint8_t* second_byte = ends.second_byte_data();
  const std::uint8_t* second_bit = ends.second_bit_data();
  EntryWriter out(row, list.count, plus, minus, nonzero);
  for (int k = 0; k < list.count; ++k) {
    const int w = list[k];
    const std::size_t at = static_cast<std::size_t>(w) * kWordBits;
    const Word first_inside =
        first_inside32(t, first + at) | static_cast<Word>(first_inside32(t, first + at + 32)) << 32;
    const Word second_inside =
        second_inside32(t, second_byte + at, second_bit + at) |
        static_cast<Word>(second_inside32(t, second_byte + at + 32, second_bit + at + 32)) << 32;
    out.put(w, first_inside, second_inside);
  }
  out.finish();
}

}  // namespace
#endif

namespace {

// An expansion on a word list in the form of expand_runs.
template <void (*Expand)(const CutRow&, const ColumnEnds&, WordList, Word*, Word*,
                         std::vector<int>&)>
void on_words(const CutRow& row, const ColumnEnds& ends, Word* plus, Word* minus,
              std::vector<int>& nonzero, const std::vector<int>* words) {
  Expand(row, ends, word_list(ends, words), plus, minus, nonzero);
}

Expansion fastest_expansion() {
  static const Expansion fastest = expansions().front();
  return fastest;
}

}  // namespace

std::vector<Expansion> expansions() {
  return runnable_versions<Expansion>(
      {{machine_has_avx512_vbmi(), LP_AVX512_VERSION(on_words<expand_vbmi>)},
       {machine_has_avx2(), LP_AVX2_VERSION(on_words<expand_avx2>)}},
      expand_runs);
}

void expand(const CutRow& row, const ColumnEnds& ends, Word* plus, Word* minus,
            std::vector<int>& nonzero) {
  fastest_expansion()(row, ends, plus, minus, nonzero, nullptr);
}

void expand_words(const CutRow& row, const ColumnEnds& ends, const std::vector<int>& words,
                  Word* plus, Word* minus, std::vector<int>& nonzero) {
  fastest_expansion()(row, ends, plus, minus, nonzero, &words);
}

}  // namespace lp::cuts
