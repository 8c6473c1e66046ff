// Backups against every plan: on small groups each plan is enumerated, and
// the best plan without each planned pair is found by looking at all of them.
// Totals are summed exactly in the wide integers, whose arithmetic has its
// own tests; what is checked here is the network reasoning of the analysis.
#include "pairs/backup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "pairs/exact_kinship.h"
#include "tests/pairs/pairs_test_support.h"

namespace pairs {
namespace {

using datafile::KinshipData;
using testing::every_plan;

struct Size {
  int males, females;
};

// Groups up to 8 females, among them one male alone and as many males as females.
const Size kSizes[] = {{1, 4}, {2, 2}, {2, 4}, {3, 3}, {2, 6}, {3, 6}, {2, 8}, {4, 8}, {8, 8}};

KinshipData random_table(const Size& size, std::mt19937_64& rng,
                         const std::function<double(std::mt19937_64&)>& value) {
  std::vector<std::vector<double>> rows(static_cast<std::size_t>(size.males));
  for (auto& row : rows) {
    for (int j = 0; j < size.females; ++j) row.push_back(value(rng));
  }
  return testing::table(rows);
}

WideInt total_of(const std::vector<int>& plan, const KinshipData& data, const KinshipScale& scale) {
  WideInt total;
  for (std::size_t f = 0; f < plan.size(); ++f) {
    total += scaled_wide(data.k(plan[f] + 1, static_cast<int>(f) + 1), scale);
  }
  return total;
}

// Checks the analysis of `plan` against all `plans` with their `totals`.
void check_against_every_plan(const KinshipData& data, const std::vector<int>& plan,
                              const std::vector<std::vector<int>>& plans,
                              const std::vector<WideInt>& totals) {
  const KinshipScale scale = kinship_scale(data.kinship);
  const PlanAnalysis analysis = analyse_plan(data, plan);
  const WideInt planned = total_of(plan, data, scale);
  WideInt best = totals.front();
  for (const WideInt& t : totals) best = t < best ? t : best;
  EXPECT_EQ(analysis.plan_mean, to_double(planned, scale, data.females));
  EXPECT_EQ(analysis.best_mean, to_double(best, scale, data.females));
  EXPECT_EQ(analysis.plan_is_optimal, planned == best);

  int free_to_move = 0;
  for (int f = 0; f < data.females; ++f) {
    SCOPED_TRACE("female " + std::to_string(f));
    const int planned_male = plan[static_cast<std::size_t>(f)];
    bool found = false;
    WideInt without;  // the best total without the planned pair
    int backup = -1;  // her first male among the plans of that total
    for (std::size_t p = 0; p < plans.size(); ++p) {
      const int male = plans[p][static_cast<std::size_t>(f)];
      if (male == planned_male) continue;
      if (!found || totals[p] < without || (totals[p] == without && male < backup)) {
        without = totals[p];
        backup = male;
        found = true;
      }
    }
    const FemaleBackup& got = analysis.backups[static_cast<std::size_t>(f)];
    if (!found) {
      EXPECT_EQ(got.male, -1);
      continue;
    }
    EXPECT_EQ(got.male, backup);
    EXPECT_EQ(got.increase, to_double(without - planned, scale, data.females));
    if (!(planned < without)) ++free_to_move;
  }
  EXPECT_EQ(analysis.females_free_to_move, free_to_move);
}

struct ValueKind {
  const char* name;
  std::function<double(std::mt19937_64&)> value;
};

class BackupAgainstEveryPlan : public ::testing::TestWithParam<ValueKind> {};

TEST_P(BackupAgainstEveryPlan, BestPlanWithoutEachPairAndItsFirstMale) {
  std::mt19937_64 rng(2024);
  for (const Size& size : kSizes) {
    const std::vector<std::vector<int>> plans = every_plan(size.males, size.females);
    const int tables = size.females == 8 && size.males == 8 ? 3 : 25;
    for (int t = 0; t < tables; ++t) {
      SCOPED_TRACE(std::to_string(size.males) + " x " + std::to_string(size.females) + ", table " +
                   std::to_string(t));
      const KinshipData data = random_table(size, rng, GetParam().value);
      const KinshipScale scale = kinship_scale(data.kinship);
      std::vector<WideInt> totals;
      std::size_t first_best = 0;
      for (std::size_t p = 0; p < plans.size(); ++p) {
        totals.push_back(total_of(plans[p], data, scale));
        if (totals[p] < totals[first_best]) first_best = p;
      }
      // An optimal plan, as the planner gives, and any plan, as a breeder
      // may have edited it.
      check_against_every_plan(data, plans[first_best], plans, totals);
      check_against_every_plan(data, plans[rng() % plans.size()], plans, totals);
    }
  }
}

double uniform(std::mt19937_64& rng) { return static_cast<double>(rng() >> 11) * 0x1.0p-53; }

const ValueKind kKinds[] = {
    // Multiples of 1/16: exact in any arithmetic, full of ties.
    {"Sixteenths", [](std::mt19937_64& rng) { return static_cast<double>(rng() % 9) / 16.0; }},
    // Doubles with all 53 bits: ties are rare, rounding everywhere.
    {"Continuous", [](std::mt19937_64& rng) { return 0.5 * uniform(rng); }},
    // Signs and magnitudes that differ by up to 2^40.
    {"SignedSpread",
     [](std::mt19937_64& rng) {
       return (uniform(rng) - 0.5) * std::ldexp(1.0, -static_cast<int>(rng() % 40));
     }},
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
    // Everything subnormal: narrow integers, results rounded below 2^-1022.
    {"Subnormal",
     [](std::mt19937_64& rng) {
       return static_cast<double>(rng() % 1000) * std::numeric_limits<double>::denorm_min();
     }},
};

INSTANTIATE_TEST_SUITE_P(Kinds, BackupAgainstEveryPlan, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

// The worked example of the report: the plan is the only optimal one, and
// each female's backup is the other male.
TEST(Backup, SmallReportExample) {
  const KinshipData data = testing::table({{0, 0.25, 0.125, 0.5}, {0.25, 0, 0.5, 0.125}});
  const PlanAnalysis analysis = analyse_plan(data, {0, 1, 0, 1});
  EXPECT_EQ(analysis.plan_mean, 0.0625);
  EXPECT_TRUE(analysis.plan_is_optimal);
  EXPECT_EQ(analysis.females_free_to_move, 0);
  // Female 201 to male 102 (0.25 more) sends one of his to 101: 202 costs
  // 0.25 more there, 204 0.375. Half a unit more on 4 females.
  EXPECT_EQ(analysis.backups[0].male, 1);
  EXPECT_EQ(analysis.backups[0].increase, 0.125);
  EXPECT_EQ(analysis.backups[2].male, 1);  // 203: 0.5 - 0.125, then 202 back: 0.625 / 4
  EXPECT_EQ(analysis.backups[2].increase, 0.15625);
}

}  // namespace
}  // namespace pairs
