// The bounded model of plan-matings built from the kinship table and what
// the breeder asked for.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "matings/constraints.h"
#include "matings/infeasibility.h"
#include "plan/backup.h"

namespace matings {

struct Requests {
  std::optional<Range> quota;                     // --quota: every male's default range
  std::vector<std::optional<Range>> male_ranges;  // per male, his own; empty: none given
  std::vector<int> matings;                       // per female; empty: 1 each
  std::vector<std::pair<int, int>> forbidden;     // (male, female) places
  std::optional<double> max_kinship;              // no pair above it
};

// The model: T the sum of the females' matings; each male's range his own,
// else --quota, else floor(T / males) to ceil(T / males); an empty max of
// his own is the default maximum, raised to his min. No limit is
// min(T, females): a male has each female at most once.
plan::MatingModel build_model(const plan::KinshipTable& table, const Requests& requests);

// Where each male's minimum and maximum come from: his row of
// --male-quotas (an empty max there is the default's, unless raised to his
// min), else --quota, else the even split.
BoundOrigins bound_origins(const Requests& requests, const plan::MatingModel& model,
                           std::string male_quotas_file);

// Pairs the constraints exclude (forbidden or above the cap).
long long excluded_pairs(const plan::MatingModel& model);

}  // namespace matings
