// The herd's figures the slow, obvious way, to check herd-report against: the
// tabular method over a dense (triangular) relationship matrix of the living
// animals and their ancestors, and one column of gene shares per founder.
// Nothing is shared with the program's code but the checked pedigree.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pedigree/pedigree.h"

namespace herd::testing {

// One set of herd figures, worked out the slow way to compare herd-report against.
struct DenseHerd {
  // Per living animal, in list order.
  std::vector<double> mean_kinship, inbreeding, known_ancestry, equivalent_generations;
  std::vector<std::int64_t> offspring;
  // Keyed by a founder's ID, or by a name for the unknown parent of an animal with one known
  // parent; the value is the mean share of that founder's genes among the living.
  std::map<std::string, double> contribution;  // by founder name
  double founder_equivalents = 0, founder_genome_equivalents = 0, gene_diversity = 0,
         mean_kinship_of_herd = 0, mean_inbreeding = 0;
};

inline DenseHerd dense_herd(const kinship::Pedigree& pedigree,
                            const std::vector<std::int32_t>& living) {
  const std::int32_t n = pedigree.size();
  // The living and their ancestors, sorted by depth (parents first).
  std::vector<int> depth(n, -1);
  // Depth 0 for an animal with no known parents, otherwise one more than its deepest known parent,
  // memoized in `depth`; the recursion relies on the checked pedigree having no cycles.
  std::function<int(std::int32_t)> depth_of = [&](std::int32_t a) -> int {
    if (depth[a] >= 0) return depth[a];
    int d = 0;
    for (std::int32_t p : {pedigree.sire[a], pedigree.dam[a]}) {
      if (p >= 0) d = std::max(d, depth_of(p) + 1);
    }
    return depth[a] = d;
  };
  // Walks from the living up through every known parent; unknown parents (negative) are skipped,
  // and `member` stops an ancestor reached twice from being expanded again.
  std::vector<bool> member(n, false);
  std::vector<std::int32_t> stack(living.begin(), living.end());
  while (!stack.empty()) {
    const std::int32_t a = stack.back();
    stack.pop_back();
    if (a < 0 || member[a]) continue;
    member[a] = true;
    stack.push_back(pedigree.sire[a]);
    stack.push_back(pedigree.dam[a]);
  }
  std::vector<std::int32_t> order;
  for (std::int32_t a = 0; a < n; ++a) {
    if (member[a]) order.push_back(a);
  }
  for (std::int32_t a : order) depth_of(a);
  // Sorting by depth puts each parent before its children, so the table's row for an animal can
  // read its parents' rows.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::int32_t x, std::int32_t y) { return depth[x] < depth[y]; });
  const std::size_t m = order.size();
  std::vector<std::int64_t> position(n, -1);
  for (std::size_t k = 0; k < m; ++k) position[order[k]] = static_cast<std::int64_t>(k);
  const auto parent = [&](std::size_t k, bool sire) -> std::int64_t {
    const std::int32_t p = sire ? pedigree.sire[order[k]] : pedigree.dam[order[k]];
    return p < 0 ? -1 : position[p];
  };

  // a(x, y), lower triangle by position.
  std::vector<double> a(m * (m + 1) / 2, 0.0);
  const auto at = [&](std::int64_t x, std::int64_t y) -> double {
    if (x < 0 || y < 0) return 0.0;
    if (x < y) std::swap(x, y);
    return a[static_cast<std::size_t>(x) * (x + 1) / 2 + y];
  };
  // Tabular method: a(i, j) is the mean of both parents' relationship with j, and a(i, i) is 1
  // plus half the parents' relationship; an unknown parent counts 0. Two founder parents give a(i,
  // i) = 1.
  for (std::size_t i = 0; i < m; ++i) {
    const std::int64_t s = parent(i, true), d = parent(i, false);
    double* row = a.data() + i * (i + 1) / 2;
    for (std::size_t j = 0; j < i; ++j) row[j] = (at(s, j) + at(d, j)) / 2;
    row[i] = 1 + at(s, d) / 2;
  }

  DenseHerd herd;
  const double count = static_cast<double>(living.size());
  for (std::int32_t x : living) {
    double sum = 0;
    // Kinship is half the relationship, and the mean includes the animal itself.
    for (std::int32_t y : living) sum += at(position[x], position[y]) / 2;
    herd.mean_kinship.push_back(sum / count);
    const std::size_t k = position[x];
    herd.inbreeding.push_back(at(parent(k, true), parent(k, false)) / 2);
  }

  // g(., k) for every founder and stand-in, one column at a time.
  std::vector<double> known(m, 0.0), g(m);
  double sum_of_squares = 0;
  const auto add_founder = [&](const std::string& name, std::size_t at_position, int side,
                               bool real) {
    for (std::size_t i = 0; i < m; ++i) {
      double share = 0;
      if (side < 0 && i == at_position) {
        share = 1;
      } else if (parent(i, true) >= 0 || parent(i, false) >= 0) {
        for (int role = 0; role < 2; ++role) {
          const std::int64_t p = parent(i, role == 0);
          if (p >= 0) share += g[p] / 2;
          if (p < 0 && side == role && i == at_position) share += 0.5;
        }
      }
      g[i] = share;
      if (real) known[i] += share;
    }
    double total = 0;
    for (std::int32_t x : living) total += g[position[x]];
    const double p = total / count;
    herd.contribution[name] = p;
    sum_of_squares += p * p;
  };
  for (std::size_t k = 0; k < m; ++k) {
    const bool s = parent(k, true) >= 0, d = parent(k, false) >= 0;
    const std::string& id = pedigree.ids[order[k]];
    if (!s && !d) add_founder(id, k, -1, true);
    if (s && !d) add_founder("unknown dam of " + id, k, 1, false);
    if (!s && d) add_founder("unknown sire of " + id, k, 0, false);
  }
  // Each known parent adds half of one plus its own figure: two founder parents give 1, one known
  // founder parent gives 0.5.
  std::vector<double> generations(m, 0.0);
  for (std::size_t i = 0; i < m; ++i) {
    for (bool sire : {true, false}) {
      if (const std::int64_t p = parent(i, sire); p >= 0)
        generations[i] += (1 + generations[p]) / 2;
    }
  }
  for (std::int32_t x : living) {
    herd.known_ancestry.push_back(known[position[x]]);
    herd.equivalent_generations.push_back(generations[position[x]]);
    std::int64_t children = 0;
    // Offspring are counted over the whole pedigree, not just the living and their ancestors.
    for (std::int32_t c = 0; c < n; ++c)
      children += (pedigree.sire[c] == x) + (pedigree.dam[c] == x);
    herd.offspring.push_back(children);
  }
  double mk = 0, f = 0;
  for (std::size_t k = 0; k < living.size(); ++k) {
    mk += herd.mean_kinship[k];
    f += herd.inbreeding[k];
  }
  herd.mean_kinship_of_herd = mk / count;
  herd.mean_inbreeding = f / count;
  herd.gene_diversity = 1 - herd.mean_kinship_of_herd;
  herd.founder_genome_equivalents = 1 / (2 * herd.mean_kinship_of_herd);
  herd.founder_equivalents = 1 / sum_of_squares;
  return herd;
}

}  // namespace herd::testing
