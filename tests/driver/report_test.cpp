// Number layouts, statistics and the report lines of a mating plan.
#include "driver/report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "texts/texts.h"

namespace planner {
namespace {

// Each case pairs one input value with the exact text its layout must give, so a failing case
// shows both sides.
struct LayoutCase {
  double value;
  const char* expected;
};

// The fixed layout is ten columns with five decimals. 0.015625 and 0.046875 are exact halves as
// doubles, so ties go to the even digit: 0.01562 and 0.04688. A negative value that rounds to
// zero, and -0.0, print without a minus sign. Any value whose rounded text would not fit in ten
// columns, such as 9999.999995 rounding up to 10000.00000, and also NaN, gives ten asterisks.
TEST(ReportLayout, FixedRoundsHalfToEvenOnTheBinaryValueAndOverflowsToAsterisks) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const LayoutCase cases[] = {
      {0.0625, "   0.06250"},      {0.21875, "   0.21875"},    {0.015625, "   0.01562"},
      {0.046875, "   0.04688"},    {-0.000004, "   0.00000"},  {-0.000005, "  -0.00001"},
      {-0.0, "   0.00000"},        {9999.99999, "9999.99999"}, {9999.999995, "**********"},
      {99999.99999, "**********"}, {100000.0, "**********"},   {-999.99999, "-999.99999"},
      {-1000.0, "**********"},     {nan, "**********"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_fixed(c.value), c.expected) << c.value;
}

// -1000000000 needs eleven characters, so it overflows the ten columns just as the fixed layout
// does.
TEST(ReportLayout, IntegerIsRightAlignedInTenColumns) {
  EXPECT_EQ(format_integer(6), "         6");
  EXPECT_EQ(format_integer(-7), "        -7");
  EXPECT_EQ(format_integer(2147483647), "2147483647");
  EXPECT_EQ(format_integer(-999999999), "-999999999");
  EXPECT_EQ(format_integer(-1000000000), "**********");
}

// The field is fifteen columns with a mantissa 0.dddddd. Exponents up to 99 are written as D and
// two digits; from 100 on the D gives way to a sign and three digits. 9.9999996e10 rounds its
// mantissa up to 1.000000, so it is shifted to 0.100000D+12.
TEST(ReportLayout, ExponentUsesLetterDUpToNinetyNineAndThreeDigitsBeyond) {
  const LayoutCase cases[] = {
      {1.17327e10, "   0.117327D+11"},   {2000000000.0, "   0.200000D+10"},
      {9.9e98, "   0.990000D+99"},       {1e99, "   0.100000+100"},
      {2.43432e116, "   0.243432+117"},  {1.0, "   0.100000D+01"},
      {9.9999996e10, "   0.100000D+12"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_exponent(c.value), c.expected) << c.value;
  EXPECT_EQ(format_exponent(std::numeric_limits<double>::infinity()), std::string(15, '*'));
}

// The input is a base-10 logarithm, not a value. For 926.25 the mantissa is 10^0.25 / 10 ≈
// 0.177828 and the exponent is 927. 99.9999999999 rounds up to 0.100000 and so moves to +101.
TEST(ReportLayout, PowerBeyondTheRangeOfADoubleIsShownFromItsLogarithm) {
  EXPECT_EQ(format_exponent_of_power(std::log10(1.17327e10)), "   0.117327D+11");
  EXPECT_EQ(format_exponent_of_power(926.25), "   0.177828+927");
  EXPECT_EQ(format_exponent_of_power(99.9999999999), "   0.100000+101");
}

// The count's logarithm comes from assignment_count_log10. count_line gets both pow(10, e) and e,
// and each line is 37 characters: small counts end in the integer layout, large ones in the
// exponent layout.
TEST(AssignmentCount, SinglePrecisionLogarithmsGiveTheCountsAsComputed) {
  struct Case {
    int males, females;
    const char* field;
  };
  const Case cases[] = {
      {1, 5, "         1"},       {2, 4, "         6"},         {2, 8, "        69"},
      {2, 10, "       251"},      {3, 12, "     34649"},        {4, 8, "      2520"},
      {4, 20, "   0.117327D+11"}, {20, 100, "   0.243432+117"},
  };
  for (const auto& c : cases) {
    // e is passed on as well because pow overflows for large herds, and the line must then be
    // built from the logarithm.
    const double e = assignment_count_log10(c.males, c.females);
    const std::string line = count_line(std::pow(10.0, e), e);
    EXPECT_EQ(line.size(), 37u);
    EXPECT_EQ(line.substr(line.size() - std::string(c.field).size()), c.field)
        << c.males << " x " << c.females;
  }
}

// 1999999999.9 still fits the ten-column integer field after the full label. From 2000000000 the
// fifteen-column exponent field is used, so the label is cut to 22 characters to keep the line at
// 37.
TEST(AssignmentCount, LabelIsCutBeforeTheExponentLayout) {
  const std::string full(texts::kAssignmentCount);
  EXPECT_EQ(count_line(1999999999.9, 9.3), full + "1999999999");
  EXPECT_EQ(count_line(2000000000.0, 9.3), full.substr(0, 22) + "   0.200000D+10");
  const double e = assignment_count_log10(100, 500);
  // For 100 males and 500 females the value itself is infinite, so only e can give the +927
  // exponent.
  ASSERT_TRUE(std::isinf(std::pow(10.0, e)));
  const std::string line = count_line(std::pow(10.0, e), e);
  EXPECT_EQ(line.size(), 37u);
  EXPECT_EQ(line.substr(22, 4), "   0");
  EXPECT_EQ(line.substr(33), "+927");
}

TEST(AssignmentCount, LogarithmsAreCorrectlyRoundedToSinglePrecision) {
  for (int i = 1; i <= 500; ++i) {
    const float t = log10_rounded_to_float(i);
    const long double exact = std::log10(static_cast<long double>(i));
    // log10 of 1..500 lies between -1 and 2000, so these calls give the float neighbours just
    // below and just above t.
    const float below = std::nextafter(t, -1.0f);
    const float above = std::nextafter(t, 2000.0f);
    EXPECT_LE(std::fabs(static_cast<long double>(t) - exact),
              std::fabs(static_cast<long double>(below) - exact))
        << i;
    EXPECT_LE(std::fabs(static_cast<long double>(t) - exact),
              std::fabs(static_cast<long double>(above) - exact))
        << i;
  }
  // log10(1) must be exactly zero, not merely the nearest float.
  EXPECT_EQ(log10_rounded_to_float(1), 0.0f);
}

// The table is stored female by female, so K(male i, female j) sits at index 2*j + i.
KinshipData report_example() {
  KinshipData data;
  data.males = 2;
  data.females = 4;
  data.male_ids = {101, 102};
  data.female_ids = {201, 202, 203, 204};
  // Column by column: (male 101, male 102) for each female.
  data.kinship = {0, 0.25, 0.25, 0, 0.125, 0.5, 0.5, 0.125};
  return data;
}

TEST(Report, SmallPlanGivesTheTenLinesByteForByte) {
  const KinshipData data = report_example();
  // Entries run male by male: male 101 takes females 201 and 203, and male 102 takes 202 and 204.
  // The min mean is (0 + 0.125 + 0 + 0.125) / 4 = 0.0625, and the random mean is 1.75 / 8 =
  // 0.21875.
  const std::vector<double> x = {1, 0, 1, 0, 0, 1, 0, 1};
  const std::string male(texts::kMaleLabel);
  const std::string first(texts::kFirstFemaleLabel);
  const std::string indent(15, ' ');
  const std::vector<std::string> expected = {
      std::string(texts::kMinKinshipMean) + "   0.06250",
      std::string(texts::kRandomMatingMean) + "   0.21875",
      std::string(texts::kAssignmentCount) + "         6",
      " ",
      male + "       101",
      first + "       201",
      indent + "       203",
      male + "       102",
      first + "       202",
      indent + "       204",
  };
  EXPECT_EQ(report_lines(data, x), expected);
}

TEST(Report, OnlyExactOnesAreMatedAndEveryValueEntersTheMean) {
  KinshipData data = report_example();
  data.female_ids = {204, 203, 202, 201};  // listed in file order, not by ID
  // With female_ids reordered, male 101's exact ones are at 204 and 202. The 0.9999999 at 203
  // keeps her off his list.
  const std::vector<double> x = {1, 0.9999999, 1, 0, 0, 1, 0, 1};
  const std::vector<std::string> lines = report_lines(data, x);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[5], std::string(texts::kFirstFemaleLabel) + "       204");
  EXPECT_EQ(lines[6], std::string(15, ' ') + "       202");
  EXPECT_EQ(lines[7], std::string(texts::kMaleLabel) + "       102");
  // 0.25 x 0.9999999 still counts: (0 + 0.24999997 + 0.125 + 0 + 0.125) / 4.
  EXPECT_EQ(min_kinship_mean(data, x), (0.0 + 0.25 * 0.9999999 + 0.125 + 0.0 + 0.125) / 4);
}

TEST(Report, OneMaleTakesEveryFemaleAndCountsOne) {
  KinshipData data;
  data.males = 1;
  data.females = 3;
  data.male_ids = {-5};
  data.female_ids = {7, 8, 9};
  // The mean is (-0.5 + 0.25 + 0.125) / 3 = -0.041666…, shown as -0.04167. A negative ID stays
  // right-aligned in its field.
  data.kinship = {-0.5, 0.25, 0.125};
  const std::vector<double> x = {1, 1, 1};
  const std::vector<std::string> lines = report_lines(data, x);
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], std::string(texts::kMinKinshipMean) + "  -0.04167");
  EXPECT_EQ(lines[2], std::string(texts::kAssignmentCount) + "         1");
  EXPECT_EQ(lines[4], std::string(texts::kMaleLabel) + "        -5");
  EXPECT_EQ(lines[7], std::string(15, ' ') + "         9");
}

// The random-mating mean is summed male by male, each male's females in file
// order. This table's mean is 0.233095 in decimal, which no double holds: the
// sum in that order lands below it and shows 0.23309; summed in the order
// the table is stored (female by female) it lands above and shows 0.23310.
TEST(Report, RandomMatingMeanIsSummedMaleByMale) {
  KinshipData data;
  data.males = 2;
  data.females = 6;
  data.male_ids = {1, 2};
  data.female_ids = {11, 12, 13, 14, 15, 16};
  const double rows[2][6] = {{0.197, 0.5, 0, 0.4387, 0.03074, 0},
                             {0.1777, 0, 0.25, 0.251, 0.452, 0.5}};
  // The table is stored female by female, so its storage order differs from the male-by-male
  // summing order that the test expects.
  for (int j = 0; j < 6; ++j) {
    for (int i = 0; i < 2; ++i) data.kinship.push_back(rows[i][j]);
  }
  EXPECT_EQ(format_fixed(random_mating_mean(data)), "   0.23309");
  // The plan does not enter the random-mating mean; this only checks that the report line shows
  // the same digits.
  const std::vector<double> x = {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 1};
  EXPECT_EQ(report_lines(data, x)[1], std::string(texts::kRandomMatingMean) + "   0.23309");
}

}  // namespace
}  // namespace planner
