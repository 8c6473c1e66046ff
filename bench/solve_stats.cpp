// Solves the mating model of a data file once and prints what the benchmark
// table needs: phase-1 and phase-2 iterations and the solve time.
//
// usage: solve_stats DATA_FILE [--dense]
//   --dense  solve with the dense tableau method (the reference) instead of
//            the path the solver chooses for the problem
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include "bench/read_data.h"
#include "common/large_pages.h"
#include "driver/data_file.h"
#include "driver/model.h"
#include "lp/dense/solve_dense.h"
#include "lp/simplx.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s DATA_FILE [--dense]\n", argv[0]);
    return 2;
  }
  common::prefer_large_pages();  // as the planner does
  const bool dense = argc > 2 && std::strcmp(argv[2], "--dense") == 0;
  const planner::KinshipData data = read_data_or_exit(argv[1]);
  planner::MatingModel model = planner::build_mating_model(data);
  const int n = model.variables;
  int m = model.rows;
  std::vector<double> matrix;
  const auto start = std::chrono::steady_clock::now();
  lp::SolveResult result{};
  if (dense) {
    matrix.assign(static_cast<std::size_t>(m) * n, 0.0);
    const lp::SparseMatrix a = model.matrix();
    for (int k = 0; k < n; ++k) {
      for (int e = a.col_start[k]; e < a.col_start[k + 1]; ++e) {
        matrix[static_cast<std::size_t>(k) * m + (a.row_index[e] - 1)] = a.value[e];
      }
    }
    result = lp::solve_dense(-1, n, m, lp::MatrixView{matrix.data(), m, n, m}, model.rhs,
                             model.row_types, model.costs, model.lower, model.upper, model.solution,
                             model.objective);
  } else {
    result = lp::solve_lp(-1, n, m, model.matrix(), model.rhs, model.row_types, model.costs,
                          model.lower, model.upper, model.solution, model.objective);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d %d %.6f %.17g\n", result.phase1_iterations, result.phase2_iterations, seconds,
              model.objective);
  return result.outcome == lp::Outcome::kOptimal ? 0 : 1;
}
