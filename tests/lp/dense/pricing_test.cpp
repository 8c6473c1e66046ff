// Pricing and the ratio test, case by case, ties included.
#include "lp/dense/pricing.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "lp_test_support.h"

namespace lp::testing {
namespace {

// Any comparison with NaN is false, so a NaN reduced cost fails both sign tests and cannot be
// chosen; the last case relies on that.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One call of chkopt. A column at its lower bound qualifies when its d is at most -tol, and a
// column at its upper bound when its d is at least tol. The largest magnitude wins. On equal
// magnitude the cases expect the first upper, the last lower, and a lower over an upper in either
// order.
struct PricingCase {
  const char* name;
  std::vector<double> d;
  std::vector<int> at_upper;
  bool optimal;
  // 1-based; 0 in the optimal cases because it is not compared.
  int column;  // checked when !optimal
};

TEST(Chkopt, Cases) {
  const std::vector<PricingCase> cases = {
      {"all zero", {0, 0, 0}, {0, 1, 0}, true, 0},
      {"no columns", {}, {}, true, 0},
      {"lower -5 beats later upper +5", {-5, 5}, {0, 1}, false, 1},
      {"lower -5 takes over from earlier upper +5", {5, -5}, {1, 0}, false, 2},
      {"two uppers +5: the first", {5, 5}, {1, 1}, false, 1},
      {"two lowers -5: the last", {-5, -5}, {0, 0}, false, 2},
      {"largest magnitude wins", {-1, 3, -2}, {0, 1, 0}, false, 2},
      {"magnitude exactly tol is improving", {-1e-8}, {0}, false, 1},
      {"magnitude just below tol is optimal", {-0.99e-8, 0.99e-8}, {0, 1}, true, 0},
      {"wrong signs never qualify", {100, -100}, {0, 1}, true, 0},
      {"not a number never qualifies", {kNaN, -1, kNaN}, {0, 0, 1}, false, 2},
  };
  for (const PricingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The two cases named for tol take kZeroTolerance to be 1e-8.
    const Pricing p = chkopt(c.d, c.at_upper, kZeroTolerance);
    EXPECT_EQ(p.optimal, c.optimal);
    if (!c.optimal) {
      EXPECT_EQ(p.column, c.column);
    }
  }
}

// One ratio test on a single entering column. The entering variable rises from its lower bound, or
// falls from its upper bound when entering_at_upper is set. Each basic value moves by minus its
// entry times the signed step. In the first case, entry -1 and value 7 reach 10 after a step of 3,
// which is below the range of 5, so row 2 leaves at its upper bound with theta 3.
struct RatioCase {
  const char* name;
  bool entering_at_upper;
  double entering_lower, entering_upper;
  std::vector<double> column;  // T(i, 1)
  std::vector<double> xb;
  double basic_lower, basic_upper;  // the same for every basic variable
  // Row 0 is a bound flip: nothing blocks first, and theta is the entering variable's range.
  RatioTest want;
};

TEST(Rtest, Cases) {
  const std::vector<RatioCase> cases = {
      {"increasing: row 2 reaches its upper bound",
       false,
       0,
       5,
       {0, -1, 0},
       {5, 7, 5},
       0,
       10,
       {2, 3, true}},
      {"decreasing: row 2 reaches its upper bound",
       true,
       0,
       5,
       {0, 0.5, 0},
       {5, 9, 5},
       0,
       10,
       {2, 2, true}},
      {"increasing: lower bound reached", false, 0, 5, {2, 0}, {4, 1}, 0, 10, {1, 2, false}},
      {"decreasing: lower bound reached", true, 0, 5, {0, -2}, {4, 6}, 0, 10, {2, 3, false}},
      {"entries within tol: bound flip",
       false,
       -1,
       4,
       {1e-8, -1e-8, 0},
       {0, 0, 0},
       0,
       10,
       {0, 5, false}},
      {"increasing tie: first row", false, 0, 5, {1, 1, 1}, {3, 2, 2}, 0, 10, {2, 2, false}},
      {"decreasing tie: last row", true, 0, 5, {1, 1, 1}, {9, 9, 8}, 0, 10, {2, 1, true}},
      {"increasing, ratio equal to the range: bound flip",
       false,
       0,
       2,
       {1},
       {2},
       0,
       10,
       {0, 2, false}},
      {"decreasing, ratio equal to the range: the row", true, 0, 2, {1}, {8}, 0, 10, {1, 2, true}},
      {"value beyond its bound: negative step",
       false,
       0,
       5,
       {1, 1},
       {1, -0.5},
       0,
       10,
       {2, -0.5, false}},
      {"degenerate row: step 0", true, 0, 5, {3, -1}, {4, 0}, 0, 10, {2, 0, false}},
  };
  for (const RatioCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int m = static_cast<int>(c.column.size());
    TableauSetup setup;
    for (double a : c.column) setup.rows.push_back({a});
    setup.xb = c.xb;
    setup.d = {0};
    setup.nonbasic = {m + 1};  // the entering variable; basics are 1..m
    setup.at_upper = {c.entering_at_upper ? 1 : 0};
    for (int i = 1; i <= m; ++i) {
      setup.basic.push_back(i);
      // l and u are indexed by variable number, so the basic bounds come first and the entering
      // variable's bounds go last, at position m + 1.
      setup.l.push_back(c.basic_lower);
      setup.u.push_back(c.basic_upper);
    }
    setup.l.push_back(c.entering_lower);
    setup.u.push_back(c.entering_upper);
    OwnedTableau tab(setup);
    const RatioTest got = rtest(tab.st, 1, kZeroTolerance);
    EXPECT_EQ(got.row, c.want.row);
    EXPECT_EQ(got.theta, c.want.theta);
    // On a bound flip no row leaves, so which bound it leaves at is compared only when a row is
    // expected.
    if (c.want.row != 0) {
      EXPECT_EQ(got.leaves_at_upper, c.want.leaves_at_upper);
    }
  }
}

}  // namespace
}  // namespace lp::testing
