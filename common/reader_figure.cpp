/*
 * Writes a double with four significant digits in fixed notation: it finds the exponent after
 * rounding, takes the number of decimals from it, then strips trailing zeros.
 */
#include "common/reader_figure.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "common/shortest_decimal.h"

namespace common {
namespace {

constexpr int kDigits = 4;

// The decimal exponent of `value` once rounded to kDigits digits: 9999.7
// rounds to 1.000e+04, exponent 4.
int rounded_exponent(double value) {
  char text[32];
  const auto end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, kDigits - 1);
  const std::string_view written(text, static_cast<std::size_t>(end.ptr - text));
  return std::atoi(std::string(written.substr(written.find('e') + 1)).c_str());
}

}  // namespace

std::string reader_figure(double value) {
  if (!std::isfinite(value)) return shortest_decimal(value);
  if (value == 0) return "0";
  const int exponent = rounded_exponent(value);
  // 0.00047163 has exponent -4, so 7 decimals give "0.0004716"; 9999.7 has exponent 4, so 0
  // decimals give "10000".
  const int decimals = exponent >= kDigits - 1 ? 0 : kDigits - 1 - exponent;
  // Room for the fixed text of any finite double: 309 digits at the largest, about 330 characters
  // at the smallest subnormal.
  char text[400];
  const auto end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
  std::string figure(text, end.ptr);
  if (decimals > 0) {
    figure.erase(figure.find_last_not_of('0') + 1);
    if (figure.back() == '.') figure.pop_back();
  }
  if (figure == "-0") return "0";
  return figure;
}

}  // namespace common
