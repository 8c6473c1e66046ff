// The planner's solver entry: the solver (lp/) returns an outcome; here a
// failure becomes the planner's message and its stop.
#pragma once

#include <ostream>
#include <span>
#include <string>

#include "lp/matrix.h"
#include "lp/problem.h"

namespace planner {

// The plain line written for a failure outcome, without its line end (empty
// for kOptimal): the phase's iteration limit, infeasibility with the phase-1
// iteration count, or a refused bound.
std::string failure_message(const lp::SolveResult& result);

// lp::solve_lp (lp/simplx.h) with its contract; on any outcome but kOptimal
// writes that outcome's message as a plain line to `screen`, flushes it and
// throws RunStopped{1}.
void simplx(int sense, int n, int& m, const lp::SparseMatrix& a, std::span<double> b,
            std::span<const int> row_types, std::span<double> c, std::span<double> l,
            std::span<double> u, std::span<double> x, double& z, std::ostream& screen);

}  // namespace planner
