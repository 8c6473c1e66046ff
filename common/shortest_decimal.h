// The shortest decimal text that reads back as the same double.
#pragma once

#include <cstddef>
#include <string>

namespace common {

// "0.0625", "1e-05", "0.1": the fewest digits from which strtod gives `value`
// back. A negative zero keeps its sign ("-0"), so that it too reads back as
// itself.
std::string shortest_decimal(double value);

// The longest such text, "-2.2250738585072014e-308".
inline constexpr std::size_t kLongestShortestDecimal = 24;

// The same text written at `at`, which has room for kLongestShortestDecimal
// bytes; returns its end. For writers of millions of values, without a
// string per value.
char* put_shortest_decimal(char* at, double value);

}  // namespace common
