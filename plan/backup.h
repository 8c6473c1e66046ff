// Each mating's backup: the female's male in the best plan that keeps every
// constraint and does not use the planned pair, what that plan costs more
// than the plan, and which other females it moves.
//
// The model (a min-cost flow): female f sends matings(f) units, one to each
// of as many different males (arc f -> i of capacity 1 and cost K(i, f),
// allowed pairs only); male i passes between min_load(i) and max_load(i) on
// to a sink. A plan is such a flow. Its residual network has an arc f -> i
// for every allowed pair not in the plan (cost K(i, f)), an arc i -> f back
// for every pair in it (cost -K(i, f)), an arc i -> sink while male i is
// below his maximum and an arc sink -> i while he is above his minimum (cost
// 0).
//
// Move graph: the residual network contracted to the males and the sink.
// Arc a -> b between males moves one female of a to b (the cheapest such
// female: cost min over g of K(b, g) - K(a, g), g mated with a, not with b,
// the pair (b, g) allowed); a -> sink keeps one more mating at a, sink -> b
// one less at b. A plan is optimal exactly when the move graph has no
// negative cycle; a negative cycle is a cheaper reshuffle, applied until none
// is left.
//
// The best plan without the pair (r, f) of an optimal plan is the plan plus
// the cheapest cycle through the residual arc r -> f: f goes to another male
// c (K(c, f) - K(r, f)), and a shortest path c ~> r in the move graph hands
// the extra mating on until r is back at a load he may have. All-pairs
// shortest paths on the move graph give every mating's backup at once.
//
// A female mated more than once keeps her other males in her backup plan:
// the paths of her backups never move her herself.
//
// Every sum is exact (scaled integers): ties and zeros are decided exactly.
// Ties between backup males go to the male first in the data file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace plan {

// A kinship table: male i and female j, 0-based, at i + j * males (one
// column per female, as the data file reader stores it).
struct KinshipTable {
  int males = 0, females = 0;
  std::span<const double> kinship;

  double k(int male, int female) const {
    return kinship[static_cast<std::size_t>(male) +
                   static_cast<std::size_t>(female) * static_cast<std::size_t>(males)];
  }
};

// What a plan must keep. Vectors are indexed by 0-based male or female.
struct MatingModel {
  KinshipTable table;
  std::vector<int> matings;             // per female: how many males she gets (0: none)
  std::vector<int> min_load, max_load;  // per male: his least and most matings
  // Per pair, at male + female * males: 1 when the pair may be used; empty
  // when every pair may.
  std::vector<std::uint8_t> allowed;

  bool is_allowed(int male, int female) const {
    return allowed.empty() ||
           allowed[static_cast<std::size_t>(male) +
                   static_cast<std::size_t>(female) * static_cast<std::size_t>(table.males)] != 0;
  }
  // The number of matings, T.
  long long total_matings() const;
};

// The planner's model: every female once, every male females / males.
MatingModel equal_quota_model(const KinshipTable& table);

// A plan: the 0-based male of each mating, female by female in file order
// (female f's matings(f) matings follow those of the females before her).
using Plan = std::vector<int>;

// Where each female's matings start in a plan: female f's are
// [first[f], first[f + 1]).
std::vector<std::size_t> first_matings(const MatingModel& model);

struct Move {
  int female = 0;  // 0-based
  int from = 0;    // 0-based males
  int to = 0;
};

struct Backup {
  int male = -1;            // 0-based backup male; -1 when no plan keeps
                            // every constraint without the pair
  double increase = 0.0;    // backup plan's mean minus the plan's, exact, rounded
  bool at_no_cost = false;  // the backup plan costs no more than the plan
  // The other females whose male differs in the backup plan, female by
  // female in file order; empty when the backup is a single move.
  std::vector<Move> changes;
};

struct PlanAnalysis {
  std::vector<Backup> backups;  // per mating of the plan, in its order
  double plan_mean = 0.0;       // the plan's total / T, correctly rounded
  double best_mean = 0.0;       // the least mean of any plan
  bool plan_is_optimal = true;  // no plan has a smaller total
  // Females with a mating whose backup plan costs no more than the plan
  // (with an optimal plan: it is one of several optimal plans exactly when
  // this is above 0).
  int females_free_to_move = 0;
};

// `plan` must keep every constraint of `model`, and T must be at least 1.
// A plan that is not optimal (edited by hand) is measured against the best
// plan; that case is supported where every female is mated once. Kinship
// values must be finite.
PlanAnalysis analyse_plan(const MatingModel& model, const Plan& plan);

// The exact mean of `values`, correctly rounded (0 for none).
double exact_mean(std::span<const double> values);

}  // namespace plan
