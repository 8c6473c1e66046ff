// The exchange step and the iteration step on small worked tableaux, and the
// fast exchange step against the literal one.
#include "lp/dense/exchange.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "lp_test_support.h"

namespace lp::testing {
namespace {

using Rows = std::vector<std::vector<double>>;
using PivotFn = void (*)(TableauState&, int, int);

// One exchange at the 1-based position (r, s) of tableau t with reduced costs d, and the exact
// result it must give. Traced on the 2x2 case with pivot p = 2: p becomes 1/p = 0.5, the pivot
// row's 1 becomes 1/2, the pivot column's 4 becomes -4/2 = -2, and 3 becomes 3 - 4*1/2 = 1.
// Likewise d(s) = 5 becomes -5/2 and 7 becomes 7 - 5*1/2 = 4.5.
struct PivotCase {
  const char* name;
  Rows t;
  std::vector<double> d;
  int r, s;
  Rows want_t;
  std::vector<double> want_d;
};

struct PivotKind {
  const char* name;
  PivotFn fn;
};
// Both exchange functions share one signature, so every worked case and check below runs once
// against each.
const PivotKind kPivots[] = {{"pivot", &pivot}, {"pivot_reference", &pivot_reference}};

TEST(Pivot, WorkedCases) {
  const std::vector<PivotCase> cases = {
      {"2x2 at (1, 1)", {{2, 1}, {4, 3}}, {5, 7}, 1, 1, {{0.5, 0.5}, {-2, 1}}, {-2.5, 4.5}},
      {"one column: only the pivot column", {{2}, {4}}, {6}, 2, 1, {{-0.5}, {0.25}}, {-1.5}},
      {"one row: only the divisions",
       {{2, 4, 0}},
       {1, 3, 5},
       1,
       2,
       {{0.5, 0.25, 0}},
       {-0.5, -0.75, 5}},
  };
  for (const PivotKind& kind : kPivots) {
    for (const PivotCase& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
      // Only rows and d are set here; exact equality can be expected because every case divides
      // only by 2 or 4, which is exact in binary.
      OwnedTableau tab({.rows = c.t, .d = c.d});
      kind.fn(tab.st, c.r, c.s);
      EXPECT_EQ(tab.rows(), c.want_t);
      EXPECT_EQ(tab.d(), c.want_d);
      EXPECT_TRUE(tab.padding_intact());
    }
  }
}

TEST(Pivot, SecondExchangeRestoresTableauAndReducedCosts) {
  const Rows t = {{2, 1, -3}, {4, 3, 0.5}, {1, -2, 7}};
  const std::vector<double> d = {5, 7, -1};
  for (const PivotKind& kind : kPivots) {
    SCOPED_TRACE(kind.name);
    OwnedTableau tab({.rows = t, .d = d});
    kind.fn(tab.st, 2, 3);
    kind.fn(tab.st, 2, 3);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(tab.rows()[i][j], t[i][j], 1e-14) << i << ' ' << j;
    }
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(tab.d()[j], d[j], 1e-14);
  }
}

// Basics x1 = 10 and x2 = 20, and nonbasics x3, x4 at lower bound 0 with columns (2, 4) and (1, 3)
// and reduced costs 5 and 7, with z = 50; the update tests below trace from these numbers.
TableauSetup two_by_two() {
  return {.rows = {{2, 1}, {4, 3}},
          .xb = {10, 20},
          .d = {5, 7},
          .l = {0, 0, 0, 0},
          .u = {100, 100, 100, 100},
          .basic = {1, 2},
          .nonbasic = {3, 4},
          .at_upper = {0, 0},
          .z = 50};
}

TEST(Update, BoundFlipMovesOnlyValuesObjectiveAndFlag) {
  TableauSetup setup = two_by_two();
  setup.at_upper = {1, 0};
  OwnedTableau tab(setup);
  // Row 0 in the ratio result means no basic variable leaves. x3 moves down from its upper bound
  // by 3, so each basic rises by 3 times its column entry (10 + 6, 20 + 12), and z falls by 3 * 5
  // to 35.
  update(tab.st, 1, RatioTest{0, 3.0, false});
  EXPECT_EQ(tab.at_upper(), (std::vector<int>{0, 0}));
  EXPECT_EQ(tab.xb(), (std::vector<double>{16, 32}));
  EXPECT_EQ(tab.st.z, 35);
  EXPECT_EQ(tab.rows(), setup.rows);
  EXPECT_EQ(tab.d(), setup.d);
  EXPECT_EQ(tab.basic(), setup.basic);
  EXPECT_EQ(tab.nonbasic(), setup.nonbasic);
}

TEST(Update, BoundFlipFromLowerToUpper) {
  OwnedTableau tab(two_by_two());
  // Raising x4 from 0 by 2 lowers the basics by 2 * (1, 3) and raises z by 2 * 7; update takes the
  // step as given, not as u - l.
  update(tab.st, 2, RatioTest{0, 2.0, false});
  EXPECT_EQ(tab.at_upper(), (std::vector<int>{0, 1}));
  EXPECT_EQ(tab.xb(), (std::vector<double>{8, 14}));
  EXPECT_EQ(tab.st.z, 64);
}

TEST(Update, BasisChange) {
  OwnedTableau tab(two_by_two());
  // x3 enters through row 2 with step 1.5: x1 becomes 10 - 1.5*2 = 7, x3 takes row 2 with value
  // 1.5, and z rises by 1.5 * 5. The leaving x2 takes x3's nonbasic slot with its flag from the
  // third field, and the tableau is the exchange at (2, 1) with pivot 4.
  update(tab.st, 1, RatioTest{2, 1.5, true});
  EXPECT_EQ(tab.xb(), (std::vector<double>{7, 1.5}));
  EXPECT_EQ(tab.st.z, 57.5);
  EXPECT_EQ(tab.basic(), (std::vector<int>{1, 3}));
  EXPECT_EQ(tab.nonbasic(), (std::vector<int>{2, 4}));
  EXPECT_EQ(tab.at_upper(), (std::vector<int>{1, 0}));
  EXPECT_EQ(tab.rows(), (Rows{{-0.5, -0.5}, {0.25, 0.75}}));
  EXPECT_EQ(tab.d(), (std::vector<double>{-1.25, 3.25}));
}

TEST(Update, DegenerateBasisChangeFromUpperKeepsObjective) {
  TableauSetup setup = two_by_two();
  setup.at_upper = {0, 1};
  setup.u[3] = 6;  // variable 4 enters from its upper bound 6
  OwnedTableau tab(setup);
  // With a zero step, z and row 2 keep their values while x1 and x4 still change places.
  update(tab.st, 2, RatioTest{1, 0.0, false});
  EXPECT_EQ(tab.st.z, 50);
  EXPECT_EQ(tab.xb(), (std::vector<double>{6, 20}));  // row 1 gets exactly the bound
  EXPECT_EQ(tab.basic(), (std::vector<int>{4, 2}));
  EXPECT_EQ(tab.nonbasic(), (std::vector<int>{3, 1}));
  EXPECT_EQ(tab.at_upper(), (std::vector<int>{0, 0}));  // the leaving variable's flag
}

// Equal except for the sign of zeros.
bool same_value(double a, double b) {
  // Every other value must match bit for bit, so the fast exchange has to round exactly as the
  // literal one does, not just come close.
  if (a == 0.0 && b == 0.0) return true;
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Random tableaux, then chains of exchanges on both copies at pivots the
// solver could choose (|T(r, s)| above the tolerance).
void expect_fast_matches_reference(std::mt19937& rng, int m, int cols, bool tie_heavy) {
  std::uniform_real_distribution<double> real(-3.0, 3.0);
  std::uniform_int_distribution<int> small(-2, 2);
  // About a third of the entries are zero, and tie-heavy tables use only the integers -2..2, so
  // the exchanges meet exact cancellations and equal entries.
  std::bernoulli_distribution zero(0.35);
  Rows t(static_cast<std::size_t>(m), std::vector<double>(static_cast<std::size_t>(cols)));
  std::vector<double> d(static_cast<std::size_t>(cols));
  auto draw = [&] {
    if (zero(rng)) return 0.0;
    return tie_heavy ? static_cast<double>(small(rng)) : real(rng);
  };
  for (auto& row : t) {
    for (double& v : row) v = draw();
  }
  for (double& v : d) v = draw();
  OwnedTableau fast({.rows = t, .d = d});
  OwnedTableau literal({.rows = t, .d = d});
  std::uniform_int_distribution<int> pick_row(1, m);
  std::uniform_int_distribution<int> pick_col(1, cols);
  for (int step = 0; step < 12; ++step) {
    int r = 0, s = 0;
    // Up to 50 random draws look for an entry above the tolerance. Since indices are 1-based, r =
    // 0 means none was found, and the chain then ends early, as it does on an all-zero tableau.
    for (int tries = 0; tries < 50 && r == 0; ++tries) {
      const int i = pick_row(rng), j = pick_col(rng);
      if (std::fabs(literal.st.t(i, j)) > kZeroTolerance) r = i, s = j;
    }
    if (r == 0) return;
    // Both copies take the same pivot at each step, so the up to 12 exchanges build on each other
    // and any difference is caught at the step where it first appears.
    pivot(fast.st, r, s);
    pivot_reference(literal.st, r, s);
    for (int i = 1; i <= m; ++i) {
      for (int j = 1; j <= cols; ++j) {
        ASSERT_TRUE(same_value(fast.st.t(i, j), literal.st.t(i, j)))
            << "T(" << i << ", " << j << ") after exchange " << step;
      }
    }
    for (int j = 1; j <= cols; ++j) {
      ASSERT_TRUE(same_value(fast.st.d[j - 1], literal.st.d[j - 1])) << "d(" << j << ")";
    }
    ASSERT_TRUE(fast.padding_intact());
  }
}

TEST(Pivot, FastMatchesReferenceOnRandomTableaux) {
  // A fixed seed makes every run draw the same tableaux; sizes 1 to 9 include single-row and
  // single-column cases.
  std::mt19937 rng(20240611);
  for (int trial = 0; trial < 60; ++trial) {
    std::uniform_int_distribution<int> size(1, 9);
    expect_fast_matches_reference(rng, size(rng), size(rng), false);
  }
}

TEST(Pivot, FastMatchesReferenceOnTieHeavyTableaux) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 60; ++trial) {
    std::uniform_int_distribution<int> size(1, 9);
    expect_fast_matches_reference(rng, size(rng), size(rng), true);
  }
}

}  // namespace
}  // namespace lp::testing
