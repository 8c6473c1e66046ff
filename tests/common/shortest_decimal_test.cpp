// Numbers as the companions write them: the fewest digits that read back as
// the same double, a negative zero included.
#include "common/shortest_decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace common {
namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

double read_back(const std::string& text) {
  double value = std::numeric_limits<double>::quiet_NaN();
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

TEST(ShortestDecimal, KinshipValuesAndTheEdgesOfTheRange) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},  // keeps its sign so that it reads back as itself
      {0.25, "0.25"},
      {0.0625, "0.0625"},
      {1.0, "1"},
      {0.1, "0.1"},
      {1e-05, "1e-05"},
      {2.5312379002571105e-05, "2.5312379002571105e-05"},
      {0.27947187423706055, "0.27947187423706055"},
      {-0.125, "-0.125"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {-std::numeric_limits<double>::min(), "-2.2250738585072014e-308"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortest_decimal(c.value), c.text);
    EXPECT_TRUE(same_bits(read_back(c.text), c.value)) << c.text;
  }
}

// Kinship tables hold dyadic values down to 2^-53 and their sums.
TEST(ShortestDecimal, DyadicAndRandomValuesReadBackBitForBit) {
  std::mt19937_64 random(7);
  for (int k = 0; k < 4000; ++k) {
    const double dyadic = std::ldexp(static_cast<double>(random() >> 12), -53);
    const double any = std::bit_cast<double>(random());
    for (const double value : {dyadic, any}) {
      if (std::isnan(value)) continue;
      const std::string text = shortest_decimal(value);
      ASSERT_TRUE(same_bits(read_back(text), value)) << text;
    }
  }
}

}  // namespace
}  // namespace common
