// The invariant checks pass on a consistent tableau and catch each kind of damage.
#include "lp/dense/invariants.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "lp_test_support.h"

namespace lp::testing {
namespace {

// One row x1 + x2 + x3 = 1 with costs (3, 1, 2) and x1 basic: T = (1, 1),
// d = (-2, -1), z = 3.
TableauSetup consistent() {
  return {.rows = {{1, 1}},
          .xb = {1},
          .d = {-2, -1},
          .l = {0, 0, 0},
          .u = {1, 1, 1},
          .basic = {1},
          .nonbasic = {2, 3},
          .at_upper = {0, 0},
          .z = 3};
}

struct DamageCase {
  const char* name;
  std::function<void(TableauSetup&)> damage;
  // An empty text means the damaged setup must produce an empty report.
  const char* expected_text;  // part of the report; empty: no failure
};

TEST(CheckInvariants, DetectsEachKindOfDamage) {
  const std::vector<double> a = {1, 1, 1}, b = {1}, cost = {3, 1, 2};
  const StandardFormProblem problem{ConstMatrixView{a.data(), 1, 3, 1}, 1, 3, b, cost};
  // With B = (1), T must equal the nonbasic columns (1, 1). Each of the following breaks one
  // relation: a T entry of 2, a basic value 0.5 instead of 1 - 0 - 0, d(2) = 0 instead of 2 - 3 =
  // -1, or z = 3.5 instead of 3.
  const std::vector<DamageCase> cases = {
      {"none", [](TableauSetup&) {}, ""},
      {"repeated variable",
       [](TableauSetup& s) {
         // Variable 1 is already basic, so it appears twice.
         s.nonbasic = {2, 1};
       },
       "repeated"},
      {"tableau entry", [](TableauSetup& s) { s.rows[0][0] = 2; }, "B T differs"},
      {"basic value", [](TableauSetup& s) { s.xb[0] = 0.5; }, "violates"},
      {"basic value outside its bounds",
       [](TableauSetup& s) {
         // Both nonbasics at their upper bound 1 force x1 = 1 - 1 - 1 = -1, which satisfies the
         // row but lies below x1's lower bound 0.
         s.at_upper = {1, 1}, s.xb = {-1}, s.d = {-2, -1}, s.z = -1;
       },
       "outside its bounds"},
      {"reduced cost", [](TableauSetup& s) { s.d[1] = 0; }, "reduced cost"},
      {"objective", [](TableauSetup& s) { s.z = 3.5; }, "objective"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    TableauSetup setup = consistent();
    c.damage(setup);
    OwnedTableau tab(setup);
    const std::string report =
        check_invariants(IterationEvent{Phase::kTwo, 0, 3, tab.st}, problem, 1e-9);
    if (std::string(c.expected_text).empty()) {
      EXPECT_EQ(report, "");
    } else {
      EXPECT_NE(report.find(c.expected_text), std::string::npos) << report;
    }
  }
}

// Phase 1 takes each artificial's cost from its bounds. With [0, 1e8], artificial 3 costs 1, so d
// = (0 - 1, 0 - 1) = (-1, -1) and z = 1 * 1 = 1 agree. An upper bound of 0 flips that cost to -1,
// and then neither matches.
TEST(CheckInvariants, PhaseOneCostsComeFromTheArtificialBounds) {
  // Phase 1 start of x1 + x2 = 1 (ntot = 2, artificial 3 with residual 1).
  const std::vector<double> a = {1, 1}, b = {1}, cost = {0, 0};
  const StandardFormProblem problem{ConstMatrixView{a.data(), 1, 2, 1}, 1, 2, b, cost};
  OwnedTableau tab({.rows = {{1, 1}},
                    .xb = {1},
                    .d = {-1, -1},
                    .l = {0, 0, 0},
                    .u = {1, 1, 1e8},
                    .basic = {3},
                    .nonbasic = {1, 2},
                    .at_upper = {0, 0},
                    .z = 1});
  EXPECT_EQ(check_invariants(IterationEvent{Phase::kOne, 0, 2, tab.st}, problem, 1e-12), "");
  tab.st.u[2] = 0;  // now the artificial would cost -1
  EXPECT_NE(check_invariants(IterationEvent{Phase::kOne, 0, 2, tab.st}, problem, 1e-12), "");
}

}  // namespace
}  // namespace lp::testing
