/*
 * Turns the kinship table and the breeder's requests into the plan::MatingModel the solver works
 * on, and records for each male where his minimum and maximum came from, so that infeasibility
 * messages can name the option to change. build_model and bound_origins must agree on the fallback
 * range: both take --quota when given, else the even split with the ceiling of T / males as its
 * maximum.
 */
#include "matings/model.h"

#include <algorithm>

namespace matings {
namespace {

std::size_t index(int i) { return static_cast<std::size_t>(i); }

// Pairs are stored female by female, with one female's males side by side: with 3 males, male 1
// and female 2 sit at 1 + 2 * 3 = 7.
std::size_t pair_at(const plan::KinshipTable& table, int male, int female) {
  return index(male) + index(female) * index(table.males);
}

}  // namespace

plan::MatingModel build_model(const plan::KinshipTable& table, const Requests& requests) {
  plan::MatingModel model;
  model.table = table;
  model.matings =
      requests.matings.empty() ? std::vector<int>(index(table.females), 1) : requests.matings;
  const long long total = model.total_matings();
  const int no_limit = static_cast<int>(std::min<long long>(total, table.females));
  // With T = 10 and 4 males, each male takes 2 to 3 matings.
  Range even{static_cast<int>(total / table.males),
             static_cast<int>((total + table.males - 1) / table.males)};
  const Range fallback = requests.quota.value_or(even);
  for (int i = 0; i < table.males; ++i) {
    Range range = requests.male_ranges.empty() || !requests.male_ranges[index(i)]
                      ? fallback
                      : *requests.male_ranges[index(i)];
    // A fallback of 2..3 with min 5 gives 5..5, so the range cannot cross. When the fallback has
    // no maximum (--quota 2:), the male keeps none and gets no_limit below.
    if (range.default_max) {
      range.max = fallback.max;
      if (range.max) range.max = std::max(*range.max, range.min);
    }
    model.min_load.push_back(range.min);
    model.max_load.push_back(std::min(range.max.value_or(no_limit), no_limit));
  }
  // allowed stays empty when nothing excludes a pair; once built, a pair is 0 when it is
  // forbidden, above the cap, or both.
  if (!requests.forbidden.empty() || requests.max_kinship) {
    model.allowed.assign(table.kinship.size(), 1);
    for (const auto& [male, female] : requests.forbidden) {
      model.allowed[pair_at(table, male, female)] = 0;
    }
    if (requests.max_kinship) {
      for (std::size_t e = 0; e < table.kinship.size(); ++e) {
        if (table.kinship[e] > *requests.max_kinship) model.allowed[e] = 0;
      }
    }
  }
  return model;
}

BoundOrigins bound_origins(const Requests& requests, const plan::MatingModel& model,
                           std::string male_quotas_file) {
  const BoundOrigin fallback = requests.quota ? BoundOrigin::kQuota : BoundOrigin::kEvenSplit;
  const int males = model.table.males;
  const std::optional<int> fallback_max =
      requests.quota
          ? requests.quota->max
          : std::optional<int>(static_cast<int>((model.total_matings() + males - 1) / males));
  BoundOrigins origins;
  origins.male_quotas_file = std::move(male_quotas_file);
  for (int i = 0; i < males; ++i) {
    const bool own = !requests.male_ranges.empty() && requests.male_ranges[index(i)];
    origins.min.push_back(own ? BoundOrigin::kMaleQuotas : fallback);
    BoundOrigin max = fallback;
    if (own) {
      const Range& range = *requests.male_ranges[index(i)];
      // This mirrors build_model's lifting of a default max to the min: only then does the file,
      // not the fallback, set the max.
      const bool raised = range.default_max && fallback_max && range.min > *fallback_max;
      if (!range.default_max || raised) max = BoundOrigin::kMaleQuotas;
    }
    origins.max.push_back(max);
  }
  return origins;
}

long long excluded_pairs(const plan::MatingModel& model) {
  return static_cast<long long>(std::count(model.allowed.begin(), model.allowed.end(), 0));
}

}  // namespace matings
