// The machine word in which the sign-tableau path keeps its bit sets: bit k
// of word w stands for item kWordBits w + k of the set (a column, a slot, a
// row of a side or a lane of a block, as each set says).
#pragma once

#include <cstdint>

namespace lp {

using Word = std::uint64_t;
constexpr int kWordBits = 64;

// Words that hold `bits` bits.
constexpr int words_for(int bits) { return (bits + kWordBits - 1) / kWordBits; }

// Bit k of a set of words.
inline bool bit_of(const Word* set, int k) { return (set[k / kWordBits] >> (k % kWordBits)) & 1; }
inline void put_bit(Word* set, int k, bool on) {
  const Word bit = Word{1} << (k % kWordBits);
  Word& word = set[k / kWordBits];
  word = on ? word | bit : word & ~bit;
}

}  // namespace lp
