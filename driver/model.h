// The mating plan as a transportation-type linear program.
//
// Variable k = (i - 1) x NF + j is the pair of male i and female j, bounded to
// [0, 1] with cost K(i, j). Rows 1..NM say that male i receives exactly the
// quota NF / NM of females; rows NM + 1..NM + NF that female j goes to exactly
// one male. All rows are equations; one of them is dependent on the others.
// The constraint matrix is held column by column in compressed form: each
// pair variable has exactly two coefficients, 1 in its male row and 1 in its
// female row.
#pragma once

#include <ostream>
#include <span>
#include <vector>

#include "driver/planner_data.h"
#include "lp/matrix.h"

namespace planner {

struct MatingModel {
  int variables = 0;                 // n = NM x NF
  int rows = 0;                      // m = NM + NF; lowered by the solver's redundant-row removal
  std::vector<int> col_start;        // n + 1: column k's entries are 2(k-1) and 2(k-1)+1
  std::vector<int> row_index;        // 2n: male row, then female row of each pair variable
  std::vector<double> coefficients;  // 2n: all 1
  std::vector<double> rhs;           // m: the quota for male rows, 1 for female rows
  std::vector<int> row_types;        // m: all 0 (equations)
  std::vector<double> costs;         // n + m + 1: K(i, j) at the pair variables, then the solver's
  std::vector<double> lower;         // n + m + 1: 0
  std::vector<double> upper;         // n + m + 1: 1 at the pair variables
  std::vector<double> solution;      // n + m + 1: written by the solver
  double objective = 0.0;            // written by the solver, not used by the planner

  lp::SparseMatrix matrix() const;
};

MatingModel build_mating_model(const KinshipData& data);

// Writes the empty plain line that precedes the solve and calls the solver once.
// Returns the pair variables x(1..n). A solver failure writes its message and
// throws RunStopped{1} (driver/simplx.h).
std::span<const double> solve_mating_model(MatingModel& model, std::ostream& screen);

}  // namespace planner
