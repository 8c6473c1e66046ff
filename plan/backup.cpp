#include "plan/backup.h"

#include <algorithm>
#include <cassert>
#include <optional>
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

// The move graph as it is when one female may not move: each arc whose
// cheapest female is she is taken by the next cheapest female of that arc,
// or is absent. A female gives an arc a -> b at most one mating (the one
// with a), so the next cheapest of an arc is always another female.
template <typename Number>
struct RunnerUpArcs {
  std::vector<Number> cost;  // arc a -> b at at(a, b, nodes), as MoveGraph
  std::vector<int> via;      // its next cheapest mating, or kAbsent
};

template <typename Number>
RunnerUpArcs<Number> runner_up_arcs(const MatingModel& model, const ExactTable<Number>& k,
                                    const Matings& matings, const Plan& plan,
                                    const MoveGraph<Number>& graph) {
  const int males = model.table.males;
  RunnerUpArcs<Number> runner_up{std::vector<Number>(graph.cost.size()),
                                 std::vector<int>(graph.via.size(), kAbsent)};
  std::vector<std::uint8_t> mated(index(males), 0);
  for (int g = 0; g < model.table.females; ++g) {
    const std::span<const int> own = matings.males_of(plan, g);
    for (int a : own) mated[index(a)] = 1;
    for (std::size_t s = matings.first[index(g)]; s < matings.first[index(g) + 1]; ++s) {
      const int a = plan[s];
      for (int b = 0; b < males; ++b) {
        if (mated[index(b)] != 0 || !model.is_allowed(b, g)) continue;
        const std::size_t e = at(a, b, graph.nodes);
        if (graph.via[e] == static_cast<int>(s)) continue;
        const Number cost = k(b, g) - k(a, g);
        if (runner_up.via[e] == kAbsent || cost < runner_up.cost[e]) {
          runner_up.cost[e] = cost;
          runner_up.via[e] = static_cast<int>(s);
        }
      }
    }
    for (int a : own) mated[index(a)] = 0;
  }
  return runner_up;
}

// Shortest paths from every node to one target in the move graph without
// the moves of one female (Dijkstra on the costs reduced by the distances to
// the target in the whole graph, which are never negative there: the arcs
// are those of the whole graph or dearer ones).
template <typename Number>
struct PathsToTarget {
  std::vector<Number> length;  // per node, its distance to the target
  std::vector<int> next;       // per node, the node after it; -1: no path
  std::vector<int> via;        // per node, the mating its first arc moves, or kViaSink

  bool reaches(int a) const { return next[index(a)] >= 0; }
};

template <typename Number>
PathsToTarget<Number> paths_avoiding(const MoveGraph<Number>& graph,
                                     const RunnerUpArcs<Number>& runner_up,
                                     const ShortestPaths<Number>& paths, const Matings& matings,
                                     int female, int target) {
  const int n = graph.nodes;
  PathsToTarget<Number> to{std::vector<Number>(index(n)), std::vector<int>(index(n), -1),
                           std::vector<int>(index(n), kAbsent)};
  std::vector<Number> reduced(index(n));  // per node, its reduced distance so far
  std::vector<std::uint8_t> settled(index(n), 0);
  to.next[index(target)] = target;
  for (;;) {
    int u = -1;
    for (int v = 0; v < n; ++v) {
      if (settled[index(v)] != 0 || !to.reaches(v)) continue;
      if (u < 0 || reduced[index(v)] < reduced[index(u)]) u = v;
    }
    if (u < 0) break;
    settled[index(u)] = 1;
    for (int a = 0; a < n; ++a) {
      if (a == u || settled[index(a)] != 0 || !paths.reaches(a, target)) continue;
      const std::size_t e = at(a, u, n);
      int via = graph.via[e];
      Number cost = graph.cost[e];
      if (via >= 0 && matings.female_of[index(via)] == female) {
        via = runner_up.via[e];
        cost = runner_up.cost[e];
      }
      if (via == kAbsent) continue;
      const Number candidate =
          reduced[index(u)] + cost + paths.distance(u, target) - paths.distance(a, target);
      if (!to.reaches(a) || candidate < reduced[index(a)]) {
        reduced[index(a)] = candidate;
        to.next[index(a)] = u;
        to.via[index(a)] = via;
      }
    }
  }
  for (int a = 0; a < n; ++a) {
    if (to.reaches(a)) to.length[index(a)] = reduced[index(a)] + paths.distance(a, target);
  }
  return to;
}

// The matings the path a ~> target moves, in path order.
template <typename Number>
std::vector<MatingMove> path_moves(const PathsToTarget<Number>& to, int a) {
  std::vector<MatingMove> moves;
  for (int u = a; to.next[index(u)] != u; u = to.next[index(u)]) {
    const int via = to.via[index(u)];
    if (via >= 0) moves.push_back({index(via), u, to.next[index(u)]});
  }
  return moves;
}

// What the backups of a plan are found in: the best plan, its move graph
// and the shortest paths between all its nodes; the runner-up arcs are
// made the first time a backup needs them.
template <typename Number>
struct BackupNetwork {
  const MatingModel& model;
  const ExactTable<Number>& k;
  const Matings& matings;
  const Plan& best;
  const MoveGraph<Number>& graph;
  const ShortestPaths<Number>& paths;
  std::optional<RunnerUpArcs<Number>> runner_up;
};

// The backup of one mating (of female f with male p) against the best plan.
template <typename Number>
struct BackupChoice {
  int male = -1;
  Number cost{};  // the backup plan's total minus the best plan's
  std::vector<MatingMove> moves;
};

bool moves_female(const std::vector<MatingMove>& moves, const Matings& matings, int female) {
  return std::any_of(moves.begin(), moves.end(),
                     [&](const MatingMove& m) { return matings.female_of[m.mating] == female; });
}

// The backup plan changes f's male r to c and hands the extra mating on
// along a path c ~> r. The cheapest path may move f herself (a female mated
// more than once, from her other male x to y): that plan would drop x as
// well, or give f a male twice. A plan as cheap in which f keeps x always
// exists (the cycle splits in two, the part through x costing nothing), but
// its first male may be another: each male that ties for the least cost is
// then tried, in data-file order, on paths that leave f where she is.
template <typename Number>
BackupChoice<Number> backup_choice(BackupNetwork<Number>& net, int f, int p) {
  const MatingModel& model = net.model;
  const std::span<const int> in_best = net.matings.males_of(net.best, f);
  // The male f leaves in the best plan: p, or (a plan not optimal, f mated
  // once) her male there, whom she may then keep.
  const int r = has(in_best, p) ? p : in_best.front();
  std::vector<std::optional<Number>> cost_of(index(model.table.males));  // per male c
  std::optional<Number> least;
  for (int c = 0; c < model.table.males; ++c) {
    if (c == p || !model.is_allowed(c, f) || (c != r && has(in_best, c))) continue;
    if (c != r && !net.paths.reaches(c, r)) continue;
    const Number cost = c == r ? Number{} : net.k(c, f) - net.k(r, f) + net.paths.distance(c, r);
    cost_of[index(c)] = cost;
    if (!least || cost < *least) least = cost;
  }
  if (!least) return {};
  std::optional<PathsToTarget<Number>> avoiding;  // made when first needed
  for (int c = 0; c < model.table.males; ++c) {
    if (!cost_of[index(c)] || *least < *cost_of[index(c)]) continue;
    if (c == r) return {c, *least, {}};
    std::vector<MatingMove> moves = path_moves(net.graph, net.paths, c, r);
    if (!moves_female(moves, net.matings, f)) return {c, *least, std::move(moves)};
    if (!net.runner_up) {
      net.runner_up = runner_up_arcs(model, net.k, net.matings, net.best, net.graph);
    }
    if (!avoiding) {
      avoiding = paths_avoiding(net.graph, *net.runner_up, net.paths, net.matings, f, r);
    }
    if (avoiding->reaches(c) && net.k(c, f) - net.k(r, f) + avoiding->length[index(c)] == *least) {
      return {c, *least, path_moves(*avoiding, c)};
    }
  }
  // Unreachable: the male after f's last move on the first tied path ties
  // on a path that leaves her where she is.
  assert(false);
  return {};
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
  BackupNetwork<Number> network{model, k, matings, best, graph, paths, std::nullopt};
  const Number extra = best_total - planned_total;  // 0, or below 0 for a plan not optimal
  for (int f = 0; f < model.table.females; ++f) {
    bool free_to_move = false;
    for (std::size_t s = matings.first[index(f)]; s < matings.first[index(f) + 1]; ++s) {
      const BackupChoice<Number> choice = backup_choice(network, f, planned[s]);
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
