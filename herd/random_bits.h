// Random bits from a fixed seed, the same on every system: SplitMix64 (a
// 64-bit counter through a fixed mixing function), one bit at a time.
#pragma once

#include <cstdint>

namespace herd {

class RandomBits {
 public:
  explicit RandomBits(std::uint64_t seed) : state_(seed) {}

  bool next() {
    if (left_ == 0) {
      word_ = next_word();
      left_ = 64;
    }
    const bool bit = (word_ & 1) != 0;
    word_ >>= 1;
    --left_;
    return bit;
  }

 private:
  std::uint64_t next_word() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }

  std::uint64_t state_;
  std::uint64_t word_ = 0;
  int left_ = 0;
};

}  // namespace herd
