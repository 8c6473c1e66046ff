// Each female's backup male: her male in the best plan that does not mate
// her with her planned male, and what that plan costs more than the plan.
//
// A plan is a flow in the transportation network (male i sends his quota,
// female j takes one unit, arc i -> j costs K(i, j)). Its residual network
// has an arc i -> j for every pair not in the plan (cost K(i, j)) and an arc
// j -> a(j) back to her male a(j) (cost -K(a(j), j)). Forcing female f from
// her male m to another male m' sends one unit round a cycle
// m' -> f -> m ~> m', where m ~> m' is a path back through the residual
// network; the cheapest such cycle is the cheapest plan with that pair.
//
// Each female has one residual arc out, to her male, so every path alternates
// male, female, male: contracted, it runs on males only, with an arc
// i -> k of cost min over the females g of k of K(i, g) - K(k, g) (female g
// moves from k to i). The plan is optimal exactly when this graph has no
// negative cycle; a negative cycle is a cheaper reshuffle, applied until none
// is left. All-pairs shortest paths on the males of the optimal plan then
// give, for every female and every other male, the best plan that mates them.
//
// Every sum is exact (scaled integers): ties and zeros are decided exactly.
#pragma once

#include <vector>

#include "datafile/data_file.h"

namespace pairs {

struct FemaleBackup {
  int male = -1;          // 0-based backup male; -1 when there is only one male
  double increase = 0.0;  // best plan without her planned pair minus the plan,
                          // on the scale of the mean (total / females)
};

struct PlanAnalysis {
  std::vector<FemaleBackup> backups;  // per female in data-file order
  double plan_mean = 0.0;             // the plan's total / females, correctly rounded
  double best_mean = 0.0;             // the least mean of any plan
  bool plan_is_optimal = true;        // no plan has a smaller total
  // Females whose best plan without their planned pair costs no more than
  // the plan (with an optimal plan: the plan is one of several optimal plans
  // exactly when this is above 0).
  int females_free_to_move = 0;
};

// `male_of_female` is the plan (0-based male per female, every male his
// quota). Kinship values must be finite.
PlanAnalysis analyse_plan(const datafile::KinshipData& data, const std::vector<int>& male_of_female);

}  // namespace pairs
