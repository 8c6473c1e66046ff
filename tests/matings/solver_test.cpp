// The solver against every plan of small models (uneven counts, ranges,
// females left out or mated twice, forbidden pairs, caps, ties, zeros), and
// every kind of infeasibility with its message.
#include "matings/solver.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "matings/infeasibility.h"
#include "plan/exact_kinship.h"
#include "tests/plan/every_plan.h"

namespace matings {
namespace {

using plan::MatingModel;
using plan::Plan;
using plan::WideInt;

// A named way to draw kinship values for random tables; the name becomes part of each instantiated
// test's name.
struct ValueKind {
  const char* name;
  plan::testing::ValueOf value;
};

// Each of these generators is paired with every shape in kShapes, so every shape is tried with
// tie-heavy, full-precision and widely spread values.
const ValueKind kKinds[] = {
    // Multiples of 1/16 with many exact zeros: ties everywhere.
    {"Sixteenths",
     [](std::mt19937_64& rng) {
       // Two draws per value: about a third of the values are exact zeros, the rest are 0 to 8
       // sixteenths (for example 8 % 9 gives 0.5), so many plans tie on their total.
       return rng() % 3 == 0 ? 0.0 : static_cast<double>(rng() % 9) / 16;
     }},
    // Doubles with all 53 bits.
    {"Continuous",
     [](std::mt19937_64& rng) { return static_cast<double>(rng() >> 11) * 0x1.0p-54; }},
    // Values some 90 bits apart: the 128-bit costs.
    {"WideSpread",
     [](std::mt19937_64& rng) {
       // Half the values are eighths up to 6/8 and half are multiples of 2^-90 up to 4·2^-90. One
       // table then mixes magnitudes some 90 binary places apart, which a sum in doubles would
       // round away.
       return rng() % 2 == 0 ? static_cast<double>(rng() % 7) / 8
                             : static_cast<double>(rng() % 5) * 0x1.0p-90;
     }},
};

// Indices are 0-based and names 1-based, so male 0 prints as M1 and female 1 as F2, as the
// expected messages below show.
const AnimalNames kNames{[](int i) { return "M" + std::to_string(i + 1); },
                         [](int f) { return "F" + std::to_string(f + 1); }};

// Every bound from the male quotas file, as a model of its own makes them.
BoundOrigins from_file(int males) {
  // One origin per male in each vector, every one kMaleQuotas, and "q.csv" is the file name that
  // the messages quote in "from q.csv".
  return {std::vector<BoundOrigin>(static_cast<std::size_t>(males), BoundOrigin::kMaleQuotas),
          std::vector<BoundOrigin>(static_cast<std::size_t>(males), BoundOrigin::kMaleQuotas),
          "q.csv"};
}

class SolverAgainstEveryPlan
    : public ::testing::TestWithParam<std::tuple<plan::testing::Shape, ValueKind>> {};

// The brute-force enumeration is the reference here. An empty enumeration must match kInfeasible;
// otherwise the solver's plan must keep the constraints and have the least exact total.
TEST_P(SolverAgainstEveryPlan, LeastTotalOrNoPlan) {
  const auto& [shape, kind] = GetParam();
  // The fixed seed makes each shape and kind draw the same 40 tables on every run, so a failing
  // table number can be reproduced.
  std::mt19937_64 rng(7);
  int feasible = 0, infeasible = 0;
  for (int t = 0; t < 40; ++t) {
    SCOPED_TRACE("table " + std::to_string(t));
    const plan::testing::OwnedModel owned = plan::testing::random_model(shape, rng, kind.value);
    const MatingModel& m = owned.model;
    // every_plan lists all plans of the model, so an empty list proves that the model has no plan
    // at all.
    const std::vector<Plan> plans = plan::testing::every_plan(m);
    const Solution solution = solve(m);
    if (plans.empty()) {
      ++infeasible;
      EXPECT_EQ(solution.outcome, SolveOutcome::kInfeasible);
      // Every infeasible model has a reason of its own, never the fallback.
      EXPECT_EQ(explain_infeasibility(m, kNames, from_file(m.table.males))
                    .find("cannot all be met at once"),
                std::string::npos);
      // An infeasible model has no plan to check for optimality.
      continue;
    }
    ++feasible;
    // These are ASSERTs because the checks below index into solution.plan and would read out of
    // range on a wrong outcome or size.
    ASSERT_EQ(solution.outcome, SolveOutcome::kOptimal);
    ASSERT_EQ(solution.plan.size(), static_cast<std::size_t>(m.total_matings()));
    EXPECT_TRUE(plan::testing::keeps_constraints(m, solution.plan));
    const plan::KinshipScale scale = plan::kinship_scale(m.table.kinship);
    // plans is non-empty at this point, so its first plan can seed the minimum.
    WideInt best = plan::testing::total_of(m, plans.front(), scale);
    for (const Plan& p : plans) {
      const WideInt total = plan::testing::total_of(m, p, scale);
      if (total < best) best = total;
    }
    // Only the total is compared. With ties, the solver may return any of several equally good
    // plans.
    EXPECT_TRUE(plan::testing::total_of(m, solution.plan, scale) == best);
    // Each female's males in data-file order.
    const std::vector<std::size_t> first = plan::first_matings(m);
    for (std::size_t f = 0; f + 1 < first.size(); ++f) {
      // Within a run, the male indices must ascend, because index order is data-file order.
      EXPECT_TRUE(std::is_sorted(solution.plan.begin() + static_cast<long>(first[f]),
                                 solution.plan.begin() + static_cast<long>(first[f + 1])));
    }
  }
  // This fails if every random table came out infeasible, since the optimality checks would then
  // never have run.
  EXPECT_GT(feasible, 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SolverAgainstEveryPlan,
                         ::testing::Combine(::testing::ValuesIn(plan::testing::kShapes),
                                            ::testing::ValuesIn(kKinds)),
                         [](const auto& info) {
                           // The shape name and the kind name are joined, for example a shape name
                           // followed by "Sixteenths"; gtest accepts only alphanumerics and
                           // underscores in these names.
                           return std::string(std::get<0>(info.param).name) +
                                  std::get<1>(info.param).name;
                         });

// A model on a table of zeros from rows of its constraints.
struct InfeasibleCase {
  const char* what;
  int males, females;
  // matings has one entry per female; min_load and max_load have one entry per male.
  std::vector<int> matings, min_load, max_load;
  std::vector<std::pair<int, int>> forbidden;  // (male, female)
  // The exact text that explain_infeasibility must return, with lines joined by "\n".
  const char* message;
};

// On an all-zero kinship table only the constraints matter. For example, in the first case 5
// females with 1 mating each need 5 places, but the maxima give 2 + 2 = 4.
TEST(Infeasibility, EachKindInWords) {
  const InfeasibleCase cases[] = {
      {"too few places",
       2,
       5,
       {1, 1, 1, 1, 1},
       {0, 0},
       {2, 2},
       {},
       "the females are to have 5 matings, but the males' maxima add up to only 4\n"
       "  2 males at their own maxima from q.csv (raise them there, --male-quotas): M1 (at most "
       "2), M2 (at most 2)"},
      {"minima above the matings",
       2,
       3,
       {1, 1, 1},
       {2, 2},
       {3, 3},
       {},
       "the females are to have 3 matings, but the males' minima add up to 4\n"
       "  2 males at their own minima from q.csv (lower them there, --male-quotas): M1 (at least "
       "2), M2 (at least 2)"},
      {"a female without a male",
       2,
       2,
       {1, 1},
       {0, 0},
       {2, 2},
       {{0, 1}, {1, 1}},
       "female F2 is to have 1 mating, but no male may be paired with her"},
      {"a female mated twice with one male left",
       2,
       2,
       {2, 1},
       {0, 0},
       {2, 2},
       {{1, 0}},
       "female F1 is to have 2 matings, each with another male, but only 1 male may be paired "
       "with her"},
      {"a male short of females",
       2,
       3,
       {1, 1, 1},
       {2, 0},
       {3, 3},
       {{0, 1}, {0, 2}},
       "male M1 is to have at least 2 matings, but only 1 female may be paired with him\n"
       "  1 male at his minimum from q.csv (lower it there, --male-quotas): M1 (at least 2)"},
      {"females beyond the males' maxima",
       3,
       4,
       {1, 1, 1, 1},
       {0, 0, 0},
       {1, 1, 2},
       {{2, 0}, {2, 1}, {2, 2}},
       "3 females are to have 3 matings, but the males they may go to can take only 2\n"
       "  the females: F1, F2, F3\n"
       "  2 males at their own maxima from q.csv (raise them there, --male-quotas): M1 (at most "
       "1), M2 (at most 1)"},
      {"males beyond their females",
       3,
       4,
       {1, 1, 1, 1},
       {1, 1, 0},
       {4, 4, 4},
       {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}, {1, 3}},
       "2 males are to have at least 2 matings, but the females they may have can give only 1\n"
       "  2 males at their own minima from q.csv (lower them there, --male-quotas): M1 (at least "
       "1), M2 (at least 1)\n"
       "  the females with all their matings: F1"},
      {"females beyond the males' maxima and pairs",
       3,
       2,
       {3, 3},
       {0, 0, 0},
       {1, 5, 5},
       {},
       "2 females are to have 6 matings, but the males they may go to can take only 5\n"
       "  the females: F1, F2\n"
       "  1 male at his maximum from q.csv (raise it there, --male-quotas): M1 (at most 1)\n"
       "  and 4 matings with other males: the allowed pairs of these females with males not "
       "named above, one mating each"},
      {"males beyond their females and pairs",
       5,
       3,
       {1, 5, 5},
       {3, 3, 0, 0, 0},
       {3, 3, 5, 5, 5},
       {},
       "2 males are to have at least 6 matings, but the females they may have can give only 5\n"
       "  2 males at their own minima from q.csv (lower them there, --male-quotas): M1 (at least "
       "3), M2 (at least 3)\n"
       "  the females with all their matings: F1\n"
       "  and 4 matings with other females: the allowed pairs of these males with females not "
       "named above, one mating each"},
      {"males beyond their females and one pair",
       3,
       2,
       {1, 2},
       {2, 1, 0},
       {2, 1, 2},
       {{1, 1}, {2, 0}},
       "2 males are to have at least 3 matings, but the females they may have can give only 2\n"
       "  2 males at their own minima from q.csv (lower them there, --male-quotas): M1 (at least "
       "2), M2 (at least 1)\n"
       "  the females with all their matings: F1\n"
       "  and 1 mating with another female: the only allowed pair of these males with a female "
       "not named above"},
  };
  for (const InfeasibleCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The table holds males × females zeros, which is also the length of the allowed mask.
    const std::vector<double> zeros(static_cast<std::size_t>(c.males * c.females), 0.0);
    // Fields in order: table {males, females, kinship}, then matings, minima, maxima, and an
    // allowed mask that starts empty.
    MatingModel m{{c.males, c.females, zeros}, c.matings, c.min_load, c.max_load, {}};
    // The mask is filled only when something is forbidden; then every pair starts allowed, and
    // each listed pair is cleared.
    if (!c.forbidden.empty()) {
      m.allowed.assign(zeros.size(), 1);
      for (const auto& [i, f] : c.forbidden) {
        // Males vary fastest: in a 2 × 2 case, pair (1, 0) is index 1 and pair (0, 1) is index 2.
        m.allowed[static_cast<std::size_t>(i + f * c.males)] = 0;
      }
    }
    EXPECT_EQ(solve(m).outcome, SolveOutcome::kInfeasible);
    // The same from_file origins as in the random test, so every bound is quoted from q.csv.
    EXPECT_EQ(explain_infeasibility(m, kNames, from_file(c.males)), c.message);
  }
}

}  // namespace
}  // namespace matings
