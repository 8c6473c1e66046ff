// Row scaling and the slack columns of the standard form.
#include "lp/dense/standard_form.h"

#include <gtest/gtest.h>

#include <vector>

#include "lp_test_support.h"

namespace lp::testing {
namespace {

// Reads columns 1..cols of row i through the 1-based lp.at, so that a row can be compared as a
// vector.
std::vector<double> row_of(DenseLp& lp, int i, int cols) {
  std::vector<double> out;
  for (int j = 1; j <= cols; ++j) out.push_back(lp.at(i, j));
  return out;
}

TEST(ScaleRows, RowOneNeverScaledOtherRowsByLargestMagnitude) {
  // Row 2's largest magnitude is 10, so it and its b of 20 are divided by 10. Row 3's is 8, so its
  // b of 4 becomes 0.5. Row 4 is all zero and keeps scale 1.
  DenseLp lp = make_lp(-1, {{5, 10}, {5, 10}, {-8, 2}, {0, 0}}, {0, 0, 0, 0}, {20, 20, 4, 3},
                       {0, 0}, {0, 0}, {1, 1});
  std::vector<double> scale(4);
  scale_rows(lp.n, lp.m, lp.view(), lp.b, scale);
  EXPECT_EQ(scale, (std::vector<double>{1, 10, 8, 1}));
  EXPECT_EQ(row_of(lp, 1, 2), (std::vector<double>{5, 10}));
  EXPECT_EQ(row_of(lp, 2, 2), (std::vector<double>{0.5, 1}));
  EXPECT_EQ(row_of(lp, 3, 2), (std::vector<double>{-1, 0.25}));
  EXPECT_EQ(row_of(lp, 4, 2), (std::vector<double>{0, 0}));  // all-zero row: left unscaled
  EXPECT_EQ(lp.b, (std::vector<double>{20, 2, 0.5, 3}));
}

TEST(ScaleRows, SingleRowIsNotScaled) {
  DenseLp lp = make_lp(-1, {{5, 10}}, {1}, {20}, {0, 0}, {0, 0}, {1, 1});
  std::vector<double> scale(1);
  scale_rows(lp.n, lp.m, lp.view(), lp.b, scale);
  EXPECT_EQ(row_of(lp, 1, 2), (std::vector<double>{5, 10}));
  EXPECT_EQ(lp.b[0], 20);
}

TEST(Stndrd, AllEquationsAddNothing) {
  DenseLp lp = make_lp(-1, {{1, 1}, {1, -1}}, {0, 0}, {1, 0}, {3, 4}, {0, 0}, {1, 1});
  // Positions past n in c and u are set to 9, so any write stndrd made to the slack area would
  // show.
  std::fill(lp.c.begin() + 2, lp.c.end(), 9.0);
  std::fill(lp.u.begin() + 2, lp.u.end(), 9.0);
  const DenseLp before = lp;
  // The return is the column count after slacks; here that is only the two original columns.
  EXPECT_EQ(stndrd(lp.n, lp.m, lp.view(), lp.b, lp.c, lp.l, lp.u, lp.types, kZeroTolerance), 2);
  EXPECT_EQ(lp.a, before.a);
  EXPECT_EQ(lp.c, before.c);
  EXPECT_EQ(lp.l, before.l);
  EXPECT_EQ(lp.u, before.u);
}

TEST(Stndrd, SlacksFollowTheirRowsInOrder) {
  // Rows 2 and 5 of seven are inequalities; the slack columns start dirty.
  std::vector<std::vector<double>> rows(7, std::vector<double>{1, 1});
  DenseLp lp =
      make_lp(-1, rows, {0, 1, 0, 0, -1, 0, 0}, {1, 1.5, 1, 1, 0.5, 1, 1}, {0, 0}, {0, 0}, {1, 1});
  // Filling both slack columns with 42 in every row checks that stndrd clears the rows without a
  // slack, not only the slack's own entry.
  for (int i = 1; i <= 7; ++i) lp.at(i, 3) = lp.at(i, 4) = 42.0;
  // The two inequalities add slack columns after the originals, in row order: row 2 gets column 3
  // and row 5 gets column 4.
  EXPECT_EQ(stndrd(lp.n, lp.m, lp.view(), lp.b, lp.c, lp.l, lp.u, lp.types, kZeroTolerance), 4);
  for (int i = 1; i <= 7; ++i) {
    EXPECT_EQ(lp.at(i, 3), i == 2 ? 1.0 : 0.0) << i;
    EXPECT_EQ(lp.at(i, 4), i == 5 ? -1.0 : 0.0) << i;
  }
  EXPECT_EQ(lp.u[2], 1.5);  // x1 + x2 <= 1.5: the lower bounds 0 take nothing off
  EXPECT_EQ(lp.u[3], 1.5);  // x1 + x2 >= 0.5: 2 - 0.5
}

// coefficient is the slack's entry in row 1. bound is its expected upper bound: for <= it is b
// minus the smallest activity the bounds allow, and for >= the largest activity minus b.
struct SlackCase {
  const char* name;
  std::vector<double> row;
  int type;
  double b;
  std::vector<double> l, u;
  double coefficient;
  double bound;
};

// In the third case the smallest activity is 2*(-1) + (-3)*5 = -17, so the bound is 1 + 17 = 18.
// In the fourth case the 1e-8 entry counts as zero, so its bounds of -100 and 100 leave the bound
// at 2.
TEST(Stndrd, SlackCoefficientAndBound) {
  const std::vector<SlackCase> cases = {
      {"x1 + x2 <= 1.5", {1, 1}, 1, 1.5, {0, 0}, {1, 1}, 1.0, 1.5},
      {"x1 - x2 >= -0.5", {1, -1}, -1, -0.5, {0, 0}, {1, 1}, -1.0, 1.5},
      {"<= with negative coefficient and bounds", {2, -3}, 1, 1, {-1, -2}, {4, 5}, 1.0, 1 + 2 + 15},
      {"a coefficient of exactly tol counts as zero", {1e-8, 1}, 1, 2, {-100, 0}, {100, 1}, 1.0, 2},
      {"another nonzero type behaves like >=", {1, 1}, 2, 1, {0, 0}, {1, 1}, 2.0, 1},
  };
  for (const SlackCase& c : cases) {
    SCOPED_TRACE(c.name);
    DenseLp lp = make_lp(-1, {c.row}, {c.type}, {c.b}, {7, 7}, c.l, c.u);
    // The slack's cost and lower bound start at 9, which shows that stndrd resets both to zero.
    lp.c[2] = lp.l[2] = 9.0;
    EXPECT_EQ(stndrd(lp.n, lp.m, lp.view(), lp.b, lp.c, lp.l, lp.u, lp.types, kZeroTolerance), 3);
    EXPECT_EQ(lp.at(1, 3), c.coefficient);
    EXPECT_EQ(lp.u[2], c.bound);
    EXPECT_EQ(lp.l[2], 0.0);
    EXPECT_EQ(lp.c[2], 0.0);
    EXPECT_EQ(row_of(lp, 1, 2), c.row);  // the caller's columns stay as they were
  }
}

}  // namespace
}  // namespace lp::testing
