/*
 * Searches depth first for the integer plan of least mean kinship, or in merit mode of most merit
 * within K, improving the incumbent it is given. Each node on an explicit stack narrows the
 * candidates' mating bounds, is relaxed to shares and solved continuously, and is then pruned,
 * accepted when its shares are whole, or split on its most fractional candidate. Running past the
 * deadline stops the search and leaves the result unproven.
 */
#include "contributions/branch_and_bound.h"

#include <cmath>
#include <limits>

#include "contributions/continuous_optimum.h"

namespace contributions {
namespace {

struct Node {
  std::vector<std::int64_t> lower, upper;
  std::vector<double> start;  // the parent's optimum, to start from
};

// Rejects a node whose bounds cross, or where a group's lower bounds exceed its total or its upper
// bounds fall short of it: a total of 5 with two candidates bounded [0, 2] reaches only 4.
bool bounds_add_up(const IntegerBox& box, const Node& node) {
  std::vector<std::int64_t> low(box.total.size(), 0), high(box.total.size(), 0);
  for (std::size_t i = 0; i < box.group.size(); ++i) {
    if (node.lower[i] > node.upper[i]) return false;
    low[box.group[i]] += node.lower[i];
    high[box.group[i]] += node.upper[i];
  }
  for (std::size_t g = 0; g < box.total.size(); ++g) {
    if (low[g] > box.total[g] || high[g] < box.total[g]) return false;
  }
  return true;
}

// Shares are matings over places, the sum of all group totals: with 10 places, bounds [2, 4]
// become [0.2, 0.4].
Box continuous_box(const IntegerBox& box, const Node& node) {
  const double places = static_cast<double>(box.places());
  Box b;
  b.group = box.group;
  for (std::size_t i = 0; i < box.group.size(); ++i) {
    b.lower.push_back(static_cast<double>(node.lower[i]) / places);
    b.upper.push_back(static_cast<double>(node.upper[i]) / places);
  }
  for (std::int64_t t : box.total) b.total.push_back(static_cast<double>(t) / places);
  return b;
}

}  // namespace

IntegerPlan branch_and_bound(const KinshipProduct& kinship, const IntegerBox& box,
                             const std::vector<double>& merit, std::optional<double> max_kinship,
                             IntegerPlan incumbent, Clock::time_point deadline) {
  const bool by_merit = !merit.empty() && max_kinship.has_value();
  const double places = static_cast<double>(box.places());
  // What is minimised: theta, or minus the merit.
  const auto objective_of = [&](const IntegerPlan& plan) {
    if (!plan.feasible) return std::numeric_limits<double>::infinity();
    return by_merit ? -plan.merit : plan.kinship;
  };
  // An infeasible incumbent scores infinity, so the first feasible leaf replaces it.
  double best = objective_of(incumbent);
  std::vector<Node> stack{{box.min, box.max, {}}};
  std::int64_t nodes = 0;
  bool closed = true;
  while (!stack.empty()) {
    if (Clock::now() > deadline) {
      closed = false;
      break;
    }
    Node node = std::move(stack.back());
    stack.pop_back();
    ++nodes;
    if (!bounds_add_up(box, node)) continue;
    const Box relaxed = continuous_box(box, node);
    const ContinuousOptimum optimum =
        by_merit ? most_merit_optimum(kinship, relaxed, merit, *max_kinship, node.start)
                 : least_kinship_optimum(kinship, relaxed, node.start);
    if (!optimum.feasible) continue;
    const double bound = by_merit ? -optimum.merit : optimum.kinship;
    // Ties with the best are pruned too; the tiny absolute term keeps this so when best is zero.
    if (bound >= best - 1e-12 * std::abs(best) - 1e-300) continue;
    // The candidate whose share lies furthest from a whole number of matings.
    std::size_t branch = box.group.size();
    // Shares within 1e-7 matings of a whole number count as whole; when all do, branch stays one
    // past the end.
    double furthest = 1e-7;
    for (std::size_t i = 0; i < box.group.size(); ++i) {
      const double x = optimum.c[i] * places;
      // The distance to the nearest whole number: x = 3.3 gives 0.3.
      const double off = std::min(x - std::floor(x), std::ceil(x) - x);
      if (off > furthest) furthest = off, branch = i;
    }
    if (branch == box.group.size()) {
      IntegerPlan plan;
      plan.matings.resize(box.group.size());
      for (std::size_t i = 0; i < box.group.size(); ++i) {
        plan.matings[i] = std::clamp(static_cast<std::int64_t>(std::llround(optimum.c[i] * places)),
                                     node.lower[i], node.upper[i]);
      }
      plan.kinship = plan_kinship(kinship, plan.matings, box.places());
      plan.merit = plan_merit(merit, plan.matings, box.places());
      plan.feasible = !by_merit || plan.kinship <= *max_kinship;
      // Clamping to the node's bounds can break a group total, so the plan is checked again; the
      // move count is carried over from the incumbent.
      if (bounds_add_up(box, {plan.matings, plan.matings, {}}) && objective_of(plan) < best) {
        plan.moves = incumbent.moves;
        incumbent = plan;
        best = objective_of(plan);
      }
      continue;
    }
    const double x = optimum.c[branch] * places;
    Node down{node.lower, node.upper, optimum.c}, up{node.lower, node.upper, optimum.c};
    // With x = 3.3, down caps the candidate at 3 and up raises it to at least 4; 0.3 < 0.5, so
    // down is pushed last and searched first.
    down.upper[branch] = static_cast<std::int64_t>(std::floor(x));
    up.lower[branch] = static_cast<std::int64_t>(std::ceil(x));
    // The nearer side first: it is taken from the stack first.
    if (x - std::floor(x) < 0.5) {
      stack.push_back(std::move(up));
      stack.push_back(std::move(down));
    } else {
      stack.push_back(std::move(down));
      stack.push_back(std::move(up));
    }
  }
  incumbent.nodes = nodes;
  // Proven only when the stack emptied before the deadline and a feasible plan exists.
  incumbent.proven_optimal = closed && incumbent.feasible;
  return incumbent;
}

}  // namespace contributions
