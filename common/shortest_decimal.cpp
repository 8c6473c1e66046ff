#include "common/shortest_decimal.h"

#include <charconv>

namespace common {

std::string shortest_decimal(double value) {
  char text[64];  // the longest shortest form, "-2.2250738585072014e-308", is 24 bytes
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace common
