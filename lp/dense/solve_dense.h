// The dense condensed-tableau method, for every problem solve_lp accepts:
// the reference that the exact sign-tableau path is held to, and the only
// method that reports to an iteration observer.
#pragma once

#include <span>

#include "lp/matrix.h"
#include "lp/problem.h"

namespace lp {

// The contract of solve_lp (lp/simplx.h), always on the dense tableau built
// in the caller's constraint storage a.
[[nodiscard]] SolveResult solve_dense(int sense, int n, int& m, MatrixView a, std::span<double> b,
                                      std::span<const int> row_types, std::span<double> c,
                                      std::span<double> l, std::span<double> u, std::span<double> x,
                                      double& z, const SolveOptions& options = {});

}  // namespace lp
