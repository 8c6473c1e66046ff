// Kernel micro-benchmarks with fixed seeds, each fast kernel beside its plain
// baseline: the dense exchange step (zero-skipping against every entry
// updated), the pricing block kernel (vector against one column at a time,
// and the plain one taking each block's maximum one block later),
// the spelling out of a cut row (byte permutes, runs, one column at a time),
// and whole solves of the mating model on the sign tableau against the dense
// tableau.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "lp/dense/exchange.h"
#include "lp/dense/solve_dense.h"
#include "lp/dense/tableau.h"
#include "lp/simplx.h"
#include "lp/unimodular/block_kernel.h"
#include "lp/unimodular/cut_rows.h"

namespace {

double unit(std::mt19937_64& rng) { return static_cast<double>(rng() >> 11) * 0x1.0p-53; }

// A tableau with the sparsity of a mating model's: mostly zeros, entries +-1.
struct SparseTableau {
  int m, cols;
  std::vector<double> t, d, xb, l, u;
  std::vector<int> basic, nonbasic, at_upper, row_work;
  lp::TableauState st;

  SparseTableau(int rows, int columns, double density) : m(rows), cols(columns) {
    std::mt19937_64 rng(7);
    t.assign(static_cast<std::size_t>(m) * cols, 0.0);
    for (double& v : t) {
      if (unit(rng) < density) v = unit(rng) < 0.5 ? -1.0 : 1.0;
    }
    for (int i = 0; i < m; ++i) t[static_cast<std::size_t>(i)] = 1.0;  // column 1: the pivot
    d.resize(cols);
    for (double& v : d) v = unit(rng) - 0.5;
    xb.assign(m, 0.0);
    l.assign(cols + m, 0.0);
    u.assign(cols + m, 1.0);
    basic.resize(m);
    nonbasic.resize(cols);
    at_upper.assign(cols, 0);
    row_work.assign(m, 0);
    st.t = lp::MatrixView{t.data(), m, cols, m};
    st.m = m;
    st.cols = cols;
    st.xb = xb;
    st.d = d;
    st.l = l;
    st.u = u;
    st.basic = basic;
    st.nonbasic = nonbasic;
    st.at_upper = at_upper;
    st.row_work = row_work;
  }
};

template <void (*Exchange)(lp::TableauState&, int, int)>
void exchange_step(benchmark::State& state) {
  SparseTableau tab(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0.02);
  for (auto _ : state) {
    Exchange(tab.st, 1, 1);  // twice at the same place restores the tableau
    Exchange(tab.st, 1, 1);
    benchmark::DoNotOptimize(tab.t.data());
  }
}

// 1024 blocks of 64 gains (as many as a tableau row has words), tied values
// included, and per block the lanes moved down and up, about 14 of them (as
// in phase 2 of a 100 x 500 plan).
struct GainBlocks {
  static constexpr int kBlocks = 1024;
  std::vector<double> gains;
  std::vector<lp::Word> down, up;

  GainBlocks()
      : gains(static_cast<std::size_t>(kBlocks) * lp::kWordBits), down(kBlocks), up(kBlocks) {
    std::mt19937_64 rng(11);
    for (double& g : gains) g = static_cast<double>(static_cast<int>(rng() % 17) - 8) / 16.0;
    for (int b = 0; b < kBlocks; ++b) {
      const lp::Word moved = rng() & rng() & (rng() | rng());
      down[b] = moved & rng();
      up[b] = moved & ~down[b];
    }
  }
  double* block(int b) { return gains.data() + static_cast<std::size_t>(b) * lp::kWordBits; }
};

// One block of GainBlocks per call. Argument: the version, 0 the fastest
// this machine runs, the last the plain one.
void block_kernel(benchmark::State& state) {
  const std::vector<lp::blocks::Kernel> kernels = lp::blocks::move_and_find_top_kernels();
  if (state.range(0) >= static_cast<int>(kernels.size())) {
    state.SkipWithError("this machine has fewer versions");
    return;
  }
  const lp::blocks::Kernel kernel = kernels[state.range(0)];
  GainBlocks blocks;
  constexpr int kBlocks = GainBlocks::kBlocks;
  double step = 0.0625;
  for (auto _ : state) {
    for (int b = 0; b < kBlocks; ++b) {
      benchmark::DoNotOptimize(kernel(blocks.block(b), blocks.down[b], blocks.up[b], step));
    }
    step = -step;  // back and forth: the gains stay in range
  }
  state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(block_kernel)->DenseRange(0, 2);

// The plain kernel in its halves as phase 2's pricing calls it: each block's
// largest gain taken after the next block's move, on the blocks above.
void block_kernel_one_behind(benchmark::State& state) {
  GainBlocks blocks;
  constexpr int kBlocks = GainBlocks::kBlocks;
  double step = 0.0625;
  for (auto _ : state) {
    for (int b = 0; b < kBlocks; ++b) {
      lp::blocks::move_gains(blocks.block(b), blocks.down[b], blocks.up[b], step);
      if (b > 0) benchmark::DoNotOptimize(lp::blocks::find_top(blocks.block(b - 1)));
    }
    benchmark::DoNotOptimize(lp::blocks::find_top(blocks.block(kBlocks - 1)));
    step = -step;
  }
  state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(block_kernel_one_behind);

// Spelling out a cut row over a transportation layout (100 x 500, columns
// first-side major): each version this machine runs, fastest first, the run
// by run one after them (cuts::expansions), then one column at a time.
void cut_expansion(benchmark::State& state) {
  namespace cuts = lp::cuts;
  constexpr int kFirst = 100, kSecond = 500;
  cuts::ColumnEnds ends;
  ends.resize(kFirst * kSecond);
  for (int j = 0; j < kFirst * kSecond; ++j) ends.assign(j, j / kSecond, j % kSecond);
  ends.refresh_runs();
  std::mt19937_64 rng(11);
  std::vector<cuts::CutRow> rows(64);
  for (cuts::CutRow& row : rows) {
    for (lp::Word& w : row.first) w = rng() & rng() & rng();
    for (lp::Word& w : row.second) w = rng() & rng() & rng();
    row.first[cuts::kFirstWords - 1] &= ~(lp::Word{1} << 63);
    row.second[cuts::kSecondWords - 1] &= ~(lp::Word{1} << 63);
  }
  std::vector<lp::Word> plus(ends.words()), minus(ends.words());
  std::vector<int> nonzero;
  std::vector<cuts::Expansion> versions = cuts::expansions();
  versions.push_back(cuts::expand_plain);
  if (state.range(0) >= static_cast<int>(versions.size())) {
    state.SkipWithError("this machine has fewer versions");
    return;
  }
  const cuts::Expansion expansion = versions[state.range(0)];
  std::size_t k = 0;
  for (auto _ : state) {
    const cuts::CutRow& row = rows[k++ % rows.size()];
    expansion(row, ends, plus.data(), minus.data(), nonzero, nullptr);
    benchmark::DoNotOptimize(nonzero.data());
  }
}
BENCHMARK(cut_expansion)->DenseRange(0, 3);

BENCHMARK(exchange_step<lp::pivot>)->Args({100, 5000})->Args({600, 50000});
BENCHMARK(exchange_step<lp::pivot_reference>)->Args({100, 5000})->Args({600, 50000});

// The planner's model for `males` x `females` with tie-heavy kinship values.
struct MatingLp {
  int n, m;
  std::vector<double> dense, b, c, l, u, x;
  std::vector<int> types, col_start, row_index;
  std::vector<double> values;

  MatingLp(int males, int females) : n(males * females), m(males + females) {
    std::mt19937_64 rng(20261213);
    dense.assign(static_cast<std::size_t>(m) * n, 0.0);
    col_start.push_back(0);
    for (int i = 1; i <= males; ++i) {
      for (int j = 1; j <= females; ++j) {
        const int k = (i - 1) * females + j;
        for (int row : {i, males + j}) {
          dense[static_cast<std::size_t>(k - 1) * m + (row - 1)] = 1.0;
          row_index.push_back(row);
          values.push_back(1.0);
        }
        col_start.push_back(static_cast<int>(row_index.size()));
        c.push_back(static_cast<double>(rng() % 9) / 16.0);
      }
    }
    for (int i = 0; i < males; ++i) b.push_back(static_cast<double>(females / males));
    for (int j = 0; j < females; ++j) b.push_back(1.0);
    types.assign(m, 0);
    c.resize(n + m + 1, 0.0);
    l.assign(n + m + 1, 0.0);
    u.assign(n + m + 1, 0.0);
    for (int k = 0; k < n; ++k) u[k] = 1.0;
    x.assign(n + m + 1, 0.0);
  }
};

template <bool kDense>
void mating_solve(benchmark::State& state) {
  const MatingLp original(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    state.PauseTiming();
    MatingLp p = original;
    int rows = p.m;
    double z = 0.0;
    state.ResumeTiming();
    lp::SolveResult r;
    if constexpr (kDense) {
      r = lp::solve_dense(-1, p.n, rows, lp::MatrixView{p.dense.data(), p.m, p.n, p.m}, p.b,
                          p.types, p.c, p.l, p.u, p.x, z);
    } else {
      r = lp::solve_lp(-1, p.n, rows,
                       lp::SparseMatrix{p.m, p.n, p.col_start, p.row_index, p.values}, p.b, p.types,
                       p.c, p.l, p.u, p.x, z);
    }
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(mating_solve<false>)->Args({10, 50})->Args({20, 100})->Args({30, 150});
BENCHMARK(mating_solve<true>)->Args({10, 50})->Args({20, 100})->Args({30, 150});

}  // namespace

BENCHMARK_MAIN();
