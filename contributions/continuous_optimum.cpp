/*
 * Finds continuous optimal shares on a box, either of least mean kinship or of most merit within a
 * kinship limit K. Least kinship is one quadratic solve without a linear term. For merit,
 * most_merit_optimum first solves the two ends of the family (the least-kinship plan, and the
 * least-kinship plan inside most_merit_box), then merit_search finds the weight t at which the
 * family's kinship meets K. most_merit_optimum_near reuses the ends stored in an earlier answer,
 * and merit_family samples the curve around a plan. Each result carries the count of kinship
 * products spent.
 */
#include "contributions/continuous_optimum.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace contributions {
namespace {

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  double sum = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
  return sum;
}

std::vector<double> scaled(const std::vector<double>& v, double t) {
  std::vector<double> out(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) out[i] = v[i] * t;
  return out;
}

// Kinship is recomputed as c'Fc from the solver's F c, and merit from the shares.
ContinuousOptimum optimum_of(const QuadraticSolution& solution, const std::vector<double>& merit,
                             double weight) {
  ContinuousOptimum optimum;
  optimum.c = solution.c;
  optimum.fc = solution.fc;
  optimum.kinship = dot(solution.c, solution.fc);
  optimum.merit = mean_merit(merit, solution.c);
  optimum.residual = solution.residual;
  optimum.weight = weight;
  optimum.products = solution.products;
  return optimum;
}

// The spread of merit within the groups: what makes t merit'c comparable
// with c'Fc.
double merit_spread(const Box& box, const std::vector<double>& merit) {
  std::vector<double> low(box.groups(), std::numeric_limits<double>::infinity());
  std::vector<double> high(box.groups(), -std::numeric_limits<double>::infinity());
  for (std::size_t i = 0; i < merit.size(); ++i) {
    low[box.group[i]] = std::min(low[box.group[i]], merit[i]);
    high[box.group[i]] = std::max(high[box.group[i]], merit[i]);
  }
  double spread = 0.0;
  for (int g = 0; g < box.groups(); ++g) {
    // A group whose candidates all share one merit adds nothing to the spread.
    if (high[g] > low[g]) spread = std::max(spread, high[g] - low[g]);
  }
  return spread;
}

}  // namespace

// With no merit, every plan scores 0.
double mean_merit(const std::vector<double>& merit, const std::vector<double>& c) {
  return merit.empty() ? 0.0 : dot(merit, c);
}

ContinuousOptimum least_kinship_optimum(const KinshipProduct& kinship, const Box& box,
                                        const std::vector<double>& start) {
  // Zero weight and no merit term make this the plain minimum of c'Fc.
  ContinuousOptimum optimum = optimum_of(minimise_quadratic(kinship, box, {}, start), {}, 0.0);
  optimum.least_kinship = optimum.kinship;
  return optimum;
}

Box most_merit_box(const Box& box, const std::vector<double>& merit) {
  Box top = box;
  for (int g = 0; g < box.groups(); ++g) {
    std::vector<std::size_t> members;
    for (std::size_t i = 0; i < box.group.size(); ++i) {
      if (box.group[i] == g) members.push_back(i);
    }
    std::stable_sort(members.begin(), members.end(),
                     [&](std::size_t a, std::size_t b) { return merit[a] > merit[b]; });
    // What remains once every member sits at its lower bound: with a total of 1, lowers of 0.1
    // each and uppers of 0.6 for merits 3, 2, 1, left is 0.7; the first reaches its upper (left
    // 0.2), the second cannot (room 0.5), so it stays free and the third is held at 0.1.
    double left = box.total[g];
    for (std::size_t i : members) left -= box.lower[i];
    // Walk down the merit; the candidates of the merit where the total is
    // reached share what is left between them.
    std::size_t k = 0;
    while (k < members.size()) {
      std::size_t end = k;
      double room = 0.0;
      // Candidates of exactly equal merit form one block, filled or left free together.
      while (end < members.size() && merit[members[end]] == merit[members[k]]) {
        room += box.upper[members[end]] - box.lower[members[end]];
        ++end;
      }
      if (left >= room) {
        for (std::size_t e = k; e < end; ++e) top.lower[members[e]] = box.upper[members[e]];
        left -= room;
      } else {
        // The ties stay free; everyone below gets their lower bound.
        for (std::size_t e = end; e < members.size(); ++e)
          top.upper[members[e]] = box.lower[members[e]];
        break;
      }
      k = end;
    }
  }
  return top;
}

namespace {

// The family member with theta = K, given the family's ends.
ContinuousOptimum merit_search(const KinshipProduct& kinship, const Box& box,
                               const std::vector<double>& merit, double max_kinship,
                               const ContinuousOptimum& least, ContinuousOptimum top,
                               const std::vector<double>& start) {
  // Sums the kinship products of the solves made here; the caller adds those of the two ends.
  std::int64_t products = 0;
  const auto finish = [&](ContinuousOptimum optimum) {
    optimum.least_kinship = least.kinship;
    optimum.least_merit = mean_merit(merit, least.c);
    optimum.top_kinship = top.kinship;
    optimum.top_merit = top.merit;
    optimum.least_c = least.c;
    optimum.top_c = top.c;
    optimum.products = products;
    return optimum;
  };
  // K below the least reachable kinship: the least plan comes back marked infeasible.
  if (max_kinship < least.kinship) {
    ContinuousOptimum none = least;
    none.feasible = false;
    none.merit = mean_merit(merit, least.c);
    return finish(none);
  }
  // The most-merit plan already meets K, so K does not bind; an infinite weight marks this.
  if (top.kinship <= max_kinship) {
    top.weight = std::numeric_limits<double>::infinity();
    return finish(top);
  }
  // theta(t) grows with t from the least theta (t = 0) toward the top's:
  // bracket K, then close in by regula falsi (Illinois).
  const double spread = merit_spread(box, merit);
  if (!(spread > 0.0)) {
    // Every plan has the same merit: the least theta is the answer.
    ContinuousOptimum same = least;
    same.merit = mean_merit(merit, least.c);
    return finish(same);
  }
  // The first trial weight scales the least kinship by the merit spread, so that t merit'c and
  // c'Fc are of one size.
  double t_low = 0.0, t_high = std::max(least.kinship, 1e-300) / spread;
  // The t = 0 end is the least plan itself, with no new solve.
  ContinuousOptimum low = optimum_of({least.c, least.fc, least.residual, {}, 0}, merit, 0.0);
  ContinuousOptimum high;
  const std::vector<double>& first = start.empty() ? least.c : start;
  // Doubles t until kinship reaches K, each solve started from the last point below K.
  for (int doubling = 0; doubling < 2000; ++doubling) {
    high = optimum_of(
        minimise_quadratic(kinship, box, scaled(merit, t_high), doubling == 0 ? first : low.c),
        merit, t_high);
    products += high.products;
    if (high.kinship >= max_kinship) break;
    low = high;
    t_low = t_high;
    t_high *= 2.0;
  }
  // After bracketing, f_low is at most 0 and f_high at least 0.
  double f_low = low.kinship - max_kinship, f_high = high.kinship - max_kinship;
  int side = 0;
  for (int step = 0; step < 300; ++step) {
    // Stops once the low side lies within a relative 1e-13 below K, or the bracket has shrunk to a
    // relative 1e-15.
    if (-f_low <= 1e-13 * max_kinship || t_high - t_low <= 1e-15 * t_high) break;
    // Secant between the ends: t_low = 0, f_low = -2, t_high = 1, f_high = 2 gives t = 0.5.
    double t = t_high - f_high * (t_high - t_low) / (f_high - f_low);
    // Falls back to bisection when the secant step leaves the bracket or is not a number.
    if (!(t > t_low && t < t_high)) t = 0.5 * (t_low + t_high);
    // Warm-starts from the end whose kinship lies nearer K.
    const std::vector<double>& from = -f_low < f_high ? low.c : high.c;
    ContinuousOptimum next =
        optimum_of(minimise_quadratic(kinship, box, scaled(merit, t), from), merit, t);
    products += next.products;
    const double f = next.kinship - max_kinship;
    if (f <= 0.0) {
      low = std::move(next);
      t_low = t;
      f_low = f;
      // Illinois step: after two moves on the same side, the other end's f is halved so that end
      // does not stay fixed.
      if (side == -1) f_high *= 0.5;
      side = -1;
    } else {
      high = std::move(next);
      t_high = t;
      f_high = f;
      if (side == 1) f_low *= 0.5;
      side = 1;
    }
  }
  // The side within K: the answer never breaks it.
  low.kinship = dot(low.c, low.fc);
  return finish(low);
}

}  // namespace

ContinuousOptimum most_merit_optimum(const KinshipProduct& kinship, const Box& box,
                                     const std::vector<double>& merit, double max_kinship,
                                     const std::vector<double>& start) {
  const ContinuousOptimum least = least_kinship_optimum(kinship, box, start);
  const Box top_box = most_merit_box(box, merit);
  const ContinuousOptimum top =
      optimum_of(minimise_quadratic(kinship, top_box, {}, {}), merit, 0.0);
  ContinuousOptimum optimum = merit_search(kinship, box, merit, max_kinship, least, top, start);
  optimum.products += least.products + top.products;
  return optimum;
}

ContinuousOptimum most_merit_optimum_near(const KinshipProduct& kinship, const Box& box,
                                          const std::vector<double>& merit, double max_kinship,
                                          const ContinuousOptimum& near) {
  ContinuousOptimum least, top;
  least.c = near.least_c;
  // F c of the least plan is rebuilt, since merit_search uses it as the t = 0 end.
  least.fc.resize(least.c.size());
  kinship.apply(least.c, least.fc);
  least.kinship = near.least_kinship;
  top.c = near.top_c;
  top.kinship = near.top_kinship;
  top.merit = near.top_merit;
  // The earlier answer's shares serve as the start of the search.
  return merit_search(kinship, box, merit, max_kinship, least, top, near.c);
}

std::vector<FamilyPoint> merit_family(const KinshipProduct& kinship, const Box& box,
                                      const std::vector<double>& merit,
                                      const ContinuousOptimum& near, int points) {
  std::vector<FamilyPoint> family;
  family.push_back({near.least_kinship, near.least_merit});
  family.push_back({near.top_kinship, near.top_merit});
  if (near.feasible) family.push_back({near.kinship, near.merit});
  // Points are traced only for a plan strictly inside the family, with a positive, finite weight.
  if (points > 0 && near.feasible && near.weight > 0.0 && std::isfinite(near.weight)) {
    // Members of the family at weights spread around the plan's, each
    // started from its neighbour: one solve per point.
    std::vector<double> c = near.c;
    for (int k = 1; k <= points; ++k) {
      // Weights step by 2^0.75 around the plan's: with 3 points, t is the weight times 2^-0.75, 1
      // and 2^0.75.
      const double t = near.weight * std::exp2(0.75 * (k - (points + 1) / 2.0));
      const QuadraticSolution point = minimise_quadratic(kinship, box, scaled(merit, t), c);
      family.push_back({dot(point.c, point.fc), mean_merit(merit, point.c)});
      // Each point starts the next solve.
      c = point.c;
    }
  }
  // Sorted by kinship, so the ends and inner points read along the curve.
  std::sort(family.begin(), family.end(),
            [](const FamilyPoint& a, const FamilyPoint& b) { return a.kinship < b.kinship; });
  return family;
}

}  // namespace contributions
