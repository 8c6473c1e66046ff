// Small bounded models drawn at random and every plan of them, for the tests
// that check the solver and the backup analysis against brute force.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <functional>
#include <random>
#include <vector>

#include "plan/backup.h"
#include "plan/exact_kinship.h"

namespace plan::testing {

// A model with the table it points to.
struct OwnedModel {
  std::vector<double> kinship;
  MatingModel model;
};

using ValueOf = std::function<double(std::mt19937_64&)>;

// One shape of model: the constraints a breeder sets, drawn at random.
struct Shape {
  const char* name;
  int males, females;
  bool equal_quotas;   // the planner's model
  int most_matings;    // matings per female drawn from 0 (or 1) to this
  bool ranges;         // per-male ranges instead of the even default
  int forbidden_in_8;  // about this many pairs in 8 forbidden
};

inline const Shape kShapes[] = {
    {"EqualQuotas2x4", 2, 4, true, 1, false, 0},
    {"EqualQuotas3x6", 3, 6, true, 1, false, 0},
    {"EqualQuotas4x8", 4, 8, true, 1, false, 0},
    {"UnevenCounts3x7", 3, 7, false, 1, false, 0},
    {"Ranges3x6", 3, 6, false, 1, true, 0},
    {"FemalesLeftOutAndTwice3x5", 3, 5, false, 2, false, 0},
    {"TwiceWithRanges4x5", 4, 5, false, 2, true, 0},
    {"Forbidden3x6", 3, 6, false, 1, false, 2},
    {"EverythingAtOnce4x6", 4, 6, false, 2, true, 2},
    {"OneMale1x4", 1, 4, false, 1, false, 0},
};

inline OwnedModel random_model(const Shape& shape, std::mt19937_64& rng, const ValueOf& value) {
  OwnedModel owned;
  owned.kinship.resize(static_cast<std::size_t>(shape.males * shape.females));
  for (double& k : owned.kinship) k = value(rng);
  MatingModel& m = owned.model;
  m.table = {shape.males, shape.females, owned.kinship};
  for (int f = 0; f < shape.females; ++f) {
    const int low = shape.most_matings > 1 ? 0 : 1;
    m.matings.push_back(
        low + static_cast<int>(rng() % static_cast<unsigned>(shape.most_matings - low + 1)));
  }
  const long long total = std::max(1LL, m.total_matings());
  if (m.total_matings() == 0) m.matings[0] = 1;
  for (int i = 0; i < shape.males; ++i) {
    int low = static_cast<int>(total / shape.males);
    int high = static_cast<int>((total + shape.males - 1) / shape.males);
    if (shape.ranges) {
      low = static_cast<int>(rng() % 3);
      high = low + static_cast<int>(rng() % 4);
    }
    m.min_load.push_back(low);
    m.max_load.push_back(high);
  }
  if (shape.forbidden_in_8 > 0) {
    m.allowed.resize(owned.kinship.size());
    for (auto& a : m.allowed) a = rng() % 8 >= static_cast<unsigned>(shape.forbidden_in_8);
  }
  return owned;
}

// Every plan of the model, each female's males in increasing order.
inline void every_plan(const MatingModel& m, int female, std::vector<int>& load, Plan& plan,
                       std::vector<Plan>& plans) {
  if (female == m.table.females) {
    for (int i = 0; i < m.table.males; ++i) {
      if (load[static_cast<std::size_t>(i)] < m.min_load[static_cast<std::size_t>(i)]) return;
    }
    plans.push_back(plan);
    return;
  }
  const int need = m.matings[static_cast<std::size_t>(female)];
  // Subsets of `need` males as bit masks, in increasing order of the mask.
  for (unsigned mask = 0; mask < (1u << m.table.males); ++mask) {
    if (std::popcount(mask) != need) continue;
    bool fits = true;
    for (int i = 0; i < m.table.males && fits; ++i) {
      if ((mask >> i & 1u) == 0) continue;
      fits = m.is_allowed(i, female) &&
             load[static_cast<std::size_t>(i)] < m.max_load[static_cast<std::size_t>(i)];
    }
    if (!fits) continue;
    for (int i = 0; i < m.table.males; ++i) {
      if ((mask >> i & 1u) == 0) continue;
      ++load[static_cast<std::size_t>(i)];
      plan.push_back(i);
    }
    every_plan(m, female + 1, load, plan, plans);
    for (int i = m.table.males; i-- > 0;) {
      if ((mask >> i & 1u) == 0) continue;
      --load[static_cast<std::size_t>(i)];
      plan.pop_back();
    }
  }
}

inline std::vector<Plan> every_plan(const MatingModel& m) {
  std::vector<Plan> plans;
  std::vector<int> load(static_cast<std::size_t>(m.table.males), 0);
  Plan plan;
  every_plan(m, 0, load, plan, plans);
  return plans;
}

inline WideInt total_of(const MatingModel& m, const Plan& plan, const KinshipScale& scale) {
  const std::vector<std::size_t> first = first_matings(m);
  WideInt total;
  for (int f = 0; f < m.table.females; ++f) {
    for (std::size_t s = first[static_cast<std::size_t>(f)];
         s < first[static_cast<std::size_t>(f) + 1]; ++s) {
      total += scaled_wide(m.table.k(plan[s], f), scale);
    }
  }
  return total;
}

inline std::vector<int> sorted_males(const MatingModel& m, const Plan& plan, int female) {
  const std::vector<std::size_t> first = first_matings(m);
  std::vector<int> males(
      plan.begin() + static_cast<long>(first[static_cast<std::size_t>(female)]),
      plan.begin() + static_cast<long>(first[static_cast<std::size_t>(female) + 1]));
  std::sort(males.begin(), males.end());
  return males;
}

// Whether `plan` keeps every constraint of the model.
inline bool keeps_constraints(const MatingModel& m, const Plan& plan) {
  std::vector<int> load(static_cast<std::size_t>(m.table.males), 0);
  for (int f = 0; f < m.table.females; ++f) {
    const std::vector<int> males = sorted_males(m, plan, f);
    if (std::adjacent_find(males.begin(), males.end()) != males.end()) return false;
    for (int i : males) {
      if (!m.is_allowed(i, f)) return false;
      ++load[static_cast<std::size_t>(i)];
    }
  }
  for (int i = 0; i < m.table.males; ++i) {
    const int l = load[static_cast<std::size_t>(i)];
    if (l < m.min_load[static_cast<std::size_t>(i)] || l > m.max_load[static_cast<std::size_t>(i)])
      return false;
  }
  return true;
}

}  // namespace plan::testing
