/*
 * Checks the problem, then measures random mating (equal shares within each group) as the baseline
 * and, with NE, turns it into the kinship bound K. It stops early when the bounds cannot make the
 * group totals or when the continuous optimum cannot meet K. Otherwise it keeps the continuous
 * optimum and, in merit modes, its trade-off curve, then rounds it to whole matings and improves
 * them. Herds of at most kProvenUpTo candidates also get branch and bound, all under one deadline.
 * When no integer plan keeps within K, the least integer theta is reported as the least workable
 * K.
 */
#include "contributions/plan.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "contributions/branch_and_bound.h"
#include "contributions/continuous_optimum.h"
#include "contributions/integer_plan.h"
#include "contributions/quadratic_solver.h"

namespace contributions {
namespace {

// Herds up to this many candidates get the proof by branch and bound.
constexpr std::size_t kProvenUpTo = 400;

// Sizes are checked before anything is indexed by candidate, so the later loops never read past a
// vector. The first failure throws, so only one fault is reported.
void check_problem(const Problem& p, std::size_t candidates) {
  const auto fail = [](const std::string& what) {
    throw ProblemError("contribution problem: " + what);
  };
  if (p.group.size() != candidates || p.min.size() != candidates || p.max.size() != candidates) {
    fail("the candidates' groups and bounds differ in number from the kinship's candidates");
  }
  if (!p.merit.empty() && p.merit.size() != candidates) fail("merit for some candidates only");
  if (p.total.empty()) fail("no group");
  for (std::size_t i = 0; i < candidates; ++i) {
    if (p.group[i] < 0 || p.group[i] >= static_cast<int>(p.total.size()))
      fail("a group out of range");
    if (p.min[i] < 0 || p.min[i] > p.max[i]) fail("a minimum below 0 or above its maximum");
    if (!p.merit.empty() && !std::isfinite(p.merit[i])) fail("a merit that is not a number");
  }
  for (std::int64_t t : p.total) {
    if (t < 0) fail("a negative number of matings");
  }
  // Totals of all zeros leave no places to share out.
  if (std::all_of(p.total.begin(), p.total.end(), [](std::int64_t t) { return t == 0; })) {
    fail("no matings");
  }
  if ((p.max_kinship || p.ne) && p.merit.empty()) fail("a kinship bound without merit");
  if (p.max_kinship && p.ne) fail("both a kinship bound and NE");
  // With merit, exactly one of K and NE must be given; the check above already refuses both.
  if (!p.merit.empty() && !p.max_kinship && !p.ne) fail("merit without a kinship bound");
  if (p.ne && !(*p.ne > 0.0)) fail("NE not above 0");
  if (p.max_kinship && !std::isfinite(*p.max_kinship)) fail("a kinship bound that is not a number");
}

IntegerBox integer_box(const Problem& p) { return {p.group, p.min, p.max, p.total}; }

// Every bound and total is divided by places(), so c_i is a share of the season's parent places.
// With 100 places, a maximum of 10 matings gives an upper bound of 0.1.
Box continuous_box(const Problem& p) {
  const double places = static_cast<double>(integer_box(p).places());
  Box box;
  box.group = p.group;
  for (std::size_t i = 0; i < p.group.size(); ++i) {
    box.lower.push_back(static_cast<double>(p.min[i]) / places);
    box.upper.push_back(static_cast<double>(p.max[i]) / places);
  }
  for (std::int64_t t : p.total) box.total.push_back(static_cast<double>(t) / places);
  return box;
}

// Per group: matings the maxima lack (> 0), or the minima exceed (< 0).
std::vector<std::int64_t> maxima_short(const Problem& p) {
  // Per group, low and high are the sums of the minima and the maxima.
  std::vector<std::int64_t> low(p.total.size(), 0), high(p.total.size(), 0),
      shortfall(p.total.size(), 0);
  for (std::size_t i = 0; i < p.group.size(); ++i) {
    low[p.group[i]] += p.min[i];
    high[p.group[i]] += p.max[i];
  }
  for (std::size_t g = 0; g < p.total.size(); ++g) {
    // check_problem keeps each min at or below its max, so low never exceeds high and at most one
    // of these two tests holds. With a total of 20, maxima summing to 15 give 5; minima summing to
    // 25 give -5.
    if (high[g] < p.total[g]) shortfall[g] = p.total[g] - high[g];
    if (low[g] > p.total[g]) shortfall[g] = p.total[g] - low[g];
  }
  return shortfall;
}

// Each candidate gets its group's total split evenly among the group's members. For example, 30
// matings among 3 males with 60 places gives 30 / 60 / 3 = 1/6 each. Groups with no members are
// never divided by, because only members' own groups are read.
std::vector<double> random_mating(const Problem& p) {
  const double places = static_cast<double>(integer_box(p).places());
  std::vector<double> count(p.total.size(), 0.0), c(p.group.size());
  for (int g : p.group) ++count[g];
  for (std::size_t i = 0; i < c.size(); ++i) {
    c[i] = static_cast<double>(p.total[p.group[i]]) / places / count[p.group[i]];
  }
  return c;
}

// theta = c'Fc, the mean kinship of the offspring, from one product with F.
double quadratic_form(const KinshipProduct& kinship, const std::vector<double>& c) {
  std::vector<double> fc(c.size());
  kinship.apply(c, fc);
  double sum = 0.0;
  for (std::size_t i = 0; i < c.size(); ++i) sum += c[i] * fc[i];
  return sum;
}

}  // namespace

Plan plan_contributions(const Problem& problem, const KinshipProduct& kinship) {
  // A negative time limit is clamped to zero, so the deadline is never in the past when the clock
  // starts.
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(std::max(0.0, problem.time_limit_seconds)));
  check_problem(problem, kinship.size());
  Plan plan;
  const std::vector<double> random = random_mating(problem);
  plan.random_kinship = quadratic_form(kinship, random);
  plan.random_merit = mean_merit(problem.merit, random);
  const bool by_merit = !problem.merit.empty();
  if (problem.max_kinship) plan.kinship_bound = *problem.max_kinship;
  if (problem.ne) {
    // Only one of K and NE can be set. For example, theta0 = 0.05 and NE = 50 give K = 0.05 + 0.95
    // / 100 = 0.0595.
    plan.kinship_bound = plan.random_kinship + (1.0 - plan.random_kinship) / (2.0 * *problem.ne);
  }
  plan.maxima_short = maxima_short(problem);
  // Any nonzero shortfall means no plan can make the totals, so nothing is solved; maxima_short
  // tells what to change.
  if (std::any_of(plan.maxima_short.begin(), plan.maxima_short.end(),
                  [](std::int64_t s) { return s != 0; })) {
    plan.outcome = Plan::Outcome::kBoundsCannotAddUp;
    return plan;
  }

  const Box box = continuous_box(problem);
  const ContinuousOptimum optimum =
      by_merit ? most_merit_optimum(kinship, box, problem.merit, plan.kinship_bound)
               : least_kinship_optimum(kinship, box);
  plan.least_kinship = optimum.least_kinship;
  // Even the continuous optimum cannot reach K, so rounding could not help.
  if (!optimum.feasible) {
    plan.outcome = Plan::Outcome::kKinshipBoundTooLow;
    return plan;
  }
  plan.contribution = optimum.c;
  plan.kinship = optimum.kinship;
  plan.merit = optimum.merit;
  plan.residual = optimum.residual;
  if (by_merit) {
    for (const FamilyPoint& point :
         merit_family(kinship, box, problem.merit, optimum, problem.curve_points)) {
      plan.curve.push_back({point.kinship, point.merit});
    }
  }

  const IntegerBox integers = integer_box(problem);
  const std::optional<double> bound =
      by_merit ? std::optional<double>(plan.kinship_bound) : std::nullopt;
  // The callback re-solves the merit problem at a lowered K, starting from the first optimum.
  // round_and_improve calls it when rounding the optimum at K breaks K.
  IntegerPlan integer = round_and_improve(
      kinship, integers, problem.merit, bound, optimum.c, deadline,
      [&](double lowered) {
        return most_merit_optimum(kinship, box, problem.merit, lowered, optimum.c).c;
      },
      optimum.least_kinship);
  // Branch and bound starts from the improved plan and shares the same deadline.
  if (problem.group.size() <= kProvenUpTo) {
    integer = branch_and_bound(kinship, integers, problem.merit, bound, integer, deadline);
  }
  if (!integer.feasible) {
    // No whole numbers of matings keep within K (or none were found):
    // the least theta the integer plans reach is the least workable K.
    IntegerPlan least =
        round_and_improve(kinship, integers, {}, std::nullopt, optimum.least_c, deadline);
    if (problem.group.size() <= kProvenUpTo) {
      least = branch_and_bound(kinship, integers, {}, std::nullopt, least, deadline);
    }
    plan.least_kinship = least.kinship;
    plan.outcome = Plan::Outcome::kKinshipBoundTooLow;
    return plan;
  }
  plan.matings = integer.matings;
  plan.integer_kinship = integer.kinship;
  plan.integer_merit = integer.merit;
  plan.proven_optimal = integer.proven_optimal;
  // The gap is measured so that it is non-negative in both modes: lost merit, or extra kinship
  // over the continuous bound.
  plan.gap = by_merit ? plan.merit - plan.integer_merit : plan.integer_kinship - plan.kinship;
  // The tie is relative to the size of the continuous objective. For example, a kinship of 0.03
  // allows a gap of 3e-14.
  const double tie = 1e-12 * std::abs(by_merit ? plan.merit : plan.kinship);
  if (!plan.proven_optimal && plan.gap <= tie && plan.gap >= -tie) {
    plan.proven_optimal = true;  // at the continuous bound itself
  }
  return plan;
}

}  // namespace contributions
