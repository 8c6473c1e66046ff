/*
 * Builds the mating linear program from kinship data and passes it once to the solver. The builder
 * fills the compressed columns, the bounds, the costs and the right-hand sides, with the quota for
 * male rows and 1 for female rows. The solve returns a view of the solution's first n entries.
 * That view reads the model's own solution vector, so the model must outlive it.
 */
#include "driver/model.h"

#include "driver/console.h"
#include "driver/simplx.h"

namespace planner {

lp::SparseMatrix MatingModel::matrix() const {
  // Built on each call from the model's current fields, including a row count the solver may have
  // lowered.
  return lp::SparseMatrix{rows, variables, col_start, row_index, coefficients};
}

MatingModel build_mating_model(const KinshipData& data) {
  const int males = data.males;
  const int females = data.females;
  MatingModel model;
  model.variables = males * females;
  model.rows = males + females;
  const std::size_t n = static_cast<std::size_t>(model.variables);
  const std::size_t m = static_cast<std::size_t>(model.rows);
  // The cost, bound and solution vectors hold n pair entries, then m more and one extra; only the
  // first n are set here.
  const std::size_t vector_length = n + m + 1;
  model.col_start.reserve(n + 1);
  model.row_index.reserve(2 * n);
  model.coefficients.assign(2 * n, 1.0);
  model.rhs.assign(m, 0.0);
  model.row_types.assign(m, 0);
  model.costs.assign(vector_length, 0.0);
  model.lower.assign(vector_length, 0.0);
  model.upper.assign(vector_length, 0.0);
  model.solution.assign(vector_length, 0.0);

  // Integer division, for example 6 females over 2 males gives a quota of 3 per male row.
  const double quota = static_cast<double>(females / males);
  model.col_start.push_back(0);
  for (int i = 1; i <= males; ++i) {
    for (int j = 1; j <= females; ++j) {
      // Example with 2 males and 4 females: i = 2, j = 3 gives k = 7, rows 2 and 5, and col_start
      // 14, so column 7 holds entries 12 and 13.
      const std::size_t k = static_cast<std::size_t>(i - 1) * females + j;  // 1-based
      model.row_index.push_back(i);                                         // male row i
      model.row_index.push_back(males + j);                                 // female row j
      model.col_start.push_back(static_cast<int>(2 * k));
      model.costs[k - 1] = data.k(i, j);
      model.lower[k - 1] = 0.0;
      model.upper[k - 1] = 1.0;
    }
    model.rhs[i - 1] = quota;
  }
  for (int j = 1; j <= females; ++j) model.rhs[males + j - 1] = 1.0;
  return model;
}

std::span<const double> solve_mating_model(MatingModel& model, std::ostream& screen) {
  write_empty_plain_line(screen);
  simplx(-1, model.variables, model.rows, model.matrix(), model.rhs, model.row_types, model.costs,
         model.lower, model.upper, model.solution, model.objective, screen);
  return std::span<const double>(model.solution).first(static_cast<std::size_t>(model.variables));
}

}  // namespace planner
