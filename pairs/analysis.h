// The shared backup analysis on the planner's model: every female once,
// every male his quota, every pair allowed.
#pragma once

#include <vector>

#include "datafile/data_file.h"
#include "plan/backup.h"

namespace pairs {

inline plan::KinshipTable table_of(const datafile::KinshipData& data) {
  return {data.males, data.females, data.kinship};
}

// `male_of_female` is the plan (0-based male per female, every male his quota).
inline plan::PlanAnalysis analyse_plan(const datafile::KinshipData& data,
                                       const std::vector<int>& male_of_female) {
  return plan::analyse_plan(plan::equal_quota_model(table_of(data)), male_of_female);
}

}  // namespace pairs
