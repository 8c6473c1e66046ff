// Exact integers from doubles and the one rounding back to a double.
#include "plan/exact_kinship.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace plan {
namespace {

TEST(ExactKinship, ScaleIsTheLowestBitAndTheWidthOfTheLargest) {
  // The lowest bit among these values is that of 0.0625 = 2^-4, so each value becomes an integer
  // at that scale with its sign kept: -0.125 = -2 x 2^-4.
  const KinshipScale dyadic = kinship_scale(std::vector<double>{0.0, 0.25, 0.5, -0.125, 0.0625});
  EXPECT_EQ(dyadic.exponent, -4);
  EXPECT_EQ(dyadic.bits, 4);  // 0.5 = 8 x 2^-4
  EXPECT_TRUE(dyadic.narrow());
  EXPECT_EQ(scaled_narrow(-0.125, dyadic), -2);
  EXPECT_EQ(scaled_narrow(0.5, dyadic), 8);

  // Zeros of either sign leave nothing to scale, so the width is 0 and zero still maps to 0.
  const KinshipScale zeros = kinship_scale(std::vector<double>{0.0, -0.0});
  EXPECT_EQ(zeros.bits, 0);
  EXPECT_EQ(scaled_narrow(0.0, zeros), 0);

  const double tiny = std::numeric_limits<double>::denorm_min();
  // From the smallest subnormal, 2^-1074, up to 1e300, about 2^997, the values span over 2000
  // bits, too many for the narrow integers.
  const KinshipScale wide = kinship_scale(std::vector<double>{tiny, 1e300});
  EXPECT_EQ(wide.exponent, -1074);
  EXPECT_FALSE(wide.narrow());
}

// The narrow and the wide integers agree on sums, differences and order.
TEST(ExactKinship, WideIntegersAgreeWithNarrowOnes) {
  std::mt19937_64 rng(7);
  std::uniform_int_distribution<int> shift(0, 60);
  for (int trial = 0; trial < 2000; ++trial) {
    // Up to 52 bits shifted by up to 60 stays under 2^112, so the __int128 sums and differences
    // cannot overflow and serve as the reference.
    const std::uint64_t a = rng() >> 12, b = rng() >> 12;
    const int sa = shift(rng), sb = shift(rng);
    const bool na = (rng() & 1) != 0, nb = (rng() & 1) != 0;
    const __int128 x = (na ? -1 : 1) * (static_cast<__int128>(a) << sa);
    const __int128 y = (nb ? -1 : 1) * (static_cast<__int128>(b) << sb);
    const WideInt wx = WideInt::from_scaled(a, sa, na), wy = WideInt::from_scaled(b, sb, nb);
    // At scale 2^0 and divisor 1, both kinds of integer round the same exact value once, so their
    // doubles must be equal.
    const KinshipScale unit{0, 0};
    EXPECT_EQ(to_double(wx + wy, unit, 1), to_double(x + y, unit, 1));
    EXPECT_EQ(to_double(wx - wy, unit, 1), to_double(x - y, unit, 1));
    EXPECT_EQ(wx < wy, x < y);
    EXPECT_EQ(wy < wx, y < x);
    // Subtracting and adding back must give exactly the start, with no bits lost.
    EXPECT_EQ(wx - wy + wy == wx, true);
  }
}

// The magnitude is an unsigned integer in 64-bit words, lowest word first ({0, 1} is 2^64); the
// value rounded is magnitude x 2^exponent / divisor.
struct RoundingCase {
  const char* what;
  std::vector<std::uint64_t> magnitude;
  int exponent;
  int divisor;
  double expected;
};

TEST(ExactKinship, RoundsOnceToNearestWithTiesToEven) {
  const double ulp_of_one = std::ldexp(1.0, -52);
  const std::uint64_t two53 = std::uint64_t{1} << 53;
  // For example, (2^53 + 1) x 2^-53 is 1 + 2^-53, exactly half an ulp above 1, and ties to the
  // even 1.0; 2^53 + 3 lies halfway between 1 + 1 ulp and 1 + 2 ulp and goes to the even 1 + 2
  // ulp.
  const RoundingCase cases[] = {
      {"zero", {0}, 0, 7, 0.0},
      {"exact quotient", {12}, -2, 3, 1.0},
      {"a third", {1}, 0, 3, 1.0 / 3.0},
      {"a fifth of a tiny value", {1}, -1000, 5, std::ldexp(1.0, -1000) / 5.0},
      {"tie below goes to even", {two53 + 1}, -53, 1, 1.0},
      {"tie above goes to even", {two53 + 3}, -53, 1, 1.0 + 2 * ulp_of_one},
      {"above the tie rounds up", {(two53 + 1) * 4 + 1}, -55, 1, 1.0 + ulp_of_one},
      // (2^54 + 3) / 2 x 2^-54 = 0.5 + 0.75 ulp.
      {"three quarters of an ulp after dividing",
       {4 * two53 / 2 + 3},
       -54,
       2,
       0.5 + ulp_of_one / 2},
      {"two words", {0, 1}, -64, 1, 1.0},
      {"smallest subnormal", {1}, -1074, 1, std::numeric_limits<double>::denorm_min()},
      {"half the smallest subnormal ties to zero", {1}, -1075, 1, 0.0},
      {"just above half of it rounds up", {3}, -1076, 1, std::numeric_limits<double>::denorm_min()},
      {"far below it", {1}, -1200, 1, 0.0},
      {"subnormal with fewer bits", {0x1234567}, -1090, 3, 0x1234567p-1090 / 3.0},
      {"overflow", {1}, 1024, 1, std::numeric_limits<double>::infinity()},
  };
  // The sign is passed apart from the magnitude, so each case must round to the mirror image when
  // negative.
  for (const RoundingCase& c : cases) {
    EXPECT_EQ(round_to_double(false, c.magnitude, c.exponent, c.divisor), c.expected) << c.what;
    EXPECT_EQ(round_to_double(true, c.magnitude, c.exponent, c.divisor), -c.expected) << c.what;
  }
}

// Against the hardware's own correctly rounded division of exact doubles.
TEST(ExactKinship, DivisionMatchesHardwareDivisionOfExactValues) {
  std::mt19937_64 rng(11);
  for (int trial = 0; trial < 5000; ++trial) {
    const std::uint64_t m = (rng() >> 11) | 1;  // 53 bits at most: exact as a double
    // Exponents from -1100 to 999 reach both below the subnormals and past overflow; the check
    // below skips those values.
    const int exponent = static_cast<int>(rng() % 2100) - 1100;
    const int divisor = 1 + static_cast<int>(rng() % 500);
    const double value = std::ldexp(static_cast<double>(m), exponent);
    // Only where value is m x 2^exponent exactly (no overflow, no bits lost
    // below the subnormals).
    if (std::isinf(value) || std::ldexp(value, -exponent) != static_cast<double>(m)) continue;
    // IEEE division of an exact double by a small integer is correctly rounded, so it is the
    // reference here.
    EXPECT_EQ(round_to_double(false, {m}, exponent, divisor), value / divisor)
        << m << " 2^" << exponent << " / " << divisor;
  }
}

}  // namespace
}  // namespace plan
