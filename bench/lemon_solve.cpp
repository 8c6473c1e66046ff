// Solves the planner's transportation problem for a data file with a network
// simplex from a general graph library, as a peer for the benchmark: every
// female goes to one male, every male receives his quota, least total
// kinship. Prints the least total kinship and the plan mean as the planner's
// report shows it, so that both can be compared. Among tied plans it may pick
// another than the planner; the mean is the same.
//
// usage: lemon_solve DATA_FILE
#include <lemon/network_simplex.h>
#include <lemon/smart_graph.h>

#include <cstdio>
#include <vector>

#include "datafile/data_file.h"
#include "driver/report.h"

namespace {

using Graph = lemon::SmartDigraph;
// Integer supplies and capacities, real costs: the kinship values as read.
using Simplex = lemon::NetworkSimplex<Graph, int, double>;

// The pair variables x(1..NM x NF), male-major as in the planner's model, of
// the least-cost flow; empty when the problem has no solution.
std::vector<double> least_kinship_plan(const planner::KinshipData& data, double& total) {
  Graph graph;
  graph.reserveNode(data.males + data.females);
  graph.reserveArc(data.males * data.females);
  std::vector<Graph::Node> males, females;
  for (int i = 0; i < data.males; ++i) males.push_back(graph.addNode());
  for (int j = 0; j < data.females; ++j) females.push_back(graph.addNode());
  std::vector<Graph::Arc> pairs;  // male-major, as the model's columns
  pairs.reserve(static_cast<std::size_t>(data.males) * data.females);
  for (int i = 0; i < data.males; ++i) {
    for (int j = 0; j < data.females; ++j) pairs.push_back(graph.addArc(males[i], females[j]));
  }
  Graph::NodeMap<int> supply(graph);
  const int quota = data.females / data.males;
  for (const Graph::Node male : males) supply[male] = quota;
  for (const Graph::Node female : females) supply[female] = -1;
  Graph::ArcMap<double> cost(graph);
  Graph::ArcMap<int> capacity(graph, 1);
  for (int i = 0; i < data.males; ++i) {
    for (int j = 0; j < data.females; ++j) {
      cost[pairs[static_cast<std::size_t>(i) * data.females + j]] = data.k(i + 1, j + 1);
    }
  }
  Simplex simplex(graph);
  simplex.upperMap(capacity).costMap(cost).supplyMap(supply);
  if (simplex.run() != Simplex::OPTIMAL) return {};
  total = simplex.totalCost<double>();
  std::vector<double> x(pairs.size());
  for (std::size_t k = 0; k < pairs.size(); ++k) x[k] = simplex.flow(pairs[k]);
  return x;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATA_FILE\n", argv[0]);
    return 2;
  }
  // The file's grammar without the planner's limits, so that tables beyond
  // 100 x 500 are solved too (the quota needs females a multiple of males).
  datafile::Result<datafile::DataFile> read = datafile::read_data_file(argv[1]);
  if (!read.ok() || read.value().data.females % read.value().data.males != 0) {
    std::fprintf(stderr, "cannot read %s, or its females are no multiple of its males\n", argv[1]);
    return 1;
  }
  const planner::KinshipData& data = read.value().data;
  double total = 0.0;
  const std::vector<double> x = least_kinship_plan(data, total);
  if (x.empty()) {
    std::fprintf(stderr, "%s: no plan found\n", argv[1]);
    return 1;
  }
  std::printf("total %.17g\nmean %s\n", total,
              planner::format_fixed(planner::min_kinship_mean(data, x)).c_str());
  return 0;
}
