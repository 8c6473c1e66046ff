// Phase 1, the drive-out and phase 2 on small worked problems.
#include "lp/dense/phases.h"

#include <gtest/gtest.h>

#include <vector>

#include "lp/dense/invariants.h"
#include "lp/dense/standard_form.h"
#include "lp_test_support.h"

namespace lp::testing {
namespace {

using Rows = std::vector<std::vector<double>>;

// A problem taken to standard form, with the work arrays of the phases.
struct PhaseRun {
  // The rows are scaled and taken to standard form before the state is built, so phase 1 sees the
  // scaled problem. The state's xb works on lp.b itself: DependentRowIsRemoved reads a moved row's
  // value back from lp.b.
  explicit PhaseRun(DenseLp problem) : lp(std::move(problem)) {
    std::vector<double> scale(static_cast<std::size_t>(lp.m));
    scale_rows(lp.n, lp.m, lp.view(), lp.b, scale);
    ntot = stndrd(lp.n, lp.m, lp.view(), lp.b, lp.c, lp.l, lp.u, lp.types, kZeroTolerance);
    const auto wide = static_cast<std::size_t>(lp.n + lp.m);
    d.resize(wide);
    nonbasic.resize(wide);
    at_upper.resize(wide);
    basic.resize(static_cast<std::size_t>(lp.m));
    row_work.resize(static_cast<std::size_t>(lp.m));
    st.t = lp.view();
    st.m = lp.m;
    st.cols = ntot;
    st.xb = lp.b;
    st.d = d;
    st.l = lp.l;
    st.u = lp.u;
    st.basic = basic;
    st.nonbasic = nonbasic;
    st.at_upper = at_upper;
    st.row_work = row_work;
  }
  Phase1Result run_phase1(const IterationObserver* observer = nullptr) {
    return phase1(st, kZeroTolerance, PhaseControl{kIterationsPerRow, observer});
  }
  // The work arrays are longer than the part in use, so tests compare only the leading entries.
  std::vector<int> first(const std::vector<int>& v, int count) const {
    return {v.begin(), v.begin() + count};
  }

  DenseLp lp;
  int ntot = 0;
  std::vector<double> d;
  std::vector<int> basic, nonbasic, at_upper, row_work;
  TableauState st;
};

// Bounds are x1 in [-5, 3], x2 in [-2, 2] and x3 in [0, 1]. At iteration 0, x1 starts at its upper
// bound 3 since |3| < |-5|, x2's tie goes to the lower bound, and x3 starts at 0.
TEST(Phase1, StartingBoundsPreferTheSmallerMagnitude) {
  PhaseRun run(make_lp(-1, {{1, 1, 1}}, {0}, {1}, {0, 0, 0}, {-5, -2, 0}, {3, 2, 1}));
  std::vector<int> flags;
  IterationObserver observe = [&](const IterationEvent& e) {
    if (e.iteration == 0) flags.assign(e.state.at_upper.begin(), e.state.at_upper.begin() + 3);
  };
  (void)run.run_phase1(&observe);
  EXPECT_EQ(flags, (std::vector<int>{1, 0, 0}));
}

struct ArtificialCase {
  double residual;
  double lower, upper;
};

// Each case is the residual, then the artificial's lower and upper bound. Positive residuals get
// [0, 1e8], or ten times the residual when that is larger (2e7 gives 2e8). Negative ones get
// [-1e6, 0], or ten times the residual (-2e5 gives -2e6). z starts at |residual|.
TEST(Phase1, ArtificialBoundsFollowTheResidual) {
  const std::vector<ArtificialCase> cases = {
      {0, 0, 1e8}, {5, 0, 1e8}, {2e7, 0, 2e8}, {-3, -1e6, 0}, {-2e5, -2e6, 0}};
  for (const ArtificialCase& c : cases) {
    SCOPED_TRACE(c.residual);
    // x1 fixed at 0, so the residual of x1 = b is b.
    PhaseRun run(make_lp(-1, {{1}}, {0}, {c.residual}, {0}, {0}, {0}));
    double lower = -1, upper = -1, sum = -1;
    IterationObserver observe = [&](const IterationEvent& e) {
      if (e.iteration != 0) return;
      // With one structural variable the artificial is variable 2, at index 1.
      lower = e.state.l[1];
      upper = e.state.u[1];
      sum = e.state.z;
    };
    (void)run.run_phase1(&observe);
    EXPECT_EQ(lower, c.lower);
    EXPECT_EQ(upper, c.upper);
    EXPECT_EQ(sum, c.residual < 0 ? -c.residual : c.residual);
  }
}

TEST(Phase1, PositiveRightHandSidesStartFromColumnSums) {
  // Variables at lower bound 0, every right-hand side positive; row 2 is
  // scaled by 2 to (1, 0, 1) = 1.
  PhaseRun run(
      make_lp(-1, {{1, 1, 0}, {2, 0, 2}}, {0, 0}, {2, 2}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}));
  std::vector<double> d;
  double sum = 0;
  std::vector<double> art_upper;
  // Both artificials start basic with cost 1, so each d(j) is minus the column sum of the scaled
  // rows (1, 1, 0) and (1, 0, 1), giving (-2, -1, -1), and z = 2 + 1 = 3.
  IterationObserver observe = [&](const IterationEvent& e) {
    if (e.iteration != 0) return;
    d.assign(e.state.d.begin(), e.state.d.begin() + 3);
    sum = e.state.z;
    art_upper = {e.state.u[3], e.state.u[4]};
  };
  const Phase1Result result = run.run_phase1(&observe);
  EXPECT_EQ(d, (std::vector<double>{-2, -1, -1}));
  EXPECT_EQ(sum, 3);
  EXPECT_EQ(art_upper, (std::vector<double>{1e8, 1e8}));
  EXPECT_TRUE(result.feasible);
}

TEST(Phase1, InequalityRunEndsWithTwoIterations) {
  // x1 + x2 <= 1.5, 0 <= x1, x2 <= 1; slack x3 with bound 1.5.
  PhaseRun run(make_lp(-1, {{1, 1}}, {1}, {1.5}, {0, 0}, {0, 0}, {1, 1}));
  // After two iterations x2 is basic, x1 stays at its lower bound and the slack x3 ends at its
  // upper bound; z = 0 means no infeasibility remains.
  const Phase1Result result = run.run_phase1();
  EXPECT_TRUE(result.feasible);
  EXPECT_FALSE(result.limit_reached);
  EXPECT_EQ(result.iterations, 2);
  EXPECT_EQ(run.st.m, 1);
  EXPECT_EQ(run.first(run.nonbasic, 2), (std::vector<int>{1, 3}));
  EXPECT_EQ(run.first(run.at_upper, 2), (std::vector<int>{0, 1}));
  EXPECT_EQ(run.basic[0], 2);
  EXPECT_EQ(run.st.z, 0);
}

TEST(Phase1, UnreachableEquationIsInfeasibleAfterOneIteration) {
  // x1 can reach at most 1 against a right-hand side of 2, so after one iteration the remaining
  // infeasibility z = 1 is still positive and phase 1 reports infeasible.
  PhaseRun run(make_lp(-1, {{1}}, {0}, {2}, {0}, {0}, {1}));
  const Phase1Result result = run.run_phase1();
  EXPECT_FALSE(result.feasible);
  EXPECT_FALSE(result.limit_reached);
  EXPECT_EQ(result.iterations, 1);
  EXPECT_EQ(run.st.z, 1);
}

TEST(Phase1, DependentRowIsRemoved) {
  // Row 2 repeats row 1; row 3 moves up.
  DenseLp lp = make_lp(-1, {{1, 1, 0}, {1, 1, 0}, {0, 0, 1}}, {0, 0, 0}, {1, 1, 0.5}, {0, 0, 0},
                       {0, 0, 0}, {1, 1, 1});
  // The standard form copy is taken before lp is moved into the run, for the invariant check at
  // the end.
  const StandardFormCopy form = standard_form_of(lp);
  PhaseRun run(std::move(lp));
  const Phase1Result result = run.run_phase1();
  ASSERT_TRUE(result.feasible);
  EXPECT_EQ(run.st.m, 2);
  for (int i = 0; i < 2; ++i) EXPECT_LE(run.basic[i], run.ntot);
  // The state after the drive-out is a basis of the whole standard form.
  run.st.cols = run.ntot - run.st.m;
  std::vector<double> zero_cost(3, 0.0);
  run.st.d = zero_cost;  // with zero costs every reduced cost is 0
  StandardFormProblem problem = form.problem();
  problem.cost = zero_cost;
  run.st.z = 0;
  EXPECT_EQ(check_invariants(IterationEvent{Phase::kTwo, 0, run.ntot, run.st}, problem, 1e-12), "");
  EXPECT_EQ(run.basic[1], 3);  // x3, of the former row 3
  EXPECT_EQ(run.lp.b[1], 0.5);
}

TEST(Drvout, RemovesARowWithoutUsableEntryAndShiftsTheRest) {
  // ntot = 3; artificial variables 4..6. Row 2's artificial has only a tiny
  // entry in a structural column and a large one in an artificial column.
  OwnedTableau tab({.rows = {{1, 2, 0}, {9, 1e-9, 9}, {5, 6, 7}},
                    .xb = {0.25, 0, 0.75},
                    .d = {0, 0, 0},
                    .l = {0, 0, 0, 0, 0, 0},
                    .u = {1, 1, 1, 1e8, 1e8, 1e8},
                    .basic = {1, 5, 2},
                    .nonbasic = {4, 3, 6},
                    .at_upper = {0, 1, 0}});
  drvout(tab.st, kZeroTolerance);
  EXPECT_EQ(tab.st.m, 2);
  EXPECT_EQ(tab.basic(), (std::vector<int>{1, 2}));
  EXPECT_EQ(tab.xb(), (std::vector<double>{0.25, 0.75}));
  // Narrowed to one column, the state keeps only x3, whose entries 2 and 6 come from rows 1 and 3
  // and whose upper-bound flag is kept.
  tab.st.cols = 1;
  EXPECT_EQ(tab.nonbasic(), (std::vector<int>{3}));
  EXPECT_EQ(tab.at_upper(), (std::vector<int>{1}));
  EXPECT_EQ(tab.rows(), (Rows{{2}, {6}}));
}

TEST(Drvout, PivotsOnTheFirstUsableEntryEvenWhenTiny) {
  // x1's 2e-8 lies above the tolerance and comes first, so it is chosen over the larger 5; the
  // exchange divides the pivot row by it, giving 5 / 2e-8.
  OwnedTableau tab({.rows = {{2e-8, 5}},
                    .xb = {0},
                    .d = {0, 0},
                    .l = {0, 0, 0},
                    .u = {1, 1, 1e8},
                    .basic = {3},
                    .nonbasic = {1, 2},
                    .at_upper = {0, 0}});
  drvout(tab.st, kZeroTolerance);
  EXPECT_EQ(tab.st.m, 1);
  EXPECT_EQ(tab.basic(), (std::vector<int>{1}));
  tab.st.cols = 1;
  EXPECT_EQ(tab.nonbasic(), (std::vector<int>{2}));
  EXPECT_EQ(tab.rows(), (Rows{{5 / 2e-8}}));
}

TEST(Drvout, SkipsColumnsHoldingArtificialVariables) {
  // ntot = 3; artificial 5 sits in column 1 with the largest entry of row 1.
  OwnedTableau tab({.rows = {{7, 0, 3}, {1, 1, 1}},
                    .xb = {0, 0.5},
                    .d = {0, 0, 0},
                    .l = {0, 0, 0, 0, 0},
                    .u = {1, 1, 2, 1e8, 1e8},
                    .basic = {4, 1},
                    .nonbasic = {5, 2, 3},
                    .at_upper = {0, 0, 1}});
  drvout(tab.st, kZeroTolerance);
  EXPECT_EQ(tab.st.m, 2);
  EXPECT_EQ(tab.basic(), (std::vector<int>{3, 1}));
  EXPECT_EQ(tab.xb(), (std::vector<double>{2, 0.5}));  // x3 enters at its upper bound
  tab.st.cols = 1;
  EXPECT_EQ(tab.nonbasic(), (std::vector<int>{2}));
  EXPECT_EQ(tab.rows(), (Rows{{0}, {1}}));
}

// Phase 2 on a ready state; c by variable index.
struct Phase2Run {
  OwnedTableau tab;
  std::vector<double> c;
  // phase2 leaves the final reduced costs in c, in the order of the nonbasic positions, and the
  // tests read them from there.
  Phase2Result run(int per_row = kIterationsPerRow) {
    return phase2(tab.st, c, kZeroTolerance, PhaseControl{per_row, nullptr});
  }
};

// The row x1 + x2 + x3 = 1 with x1 basic at 1 and x2, x3 at 0; d is left zero because phase 2
// derives it from c.
TableauSetup worked_phase2_state() {
  return {.rows = {{1, 1}},
          .xb = {1},
          .d = {0, 0},
          .l = {0, 0, 0},
          .u = {1, 1, 1},
          .basic = {1},
          .nonbasic = {2, 3},
          .at_upper = {0, 0}};
}

TEST(Phase2, WorkedRun) {
  // Costs (3, 1, 2) give d = (-2, -1). The run ends with x2 at its upper bound 1, x3 basic at 0
  // and z = 1, with reduced costs 1 - 2 = -1 for x2 and 3 - 2 = 1 for x1.
  Phase2Run p{OwnedTableau(worked_phase2_state()), {3, 1, 2}};
  const Phase2Result result = p.run();
  EXPECT_FALSE(result.limit_reached);
  EXPECT_EQ(result.iterations, 2);
  EXPECT_EQ(p.tab.st.z, 1);
  EXPECT_EQ(p.tab.basic(), (std::vector<int>{3}));
  EXPECT_EQ(p.tab.nonbasic(), (std::vector<int>{2, 1}));
  EXPECT_EQ(p.tab.at_upper(), (std::vector<int>{1, 0}));
  EXPECT_EQ(p.c[0], -1);
  EXPECT_EQ(p.c[1], 1);
}

TEST(Phase2, AlreadyOptimalKeepsReducedCostsInTheCostVector) {
  // Costs (1, 3, 2) give nonnegative reduced costs to both nonbasics at their lower bound, so no
  // iteration runs and z = 1 * 1.
  Phase2Run p{OwnedTableau(worked_phase2_state()), {1, 3, 2}};
  const Phase2Result result = p.run();
  EXPECT_EQ(result.iterations, 0);
  EXPECT_FALSE(result.limit_reached);
  EXPECT_EQ(p.tab.st.z, 1);
  EXPECT_EQ(p.c[0], 2);  // 3 - 1
  EXPECT_EQ(p.c[1], 1);  // 2 - 1
}

TEST(Phase2, NoColumnsCostsTheBasicsAlone) {
  OwnedTableau tab({.rows = {},
                    .xb = {0.75},
                    .d = {},
                    .l = {0},
                    .u = {1},
                    .basic = {1},
                    .nonbasic = {},
                    .at_upper = {}});
  std::vector<double> c = {4};
  // With no nonbasic column, z is just the basic cost times its value, 4 * 0.75 = 3.
  const Phase2Result result = phase2(tab.st, c, kZeroTolerance, PhaseControl{});
  EXPECT_EQ(result.iterations, 0);
  EXPECT_FALSE(result.limit_reached);
  EXPECT_EQ(tab.st.z, 3);
}

TEST(Phase2, NoRowsMeansLimitZero) {
  // x1 in [0, 2] with cost -1: one bound flip is needed, and the limit is 0.
  OwnedTableau tab({.rows = {},
                    .xb = {},
                    .d = {0},
                    .l = {0},
                    .u = {2},
                    .basic = {},
                    .nonbasic = {1},
                    .at_upper = {0}});
  std::vector<double> c = {-1};
  // A default PhaseControl over zero rows allows no iterations. The flip to x1 = 2 still happens,
  // so z = -2 and the limit counts as reached.
  const Phase2Result result = phase2(tab.st, c, kZeroTolerance, PhaseControl{});
  EXPECT_TRUE(result.limit_reached);
  EXPECT_EQ(result.iterations, 1);
  EXPECT_EQ(tab.st.z, -2);
}

TEST(Phase2, LimitIsPassedOnlyAfterOneMoreIteration) {
  // The worked run needs 2 iterations with 1 row: a limit of 2 lets it finish,
  // a limit of 1 stops it right after iteration 2.
  for (int per_row : {2, 1}) {
    Phase2Run p{OwnedTableau(worked_phase2_state()), {3, 1, 2}};
    const Phase2Result result = p.run(per_row);
    EXPECT_EQ(result.iterations, 2);
    // limit_reached is set only once the iteration count exceeds the limit, and both runs still
    // end at z = 1.
    EXPECT_EQ(result.limit_reached, per_row == 1);
    EXPECT_EQ(p.tab.st.z, 1);
  }
}

}  // namespace
}  // namespace lp::testing
