#include "matings/solver.h"

#include <lemon/network_simplex.h>
#include <lemon/smart_graph.h>

#include <bit>
#include <cstdint>
#include <type_traits>

#include "plan/exact_kinship.h"

namespace matings {
namespace {

using Graph = lemon::SmartDigraph;

std::size_t index(int i) { return static_cast<std::size_t>(i); }

// Bits the network simplex may add to the scaled costs: its potentials are
// sums along paths of up to all nodes, and its artificial costs lie far
// above them. The limits leave a wide margin below the integer type's.
constexpr int kInt64Bits = 50;
constexpr int kInt128Bits = 110;

int bits_for_sums(const plan::KinshipScale& scale, int nodes) {
  return scale.bits + std::bit_width(static_cast<unsigned>(nodes)) + 1;
}

template <typename Cost>
Cost scaled(double value, const plan::KinshipScale& scale) {
  return static_cast<Cost>(plan::scaled_narrow(value, scale));
}

// Arc costs by arc ID, read as a LEMON map: the graph's own maps of 128-bit
// integers do not compile under C++20.
template <typename Cost>
struct ArcCosts {
  using Key = Graph::Arc;
  using Value = Cost;
  const std::vector<Cost>* by_id;
  Value operator[](const Key& arc) const { return (*by_id)[index(Graph::id(arc))]; }
};

template <typename Cost>
Solution solve_as(const plan::MatingModel& model, const plan::KinshipScale& scale) {
  const int males = model.table.males, females = model.table.females;
  Graph graph;
  std::vector<Graph::Node> female_node(index(females), lemon::INVALID), male_node;
  std::size_t arcs = 0;
  for (int f = 0; f < females; ++f) {
    if (model.matings[index(f)] > 0) female_node[index(f)] = graph.addNode();
  }
  for (int i = 0; i < males; ++i) male_node.push_back(graph.addNode());
  const Graph::Node sink = graph.addNode();
  for (int f = 0; f < females; ++f) {
    if (model.matings[index(f)] == 0) continue;
    for (int i = 0; i < males; ++i) arcs += model.is_allowed(i, f) ? 1 : 0;
  }
  graph.reserveArc(static_cast<int>(arcs) + males);

  std::vector<Cost> cost;  // by arc ID
  cost.reserve(arcs + index(males));
  Graph::NodeMap<int> supply(graph, 0);
  // Pair arcs female by female, males in data-file order: the flow read
  // back in the same order gives each female's males in that order.
  std::vector<std::pair<int, Graph::Arc>> pair_arcs;  // (male, arc) female by female
  pair_arcs.reserve(arcs);
  long long total = 0;
  for (int f = 0; f < females; ++f) {
    const int need = model.matings[index(f)];
    if (need == 0) continue;
    supply[female_node[index(f)]] = need;
    total += need;
    for (int i = 0; i < males; ++i) {
      if (!model.is_allowed(i, f)) continue;
      const Graph::Arc arc = graph.addArc(female_node[index(f)], male_node[index(i)]);
      cost.push_back(scaled<Cost>(model.table.k(i, f), scale));
      pair_arcs.emplace_back(i, arc);
    }
  }
  std::vector<Graph::Arc> male_arcs;
  for (int i = 0; i < males; ++i) {
    male_arcs.push_back(graph.addArc(male_node[index(i)], sink));
    cost.push_back(Cost{});
  }
  // Made once every arc is there: a map made before grows arc by arc.
  Graph::ArcMap<int> lower(graph, 0), upper(graph, 1);
  for (int i = 0; i < males; ++i) {
    lower[male_arcs[index(i)]] = model.min_load[index(i)];
    upper[male_arcs[index(i)]] = model.max_load[index(i)];
  }
  supply[sink] = -static_cast<int>(total);

  lemon::NetworkSimplex<Graph, int, Cost> simplex(graph);
  simplex.lowerMap(lower).upperMap(upper).costMap(ArcCosts<Cost>{&cost}).supplyMap(supply);
  if (simplex.run() != lemon::NetworkSimplex<Graph, int, Cost>::OPTIMAL) return {};
  Solution solution{SolveOutcome::kOptimal, {}};
  solution.plan.reserve(static_cast<std::size_t>(total));
  for (const auto& [male, arc] : pair_arcs) {
    if (simplex.flow(arc) == 1) solution.plan.push_back(male);
  }
  return solution;
}

}  // namespace

Solution solve(const plan::MatingModel& model) {
  const plan::KinshipScale scale = plan::kinship_scale(model.table.kinship);
  const int nodes = model.table.males + model.table.females + 1;
  const int bits = bits_for_sums(scale, nodes);
  if (bits <= kInt64Bits) return solve_as<std::int64_t>(model, scale);
  if (bits <= kInt128Bits) return solve_as<__int128>(model, scale);
  return {SolveOutcome::kTooWide, {}};
}

}  // namespace matings
