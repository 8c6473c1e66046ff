// The transportation model built from a kinship table.
#include "driver/model.h"

#include <gtest/gtest.h>

#include <vector>

namespace planner {
namespace {

TEST(MatingModel, TwoMalesFourFemalesGiveSixEquationsOverEightPairs) {
  KinshipData data;
  data.males = 2;
  data.females = 4;
  data.male_ids = {11, 12};
  data.female_ids = {21, 22, 23, 24};
  data.kinship = {0.25, 0, 0.5, 0.25, 0, 0.5, -0.25, 1.5};  // column by column
  MatingModel model = build_mating_model(data);
  ASSERT_EQ(model.variables, 8);
  ASSERT_EQ(model.rows, 6);
  // Rows: male 1, male 2, then females 1..4; columns: variables 1..8.
  const int expected[6][8] = {
      {1, 1, 1, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1}, {1, 0, 0, 0, 1, 0, 0, 0},
      {0, 1, 0, 0, 0, 1, 0, 0}, {0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 0, 1, 0, 0, 0, 1},
  };
  const lp::SparseMatrix a = model.matrix();
  ASSERT_EQ(a.cols, 8);
  for (int k = 1; k <= 8; ++k) {
    int column[6] = {};
    for (int e = a.col_start[k - 1]; e < a.col_start[k]; ++e) {
      column[a.row_index[e] - 1] += static_cast<int>(a.value[e]);
    }
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(column[i - 1], expected[i - 1][k - 1]) << i << "," << k;
  }
  EXPECT_EQ(model.rhs, (std::vector<double>{2, 2, 1, 1, 1, 1}));
  EXPECT_EQ(model.row_types, (std::vector<int>(6, 0)));
  // Costs are K(i, j) male by male, copied unchanged (negative and above 1 too).
  const std::vector<double> costs(model.costs.begin(), model.costs.begin() + 8);
  EXPECT_EQ(costs, (std::vector<double>{0.25, 0.5, 0, -0.25, 0, 0.25, 0.5, 1.5}));
  for (int k = 0; k < 8; ++k) {
    EXPECT_EQ(model.lower[k], 0.0);
    EXPECT_EQ(model.upper[k], 1.0);
  }
  EXPECT_GE(model.solution.size(), 8u + 6u + 1u);
}

}  // namespace
}  // namespace planner
