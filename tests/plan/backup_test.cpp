// Backups against every plan: on small models each plan is enumerated, and
// the best plan without each planned pair is found by looking at all of them.
// Totals are summed exactly in the wide integers, whose arithmetic has its
// own tests; what is checked here is the network reasoning of the analysis:
// the backup male, the increase, and that the listed changes make a plan
// that keeps every constraint and costs exactly that much.
#include "plan/backup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "plan/exact_kinship.h"
#include "tests/plan/every_plan.h"

namespace plan {
namespace {

using testing::every_plan;
using testing::keeps_constraints;
using testing::OwnedModel;
using testing::random_model;
using testing::Shape;
using testing::sorted_males;
using testing::total_of;
using testing::ValueOf;

// The plan with mating `s` given to `male` and the backup's changes applied.
Plan backup_plan(const MatingModel& m, Plan plan, std::size_t s, int male,
                 const std::vector<Move>& changes) {
  const std::vector<std::size_t> first = first_matings(m);
  plan[s] = male;
  for (const Move& move : changes) {
    std::size_t t = first[static_cast<std::size_t>(move.female)];
    while (t < first[static_cast<std::size_t>(move.female) + 1] && plan[t] != move.from) ++t;
    EXPECT_LT(t, first[static_cast<std::size_t>(move.female) + 1])
        << "female " << move.female << " has no mating with male " << move.from;
    if (t < plan.size()) plan[t] = move.to;
  }
  return plan;
}

// Every plan's exact total, and the first plan of the least.
struct EveryTotal {
  std::vector<WideInt> totals;
  std::size_t first_best = 0;
};

EveryTotal every_total(const MatingModel& m, const std::vector<Plan>& plans) {
  const KinshipScale scale = kinship_scale(m.table.kinship);
  EveryTotal every;
  for (std::size_t p = 0; p < plans.size(); ++p) {
    every.totals.push_back(total_of(m, plans[p], scale));
    if (every.totals[p] < every.totals[every.first_best]) every.first_best = p;
  }
  return every;
}

// Checks the analysis of `plan` against all `plans` with their `totals`.
void check_against_every_plan(const MatingModel& m, const Plan& plan,
                              const std::vector<Plan>& plans, const std::vector<WideInt>& totals) {
  const KinshipScale scale = kinship_scale(m.table.kinship);
  const int divisor = static_cast<int>(m.total_matings());
  const PlanAnalysis analysis = analyse_plan(m, plan);
  const WideInt planned = total_of(m, plan, scale);
  WideInt best = totals.front();
  for (const WideInt& t : totals) best = t < best ? t : best;
  EXPECT_EQ(analysis.plan_mean, to_double(planned, scale, divisor));
  EXPECT_EQ(analysis.best_mean, to_double(best, scale, divisor));
  EXPECT_EQ(analysis.plan_is_optimal, planned == best);

  const std::vector<std::size_t> first = first_matings(m);
  int free_to_move = 0;
  for (int f = 0; f < m.table.females; ++f) {
    const std::vector<int> own = sorted_males(m, plan, f);
    bool free = false;
    for (std::size_t s = first[static_cast<std::size_t>(f)];
         s < first[static_cast<std::size_t>(f) + 1]; ++s) {
      SCOPED_TRACE("female " + std::to_string(f) + ", mating " + std::to_string(s));
      const int planned_male = plan[s];
      // The best total without the pair, and the first male that f gains in
      // a plan of that total where she changes only that one male.
      bool found = false;
      WideInt without;
      int backup = -1;
      for (std::size_t p = 0; p < plans.size(); ++p) {
        const std::vector<int> males = sorted_males(m, plans[p], f);
        if (std::binary_search(males.begin(), males.end(), planned_male)) continue;
        std::vector<int> gained;
        std::set_difference(males.begin(), males.end(), own.begin(), own.end(),
                            std::back_inserter(gained));
        const int male = gained.size() == 1 ? gained.front() : std::numeric_limits<int>::max();
        if (!found || totals[p] < without || (totals[p] == without && male < backup)) {
          without = totals[p];
          backup = male;
          found = true;
        }
      }
      const Backup& got = analysis.backups[s];
      if (!found) {
        EXPECT_EQ(got.male, -1);
        continue;
      }
      ASSERT_GE(got.male, 0);
      EXPECT_EQ(got.male, backup);
      EXPECT_EQ(got.increase, to_double(without - planned, scale, divisor));
      EXPECT_EQ(got.at_no_cost, !(planned < without));
      free = free || !(planned < without);
      for (const Move& move : got.changes) {
        EXPECT_NE(move.female, f);
        EXPECT_NE(move.from, move.to);
      }
      const Plan changed = backup_plan(m, plan, s, got.male, got.changes);
      EXPECT_TRUE(keeps_constraints(m, changed)) << "the changes make a plan";
      EXPECT_TRUE(total_of(m, changed, scale) == without) << "the changes cost the increase";
    }
    if (free) ++free_to_move;
  }
  EXPECT_EQ(analysis.females_free_to_move, free_to_move);
}

struct ValueKind {
  const char* name;
  ValueOf value;
};

double uniform(std::mt19937_64& rng) { return static_cast<double>(rng() >> 11) * 0x1.0p-53; }

const ValueKind kKinds[] = {
    // Multiples of 1/16: exact in any arithmetic, full of ties.
    {"Sixteenths", [](std::mt19937_64& rng) { return static_cast<double>(rng() % 9) / 16.0; }},
    // Mostly exact zeros, as between unrelated animals.
    {"MostlyZeros",
     [](std::mt19937_64& rng) {
       return rng() % 4 == 0 ? static_cast<double>(rng() % 3) / 8 : 0.0;
     }},
    // Doubles with all 53 bits: ties are rare, rounding everywhere.
    {"Continuous", [](std::mt19937_64& rng) { return 0.5 * uniform(rng); }},
    // Over 2000 bits from the largest to the smallest bit: the wide integers,
    // and increases that land among the subnormals.
    {"WholeRange",
     [](std::mt19937_64& rng) {
       switch (rng() % 4) {
         case 0:
           return static_cast<double>(rng() % 5) / 4.0;
         case 1:
           return static_cast<double>(rng() % 5) * std::numeric_limits<double>::denorm_min();
         case 2:
           return static_cast<double>(rng() % 3) * 1e290;
         default:
           return 0.0;
       }
     }},
};

class BackupAgainstEveryPlan : public ::testing::TestWithParam<std::tuple<Shape, ValueKind>> {};

TEST_P(BackupAgainstEveryPlan, BestPlanWithoutEachPairItsFirstMaleAndItsChanges) {
  const auto& [shape, kind] = GetParam();
  std::mt19937_64 rng(2024);
  int checked = 0;
  int wanted = 20;
  for (int t = 0; t < 200 && checked < wanted; ++t) {
    SCOPED_TRACE("table " + std::to_string(t));
    const OwnedModel owned = random_model(shape, rng, kind.value);
    const MatingModel& m = owned.model;
    const std::vector<Plan> plans = every_plan(m);
    if (plans.empty()) continue;          // no plan keeps these constraints
    if (plans.size() > 1000) wanted = 5;  // each check looks at every plan per mating
    ++checked;
    const EveryTotal every = every_total(m, plans);
    check_against_every_plan(m, plans[every.first_best], plans, every.totals);
    // Any plan, as a breeder may have edited it (where every female is
    // mated once, as in the planner's report).
    if (std::all_of(m.matings.begin(), m.matings.end(), [](int n) { return n == 1; })) {
      check_against_every_plan(m, plans[rng() % plans.size()], plans, every.totals);
    }
  }
  EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BackupAgainstEveryPlan,
                         ::testing::Combine(::testing::ValuesIn(testing::kShapes),
                                            ::testing::ValuesIn(kKinds)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  std::get<1>(info.param).name;
                         });

// Females mated twice among ties: the backup of the pair (p, f) is found
// through paths of other females' moves, and the cheapest path may pass
// through f herself (her other male x giving her up to y). Such a backup
// plan must give f neither p again nor a male twice, and among equally good
// backup plans that change only f's male p the first male in the data file
// is the backup, whichever path the shortest paths happened to keep.
TEST(Backup, FemalesMatedTwiceAmongTiesAgainstEveryPlan) {
  struct TwiceShape {
    const char* name;
    int males, females;
    bool ranges;
  };
  const TwiceShape shapes[] = {
      {"4x4", 4, 4, false}, {"5x4", 5, 4, false}, {"4x5", 4, 5, true}, {"5x4Ranges", 5, 4, true}};
  std::mt19937_64 rng(20261214);
  for (const TwiceShape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    int checked = 0;
    for (int t = 0; t < 400 && checked < 80; ++t) {
      SCOPED_TRACE("table " + std::to_string(t));
      OwnedModel owned;
      owned.kinship.resize(static_cast<std::size_t>(shape.males * shape.females));
      // Eighths up to a quarter, zeros most often: ties everywhere.
      for (double& k : owned.kinship) k = rng() % 2 == 0 ? 0.0 : static_cast<double>(rng() % 3) / 8;
      MatingModel& m = owned.model;
      m.table = {shape.males, shape.females, owned.kinship};
      for (int f = 0; f < shape.females; ++f) m.matings.push_back(1 + static_cast<int>(rng() % 2));
      const long long total = m.total_matings();
      for (int i = 0; i < shape.males; ++i) {
        const int low = static_cast<int>(total / shape.males);
        const int high = static_cast<int>((total + shape.males - 1) / shape.males);
        m.min_load.push_back(shape.ranges ? static_cast<int>(rng() % 2) : low);
        m.max_load.push_back(shape.ranges ? high + static_cast<int>(rng() % 2) : high);
      }
      const std::vector<Plan> plans = every_plan(m);
      if (plans.empty() || plans.size() > 2000) continue;  // each check looks at every plan
      ++checked;
      const EveryTotal every = every_total(m, plans);
      check_against_every_plan(m, plans[every.first_best], plans, every.totals);
      if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(checked, 20);
  }
}

// The worked example of the planner's report: the plan is the only optimal
// one, and each female's backup is the other male, whose own female then
// moves the other way.
TEST(Backup, SmallReportExample) {
  const std::vector<double> kinship = {0, 0.25, 0.25, 0, 0.125, 0.5, 0.5, 0.125};
  const MatingModel m = equal_quota_model({2, 4, kinship});
  const PlanAnalysis analysis = analyse_plan(m, {0, 1, 0, 1});
  EXPECT_EQ(analysis.plan_mean, 0.0625);
  EXPECT_TRUE(analysis.plan_is_optimal);
  EXPECT_EQ(analysis.females_free_to_move, 0);
  // Female 0 to male 1 (0.25 more) sends one of his to male 0: female 1
  // costs 0.25 more there, female 3 0.375. Half a unit more on 4 females.
  EXPECT_EQ(analysis.backups[0].male, 1);
  EXPECT_EQ(analysis.backups[0].increase, 0.125);
  ASSERT_EQ(analysis.backups[0].changes.size(), 1u);
  EXPECT_EQ(analysis.backups[0].changes[0].female, 1);
  EXPECT_EQ(analysis.backups[0].changes[0].from, 1);
  EXPECT_EQ(analysis.backups[0].changes[0].to, 0);
  EXPECT_EQ(analysis.backups[2].male, 1);  // 0.5 - 0.125, then female 1 back: 0.625 / 4
  EXPECT_EQ(analysis.backups[2].increase, 0.15625);
}

// A male below his maximum takes a female alone: no other female moves.
TEST(Backup, RoomAtAnotherMaleIsASingleMove) {
  const std::vector<double> kinship = {0, 0.25, 0, 0.25, 0.25, 0};
  MatingModel m{{2, 3, kinship}, {1, 1, 1}, {1, 1}, {2, 2}, {}};
  const PlanAnalysis analysis = analyse_plan(m, {0, 0, 1});
  EXPECT_EQ(analysis.backups[0].male, 1);
  EXPECT_TRUE(analysis.backups[0].changes.empty());
  EXPECT_EQ(analysis.backups[0].increase, 0.25 / 3);
  // Female 2 to male 0 takes him above his maximum and leaves male 1 below
  // his minimum: one of male 0's females goes to male 1 (the first of two
  // that cost alike).
  EXPECT_EQ(analysis.backups[2].male, 0);
  ASSERT_EQ(analysis.backups[2].changes.size(), 1u);
  EXPECT_EQ(analysis.backups[2].changes[0].female, 0);
  EXPECT_EQ(analysis.backups[2].changes[0].from, 0);
  EXPECT_EQ(analysis.backups[2].changes[0].to, 1);
}

TEST(Backup, ExactMeanOfManyValues) {
  const std::vector<double> values = {0.1, 0.2, 0.3, 0.0, 0.0, 1e-300};
  // 0.6 + 1e-300 over 6: the nearest double to the exact quotient.
  EXPECT_EQ(exact_mean(values), 0.1);
  EXPECT_EQ(exact_mean(std::vector<double>{0.25, 0.25, 0.0, 0.0}), 0.125);
  EXPECT_EQ(exact_mean(std::vector<double>{}), 0.0);
}

}  // namespace
}  // namespace plan
