#include "pairs/backup.h"

#include <cstddef>
#include <type_traits>

#include "pairs/exact_kinship.h"

namespace pairs {
namespace {

using datafile::KinshipData;

std::size_t at(int row, int column, int columns) {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
         static_cast<std::size_t>(column);
}

// The kinship table as exact integers, K(i, j) of 0-based male i and female j.
template <typename Number>
class ExactTable {
 public:
  ExactTable(const KinshipData& data, const KinshipScale& scale)
      : males_(data.males), k_(data.kinship.size()) {
    for (std::size_t e = 0; e < k_.size(); ++e) {
      if constexpr (std::is_same_v<Number, __int128>) {
        k_[e] = scaled_narrow(data.kinship[e], scale);
      } else {
        k_[e] = scaled_wide(data.kinship[e], scale);
      }
    }
  }
  // Same layout as KinshipData: column by column, one column per female.
  const Number& operator()(int male, int female) const { return k_[at(female, male, males_)]; }

 private:
  int males_;
  std::vector<Number> k_;
};

template <typename Number>
Number plan_total(const ExactTable<Number>& k, const std::vector<int>& male_of_female) {
  Number total{};
  for (std::size_t f = 0; f < male_of_female.size(); ++f)
    total += k(male_of_female[f], static_cast<int>(f));
  return total;
}

// The residual network contracted to the males: arc i -> k moves one female
// of k (the cheapest to move) to i.
template <typename Number>
struct MaleGraph {
  int males = 0;
  std::vector<Number> cost;  // arc i -> k at at(i, k, males); unused for i == k
  std::vector<int> moved;    // the female the arc i -> k moves

  const Number& arc(int i, int k) const { return cost[at(i, k, males)]; }
};

template <typename Number>
MaleGraph<Number> male_graph(const ExactTable<Number>& k, const std::vector<int>& male_of_female,
                             int males) {
  MaleGraph<Number> graph{males, std::vector<Number>(at(males, 0, males)),
                          std::vector<int>(at(males, 0, males), -1)};
  for (std::size_t g = 0; g < male_of_female.size(); ++g) {
    const int owner = male_of_female[g];
    const int female = static_cast<int>(g);
    for (int i = 0; i < males; ++i) {
      if (i == owner) continue;
      const Number cost = k(i, female) - k(owner, female);
      const std::size_t a = at(i, owner, males);
      if (graph.moved[a] < 0 || cost < graph.cost[a]) {
        graph.cost[a] = cost;
        graph.moved[a] = female;
      }
    }
  }
  return graph;
}

// A cycle among the predecessors, as its males each followed by its
// predecessor, or an empty list.
std::vector<int> predecessor_cycle(const std::vector<int>& before) {
  const int n = static_cast<int>(before.size());
  std::vector<int> walk_of(before.size(), -1);  // the walk that first reached each male
  for (int start = 0; start < n; ++start) {
    int m = start;
    while (m >= 0 && walk_of[static_cast<std::size_t>(m)] < 0) {
      walk_of[static_cast<std::size_t>(m)] = start;
      m = before[static_cast<std::size_t>(m)];
    }
    if (m < 0 || walk_of[static_cast<std::size_t>(m)] != start) continue;
    std::vector<int> cycle{m};
    for (int c = before[static_cast<std::size_t>(m)]; c != m;
         c = before[static_cast<std::size_t>(c)]) {
      cycle.push_back(c);
    }
    return cycle;
  }
  return {};
}

// A cycle of negative cost in the male graph as its males each followed by
// its predecessor, or an empty list when there is none. Bellman-Ford from a
// virtual source joined to every male at cost 0; every cycle among the
// predecessors it sets is a negative one, so one is looked for after each
// round rather than only after the last.
template <typename Number>
std::vector<int> negative_cycle(const MaleGraph<Number>& graph) {
  const int n = graph.males;
  std::vector<Number> distance(static_cast<std::size_t>(n));
  std::vector<int> before(static_cast<std::size_t>(n), -1);
  for (int round = 0; round < n; ++round) {
    bool changed = false;
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < n; ++k) {
        if (i == k) continue;
        const Number candidate = distance[static_cast<std::size_t>(i)] + graph.arc(i, k);
        if (candidate < distance[static_cast<std::size_t>(k)]) {
          distance[static_cast<std::size_t>(k)] = candidate;
          before[static_cast<std::size_t>(k)] = i;
          changed = true;
        }
      }
    }
    if (!changed) return {};
    std::vector<int> cycle = predecessor_cycle(before);
    if (!cycle.empty()) return cycle;
  }
  // Still improving after n rounds: there is a negative cycle, and by then
  // the predecessors hold one.
  return predecessor_cycle(before);
}

// Moves females round negative cycles until the plan is optimal.
template <typename Number>
std::vector<int> optimal_plan(const ExactTable<Number>& k, std::vector<int> male_of_female,
                              int males) {
  for (;;) {
    const MaleGraph<Number> graph = male_graph(k, male_of_female, males);
    const std::vector<int> cycle = negative_cycle(graph);
    if (cycle.empty()) return male_of_female;
    // cycle[c + 1] precedes cycle[c]: arc cycle[c + 1] -> cycle[c] moves a
    // female of cycle[c] to cycle[c + 1]. Each male gives one and takes one.
    for (std::size_t c = 0; c < cycle.size(); ++c) {
      const int to = cycle[(c + 1) % cycle.size()];
      const int from = cycle[c];
      male_of_female[static_cast<std::size_t>(graph.moved[at(to, from, males)])] = to;
    }
  }
}

// Shortest path costs between all males (Floyd-Warshall); no negative cycle.
template <typename Number>
std::vector<Number> shortest_paths(const MaleGraph<Number>& graph) {
  const int n = graph.males;
  std::vector<Number> d = graph.cost;
  for (int i = 0; i < n; ++i) d[at(i, i, n)] = Number{};
  for (int via = 0; via < n; ++via) {
    for (int i = 0; i < n; ++i) {
      if (i == via) continue;
      const Number to_via = d[at(i, via, n)];
      for (int k = 0; k < n; ++k) {
        const Number candidate = to_via + d[at(via, k, n)];
        if (candidate < d[at(i, k, n)]) d[at(i, k, n)] = candidate;
      }
    }
  }
  return d;
}

double mean_of(const __int128& total, const KinshipScale& scale, int females) {
  return to_double(total, scale, females);
}
double mean_of(const WideInt& total, const KinshipScale& scale, int females) {
  return to_double(total, scale, females);
}

template <typename Number>
PlanAnalysis analyse(const KinshipData& data, const std::vector<int>& male_of_female,
                     const KinshipScale& scale) {
  const ExactTable<Number> k(data, scale);
  const int males = data.males;
  const std::vector<int> best = optimal_plan(k, male_of_female, males);
  const Number planned_total = plan_total(k, male_of_female);
  const Number best_total = plan_total(k, best);

  PlanAnalysis analysis;
  analysis.plan_mean = mean_of(planned_total, scale, data.females);
  analysis.best_mean = mean_of(best_total, scale, data.females);
  analysis.plan_is_optimal = !(best_total < planned_total);
  analysis.backups.resize(male_of_female.size());
  if (males == 1) return analysis;

  const std::vector<Number> d = shortest_paths(male_graph(k, best, males));
  const Number extra = best_total - planned_total;  // 0, or below 0 for a plan not optimal
  for (int f = 0; f < data.females; ++f) {
    const int planned = male_of_female[static_cast<std::size_t>(f)];
    const int in_best = best[static_cast<std::size_t>(f)];
    // Cost above the best plan of the best plan that mates f with `other`:
    // f moves from her male in the best plan to `other`, and a path of moves
    // from her old male back to `other` restores the quotas.
    int chosen = -1;
    Number chosen_cost{};
    for (int other = 0; other < males; ++other) {
      if (other == planned) continue;
      const Number cost =
          other == in_best ? Number{} : k(other, f) - k(in_best, f) + d[at(in_best, other, males)];
      if (chosen < 0 || cost < chosen_cost) {
        chosen = other;
        chosen_cost = cost;
      }
    }
    const Number increase = chosen_cost + extra;
    analysis.backups[static_cast<std::size_t>(f)] = {chosen,
                                                     mean_of(increase, scale, data.females)};
    if (!(Number{} < increase)) ++analysis.females_free_to_move;
  }
  return analysis;
}

}  // namespace

PlanAnalysis analyse_plan(const KinshipData& data, const std::vector<int>& male_of_female) {
  const KinshipScale scale = kinship_scale(data.kinship);
  if (scale.narrow()) return analyse<__int128>(data, male_of_female, scale);
  return analyse<WideInt>(data, male_of_female, scale);
}

}  // namespace pairs
