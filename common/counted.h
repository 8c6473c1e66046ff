// A count with its noun, singular for exactly one: "1 mating", "0 matings",
// "2 females".
#pragma once

#include <string>
#include <string_view>

namespace common {

inline std::string counted(long long count, std::string_view one, std::string_view many) {
  return std::to_string(count) + ' ' + std::string(count == 1 ? one : many);
}

// A noun whose plural adds an "s".
inline std::string counted(long long count, std::string_view noun) {
  return counted(count, noun, std::string(noun) + 's');
}

}  // namespace common
