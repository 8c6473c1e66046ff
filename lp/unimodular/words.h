// The machine word in which the sign-tableau path keeps its bit sets: bit k
// of word w stands for column (or row) 64 w + k + 1.
#pragma once

#include <cstdint>

namespace lp {

using Word = std::uint64_t;
constexpr int kWordBits = 64;

}  // namespace lp
