// A figure as a reader sees it on a page or the screen: four significant
// digits in plain decimals, never in e-notation ("0.0004716", "0.3403",
// "2.667", "12346"). Files keep the shortest round-trip text
// (common/shortest_decimal.h); this one is for reading.
#pragma once

#include <string>

namespace common {

// Four significant digits, rounded half to even on the binary value as
// to_chars does, trailing zeros dropped ("0.5", "1", "-0.7071"); a value of
// 10 000 or more is rounded to a whole number rather than to tens. Zero of
// either sign is "0"; a value that is not a number or infinite is written
// as shortest_decimal writes it.
std::string reader_figure(double value);

}  // namespace common
