#include "pedigree/kinship.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pedigree/parallel_parts.h"
#include "pedigree/parents_first.h"

namespace kinship {
namespace {

// Columns of the relationship matrix taken together in one pass; eight
// doubles make one cache line per animal.
constexpr int kWidth = 8;

// The candidates and their ancestors, renumbered by generation depth so that
// parents come before their offspring.
struct Ancestry {
  std::int32_t size = 0;
  std::vector<std::int32_t> animal;      // pedigree index of each animal
  std::vector<std::int32_t> sire, dam;   // renumbered parents; `size` for an
                                         // unknown one (a row that stays zero)
  std::vector<int> depth;                // generations from its founders
  std::vector<std::int32_t> renumbered;  // pedigree index -> new number, or -1
};

// The candidates' ancestors in an order where parents come first.
std::vector<std::int32_t> ancestors_parents_first(const Pedigree& pedigree,
                                                  const Candidates& candidates) {
  std::vector<std::int32_t> starts = candidates.males;
  starts.insert(starts.end(), candidates.females.begin(), candidates.females.end());
  return parents_first(pedigree, starts);
}

Ancestry candidate_ancestry(const Pedigree& pedigree, const Candidates& candidates) {
  const std::vector<std::int32_t> order = ancestors_parents_first(pedigree, candidates);
  std::vector<int> depth_of(pedigree.size(), 0);
  int deepest = 0;
  for (std::int32_t a : order) {
    int d = 0;
    for (std::int32_t p : {pedigree.sire[a], pedigree.dam[a]}) {
      if (p != Pedigree::kUnknown) d = std::max(d, depth_of[p] + 1);
    }
    depth_of[a] = d;
    deepest = std::max(deepest, d);
  }
  // Counting sort by depth, keeping the parents-first order within a depth.
  std::vector<std::int32_t> start(deepest + 2, 0);
  for (std::int32_t a : order) ++start[depth_of[a] + 1];
  for (int d = 0; d <= deepest; ++d) start[d + 1] += start[d];

  Ancestry ancestry;
  ancestry.size = static_cast<std::int32_t>(order.size());
  ancestry.animal.resize(order.size());
  ancestry.renumbered.assign(pedigree.size(), -1);
  for (std::int32_t a : order) {
    const std::int32_t i = start[depth_of[a]]++;
    ancestry.animal[i] = a;
    ancestry.renumbered[a] = i;
  }
  ancestry.sire.resize(order.size());
  ancestry.dam.resize(order.size());
  ancestry.depth.resize(order.size());
  const auto renumber = [&](std::int32_t p) {
    return p == Pedigree::kUnknown ? ancestry.size : ancestry.renumbered[p];
  };
  for (std::int32_t i = 0; i < ancestry.size; ++i) {
    const std::int32_t a = ancestry.animal[i];
    ancestry.sire[i] = renumber(pedigree.sire[a]);
    ancestry.dam[i] = renumber(pedigree.dam[a]);
    ancestry.depth[i] = depth_of[a];
  }
  return ancestry;
}

// a + b == s without rounding (the error term of the two-sum is zero).
bool sum_is_exact(double a, double b, double s) {
  const double b_part = s - a;
  return (a - (s - b_part)) + (b - b_part) == 0.0;
}

bool product_is_exact(double a, double b, double p) { return std::fma(a, b, -p) == 0.0; }

// Eight columns of A = T D T' at once, in a buffer of one row of eight
// values per animal plus the zero row of unknown parents.
class ColumnPasses {
 public:
  explicit ColumnPasses(const Ancestry& ancestry)
      : ancestry_(ancestry), x_((static_cast<std::size_t>(ancestry.size) + 1) * kWidth, 0.0) {}

  // Columns `columns` (at most kWidth, ascending) of A, filled up to animal
  // `last` included; `mendelian` must hold D for every ancestor of the
  // columns. Returns false when a step was rounded (tested only when asked).
  template <bool kTested>
  bool compute(const std::vector<std::int32_t>& columns, std::int32_t last,
               const std::vector<double>& mendelian) {
    const std::int32_t top = columns.back();
    std::fill(x_.begin(), x_.begin() + (static_cast<std::size_t>(top) + 1) * kWidth, 0.0);
    for (std::size_t k = 0; k < columns.size(); ++k) row(columns[k])[k] = 1.0;
    bool exact = upward<kTested>(top, mendelian);
    std::fill_n(row(ancestry_.size), kWidth, 0.0);
    exact = downward<kTested>(top, last) && exact;
    return exact;
  }

  // a(i, column k) after compute.
  double value(std::int32_t i, int k) const { return x_[static_cast<std::size_t>(i) * kWidth + k]; }

 private:
  double* row(std::int32_t i) { return x_.data() + static_cast<std::size_t>(i) * kWidth; }

  // v = T' e: each animal passes half its value to each parent, youngest
  // first; then w = D v.
  template <bool kTested>
  bool upward(std::int32_t top, const std::vector<double>& mendelian) {
    bool exact = true;
    for (std::int32_t i = top; i >= 0; --i) {
      double* xi = row(i);
      double* xs = row(ancestry_.sire[i]);
      double* xd = row(ancestry_.dam[i]);
      const double d = mendelian[i];
      for (int k = 0; k < kWidth; ++k) {
        const double half = xi[k] * 0.5;
        if constexpr (kTested) {
          const double s = xs[k] + half;
          exact = exact && sum_is_exact(xs[k], half, s);
          xs[k] = s;
          const double t = xd[k] + half;
          exact = exact && sum_is_exact(xd[k], half, t);
          xd[k] = t;
          const double w = xi[k] * d;
          exact = exact && product_is_exact(xi[k], d, w) && half * 2.0 == xi[k];
          xi[k] = w;
        } else {
          xs[k] += half;
          xd[k] += half;
          xi[k] *= d;
        }
      }
    }
    return exact;
  }

  // x_i = w_i + (x_sire + x_dam) / 2 in order; w is zero after `top`.
  template <bool kTested>
  bool downward(std::int32_t top, std::int32_t last) {
    bool exact = true;
    for (std::int32_t i = 0; i <= last; ++i) {
      double* xi = row(i);
      const double* xs = row(ancestry_.sire[i]);
      const double* xd = row(ancestry_.dam[i]);
      const bool has_w = i <= top;
      for (int k = 0; k < kWidth; ++k) {
        const double sum = xs[k] + xd[k];
        const double mean = sum * 0.5;
        const double x = has_w ? xi[k] + mean : mean;
        if constexpr (kTested) {
          exact = exact && sum_is_exact(xs[k], xd[k], sum) && mean * 2.0 == sum &&
                  (!has_w || sum_is_exact(xi[k], mean, x));
        }
        xi[k] = x;
      }
    }
    return exact;
  }

  const Ancestry& ancestry_;
  LargeVector<double> x_;
};

// Mendelian sampling variance of animal i, from the inbreeding of its parents.
double mendelian_variance(const Ancestry& ancestry, const std::vector<double>& inbreeding,
                          std::int32_t i) {
  const bool has_sire = ancestry.sire[i] != ancestry.size;
  const bool has_dam = ancestry.dam[i] != ancestry.size;
  if (has_sire && has_dam) {
    return 0.5 - (inbreeding[ancestry.sire[i]] + inbreeding[ancestry.dam[i]]) * 0.25;
  }
  if (has_sire) return 0.75 - inbreeding[ancestry.sire[i]] * 0.25;
  if (has_dam) return 0.75 - inbreeding[ancestry.dam[i]] * 0.25;
  return 1.0;
}

// The offspring with both parents known, grouped by sire: offspring of sire
// s at entries [first[s], first[s + 1]).
struct OffspringBySire {
  std::vector<std::int32_t> first, offspring;
};

OffspringBySire offspring_by_sire(const Ancestry& ancestry) {
  const std::int32_t n = ancestry.size;
  OffspringBySire by_sire;
  by_sire.first.assign(static_cast<std::size_t>(n) + 2, 0);
  for (std::int32_t i = 0; i < n; ++i) {
    if (ancestry.sire[i] != n && ancestry.dam[i] != n) ++by_sire.first[ancestry.sire[i] + 2];
  }
  for (std::int32_t s = 0; s <= n; ++s) by_sire.first[s + 1] += by_sire.first[s];
  by_sire.offspring.resize(by_sire.first[n + 1]);
  for (std::int32_t i = 0; i < n; ++i) {
    if (ancestry.sire[i] != n && ancestry.dam[i] != n) {
      by_sire.offspring[by_sire.first[ancestry.sire[i] + 1]++] = i;
    }
  }
  by_sire.first.pop_back();
  return by_sire;
}

std::vector<double> equivalent_generations(const Ancestry& ancestry) {
  std::vector<double> generations(static_cast<std::size_t>(ancestry.size) + 1, 0.0);
  for (std::int32_t i = 0; i < ancestry.size; ++i) {
    for (std::int32_t p : {ancestry.sire[i], ancestry.dam[i]}) {
      if (p != ancestry.size) generations[i] += (1.0 + generations[p]) * 0.5;
    }
  }
  return generations;
}

// A block of columns computed in one pass: columns [begin, end) of the
// column list.
struct Block {
  std::size_t begin, end;
};

// The columns cut into blocks of up to kWidth. A column needs D of its
// ancestors, so the inbreeding of their parents, which the columns of sires at
// least two generations above give: a block may span two depths once all
// shallower columns are done.
std::vector<Block> column_blocks(const Ancestry& ancestry,
                                 const std::vector<std::int32_t>& columns) {
  std::vector<Block> blocks;
  for (std::size_t next = 0; next < columns.size();) {
    const int first_depth = ancestry.depth[columns[next]];
    Block block{next, next};
    while (block.end < columns.size() && block.end - block.begin < kWidth &&
           ancestry.depth[columns[block.end]] <= first_depth + 1) {
      ++block.end;
    }
    blocks.push_back(block);
    next = block.end;
  }
  return blocks;
}

// Waves of blocks that may be computed side by side: blocks [first, next
// wave's first) whose columns span two depths, k and k + 1. Every column they
// need (the sires at depth k - 1 at most) is in an earlier wave, and none of
// them gives another the inbreeding it needs.
std::vector<std::size_t> wave_starts(const Ancestry& ancestry,
                                     const std::vector<std::int32_t>& columns,
                                     const std::vector<Block>& blocks) {
  std::vector<std::size_t> starts;
  int wave_depth = -2;
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    if (ancestry.depth[columns[blocks[b].end - 1]] > wave_depth + 1) {
      starts.push_back(b);
      wave_depth = ancestry.depth[columns[blocks[b].begin]];
    }
  }
  starts.push_back(blocks.size());
  return starts;
}

// What the blocks share: the pedigree's order, the candidates and the values
// the blocks fill in.
struct Work {
  const Ancestry& ancestry;
  const OffspringBySire& by_sire;
  const std::vector<std::int32_t>& columns;
  const std::vector<std::int32_t>& females;  // renumbered female candidates
  const std::vector<int>& male_of;           // male candidate of each animal, or -1
  std::int32_t last_female;
  const std::vector<double>& mendelian;
  std::vector<double>& inbreeding;  // of each animal; filled by its sire's block
  KinshipTable& table;
};

// Computes one block and stores what its columns give: the inbreeding of the
// sires' offspring and the male candidates' rows of the table. Returns false
// when a step was rounded (tested only when asked).
bool compute_block(const Work& work, const Block& block, bool tested,
                   std::vector<std::int32_t>& block_columns, ColumnPasses& passes) {
  const Ancestry& ancestry = work.ancestry;
  const OffspringBySire& by_sire = work.by_sire;
  block_columns.assign(work.columns.begin() + static_cast<std::ptrdiff_t>(block.begin),
                       work.columns.begin() + static_cast<std::ptrdiff_t>(block.end));
  std::int32_t last = 0;
  for (std::int32_t c : block_columns) {
    for (std::int32_t k = by_sire.first[c]; k < by_sire.first[c + 1]; ++k) {
      last = std::max(last, ancestry.dam[by_sire.offspring[k]]);
    }
    if (work.male_of[c] >= 0) last = std::max(last, work.last_female);
  }
  const bool exact = tested ? passes.compute<true>(block_columns, last, work.mendelian)
                            : passes.compute<false>(block_columns, last, work.mendelian);
  for (std::size_t k = 0; k < block_columns.size(); ++k) {
    const std::int32_t c = block_columns[k];
    for (std::int32_t o = by_sire.first[c]; o < by_sire.first[c + 1]; ++o) {
      const std::int32_t child = by_sire.offspring[o];
      work.inbreeding[child] = passes.value(ancestry.dam[child], static_cast<int>(k)) * 0.5;
    }
    if (const int m = work.male_of[c]; m >= 0) {
      double* out = work.table.kinship.data() + static_cast<std::size_t>(m) * work.table.females;
      for (std::size_t j = 0; j < work.females.size(); ++j) {
        out[j] = passes.value(work.females[j], static_cast<int>(k)) * 0.5;
      }
    }
  }
  return exact;
}

// Animal rows passed over per thread at least: smaller pedigrees and
// candidate lists take one thread.
constexpr std::size_t kRowsPerThread = std::size_t{1} << 22;

// The passes over the columns the kinship table and the inbreeding need: the
// sires with offspring of known dam and the male candidates. Fills the table's
// rows (when it has any) and returns the inbreeding of every animal of the
// ancestry (renumbered), with `rounded` set when a step was rounded.
std::vector<double> column_passes(const Ancestry& ancestry, const Candidates& candidates,
                                  int threads, KinshipTable& table) {
  const std::int32_t n = ancestry.size;
  const bool tested = table.generations > kExactGenerations;
  std::vector<std::int32_t> females(candidates.females.size());
  std::int32_t last_female = 0;
  for (std::size_t j = 0; j < females.size(); ++j) {
    females[j] = ancestry.renumbered[candidates.females[j]];
    last_female = std::max(last_female, females[j]);
  }
  // Which male candidate each animal is, or -1.
  std::vector<int> male_of(n, -1);
  for (std::size_t m = 0; m < candidates.males.size(); ++m) {
    male_of[ancestry.renumbered[candidates.males[m]]] = static_cast<int>(m);
  }
  const OffspringBySire by_sire = offspring_by_sire(ancestry);
  // The columns needed, youngest last: sires with offspring of known dam and
  // the male candidates.
  std::vector<std::int32_t> columns;
  for (std::int32_t i = 0; i < n; ++i) {
    if (male_of[i] >= 0 || by_sire.first[i + 1] > by_sire.first[i]) columns.push_back(i);
  }
  const std::vector<Block> blocks = column_blocks(ancestry, columns);
  const std::vector<std::size_t> waves = wave_starts(ancestry, columns, blocks);

  std::vector<double> inbreeding(static_cast<std::size_t>(n) + 1, 0.0);
  std::vector<double> mendelian(n, 0.0);
  std::int32_t with_mendelian = 0;  // animals [0, with_mendelian) have D
  const Work work{ancestry,    by_sire,   columns,    females, male_of,
                  last_female, mendelian, inbreeding, table};
  if (threads <= 0) {
    threads = part_count(blocks.size() * static_cast<std::size_t>(n), kRowsPerThread);
  }
  std::vector<ColumnPasses> passes;
  for (int t = 0; t < threads; ++t) passes.emplace_back(ancestry);
  std::vector<std::vector<std::int32_t>> block_columns(threads);
  std::vector<std::uint8_t> rounded(threads, 0);
  for (std::size_t w = 0; w + 1 < waves.size(); ++w) {
    const std::size_t first = waves[w], end = waves[w + 1];
    for (; with_mendelian <= columns[blocks[end - 1].end - 1]; ++with_mendelian) {
      mendelian[with_mendelian] = mendelian_variance(ancestry, inbreeding, with_mendelian);
    }
    // Thread t takes blocks first + t, first + t + parts, ...
    const int parts = static_cast<int>(std::min<std::size_t>(threads, end - first));
    run_parts(parts, [&](int t) {
      for (std::size_t b = first + t; b < end; b += parts) {
        if (!compute_block(work, blocks[b], tested, block_columns[t], passes[t])) rounded[t] = 1;
      }
    });
  }
  for (std::uint8_t r : rounded) table.rounded = table.rounded || r != 0;
  return inbreeding;
}

}  // namespace

KinshipTable compute_kinship(const Pedigree& pedigree, const Candidates& candidates, int threads) {
  const Ancestry ancestry = candidate_ancestry(pedigree, candidates);
  const std::int32_t n = ancestry.size;
  KinshipTable table;
  table.males = static_cast<int>(candidates.males.size());
  table.females = static_cast<int>(candidates.females.size());
  table.kinship.assign(static_cast<std::size_t>(table.males) * table.females, 0.0);
  table.animals_used = n;
  table.generations = n == 0 ? 0 : ancestry.depth.back();
  const std::vector<double> inbreeding = column_passes(ancestry, candidates, threads, table);

  const std::vector<double> generations = equivalent_generations(ancestry);
  for (const auto* list : {&candidates.males, &candidates.females}) {
    for (std::int32_t a : *list) {
      table.inbreeding.push_back(inbreeding[ancestry.renumbered[a]]);
      table.equivalent_generations.push_back(generations[ancestry.renumbered[a]]);
    }
  }
  return table;
}

AncestryInbreeding compute_inbreeding(const Pedigree& pedigree,
                                      const std::vector<std::int32_t>& animals, int threads) {
  const Ancestry ancestry = candidate_ancestry(pedigree, Candidates{animals, {}});
  // No male candidates: the passes take the sires' columns alone.
  KinshipTable passes_only;
  passes_only.generations = ancestry.size == 0 ? 0 : ancestry.depth.back();
  const std::vector<double> inbreeding =
      column_passes(ancestry, Candidates{}, threads, passes_only);
  const std::vector<double> generations = equivalent_generations(ancestry);
  AncestryInbreeding result;
  result.inbreeding.assign(pedigree.size(), 0.0);
  result.equivalent_generations.assign(pedigree.size(), 0.0);
  result.in_ancestry.assign(pedigree.size(), false);
  for (std::int32_t i = 0; i < ancestry.size; ++i) {
    const std::int32_t a = ancestry.animal[i];
    result.inbreeding[a] = inbreeding[i];
    result.equivalent_generations[a] = generations[i];
    result.in_ancestry[a] = true;
  }
  result.generations = passes_only.generations;
  result.rounded = passes_only.rounded;
  return result;
}

}  // namespace kinship
