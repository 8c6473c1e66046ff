// Small kinship tables and plans for the plan-pairs tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "datafile/data_file.h"

namespace pairs::testing {

// A table from rows of kinship values, one row per male; IDs 101.. for males
// and 201.. for females.
inline datafile::KinshipData table(const std::vector<std::vector<double>>& rows) {
  datafile::KinshipData data;
  data.males = static_cast<int>(rows.size());
  data.females = static_cast<int>(rows.front().size());
  for (int i = 0; i < data.males; ++i) data.male_ids.push_back(101 + i);
  for (int j = 0; j < data.females; ++j) data.female_ids.push_back(201 + j);
  data.kinship.resize(static_cast<std::size_t>(data.males) * data.females);
  for (int j = 0; j < data.females; ++j) {
    for (int i = 0; i < data.males; ++i) {
      data.kinship[static_cast<std::size_t>(j) * data.males + i] =
          rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
    }
  }
  return data;
}

// Every plan (0-based male per female, every male his quota), females handed
// out one by one to each male that still has room.
inline void every_plan(int males, int females, std::vector<int>& plan, std::vector<int>& room,
                       std::vector<std::vector<int>>& plans) {
  const std::size_t next = plan.size();
  if (next == static_cast<std::size_t>(females)) {
    plans.push_back(plan);
    return;
  }
  for (int i = 0; i < males; ++i) {
    if (room[static_cast<std::size_t>(i)] == 0) continue;
    --room[static_cast<std::size_t>(i)];
    plan.push_back(i);
    every_plan(males, females, plan, room, plans);
    plan.pop_back();
    ++room[static_cast<std::size_t>(i)];
  }
}

inline std::vector<std::vector<int>> every_plan(int males, int females) {
  std::vector<std::vector<int>> plans;
  std::vector<int> plan;
  std::vector<int> room(static_cast<std::size_t>(males), females / males);
  every_plan(males, females, plan, room, plans);
  return plans;
}

}  // namespace pairs::testing
