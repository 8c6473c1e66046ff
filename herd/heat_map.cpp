#include "herd/heat_map.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace herd {
namespace {

struct Link {
  double kinship;
  std::size_t a, b;  // a < b
};

// The links of a maximum spanning tree of the complete graph weighted by
// kinship (Prim's algorithm on the dense matrix). Single linkage joins
// clusters along exactly these links, strongest first.
std::vector<Link> strongest_tree(const std::vector<double>& kinship, std::size_t n) {
  std::vector<Link> links;
  if (n < 2) return links;
  links.reserve(n - 1);
  std::vector<bool> in_tree(n, false);
  std::vector<double> best(n, 0.0);
  std::vector<std::size_t> from(n, 0);
  in_tree[0] = true;
  for (std::size_t j = 1; j < n; ++j) best[j] = kinship[j];
  for (std::size_t added = 1; added < n; ++added) {
    std::size_t next = n;
    for (std::size_t j = 0; j < n; ++j) {
      if (!in_tree[j] && (next == n || best[j] > best[next])) next = j;
    }
    in_tree[next] = true;
    links.push_back({best[next], std::min(from[next], next), std::max(from[next], next)});
    for (std::size_t j = 0; j < n; ++j) {
      const double k = kinship[next * n + j];
      if (!in_tree[j] && k > best[j]) {
        best[j] = k;
        from[j] = next;
      }
    }
  }
  return links;
}

}  // namespace

std::size_t KinshipClasses::of(double kinship) const {
  const auto above = std::upper_bound(least.begin(), least.end(), kinship);
  return above == least.begin() ? 0 : static_cast<std::size_t>(above - least.begin()) - 1;
}

KinshipClasses kinship_classes(const std::vector<double>& kinship, std::size_t n,
                               std::size_t most) {
  std::vector<double> pairs;
  pairs.reserve(n * (n - 1) / 2);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) pairs.push_back(kinship[i * n + j]);
  }
  if (pairs.empty()) pairs.push_back(n == 1 ? kinship[0] : 0.0);
  std::sort(pairs.begin(), pairs.end());
  KinshipClasses classes;
  // Each class takes an equal share of the pairs the classes before it left,
  // and whole runs of equal kinships (exact zeros, full sibs): a run that
  // fills several shares is one class, and the rest share the pairs above it.
  const std::size_t m = pairs.size();
  for (std::size_t start = 0, c = 0; start < m; ++c) {
    const std::size_t share = (m - start + (most - c) - 1) / (most - c);
    const std::size_t last = std::max(start + share, std::size_t{1}) - 1;
    const std::size_t end = static_cast<std::size_t>(
        std::upper_bound(pairs.begin(), pairs.end(), pairs[last]) - pairs.begin());
    classes.least.push_back(pairs[start]);
    classes.greatest.push_back(pairs[end - 1]);
    start = end;
  }
  const std::size_t count = classes.least.size();
  for (std::size_t c = 0; c < count; ++c) {
    classes.steps.push_back(count == 1 ? 0 : static_cast<int>(c * 8 / (count - 1)));
  }
  return classes;
}

std::vector<std::size_t> heat_map_animals(const HerdFigures& figures, std::size_t most) {
  std::vector<std::size_t> chosen(figures.living.size());
  std::iota(chosen.begin(), chosen.end(), std::size_t{0});
  if (chosen.size() <= most) return chosen;
  std::stable_sort(chosen.begin(), chosen.end(), [&](std::size_t a, std::size_t b) {
    return figures.living[a].known_ancestry > figures.living[b].known_ancestry;
  });
  chosen.resize(most);
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

std::vector<std::size_t> family_order(const std::vector<double>& kinship, std::size_t n) {
  std::vector<Link> links = strongest_tree(kinship, n);
  std::stable_sort(links.begin(), links.end(), [](const Link& x, const Link& y) {
    return std::tie(y.kinship, x.a, x.b) < std::tie(x.kinship, y.a, y.b);
  });
  // Each cluster is a chain first -> ... -> last through `next`, named by
  // its root in `parent`; `lowest` is its lowest index.
  std::vector<std::size_t> parent(n), first(n), last(n), next(n, n), lowest(n);
  std::iota(parent.begin(), parent.end(), std::size_t{0});
  first = last = lowest = parent;
  const auto root = [&](std::size_t x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  for (const Link& link : links) {
    std::size_t ra = root(link.a), rb = root(link.b);
    if (lowest[rb] < lowest[ra]) std::swap(ra, rb);
    next[last[ra]] = first[rb];
    last[ra] = last[rb];
    parent[rb] = ra;
  }
  std::vector<std::size_t> order;
  order.reserve(n);
  if (n == 0) return order;
  for (std::size_t at = first[root(0)]; at != n; at = next[at]) order.push_back(at);
  return order;
}

}  // namespace herd
