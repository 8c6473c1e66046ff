// Figures as a reader sees them: four significant digits, never e-notation.
#include "common/reader_figure.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace common {
namespace {

TEST(ReaderFigure, FourSignificantDigitsInPlainDecimals) {
  struct Case {
    double value;
    std::string text;
  };
  const Case cases[] = {
      // Kinship figures as the herd shows them; exact zeros and halves.
      {0.016465814030147703, "0.01647"},
      {0.34027777777777773, "0.3403"},
      {0.00047169811320754717, "0.0004717"},
      {9e-04, "0.0009"},
      {1e-05, "0.00001"},
      {0.5, "0.5"},
      {0.3125, "0.3125"},
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-0.7071067811865466, "-0.7071"},
      {1.414213562373096, "1.414"},
      {2.6666666666666665, "2.667"},
      // Rounding that carries into a new digit.
      {0.99996, "1"},
      {9.99951, "10"},
      {9999.7, "10000"},
      {0.000099996, "0.0001"},
      // Large figures whole, not in tens.
      {1568, "1568"},
      {12345.6, "12346"},
      {1234567.0, "1234567"},
      {-48.25, "-48.25"},
      // The smallest double still in plain decimals, cut to its digits.
      {5e-324, "0." + std::string(323, '0') + "4941"},
  };
  for (const Case& c : cases) EXPECT_EQ(reader_figure(c.value), c.text) << c.value;
}

TEST(ReaderFigure, NoNumberIsWrittenAsShortestDecimalWritesIt) {
  EXPECT_EQ(reader_figure(std::numeric_limits<double>::infinity()), "inf");
  EXPECT_EQ(reader_figure(std::numeric_limits<double>::quiet_NaN()), "nan");
}

}  // namespace
}  // namespace common
