// Random bits from a fixed seed, the same on every system: SplitMix64 (a
// 64-bit counter through a fixed mixing function), 64 at a time, from any
// point of the counter.
#pragma once

#include <cstdint>

namespace herd {

// The mixing function of SplitMix64: the word at counter value `counter`.
inline std::uint64_t split_mix(std::uint64_t counter) {
  std::uint64_t z = counter;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

inline constexpr std::uint64_t kSplitMixStep = 0x9e3779b97f4a7c15u;

// Words of the SplitMix64 stream of `seed` from its word number `first` on.
// Streams that start far enough apart (2^40 words, say) never meet, so
// independent pieces of work can each take a stretch of their own, the same
// whichever thread runs them.
class RandomWords {
 public:
  RandomWords(std::uint64_t seed, std::uint64_t first) : state_(seed + first * kSplitMixStep) {}

  std::uint64_t next() { return split_mix(state_ += kSplitMixStep); }

 private:
  std::uint64_t state_;
};

}  // namespace herd
