// The solver entry: worked problems end to end, refusals and iteration
// limits, each returned as an outcome.
#include "lp/simplx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "lp_test_support.h"

namespace lp::testing {
namespace {

DenseLp maximise_example(int extra_x = 0) {
  // Maximise x1 + x2 subject to x1 + x2 <= 1.5, 0 <= x1, x2 <= 1.
  return make_lp(1, {{1, 1}}, {1}, {1.5}, {1, 1}, {0, 0}, {1, 1}, extra_x);
}

TEST(SolveLp, MaximiseExample) {
  DenseLp lp = maximise_example();
  const SolveResult result = lp.solve();
  ASSERT_EQ(result.outcome, Outcome::kOptimal);
  EXPECT_EQ(result.phase1_iterations, 2);
  EXPECT_EQ(result.phase2_iterations, 2);
  EXPECT_EQ(std::vector<double>(lp.x.begin(), lp.x.begin() + 4),
            (std::vector<double>{0.5, 1, 0, 1.5}));
  EXPECT_EQ(lp.z, -1.5);
  EXPECT_EQ(lp.m, 1);
  EXPECT_EQ(lp.l[0], 0);  // the caller's bounds stay
  EXPECT_EQ(lp.u[1], 1);
}

TEST(SolveLp, ClearsTheWholeSolutionVector) {
  DenseLp lp = maximise_example(5);
  std::fill(lp.x.begin(), lp.x.end(), 7.0);
  ASSERT_EQ(lp.solve().outcome, Outcome::kOptimal);
  EXPECT_EQ(lp.x[3], 1.5);  // x(ntot + 1): the total
  for (std::size_t k = 4; k < lp.x.size(); ++k) EXPECT_EQ(lp.x[k], 0.0) << k;
}

TEST(SolveLp, SlacksMeasureScaledRowsButRowOneIsNeverScaled) {
  // The same row twice; minimise x1 + x2 so both stay at 0.
  DenseLp lp = make_lp(-1, {{5, 10}, {5, 10}}, {1, 1}, {20, 20}, {1, 1}, {0, 0}, {1, 1});
  ASSERT_EQ(lp.solve().outcome, Outcome::kOptimal);
  EXPECT_EQ(lp.x[0], 0);
  EXPECT_EQ(lp.x[1], 0);
  EXPECT_EQ(lp.x[2], 20);  // row 1: unscaled slack
  EXPECT_EQ(lp.x[3], 2);   // row 2: slack of the row divided by 10
  EXPECT_EQ(lp.x[4], 22);
  EXPECT_EQ(lp.z, 0);
}

// The transportation model of the planner: nm males, nf females, quota nf / nm.
DenseLp mating_model(int nm, int nf, const std::vector<double>& kinship) {
  const int n = nm * nf;
  std::vector<std::vector<double>> rows(static_cast<std::size_t>(nm + nf),
                                        std::vector<double>(static_cast<std::size_t>(n), 0.0));
  std::vector<double> b;
  for (int i = 1; i <= nm; ++i) {
    for (int j = 1; j <= nf; ++j) rows[i - 1][(i - 1) * nf + j - 1] = 1.0;
    b.push_back(static_cast<double>(nf / nm));
  }
  for (int j = 1; j <= nf; ++j) {
    for (int i = 1; i <= nm; ++i) rows[nm + j - 1][(i - 1) * nf + j - 1] = 1.0;
    b.push_back(1.0);
  }
  return make_lp(-1, rows, std::vector<int>(static_cast<std::size_t>(nm + nf), 0), b, kinship,
                 std::vector<double>(static_cast<std::size_t>(n), 0.0),
                 std::vector<double>(static_cast<std::size_t>(n), 1.0));
}

// Smallest total kinship over every way to share the females out (by brute force).
double best_plan(int nm, int nf, const std::vector<double>& kinship) {
  std::vector<int> male(static_cast<std::size_t>(nf), 0);
  double best = std::numeric_limits<double>::infinity();
  for (;;) {
    std::vector<int> count(static_cast<std::size_t>(nm), 0);
    double sum = 0;
    for (int j = 0; j < nf; ++j) {
      ++count[male[j]];
      sum += kinship[male[j] * nf + j];
    }
    if (std::all_of(count.begin(), count.end(), [&](int k) { return k == nf / nm; })) {
      best = std::min(best, sum);
    }
    int j = 0;
    while (j < nf && ++male[j] == nm) male[j++] = 0;
    if (j == nf) return best;
  }
}

TEST(SolveLp, MatingModelDropsTheDependentRow) {
  const int nm = 3, nf = 6;
  const std::vector<double> kinship = {0.25, 0.5,  0,    0.125, 0.25,   0.0625,  // male 1
                                       0,    0.25, 0.5,  0.5,   0.125,  0.25,    // male 2
                                       0.5,  0,    0.25, 0.25,  0.0625, 0.5};    // male 3
  DenseLp lp = mating_model(nm, nf, kinship);
  InvariantWatch watch(lp);
  const SolveResult result = lp.solve(watch.options());
  ASSERT_EQ(result.outcome, Outcome::kOptimal);
  EXPECT_EQ(watch.first_failure(), "");
  EXPECT_EQ(lp.m, nm + nf - 1);
  double cost = 0;
  for (int i = 0; i < nm; ++i) {
    double quota = 0;
    for (int j = 0; j < nf; ++j) {
      const double v = lp.x[i * nf + j];
      EXPECT_TRUE(v == 0.0 || v == 1.0) << v;
      quota += v;
      cost += v * kinship[i * nf + j];
    }
    EXPECT_EQ(quota, nf / nm);
  }
  for (int j = 0; j < nf; ++j) {
    double mates = 0;
    for (int i = 0; i < nm; ++i) mates += lp.x[i * nf + j];
    EXPECT_EQ(mates, 1);
  }
  EXPECT_EQ(lp.x[nm * nf], nf);  // the total: one per mating
  EXPECT_DOUBLE_EQ(cost, best_plan(nm, nf, kinship));
  EXPECT_DOUBLE_EQ(lp.z, cost);
}

TEST(SolveLp, OneMaleTakesEveryFemale) {
  DenseLp lp = mating_model(1, 4, {0.5, 0.25, 0, 1});
  ASSERT_EQ(lp.solve().outcome, Outcome::kOptimal);
  EXPECT_EQ(std::vector<double>(lp.x.begin(), lp.x.begin() + 5),
            (std::vector<double>{1, 1, 1, 1, 4}));
  EXPECT_EQ(lp.m, 4);
}

struct OutcomeCase {
  const char* name;
  DenseLp lp;
  SolveResult want;
};

TEST(SolveLp, FailureOutcomes) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const std::vector<OutcomeCase> cases = {
      {"x1 = 2 beyond its bound",
       make_lp(-1, {{1}}, {0}, {2}, {0}, {0}, {1}),
       {Outcome::kInfeasible, 1, 0}},
      {"x1 + x2 >= 3 cannot be met within [0, 1]",
       make_lp(-1, {{1, 1}}, {-1}, {3}, {0, 0}, {0, 0}, {1, 1}),
       {Outcome::kInfeasible, 0, 0}},
      {"x1 <= 1 and x1 >= 2 within [0, 5]",
       make_lp(-1, {{1}, {1}}, {1, -1}, {1, 2}, {0}, {0}, {5}),
       {Outcome::kInfeasible, 1, 0}},
      {"infinite upper bound",
       make_lp(-1, {{1}}, {0}, {1}, {1}, {0}, {kInf}),
       {Outcome::kNonFiniteBound, 0, 0}},
      {"not-a-number lower bound",
       make_lp(-1, {{1}}, {0}, {1}, {1}, {std::numeric_limits<double>::quiet_NaN()}, {1}),
       {Outcome::kNonFiniteBound, 0, 0}},
      {"slack bound overflows",
       make_lp(-1, {{1, 10}}, {1}, {1}, {0, 0}, {-1e308, -1e308}, {0, 0}),
       {Outcome::kSlackBoundOverflow, 0, 0}},
  };
  for (OutcomeCase c : cases) {
    SCOPED_TRACE(c.name);
    const SolveResult got = c.lp.solve();
    EXPECT_EQ(got.outcome, c.want.outcome);
    EXPECT_EQ(got.phase1_iterations, c.want.phase1_iterations);
    EXPECT_EQ(got.phase2_iterations, c.want.phase2_iterations);
  }
}

TEST(SolveLp, RefusedStructuralBoundLeavesTheProblemUntouched) {
  DenseLp lp = make_lp(1, {{2, 4}, {4, 8}}, {1, 0}, {3, 4}, {1, 2}, {0, 0},
                       {1, std::numeric_limits<double>::infinity()});
  const DenseLp before = lp;
  EXPECT_EQ(lp.solve().outcome, Outcome::kNonFiniteBound);
  EXPECT_EQ(lp.a, before.a);
  EXPECT_EQ(lp.b, before.b);
  EXPECT_EQ(lp.c, before.c);
}

struct LimitCase {
  const char* name;
  int per_row;
  SolveResult want;
};

TEST(SolveLp, IterationLimits) {
  // The maximise example needs 2 + 2 iterations on one row.
  const std::vector<LimitCase> cases = {
      {"limit 2 per row: both phases finish", 2, {Outcome::kOptimal, 2, 2}},
      {"limit 1 per row: phase 1 passes it", 1, {Outcome::kPhase1IterationLimit, 2, 0}},
      {"limit 0 per row: phase 1 stops after its first iteration",
       0,
       {Outcome::kPhase1IterationLimit, 1, 0}},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    DenseLp lp = maximise_example();
    SolveOptions options;
    options.iterations_per_row = c.per_row;
    const SolveResult got = lp.solve(options);
    EXPECT_EQ(got.outcome, c.want.outcome);
    EXPECT_EQ(got.phase1_iterations, c.want.phase1_iterations);
    EXPECT_EQ(got.phase2_iterations, c.want.phase2_iterations);
  }
}

TEST(SolveLp, Phase2IterationLimit) {
  // -x1 - x2 = 0 holds at the starting point, so phase 1 takes no iteration
  // and its limit 0 is not passed; phase 2 then needs one.
  DenseLp lp = make_lp(-1, {{-1, -1}}, {0}, {0}, {0, -1}, {0, 0}, {1, 1});
  SolveOptions options;
  options.iterations_per_row = 0;
  const SolveResult got = lp.solve(options);
  EXPECT_EQ(got.outcome, Outcome::kPhase2IterationLimit);
  EXPECT_EQ(got.phase1_iterations, 0);
  EXPECT_EQ(got.phase2_iterations, 1);
}

// Phase 2 may take exactly its rows x the limit iterations, on either
// method, whatever phase 1 took below its own limit.
TEST(SolveLp, Phase2MayTakeItsRowsTimesTheLimitAndNoMore) {
  struct Phase2Case {
    const char* name;
    DenseLp lp;
    int per_row;
    SolveResult want;
  };
  // x1 + ... + x4 <= 4 (dense): phase 2 lifts each column to 1, four iterations.
  const auto lifts = [] {
    return make_lp(-1, {{1, 1, 1, 1}}, {1}, {4}, {-1, -1, -1, -1}, {0, 0, 0, 0}, {1, 1, 1, 1});
  };
  // x1 + ... + x6 = 2 (sign tableau): phase 1 sets two columns at 1 that are
  // not the cheap ones, phase 2 trades them in four iterations.
  const auto trades = [] {
    return make_lp(-1, {{1, 1, 1, 1, 1, 1}}, {0}, {2}, {-1, -1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0},
                   {1, 1, 1, 1, 1, 1});
  };
  const std::vector<Phase2Case> cases = {
      {"dense, limit 4: phase 2 ends", lifts(), 4, {Outcome::kOptimal, 2, 4}},
      {"dense, limit 3: phase 2 passes it", lifts(), 3, {Outcome::kPhase2IterationLimit, 2, 4}},
      {"sign tableau, limit 4: phase 2 ends", trades(), 4, {Outcome::kOptimal, 3, 4}},
      {"sign tableau, limit 3: phase 2 passes it",
       trades(),
       3,
       {Outcome::kPhase2IterationLimit, 3, 4}},
  };
  for (Phase2Case c : cases) {
    SCOPED_TRACE(c.name);
    SolveOptions options;
    options.iterations_per_row = c.per_row;
    const SolveResult got = c.lp.solve(options);
    EXPECT_EQ(got.outcome, c.want.outcome);
    EXPECT_EQ(got.phase1_iterations, c.want.phase1_iterations);
    EXPECT_EQ(got.phase2_iterations, c.want.phase2_iterations);
  }
}

TEST(SolveLp, NoRowLeftMeansNoPhase2IterationAllowed) {
  // The only row is 0 = 0: the drive-out removes it, phase 2 is allowed
  // 0 x 100000 iterations and the bound flip it needs passes that limit.
  DenseLp lp = make_lp(-1, {{0}}, {0}, {0}, {3.5}, {-2.25}, {-0.25});
  const SolveResult got = lp.solve();
  EXPECT_EQ(got.outcome, Outcome::kPhase2IterationLimit);
  EXPECT_EQ(got.phase1_iterations, 0);
  EXPECT_EQ(got.phase2_iterations, 1);
  EXPECT_EQ(lp.m, 0);
}

TEST(SolveLp, RejectsStorageTooSmall) {
  DenseLp lp = maximise_example();
  lp.x.resize(3);  // needs ntot + 1 = 4
  EXPECT_THROW((void)lp.solve(), std::invalid_argument);
  DenseLp narrow = maximise_example();
  narrow.col_capacity = 2;  // no room for the slack column
  EXPECT_THROW((void)narrow.solve(), std::invalid_argument);
}

}  // namespace
}  // namespace lp::testing
