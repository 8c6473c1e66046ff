// The contribution solver against an independent dense one on tiny herds,
// hand-worked and generated, in every mode, with and without sexes, with
// bounds at 0 and at their maximum; its integer plans against every plan
// enumerated; and the answers when no plan is possible.
#include "contributions/plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "contributions/integer_plan.h"
#include "contributions/quadratic_solver.h"
#include "pedigree/pedigree_reader.h"
#include "pedigree/relationship_product.h"
#include "tests/contributions/dense_reference.h"
#include "tests/pedigree/exact_kinship.h"

namespace contributions {
namespace {

using testing::Dense;
using testing::DenseBox;

// The candidates' kinship as a dense matrix, for the tests' own products.
class DenseKinship final : public KinshipProduct {
 public:
  // Takes the matrix by value and moves it into the member, so later changes to the caller's Dense
  // do not reach it.
  explicit DenseKinship(Dense d) : d_(std::move(d)) {}
  std::size_t size() const override { return static_cast<std::size_t>(d_.n); }
  // Forms out = D x one row at a time, with n squared multiplications. Neither span is checked, so
  // x and out must each hold at least size() entries.
  void apply(std::span<const double> x, std::span<double> out) const override {
    for (int i = 0; i < d_.n; ++i) {
      double s = 0;
      for (int j = 0; j < d_.n; ++j) s += d_.at(i, j) * x[j];
      out[i] = s;
    }
  }

 private:
  Dense d_;
};

// A random pedigree of `animals`, its last `candidates` the candidates;
// founders unknown on both sides, some animals with one parent unknown.
struct Herd {
  // The parsed and checked pedigree. Both the candidate indices and the exact kinship use its
  // indices.
  kinship::Pedigree pedigree;
  // Pedigree indices of the candidates, in ID order from a(animals - candidates) upward; this is
  // also the order of the dense rows and columns.
  std::vector<std::int32_t> candidates;
  // Kinship among the candidates only, n by n, filled row after row from the exact kinship.
  Dense dense;
};

// Writes the pedigree as CSV text and reads it back through the library's reader, so IDs run a0
// upward and an empty field is an unknown parent. The first three animals are always founders.
// Later ones draw each parent from earlier non-candidate animals, or -1 for unknown, so no
// candidate is ever a parent and every parent comes before its offspring.
Herd random_herd(std::mt19937& random, int animals, int candidates) {
  std::string bytes = "id,sire,dam\n";
  for (int i = 0; i < animals; ++i) {
    std::string sire, dam;
    if (i >= 3) {
      // Example: with 14 animals and 5 candidates, animal 6 draws from -1 to 5 and animal 12 from
      // -1 to 8.
      std::uniform_int_distribution<int> parent(-1, std::min(i - 1, animals - candidates - 1));
      const int s = parent(random), d = parent(random);
      if (s >= 0) sire = "a" + std::to_string(s);
      // A dam equal to the sire is left unknown, so no animal lists one parent twice; a sire of -1
      // does not block the dam.
      if (d >= 0 && d != s) dam = "a" + std::to_string(d);
    }
    bytes += "a" + std::to_string(i) + "," + sire + "," + dam + "\n";
  }
  kinship::Diagnostics diagnostics;
  const kinship::PedigreeTable table = kinship::read_pedigree(bytes, "ped.csv", {}, diagnostics);
  // Candidates and dense start empty and are filled from the checked pedigree below.
  Herd herd{kinship::check_pedigree(table, diagnostics), {}, {}};
  std::vector<std::pair<int, int>> parents;
  // Sire and dam pairs are listed by pedigree index, the indexing that ExactKinship is built on.
  for (std::int32_t a = 0; a < herd.pedigree.size(); ++a)
    parents.emplace_back(herd.pedigree.sire[a], herd.pedigree.dam[a]);
  kinship::testing::ExactKinship exact(parents);
  // Candidates are looked up by ID, so their order follows the IDs whatever indices the pedigree
  // gives them.
  for (int k = animals - candidates; k < animals; ++k)
    herd.candidates.push_back(herd.pedigree.find("a" + std::to_string(k)));
  herd.dense.n = candidates;
  // Candidate x is the outer loop and y the inner one, so the pair (x, y) is pushed at position x
  // * n + y.
  for (std::int32_t x : herd.candidates)
    for (std::int32_t y : herd.candidates) herd.dense.f.push_back(exact.kinship(x, y));
  return herd;
}

// Turns integer counts into shares of all places, that is, of the sum of the totals. With totals
// {4, 4}, a maximum of 2 becomes 2/8 = 0.25 and each total becomes 0.5. The totals must not sum to
// zero.
DenseBox dense_box(const Problem& p) {
  double places = 0;
  for (std::int64_t t : p.total) places += static_cast<double>(t);
  DenseBox box{p.group, {}, {}, {}};
  for (std::size_t i = 0; i < p.group.size(); ++i) {
    box.lower.push_back(static_cast<double>(p.min[i]) / places);
    box.upper.push_back(static_cast<double>(p.max[i]) / places);
  }
  for (std::int64_t t : p.total) box.total.push_back(static_cast<double>(t) / places);
  return box;
}

// The four settings the generated cases run: merit removed, a kinship bound just above the least
// reachable, a bound far above it, and an ne target.
enum class Mode { kLeastKinship, kBindingK, kSlackK, kNe };
const char* name_of(Mode mode) {
  switch (mode) {
    case Mode::kLeastKinship:
      return "least kinship";
    case Mode::kBindingK:
      return "binding K";
    case Mode::kSlackK:
      return "slack K";
    case Mode::kNe:
      return "NE";
  }
  // Reached only for a value outside the four enumerators.
  return "?";
}

// One generated problem with its herd. what names the mode, the sex setting and the seed in every
// failure message.
struct Case {
  Problem problem;
  Herd herd;
  std::string what;
};

// A generated case: sexes or one pool; bounds that reach 0 and the maximum.
Case generated_case(std::uint32_t seed, Mode mode, bool sexes) {
  std::mt19937 random(seed);
  // Everything derives from the seed: 5 to 7 candidates out of 14 to 18 animals, and 3 to 6
  // matings. For seed 7, n is 6, the herd has 16 animals and matings is 6.
  const int n = 5 + static_cast<int>(seed % 3);
  Case c{{}, random_herd(random, 14 + static_cast<int>(seed % 5), n), ""};
  Problem& p = c.problem;
  const std::int64_t matings = 3 + seed % 4;
  // Either matings places per sex or twice that in one pool, so places is always 2 * matings.
  p.total =
      sexes ? std::vector<std::int64_t>{matings, matings} : std::vector<std::int64_t>{2 * matings};
  for (int i = 0; i < n; ++i) {
    // With sexes, candidates 0 and 1 and the odd ones from 3 on are in group 0, the rest in group
    // 1. For n = 7 that gives 0, 0, 1, 0, 1, 0, 1, so each group has at least two members.
    p.group.push_back(sexes ? (i < 2 || (i >= 3 && i % 2 == 1) ? 0 : 1) : 0);
    // Bounds: some at 0, some a fixed count, some tight maxima.
    std::uniform_int_distribution<int> pick(0, 5);
    // Kind 0 forces at least one mating, kind 1 bars the candidate, kinds 2 and 3 cap the
    // candidate at one or two matings, and kinds 4 and 5 leave it free up to every place.
    const int kind = pick(random);
    p.min.push_back(kind == 0 ? 1 : 0);
    p.max.push_back(kind == 1 ? 0 : kind == 2 ? 1 : kind == 3 ? 2 : 2 * matings);
    // The 0 to 5 pick reduced to 0 to 3, so candidates often share a merit exactly.
    p.merit.push_back(static_cast<double>(pick(random) % 4));  // exact ties
  }
  // Every group must be able to make its total.
  for (std::size_t g = 0; g < p.total.size(); ++g) {
    std::int64_t high = 0, low = 0;
    for (int i = 0; i < n; ++i)
      if (p.group[i] == static_cast<int>(g)) high += p.max[i], low += p.min[i];
    for (int i = 0; i < n && high < p.total[g]; ++i)
      if (p.group[i] == static_cast<int>(g)) high += 2 * matings - p.max[i], p.max[i] = 2 * matings;
    for (int i = 0; i < n && low > p.total[g]; ++i)
      if (p.group[i] == static_cast<int>(g) && p.min[i] > 0) low -= p.min[i], p.min[i] = 0;
  }
  const DenseBox box = dense_box(p);
  // least is the lowest theta any continuous plan within the bounds reaches. The binding mode sets
  // K just above it.
  const double least = c.herd.dense.quadratic(testing::dense_minimum(c.herd.dense, box, {}));
  switch (mode) {
    case Mode::kLeastKinship:
      // An empty merit vector selects least-kinship planning, as the checks below also read it.
      p.merit.clear();
      break;
    case Mode::kBindingK:
      // Odd seeds get 0.01 above the least theta and even seeds 0.002. Continuous plans can still
      // reach K, but integer plans may all miss it.
      p.max_kinship = least + (seed % 2 ? 0.01 : 0.002);
      break;
    case Mode::kSlackK:
      p.max_kinship = 0.9;
      break;
    case Mode::kNe:
      // No max_kinship is set here, so the checks take the bound from plan.kinship_bound rather
      // than from the problem.
      p.ne = seed % 2 ? 5.0 : 50.0;
      break;
  }
  c.what = std::string(name_of(mode)) + (sexes ? ", sexes" : ", one pool") + ", seed " +
           std::to_string(seed);
  return c;
}

// Relative difference from b. The 1e-300 floor keeps b = 0 from dividing by zero.
double relative(double a, double b) { return std::abs(a - b) / std::max(std::abs(b), 1e-300); }

// The continuous optimum and its certificate against the dense solver.
void expect_dense_optimum(const Case& c, const Plan& plan) {
  // Recomputes the continuous optimum densely, using the bound the plan reports, so ne cases are
  // checked against the K the plan derived.
  const Problem& p = c.problem;
  const DenseBox box = dense_box(p);
  std::vector<double> expected;
  if (p.merit.empty()) {
    expected = testing::dense_minimum(c.herd.dense, box, {});
  } else {
    const auto best = testing::dense_most_merit(c.herd.dense, box, p.merit, plan.kinship_bound);
    if (!best) {
      // K below the least theta of the bounds: that theta is the advice.
      const double least = c.herd.dense.quadratic(testing::dense_minimum(c.herd.dense, box, {}));
      EXPECT_EQ(plan.outcome, Plan::Outcome::kKinshipBoundTooLow) << c.what;
      EXPECT_LE(relative(plan.least_kinship, least), 1e-9) << c.what;
      EXPECT_TRUE(plan.contribution.empty() && plan.matings.empty()) << c.what;
      return;
    }
    expected = *best;
  }
  // An ASSERT rather than an EXPECT, because a bounds failure has no contribution to compare.
  ASSERT_NE(plan.outcome, Plan::Outcome::kBoundsCannotAddUp) << c.what;
  ASSERT_EQ(plan.contribution.size(), expected.size()) << c.what;
  const double theta = c.herd.dense.quadratic(expected);
  if (p.merit.empty()) {
    EXPECT_LE(relative(plan.kinship, theta), 1e-9)
        << c.what << ": theta " << plan.kinship << " vs " << theta;
  } else {
    const double merit = testing::dense_merit(p.merit, expected);
    EXPECT_LE(std::abs(plan.merit - merit), 1e-9 * std::max(1.0, std::abs(merit)))
        << c.what << ": merit " << plan.merit << " vs " << merit;
    // Kinship may exceed K only by a relative 1e-15 of rounding.
    EXPECT_LE(plan.kinship, plan.kinship_bound * (1 + 1e-15)) << c.what;
    EXPECT_LE(relative(plan.kinship, theta), 1e-9)
        << c.what << ": theta " << plan.kinship << " vs " << theta << " K " << plan.kinship_bound
        << " least " << plan.least_kinship;
  }
  // Entries are held to 1e-7 absolute, looser than the 1e-9 relative checks on theta and merit.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(plan.contribution[i], expected[i], 1e-7) << c.what << ", candidate " << i;
  }
  // The certificate, stated and recomputed from the dense matrix.
  EXPECT_LE(plan.residual, 1e-12) << c.what;
  // The optimality residual is recomputed from the dense product. Least kinship is held to 1e-12;
  // in merit modes the 1e300 limit rejects only NaN or overflow.
  Box continuous{p.group, box.lower, box.upper, box.total};
  EXPECT_LE(
      optimality_residual(continuous, plan.contribution, c.herd.dense.times(plan.contribution), {}),
      p.merit.empty() ? 1e-12 : 1e300)
      << c.what;
}

// The integer plan against every plan: within its bounds and K, proven
// optimal, its gap recomputed from its matings; or, when no plan keeps within
// K, none does and the least theta of all is the least workable K.
void expect_best_integer_plan(const Case& c, const Plan& plan) {
  // Enumerates every integer plan within the bounds and totals. It keeps the least theta of all,
  // and the best objective: the least theta, or the negated merit of plans with theta at most K.
  const Problem& p = c.problem;
  double places = 0;
  for (std::int64_t t : p.total) places += static_cast<double>(t);
  const auto theta_of = [&](const std::vector<std::int64_t>& n) {
    std::vector<double> x(n.begin(), n.end());
    for (double& v : x) v /= places;
    return c.herd.dense.quadratic(x);
  };
  // Average merit per place, so it compares directly with the plan's merit.
  const auto merit_of = [&](const std::vector<std::int64_t>& n) {
    double s = 0;
    for (std::size_t i = 0; i < n.size(); ++i) s += p.merit[i] * static_cast<double>(n[i]);
    return s / places;
  };
  const bool by_merit = !p.merit.empty();
  // best stays infinite when no enumerated plan keeps within K, which the too-low branch demands.
  double best = std::numeric_limits<double>::infinity(), least = best;
  testing::for_each_integer_plan(p.group, p.min, p.max, p.total,
                                 [&](const std::vector<std::int64_t>& n) {
                                   const double theta = theta_of(n);
                                   least = std::min(least, theta);
                                   if (!by_merit) best = std::min(best, theta);
                                   // Merit is negated, so taking the minimum keeps the highest
                                   // merit.
                                   if (by_merit && theta <= plan.kinship_bound)
                                     best = std::min(best, -merit_of(n));
                                 });
  if (plan.outcome == Plan::Outcome::kKinshipBoundTooLow) {
    EXPECT_TRUE(std::isinf(best)) << c.what << ": a plan within K exists";
    EXPECT_LE(relative(plan.least_kinship, least), 1e-12) << c.what << ": least workable K";
    // The advised K must lie strictly above the bound that failed.
    EXPECT_GT(plan.least_kinship, plan.kinship_bound) << c.what;
    return;
  }
  ASSERT_EQ(plan.matings.size(), p.group.size()) << c.what;
  std::vector<std::int64_t> sum(p.total.size(), 0);
  for (std::size_t i = 0; i < p.group.size(); ++i) {
    EXPECT_GE(plan.matings[i], p.min[i]) << c.what;
    EXPECT_LE(plan.matings[i], p.max[i]) << c.what;
    sum[p.group[i]] += plan.matings[i];
  }
  EXPECT_EQ(sum, p.total) << c.what;
  const double theta = theta_of(plan.matings);
  // integer_kinship must match theta recomputed from the matings, to 1e-14 relative.
  EXPECT_LE(relative(plan.integer_kinship, theta), 1e-14) << c.what;
  EXPECT_TRUE(plan.proven_optimal) << c.what;
  if (by_merit) {
    EXPECT_LE(theta, plan.kinship_bound) << c.what << ": the plan breaks K";
    // merit_of(matings) + best is the plan's merit minus the best enumerated merit, which must
    // vanish to within 1e-12 of it.
    EXPECT_LE(std::abs(merit_of(plan.matings) + best), 1e-12 * std::abs(best)) << c.what;
    // In merit modes the gap is continuous merit less integer merit.
    EXPECT_NEAR(plan.gap, plan.merit - merit_of(plan.matings), 1e-15) << c.what;
  } else {
    EXPECT_LE(relative(theta, best), 1e-12) << c.what << ": theta " << theta << ", best " << best;
    // In least-kinship mode the gap is integer theta less continuous theta.
    EXPECT_NEAR(plan.gap, theta - plan.kinship, 1e-15) << c.what;
  }
  // The continuous optimum bounds every integer plan, so the gap can fall below 0 only by
  // rounding.
  EXPECT_GE(plan.gap, -1e-15) << c.what;
}

TEST(PlanContributions, MatchesTheDenseSolverInEveryMode) {
  // Each mode runs 2 sex settings by 12 seeds, 24 cases.
  for (Mode mode : {Mode::kLeastKinship, Mode::kBindingK, Mode::kSlackK, Mode::kNe}) {
    // The cases must reach each side: K met exactly, K left slack, integer
    // plans that cannot keep within K.
    int at_k = 0, below_k = 0, too_low = 0;
    for (bool sexes : {true, false}) {
      for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        const Case c = generated_case(seed, mode, sexes);
        // The plan works from the pedigree product while the checks use the exact dense kinship.
        const kinship::RelationshipProduct product(c.herd.pedigree, c.herd.candidates);
        const Plan plan = plan_contributions(c.problem, PedigreeKinship(product));
        expect_dense_optimum(c, plan);
        // An empty contribution leaves no integer plan to check.
        if (!plan.contribution.empty()) expect_best_integer_plan(c, plan);
        if (plan.outcome == Plan::Outcome::kKinshipBoundTooLow) ++too_low;
        if (plan.outcome == Plan::Outcome::kPlan) {
          // A plan counts as at K when its theta lies within a relative 1e-12 below the bound.
          ++(plan.kinship >= plan.kinship_bound * (1 - 1e-12) ? at_k : below_k);
        }
      }
    }
    if (mode == Mode::kBindingK || mode == Mode::kNe) {
      // At least 8 of the 24 cases must bind K, and at least 2 must find no integer plan within
      // it.
      EXPECT_GE(at_k, 8) << name_of(mode);
      EXPECT_GE(too_low, 2) << name_of(mode);
    }
    if (mode == Mode::kSlackK) {
      // All 24 slack cases must end below K.
      EXPECT_EQ(below_k, 24);
    }
  }
}

}  // namespace
}  // namespace contributions

namespace contributions {
namespace {

// A problem whose bounds cannot make the totals, with the shortfall per group the plan must
// report.
struct Shortfall {
  const char* what;
  std::vector<int> group;
  std::vector<std::int64_t> min, max, total;
  // Per group: 0 when the group can make its total; the total less the summed maxima when those
  // fall short (5 - 3 = 2); or the negative excess of the summed minima (5 - 7 = -2).
  std::vector<std::int64_t> short_by;
};

TEST(PlanContributions, BoundsThatCannotAddUpSayWhatIsShort) {
  const std::vector<Shortfall> cases{
      {"males' maxima 3 of 5", {0, 0, 1, 1}, {0, 0, 0, 0}, {1, 2, 5, 5}, {5, 5}, {2, 0}},
      {"females' minima 7 of 5", {0, 0, 1, 1}, {0, 0, 3, 4}, {5, 5, 5, 5}, {5, 5}, {0, -2}},
      {"one pool, maxima 0", {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {4}, {4}},
      {"both groups short", {0, 1}, {0, 0}, {1, 1}, {3, 2}, {2, 1}},
  };
  for (const Shortfall& c : cases) {
    Problem p;
    p.group = c.group;
    p.min = c.min;
    p.max = c.max;
    p.total = c.total;
    Dense d;
    d.n = static_cast<int>(c.group.size());
    for (int i = 0; i < d.n; ++i)
      for (int j = 0; j < d.n; ++j) d.f.push_back(i == j ? 0.5 : 0.0);
    const Plan plan = plan_contributions(p, DenseKinship(d));
    EXPECT_EQ(plan.outcome, Plan::Outcome::kBoundsCannotAddUp) << c.what;
    EXPECT_EQ(plan.maxima_short, c.short_by) << c.what;
    EXPECT_TRUE(plan.contribution.empty() && plan.matings.empty()) << c.what;
  }
}

TEST(PlanContributions, HandWorkedUnrelatedFoundersShareEqually) {
  // Two unrelated founder sires and dams, two matings: a quarter each,
  // theta = 4 (1/4)^2 (1/2) = 1/8, one mating each, proven at no gap.
  Problem p;
  p.group = {0, 0, 1, 1};
  p.min = {0, 0, 0, 0};
  p.max = {2, 2, 2, 2};
  p.total = {2, 2};
  Dense d;
  d.n = 4;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) d.f.push_back(i == j ? 0.5 : 0.0);
  const Plan plan = plan_contributions(p, DenseKinship(d));
  ASSERT_EQ(plan.outcome, Plan::Outcome::kPlan);
  for (double c : plan.contribution) EXPECT_NEAR(c, 0.25, 1e-15);
  EXPECT_NEAR(plan.kinship, 0.125, 1e-15);
  EXPECT_EQ(plan.matings, (std::vector<std::int64_t>{1, 1, 1, 1}));
  // Compared exactly, since 1/8 and its terms 1/4 and 1/2 are exact binary fractions.
  EXPECT_EQ(plan.integer_kinship, 0.125);
  EXPECT_EQ(plan.random_kinship, 0.125);
  EXPECT_TRUE(plan.proven_optimal);
  EXPECT_LE(std::abs(plan.gap), 1e-15);
}

// A herd beyond the proof by branch and bound: its integer plan is never
// worse than the continuous optimum rounded, keeps every bound and K, and
// no single move of one mating between two candidates of a group pays.
TEST(PlanContributions, LargerHerdsEndWhereNoSingleMovePays) {
  std::mt19937 random(77);
  const int n = 450;
  Herd herd = random_herd(random, 700, n);
  const kinship::RelationshipProduct product(herd.pedigree, herd.candidates);
  const PedigreeKinship kinship(product);
  // The full 450 by 450 kinship, built one column j at a time by applying the product to the unit
  // vector e_j, for n products in all.
  std::vector<std::vector<double>> f(n, std::vector<double>(n));
  {
    std::vector<double> unit(n, 0.0), column(n);
    for (int j = 0; j < n; ++j) {
      unit[j] = 1;
      kinship.apply(unit, column);
      // Resets the entry so the next column's vector holds a single 1.
      unit[j] = 0;
      for (int i = 0; i < n; ++i) f[i][j] = column[i];
    }
  }
  for (bool by_merit : {false, true}) {
    Problem p;
    // 80 places in all. Group 0 (every third candidate, 150 of them) may take up to 6 matings
    // each. Group 1 (300 candidates) takes at most 1 each, so 40 of its members get one mating.
    p.total = {40, 40};
    for (int i = 0; i < n; ++i) {
      p.group.push_back(i % 3 == 0 ? 0 : 1);
      p.min.push_back(0);
      p.max.push_back(i % 3 == 0 ? 6 : 1);
      // (i * 7919) % 13 spreads merit over 0 to 12, with many ties.
      if (by_merit) p.merit.push_back(static_cast<double>((i * 7919) % 13));
    }
    // The merit run sets an ne target and no explicit K, so its bound comes from
    // plan.kinship_bound.
    if (by_merit) p.ne = 20;
    const Plan plan = plan_contributions(p, kinship);
    ASSERT_EQ(plan.outcome, Plan::Outcome::kPlan) << by_merit;
    const std::vector<std::int64_t>& m = plan.matings;
    std::vector<double> fm(n, 0.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) fm[i] += f[i][j] * static_cast<double>(m[j]);
    double quadratic = 0;
    for (int i = 0; i < n; ++i) quadratic += static_cast<double>(m[i]) * fm[i];
    // In counts, theta is m' F m / 80^2, so K is scaled by places squared to compare with
    // quadratic.
    const double places = 80, limit = plan.kinship_bound * places * places;
    std::int64_t sum[2] = {0, 0};
    for (int i = 0; i < n; ++i) {
      EXPECT_GE(m[i], p.min[i]);
      EXPECT_LE(m[i], p.max[i]);
      sum[p.group[i]] += m[i];
    }
    EXPECT_EQ(sum[0], 40);
    EXPECT_EQ(sum[1], 40);
    if (by_merit) {
      EXPECT_LE(quadratic / (places * places), plan.kinship_bound);
    }
    int paying = 0;
    for (int i = 0; i < n; ++i) {
      // A candidate at its minimum has no mating to give.
      if (m[i] <= p.min[i]) continue;
      for (int j = 0; j < n; ++j) {
        // The receiver must be another member of the same group still below its maximum, so the
        // move keeps every total and bound.
        if (j == i || p.group[j] != p.group[i] || m[j] >= p.max[j]) continue;
        // The change in m' F m when one mating moves from i to j, F being symmetric: (m - e_i +
        // e_j)' F (m - e_i + e_j) - m' F m = 2 (Fm)_j - 2 (Fm)_i + F_ii + F_jj - 2 F_ij.
        const double change = 2 * (fm[j] - fm[i]) + f[i][i] + f[j][j] - 2 * f[i][j];
        if (!by_merit && change < -1e-9) ++paying;
        // In merit mode, a move pays if it lands on strictly higher merit and still keeps within
        // K, with a relative margin of 1e-12.
        if (by_merit && p.merit[j] > p.merit[i] && quadratic + change <= limit * (1 - 1e-12))
          ++paying;
      }
    }
    EXPECT_EQ(paying, 0) << (by_merit ? "merit" : "least kinship");
    // Never worse than the continuous optimum rounded (when that keeps K).
    const std::vector<std::int64_t> rounded =
        round_within_bounds({p.group, p.min, p.max, p.total}, plan.contribution);
    const double rounded_theta = plan_kinship(kinship, rounded, 80);
    if (!by_merit) {
      EXPECT_LE(plan.integer_kinship, rounded_theta * (1 + 1e-12));
    }
    if (by_merit && rounded_theta <= plan.kinship_bound) {
      // The rounded plan's merit is a floor for the integer plan's only when the rounded plan
      // itself keeps K.
      EXPECT_GE(plan.integer_merit, plan_merit(p.merit, rounded, 80) - 1e-12);
    }
    EXPECT_GE(plan.gap, -1e-15);
  }
}

}  // namespace
}  // namespace contributions
