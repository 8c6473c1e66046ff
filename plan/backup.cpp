#include "plan/backup.h"

#include <algorithm>
#include <cassert>
#include <type_traits>

#include "plan/exact_kinship.h"

namespace plan {
namespace {

std::size_t at(int row, int column, int columns) {
  return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
         static_cast<std::size_t>(column);
}

std::size_t index(int i) { return static_cast<std::size_t>(i); }

// The kinship table as exact integers, K(i, j) of 0-based male i and female j.
template <typename Number>
class ExactTable {
 public:
  ExactTable(const KinshipTable& table, const KinshipScale& scale)
      : males_(table.males), k_(table.kinship.size()) {
    for (std::size_t e = 0; e < k_.size(); ++e) {
      if constexpr (std::is_same_v<Number, __int128>) {
        k_[e] = scaled_narrow(table.kinship[e], scale);
      } else {
        k_[e] = scaled_wide(table.kinship[e], scale);
      }
    }
  }
  const Number& operator()(int male, int female) const { return k_[at(female, male, males_)]; }

 private:
  int males_;
  std::vector<Number> k_;
};

double mean_of(const __int128& total, const KinshipScale& scale, long long divisor) {
  return to_double(total, scale, static_cast<int>(divisor));
}
double mean_of(const WideInt& total, const KinshipScale& scale, long long divisor) {
  return to_double(total, scale, static_cast<int>(divisor));
}

// Which female each mating belongs to, and where each female's start.
struct Matings {
  std::vector<std::size_t> first;  // per female, and one past the last
  std::vector<int> female_of;      // per mating

  explicit Matings(const MatingModel& model) : first(first_matings(model)) {
    female_of.reserve(first.back());
    for (int f = 0; f < model.table.females; ++f) {
      female_of.insert(female_of.end(), first[index(f) + 1] - first[index(f)], f);
    }
  }
  std::span<const int> males_of(const Plan& plan, int female) const {
    return {plan.data() + first[index(female)], first[index(female) + 1] - first[index(female)]};
  }
};

bool has(std::span<const int> males, int male) {
  return std::find(males.begin(), males.end(), male) != males.end();
}

template <typename Number>
Number plan_total(const ExactTable<Number>& k, const Matings& matings, const Plan& plan) {
  Number total{};
  for (std::size_t s = 0; s < plan.size(); ++s) total += k(plan[s], matings.female_of[s]);
  return total;
}

// Where an arc of the move graph comes from.
constexpr int kAbsent = -1;   // no such arc
constexpr int kViaSink = -2;  // an arc to or from the sink: no female moves

// The move graph (see the header): nodes 0..males-1 the males, node `males`
// the sink.
template <typename Number>
struct MoveGraph {
  int nodes = 0;
  std::vector<Number> cost;  // arc a -> b at at(a, b, nodes)
  std::vector<int> via;      // its mating whose female moves, kViaSink or kAbsent

  bool present(int a, int b) const { return via[at(a, b, nodes)] != kAbsent; }
  const Number& arc(int a, int b) const { return cost[at(a, b, nodes)]; }
};

template <typename Number>
MoveGraph<Number> move_graph(const MatingModel& model, const ExactTable<Number>& k,
                             const Matings& matings, const Plan& plan) {
  const int males = model.table.males;
  const int nodes = males + 1;
  MoveGraph<Number> graph{nodes, std::vector<Number>(at(nodes, 0, nodes)),
                          std::vector<int>(at(nodes, 0, nodes), kAbsent)};
  std::vector<int> load(index(males), 0);
  std::vector<std::uint8_t> mated(index(males), 0);  // with the female at hand
  for (int g = 0; g < model.table.females; ++g) {
    const std::span<const int> own = matings.males_of(plan, g);
    for (int a : own) mated[index(a)] = 1;
    for (std::size_t s = matings.first[index(g)]; s < matings.first[index(g) + 1]; ++s) {
      const int a = plan[s];
      ++load[index(a)];
      for (int b = 0; b < males; ++b) {
        if (mated[index(b)] != 0 || !model.is_allowed(b, g)) continue;
        const Number cost = k(b, g) - k(a, g);
        const std::size_t e = at(a, b, nodes);
        if (graph.via[e] == kAbsent || cost < graph.cost[e]) {
          graph.cost[e] = cost;
          graph.via[e] = static_cast<int>(s);
        }
      }
    }
    for (int a : own) mated[index(a)] = 0;
  }
  for (int i = 0; i < males; ++i) {
    if (load[index(i)] < model.max_load[index(i)]) graph.via[at(i, males, nodes)] = kViaSink;
    if (load[index(i)] > model.min_load[index(i)]) graph.via[at(males, i, nodes)] = kViaSink;
  }
  return graph;
}

// A cycle among the predecessors, as its nodes each followed by its
// predecessor, or an empty list.
std::vector<int> predecessor_cycle(const std::vector<int>& before) {
  const int n = static_cast<int>(before.size());
  std::vector<int> walk_of(before.size(), -1);  // the walk that first reached each node
  for (int start = 0; start < n; ++start) {
    int m = start;
    while (m >= 0 && walk_of[index(m)] < 0) {
      walk_of[index(m)] = start;
      m = before[index(m)];
    }
    if (m < 0 || walk_of[index(m)] != start) continue;
    std::vector<int> cycle{m};
    for (int c = before[index(m)]; c != m; c = before[index(c)]) cycle.push_back(c);
    return cycle;
  }
  return {};
}

// A cycle of negative cost as its nodes each followed by its predecessor, or
// an empty list when there is none. Bellman-Ford from a virtual source joined
// to every node at cost 0; every cycle among the predecessors it sets is a
// negative one, so one is looked for after each round.
template <typename Number>
std::vector<int> negative_cycle(const MoveGraph<Number>& graph) {
  const int n = graph.nodes;
  std::vector<Number> distance(index(n));
  std::vector<int> before(index(n), -1);
  for (int round = 0; round < n; ++round) {
    bool changed = false;
    for (int a = 0; a < n; ++a) {
      for (int b = 0; b < n; ++b) {
        if (a == b || !graph.present(a, b)) continue;
        const Number candidate = distance[index(a)] + graph.arc(a, b);
        if (candidate < distance[index(b)]) {
          distance[index(b)] = candidate;
          before[index(b)] = a;
          changed = true;
        }
      }
    }
    if (!changed) return {};
    std::vector<int> cycle = predecessor_cycle(before);
    if (!cycle.empty()) return cycle;
  }
  return predecessor_cycle(before);
}

// Applies negative cycles until the plan is optimal.
template <typename Number>
Plan optimal_plan(const MatingModel& model, const ExactTable<Number>& k, const Matings& matings,
                  Plan plan) {
  for (;;) {
    const MoveGraph<Number> graph = move_graph(model, k, matings, plan);
    const std::vector<int> cycle = negative_cycle(graph);
    if (cycle.empty()) return plan;
    // cycle[c + 1] precedes cycle[c]: arc cycle[c + 1] -> cycle[c] moves the
    // female of its mating to cycle[c].
    for (std::size_t c = 0; c < cycle.size(); ++c) {
      const int from = cycle[(c + 1) % cycle.size()];
      const int to = cycle[c];
      const int via = graph.via[at(from, to, graph.nodes)];
      if (via >= 0) plan[index(via)] = to;
    }
  }
}

// Shortest paths between all nodes of a move graph without negative cycles
// (Floyd-Warshall), with the first step of each for the paths themselves.
template <typename Number>
struct ShortestPaths {
  int nodes = 0;
  std::vector<Number> length;  // a -> b at at(a, b, nodes)
  std::vector<int> next;       // the node after a on the path a ~> b; -1: no path

  bool reaches(int a, int b) const { return next[at(a, b, nodes)] >= 0; }
  const Number& distance(int a, int b) const { return length[at(a, b, nodes)]; }
};

template <typename Number>
ShortestPaths<Number> shortest_paths(const MoveGraph<Number>& graph) {
  const int n = graph.nodes;
  ShortestPaths<Number> paths{n, graph.cost, std::vector<int>(at(n, 0, n), -1)};
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) {
      if (a != b && graph.present(a, b)) paths.next[at(a, b, n)] = b;
    }
    paths.length[at(a, a, n)] = Number{};
    paths.next[at(a, a, n)] = a;
  }
  for (int via = 0; via < n; ++via) {
    for (int a = 0; a < n; ++a) {
      if (a == via || !paths.reaches(a, via)) continue;
      const Number to_via = paths.length[at(a, via, n)];
      const int first_step = paths.next[at(a, via, n)];
      for (int b = 0; b < n; ++b) {
        if (b == a || !paths.reaches(via, b)) continue;
        const Number candidate = to_via + paths.length[at(via, b, n)];
        const std::size_t e = at(a, b, n);
        if (paths.next[e] < 0 || candidate < paths.length[e]) {
          paths.length[e] = candidate;
          paths.next[e] = first_step;
        }
      }
    }
  }
  return paths;
}

// A female's move along an arc of the move graph, by the mating that moves.
struct MatingMove {
  std::size_t mating;
  int from, to;
};

// The matings a shortest path a ~> b moves, in path order.
template <typename Number>
std::vector<MatingMove> path_moves(const MoveGraph<Number>& graph,
                                   const ShortestPaths<Number>& paths, int a, int b) {
  std::vector<MatingMove> moves;
  for (int u = a; u != b;) {
    const int v = paths.next[at(u, b, paths.nodes)];
    const int via = graph.via[at(u, v, graph.nodes)];
    if (via >= 0) moves.push_back({index(via), u, v});
    u = v;
  }
  return moves;
}

// The backup of one mating (of female f with male p) against the best plan.
template <typename Number>
struct BackupChoice {
  int male = -1;
  Number cost{};  // the backup plan's total minus the best plan's
  std::vector<MatingMove> moves;
};

template <typename Number>
BackupChoice<Number> backup_choice(const MatingModel& model, const ExactTable<Number>& k,
                                   const Matings& matings, const Plan& best,
                                   const MoveGraph<Number>& graph,
                                   const ShortestPaths<Number>& paths, int f, int p) {
  const std::span<const int> in_best = matings.males_of(best, f);
  // The male f leaves in the best plan: p, or (a plan not optimal, f mated
  // once) her male there, whom she may then keep.
  const int r = has(in_best, p) ? p : in_best.front();
  BackupChoice<Number> choice;
  for (int c = 0; c < model.table.males; ++c) {
    if (c == p || !model.is_allowed(c, f) || (c != r && has(in_best, c))) continue;
    Number cost{};
    if (c != r) {
      if (!paths.reaches(c, r)) continue;
      cost = k(c, f) - k(r, f) + paths.distance(c, r);
    }
    if (choice.male < 0 || cost < choice.cost) {
      choice.male = c;
      choice.cost = cost;
    }
  }
  if (choice.male < 0 || choice.male == r) return choice;
  choice.moves = path_moves(graph, paths, choice.male, r);
  // A female mated more than once may lie on the path herself (from x to y):
  // the cycle then splits into a cycle through f that costs nothing and the
  // cycle r -> f -> y ~> r, which costs the same as the whole and moves f
  // once: y is the backup.
  for (;;) {
    const auto own =
        std::find_if(choice.moves.begin(), choice.moves.end(),
                     [&](const MatingMove& m) { return matings.female_of[m.mating] == f; });
    if (own == choice.moves.end()) break;
    choice.male = own->to;
    choice.moves.erase(choice.moves.begin(), own + 1);
  }
  return choice;
}

// The other females whose male in the backup plan (the best plan with
// `moves` applied) differs from the planned one, female by female.
std::vector<Move> changes_of(const Matings& matings, const Plan& planned, const Plan& best,
                             const std::vector<std::size_t>& differing,
                             std::vector<MatingMove> moves, int female) {
  std::vector<std::pair<std::size_t, int>> changed;  // mating, its male in the backup plan
  for (const MatingMove& m : moves) changed.emplace_back(m.mating, m.to);
  for (std::size_t s : differing) {
    const bool moved =
        std::any_of(moves.begin(), moves.end(), [&](const MatingMove& m) { return m.mating == s; });
    if (!moved) changed.emplace_back(s, best[s]);
  }
  std::sort(changed.begin(), changed.end());
  std::vector<Move> changes;
  for (const auto& [s, to] : changed) {
    const int g = matings.female_of[s];
    if (g == female || planned[s] == to) continue;
    changes.push_back({g, planned[s], to});
  }
  return changes;
}

template <typename Number>
PlanAnalysis analyse(const MatingModel& model, const Plan& planned, const KinshipScale& scale) {
  const ExactTable<Number> k(model.table, scale);
  const Matings matings(model);
  const long long total = model.total_matings();
  const Plan best = optimal_plan(model, k, matings, planned);
  const Number planned_total = plan_total(k, matings, planned);
  const Number best_total = plan_total(k, matings, best);

  PlanAnalysis analysis;
  analysis.plan_mean = mean_of(planned_total, scale, total);
  analysis.best_mean = mean_of(best_total, scale, total);
  analysis.plan_is_optimal = !(best_total < planned_total);
  analysis.backups.resize(planned.size());

  std::vector<std::size_t> differing;  // matings whose male the best plan changes
  for (std::size_t s = 0; s < planned.size(); ++s) {
    if (planned[s] != best[s]) differing.push_back(s);
  }
  const MoveGraph<Number> graph = move_graph(model, k, matings, best);
  const ShortestPaths<Number> paths = shortest_paths(graph);
  const Number extra = best_total - planned_total;  // 0, or below 0 for a plan not optimal
  for (int f = 0; f < model.table.females; ++f) {
    bool free_to_move = false;
    for (std::size_t s = matings.first[index(f)]; s < matings.first[index(f) + 1]; ++s) {
      const BackupChoice<Number> choice =
          backup_choice(model, k, matings, best, graph, paths, f, planned[s]);
      if (choice.male < 0) continue;
      Backup& backup = analysis.backups[s];
      const Number increase = choice.cost + extra;
      backup.male = choice.male;
      backup.increase = mean_of(increase, scale, total);
      backup.at_no_cost = !(Number{} < increase);
      backup.changes = changes_of(matings, planned, best, differing, choice.moves, f);
      free_to_move = free_to_move || backup.at_no_cost;
    }
    if (free_to_move) ++analysis.females_free_to_move;
  }
  return analysis;
}

template <typename Number>
double exact_mean_as(std::span<const double> values, const KinshipScale& scale) {
  Number sum{};
  for (double v : values) {
    if constexpr (std::is_same_v<Number, __int128>) {
      sum += scaled_narrow(v, scale);
    } else {
      sum += scaled_wide(v, scale);
    }
  }
  return mean_of(sum, scale, static_cast<long long>(values.size()));
}

}  // namespace

long long MatingModel::total_matings() const {
  long long total = 0;
  for (int m : matings) total += m;
  return total;
}

MatingModel equal_quota_model(const KinshipTable& table) {
  const int quota = table.females / table.males;
  return {table,
          std::vector<int>(index(table.females), 1),
          std::vector<int>(index(table.males), quota),
          std::vector<int>(index(table.males), quota),
          {}};
}

std::vector<std::size_t> first_matings(const MatingModel& model) {
  std::vector<std::size_t> first(index(model.table.females) + 1, 0);
  for (int f = 0; f < model.table.females; ++f) {
    first[index(f) + 1] = first[index(f)] + index(model.matings[index(f)]);
  }
  return first;
}

PlanAnalysis analyse_plan(const MatingModel& model, const Plan& plan) {
  assert(model.total_matings() >= 1);
  const KinshipScale scale = kinship_scale(model.table.kinship);
  if (scale.narrow()) return analyse<__int128>(model, plan, scale);
  return analyse<WideInt>(model, plan, scale);
}

double exact_mean(std::span<const double> values) {
  if (values.empty()) return 0.0;
  const KinshipScale scale = kinship_scale(values);
  // Sums of up to 2^26 values: the narrow integers keep their room.
  if (scale.narrow() && values.size() <= (std::size_t{1} << 26)) {
    return exact_mean_as<__int128>(values, scale);
  }
  return exact_mean_as<WideInt>(values, scale);
}

}  // namespace plan
