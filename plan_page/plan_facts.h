// What the companions know of a plan, handed to its page: the kinship
// table with what the constraints exclude, the males' ranges, the planned
// pairs with their backups, the figures of the summary, and the words that
// name the files and the constraints. Nothing here says how it was
// computed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plan/backup.h"

namespace plan_page {

enum class PairState : std::uint8_t {
  kAllowed,
  kForbidden,  // named in a file of pairs never used
  kAboveCap,   // above the kinship cap
};

enum class Optimality {
  kOnlyOptimal,   // no other plan has its mean
  kOneOfSeveral,  // other plans have its mean
  kNotOptimal,    // a plan of a smaller mean exists (a plan changed by hand)
  kNoOtherPlan,   // one male: every female goes to him
};

struct PlannedPair {
  int male = 0, female = 0;  // places in the data file, 0-based
  int backup_male = -1;      // -1: no plan keeps every constraint without the pair
  double increase = 0.0;     // the backup plan's mean minus the plan's
  std::string changes;       // the other females the backup moves, as the CSV writes them
};

struct PlanFacts {
  std::string program;  // the program that wrote the page, "plan-matings"
  std::string data_file;
  std::optional<std::string> id_map_file, result_file;
  std::string date;  // "YYYY-MM-DD"

  std::vector<std::string> male_names, female_names;  // as the CSV writes the IDs
  plan::KinshipTable table;
  std::vector<PairState> pair_states;        // at male + female * males; empty: every pair allowed
  std::vector<int> min_load;                 // per male
  std::vector<std::optional<int>> max_load;  // per male; nullopt: no limit
  std::vector<int> matings;                  // per female (0: left out)
  // Per male, his equivalent complete generations from the ID map; empty
  // without one.
  std::vector<std::optional<double>> male_generations;
  std::vector<std::string> constraints;  // each in words

  double plan_mean = 0.0;           // as the summary prints it
  double random_mean = 0.0;         // of every pair of the table
  std::optional<double> best_mean;  // kNotOptimal: the least mean of any plan
  Optimality optimality = Optimality::kOnlyOptimal;
  int females_free_to_move = 0;
  std::vector<PlannedPair> pairs;  // in the CSV's order

  PairState state(int male, int female) const {
    return pair_states.empty() ? PairState::kAllowed
                               : pair_states[static_cast<std::size_t>(male) +
                                             static_cast<std::size_t>(female) *
                                                 static_cast<std::size_t>(table.males)];
  }
};

}  // namespace plan_page
