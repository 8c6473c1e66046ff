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

// Bits the network simplex may need for sums of the scaled costs. With B
// bits (bits_for_sums), every cost is below 2^(B - 1 - bit_width(nodes)),
// and every potential is a sum along a tree path of fewer than `nodes` arcs
// (below 2^(B - 1) in magnitude) plus at most one artificial cost, which
// LEMON sets to half the type's largest value (2^62 for 64 bits). A reduced
// cost adds a cost to a difference of two potentials: below 2^62 + 2^(B + 1)
// in magnitude, which 64-bit integers hold while B <= 61; 60 keeps a bit of
// margin. The 128-bit limit leaves a wide one.
constexpr int kInt64Bits = 60;
constexpr int kInt128Bits = 110;

int bits_for_sums(const plan::KinshipScale& scale, int nodes) {
  return scale.bits + std::bit_width(static_cast<unsigned>(nodes)) + 1;
}

template <typename Cost>
Cost scaled(double value, const plan::KinshipScale& scale) {
  return static_cast<Cost>(plan::scaled_narrow(value, scale));
}

// The network, numbered as LEMON's SmartDigraph numbers what is added to it:
// nodes the mated females (in file order), the males, the source; arcs the
// allowed pairs from male to female, female by female (males in file
// order), then the source's arc to each male whose range leaves room. (The
// matings flow from the males: the other way round, from the females, the
// 200 x 20 000 solve took a third longer.)
struct Network {
  explicit Network(const plan::MatingModel& model);

  Graph graph;
  std::vector<int> female_of_node;  // per female node, her 0-based place
  int first_male = 0;               // the node of male 0
  int pair_arcs = 0;                // arcs 0 .. pair_arcs - 1
  std::vector<int> male_of_arc;     // per arc from pair_arcs on, its male
};

Network::Network(const plan::MatingModel& model) {
  const int males = model.table.males, females = model.table.females;
  long long arcs = 0;
  for (int f = 0; f < females; ++f) {
    if (model.matings[index(f)] == 0) continue;
    female_of_node.push_back(f);
    for (int i = 0; i < males; ++i) arcs += model.is_allowed(i, f) ? 1 : 0;
  }
  const int female_nodes = static_cast<int>(female_of_node.size());
  graph.reserveNode(female_nodes + males + 1);
  graph.reserveArc(static_cast<int>(arcs) + males);
  for (int n = 0; n < female_nodes + males + 1; ++n) graph.addNode();
  first_male = female_nodes;
  const int source = female_nodes + males;
  for (int n = 0; n < female_nodes; ++n) {
    const int f = female_of_node[index(n)];
    for (int i = 0; i < males; ++i) {
      if (model.is_allowed(i, f)) {
        graph.addArc(Graph::nodeFromId(first_male + i), Graph::nodeFromId(n));
      }
    }
  }
  pair_arcs = static_cast<int>(arcs);
  for (int i = 0; i < males; ++i) {
    if (model.max_load[index(i)] == model.min_load[index(i)]) continue;
    graph.addArc(Graph::nodeFromId(source), Graph::nodeFromId(first_male + i));
    male_of_arc.push_back(i);
  }
}

// The maps LEMON reads once into arrays of its own, computed from the model
// as they are read, so that no map as large as the network is kept beside
// them: a pair arc costs the pair's scaled kinship and carries one mating;
// the source's arc to a male costs nothing and carries what his range leaves
// above his minimum.
template <typename Cost>
struct ArcCosts {
  using Key = Graph::Arc;
  using Value = Cost;
  const Network* net;
  const plan::MatingModel* model;
  const plan::KinshipScale* scale;
  Value operator[](const Key& arc) const {
    if (Graph::id(arc) >= net->pair_arcs) return Cost{};
    const int female = net->female_of_node[index(Graph::id(net->graph.target(arc)))];
    const int male = Graph::id(net->graph.source(arc)) - net->first_male;
    return scaled<Cost>(model->table.k(male, female), *scale);
  }
};

struct ArcCapacities {
  using Key = Graph::Arc;
  using Value = int;
  const Network* net;
  const plan::MatingModel* model;
  Value operator[](const Key& arc) const {
    if (Graph::id(arc) < net->pair_arcs) return 1;
    const int male = net->male_of_arc[index(Graph::id(arc) - net->pair_arcs)];
    return model->max_load[index(male)] - model->min_load[index(male)];
  }
};

// Each male supplies his minimum, the source the rest of the matings, each
// female takes hers.
struct NodeSupplies {
  using Key = Graph::Node;
  using Value = int;
  const Network* net;
  const plan::MatingModel* model;
  int source_supply;
  Value operator[](const Key& node) const {
    const int n = Graph::id(node);
    if (n < net->first_male) return -model->matings[index(net->female_of_node[index(n)])];
    const int male = n - net->first_male;
    if (male < model->table.males) return model->min_load[index(male)];
    return source_supply;
  }
};

template <typename Cost>
Solution solve_as(const plan::MatingModel& model, const plan::KinshipScale& scale) {
  const Network net(model);
  long long minima = 0;
  for (int m : model.min_load) minima += m;
  const long long total = model.total_matings();
  if (minima > total) return {};  // the source would have to take matings
  using Simplex = lemon::NetworkSimplex<Graph, int, Cost>;
  // Arcs in the order given: the pair arcs come female by female, so that a
  // block of the pivot search spans many females and every male (LEMON's
  // own reordering gained nothing on them).
  Simplex simplex(net.graph, false);
  simplex.upperMap(ArcCapacities{&net, &model})
      .costMap(ArcCosts<Cost>{&net, &model, &scale})
      .supplyMap(NodeSupplies{&net, &model, static_cast<int>(total - minima)});
  if (simplex.run() != Simplex::OPTIMAL) return {};
  Solution solution{SolveOutcome::kOptimal, {}};
  solution.plan.reserve(static_cast<std::size_t>(total));
  // Read back in arc order: each female's males in data-file order.
  for (int a = 0; a < net.pair_arcs; ++a) {
    const Graph::Arc arc = Graph::arcFromId(a);
    if (simplex.flow(arc) == 1)
      solution.plan.push_back(Graph::id(net.graph.source(arc)) - net.first_male);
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
