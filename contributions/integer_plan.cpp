#include "contributions/integer_plan.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

namespace contributions {
namespace {

std::vector<double> as_doubles(const std::vector<std::int64_t>& n) {
  return std::vector<double>(n.begin(), n.end());
}

// Columns of F, each one product, kept while they fit in a budget.
class Columns {
 public:
  explicit Columns(const KinshipProduct& kinship)
      : kinship_(kinship),
        keep_(std::max<std::size_t>(2, (std::size_t{256} << 20) / (8 * (kinship.size() + 1)))) {}
  const std::vector<double>& of(std::size_t i) {
    if (const auto it = cache_.find(i); it != cache_.end()) return it->second;
    if (cache_.size() >= keep_) cache_.clear();
    std::vector<double> unit(kinship_.size(), 0.0), column(kinship_.size());
    unit[i] = 1.0;
    kinship_.apply(unit, column);
    return cache_.emplace(i, std::move(column)).first->second;
  }

 private:
  const KinshipProduct& kinship_;
  std::size_t keep_;
  std::unordered_map<std::size_t, std::vector<double>> cache_;
};

// A plan being improved: its matings n, F n, and n'Fn (theta times (2M)^2).
struct State {
  std::vector<std::int64_t> n;
  std::vector<double> fn;
  double quadratic = 0;
  void refresh(const KinshipProduct& kinship) {
    fn.assign(n.size(), 0.0);
    kinship.apply(as_doubles(n), fn);
    quadratic = 0.0;
    for (std::size_t i = 0; i < n.size(); ++i) quadratic += static_cast<double>(n[i]) * fn[i];
  }
};

struct Mover {
  const KinshipProduct& kinship;
  const IntegerBox& box;
  const std::vector<double>& merit;
  std::vector<double> diagonal;
  Columns columns;
  Clock::time_point deadline;
  std::int64_t moves = 0;

  // Change of n'Fn when one mating goes from i to j.
  double change(const State& s, std::size_t i, std::size_t j, const std::vector<double>& column_i) {
    return 2.0 * (s.fn[j] - s.fn[i]) + diagonal[i] + diagonal[j] - 2.0 * column_i[j];
  }
  void move(State& s, std::size_t i, std::size_t j) {
    const std::vector<double> column_i = columns.of(i);
    const std::vector<double>& column_j = columns.of(j);
    s.quadratic += change(s, i, j, column_i);
    for (std::size_t k = 0; k < s.n.size(); ++k) s.fn[k] += column_j[k] - column_i[k];
    --s.n[i];
    ++s.n[j];
    ++moves;
  }
  bool can_give(const State& s, std::size_t i) const { return s.n[i] > box.min[i]; }
  bool can_take(const State& s, std::size_t j) const { return s.n[j] < box.max[j]; }

  // The move of one mating within a group that lowers n'Fn most from the
  // first giver (most kin first) that has one; false when none pays.
  bool lower_kinship_once(State& s) {
    const double small = 1e-12 * std::max(std::abs(s.quadratic), 1.0) /
                         std::max<double>(1.0, static_cast<double>(box.places()));
    for (int g = 0; g < static_cast<int>(box.total.size()); ++g) {
      std::vector<std::size_t> givers;
      double least_taker = std::numeric_limits<double>::infinity();
      for (std::size_t i = 0; i < s.n.size(); ++i) {
        if (box.group[i] != g) continue;
        if (can_give(s, i)) givers.push_back(i);
        if (can_take(s, i)) least_taker = std::min(least_taker, s.fn[i]);
      }
      std::sort(givers.begin(), givers.end(),
                [&](std::size_t a, std::size_t b) { return s.fn[a] > s.fn[b]; });
      for (std::size_t i : givers) {
        // f(i, j) <= sqrt(f(i, i) f(j, j)): no move from i pays while
        // F n of every taker is at least i's.
        if (least_taker >= s.fn[i]) break;
        if (Clock::now() > deadline) return false;
        const std::vector<double>& column = columns.of(i);
        double best = -small;
        std::size_t to = s.n.size();
        for (std::size_t j = 0; j < s.n.size(); ++j) {
          if (j == i || box.group[j] != g || !can_take(s, j)) continue;
          const double c = change(s, i, j, column);
          if (c < best) best = c, to = j;
        }
        if (to < s.n.size()) {
          move(s, i, to);
          return true;
        }
      }
    }
    return false;
  }

  // The move that gains the most merit with n'Fn staying within `limit`,
  // from the first giver (least merit first) that has one. Since 0 <= f(i,
  // j) <= (f(i, i) + f(j, j)) / 2, the change of n'Fn lies between
  // 2 (Fn_j - Fn_i) and that plus f(i, i) + f(j, j): a column is needed only
  // between the two.
  bool raise_merit_once(State& s, double limit) {
    for (int g = 0; g < static_cast<int>(box.total.size()); ++g) {
      std::vector<std::size_t> givers, takers;
      for (std::size_t i = 0; i < s.n.size(); ++i) {
        if (box.group[i] != g) continue;
        if (can_give(s, i)) givers.push_back(i);
        if (can_take(s, i)) takers.push_back(i);
      }
      std::sort(givers.begin(), givers.end(),
                [&](std::size_t a, std::size_t b) { return merit[a] < merit[b]; });
      std::sort(takers.begin(), takers.end(),
                [&](std::size_t a, std::size_t b) { return merit[a] > merit[b]; });
      const double room = limit - s.quadratic;
      for (std::size_t i : givers) {
        if (takers.empty() || merit[takers.front()] <= merit[i]) break;
        if (Clock::now() > deadline) return false;
        const std::vector<double>* column = nullptr;
        for (std::size_t j : takers) {
          if (merit[j] <= merit[i]) break;
          if (j == i) continue;
          const double least = 2.0 * (s.fn[j] - s.fn[i]);
          if (least > room) continue;
          if (least + diagonal[i] + diagonal[j] > room) {
            if (!column) column = &columns.of(i);
            if (change(s, i, j, *column) > room) continue;
          }
          move(s, i, j);
          return true;
        }
      }
    }
    return false;
  }
};

}  // namespace

std::int64_t IntegerBox::places() const {
  return std::accumulate(total.begin(), total.end(), std::int64_t{0});
}

double plan_kinship(const KinshipProduct& kinship, const std::vector<std::int64_t>& matings,
                    std::int64_t places) {
  const std::vector<double> x = as_doubles(matings);
  std::vector<double> fx(x.size());
  kinship.apply(x, fx);
  double sum = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) sum += x[i] * fx[i];
  const double n = static_cast<double>(places);
  return sum / (n * n);
}

double plan_merit(const std::vector<double>& merit, const std::vector<std::int64_t>& matings,
                  std::int64_t places) {
  if (merit.empty()) return 0.0;
  double sum = 0.0;
  for (std::size_t i = 0; i < merit.size(); ++i) sum += merit[i] * static_cast<double>(matings[i]);
  return sum / static_cast<double>(places);
}

std::vector<std::int64_t> round_within_bounds(const IntegerBox& box,
                                              const std::vector<double>& contribution) {
  const double places = static_cast<double>(box.places());
  const std::size_t n = contribution.size();
  std::vector<std::int64_t> matings(n);
  std::vector<double> want(n);
  for (std::size_t i = 0; i < n; ++i) {
    want[i] = contribution[i] * places;
    // A count a rounding below a whole number is that number.
    matings[i] =
        std::clamp(static_cast<std::int64_t>(std::floor(want[i] + 1e-9)), box.min[i], box.max[i]);
  }
  for (int g = 0; g < static_cast<int>(box.total.size()); ++g) {
    std::vector<std::size_t> members;
    std::int64_t sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (box.group[i] == g) members.push_back(i), sum += matings[i];
    }
    // Largest remainders up, smallest down, as often as needed.
    std::stable_sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
      return want[a] - static_cast<double>(matings[a]) > want[b] - static_cast<double>(matings[b]);
    });
    while (sum < box.total[g]) {
      bool moved = false;
      for (std::size_t i : members) {
        if (sum == box.total[g]) break;
        if (matings[i] < box.max[i]) ++matings[i], ++sum, moved = true;
      }
      if (!moved) break;
    }
    while (sum > box.total[g]) {
      bool moved = false;
      for (auto it = members.rbegin(); it != members.rend(); ++it) {
        if (sum == box.total[g]) break;
        if (matings[*it] > box.min[*it]) --matings[*it], --sum, moved = true;
      }
      if (!moved) break;
    }
  }
  return matings;
}

IntegerPlan round_and_improve(const KinshipProduct& kinship, const IntegerBox& box,
                              const std::vector<double>& merit, std::optional<double> max_kinship,
                              const std::vector<double>& contribution, Clock::time_point deadline,
                              const OptimumAt& optimum_at, double least_kinship) {
  Mover mover{kinship, box, merit, kinship.diagonal(), Columns(kinship), deadline};
  const double places = static_cast<double>(box.places());
  State s;
  s.n = round_within_bounds(box, contribution);
  s.refresh(kinship);
  IntegerPlan plan;
  if (merit.empty() || !max_kinship) {
    while (mover.lower_kinship_once(s)) {
    }
  } else {
    // n'Fn within K (2M)^2, with a margin for the updates' rounding. The
    // rounding of the continuous optimum at K may break K: round instead
    // the optimum at a K lowered by what rounding added, until it keeps
    // within; then raise the merit by moves that stay within.
    const double limit = *max_kinship * places * places * (1.0 - 1e-13);
    double lowered = *max_kinship;
    for (int attempt = 0; attempt < 12 && s.quadratic > limit; ++attempt) {
      lowered -= 2.0 * (s.quadratic / (places * places) - *max_kinship) + 1e-15;
      if (!optimum_at || !(lowered > least_kinship)) break;
      s.n = round_within_bounds(box, optimum_at(lowered));
      s.refresh(kinship);
    }
    while (s.quadratic > limit && mover.lower_kinship_once(s)) {
    }
    s.refresh(kinship);
    if (s.quadratic > limit) {
      plan.feasible = false;
    } else {
      while (mover.raise_merit_once(s, limit)) {
      }
    }
  }
  plan.matings = s.n;
  plan.kinship = plan_kinship(kinship, s.n, box.places());
  plan.merit = plan_merit(merit, s.n, box.places());
  if (max_kinship && !merit.empty() && plan.kinship > *max_kinship) plan.feasible = false;
  plan.moves = mover.moves;
  return plan;
}

}  // namespace contributions
