#include "driver/model.h"

#include "driver/console.h"

namespace planner {

lp::MatrixView MatingModel::matrix_view() {
  // Every row is an equation, so the solver appends no slack column and the
  // tableau never needs more columns than there are pair variables.
  return lp::MatrixView{matrix.data(), rows, variables, rows};
}

MatingModel build_mating_model(const KinshipData& data) {
  const int males = data.males;
  const int females = data.females;
  MatingModel model;
  model.variables = males * females;
  model.rows = males + females;
  const std::size_t n = static_cast<std::size_t>(model.variables);
  const std::size_t m = static_cast<std::size_t>(model.rows);
  const std::size_t vector_length = n + m + 1;
  model.matrix.assign(m * n, 0.0);
  model.rhs.assign(m, 0.0);
  model.row_types.assign(m, 0);
  model.costs.assign(vector_length, 0.0);
  model.lower.assign(vector_length, 0.0);
  model.upper.assign(vector_length, 0.0);
  model.solution.assign(vector_length, 0.0);

  const double quota = static_cast<double>(females / males);
  auto entry = [&](int row, int variable) -> double& {
    return model.matrix[static_cast<std::size_t>(row - 1) +
                        static_cast<std::size_t>(variable - 1) * m];
  };
  for (int i = 1; i <= males; ++i) {
    for (int j = 1; j <= females; ++j) {
      const int k = (i - 1) * females + j;
      entry(i, k) = 1.0;            // male row i
      entry(males + j, k) = 1.0;    // female row j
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
  lp::simplx(-1, model.variables, model.rows, model.matrix_view(), model.rhs, model.row_types,
             model.costs, model.lower, model.upper, model.solution, model.objective, screen);
  return std::span<const double>(model.solution).first(static_cast<std::size_t>(model.variables));
}

}  // namespace planner
