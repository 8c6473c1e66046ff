/*
 * to_chars with no precision writes the shortest round-trip text; the string version goes through
 * the buffer version.
 */
#include "common/shortest_decimal.h"

#include <charconv>

namespace common {

std::string shortest_decimal(double value) {
  char text[kLongestShortestDecimal];
  return std::string(text, put_shortest_decimal(text, value));
}

char* put_shortest_decimal(char* at, double value) {
  return std::to_chars(at, at + kLongestShortestDecimal, value).ptr;
}

}  // namespace common
