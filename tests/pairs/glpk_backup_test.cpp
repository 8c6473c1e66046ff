// Backups on the real 20 x 100 table, re-solved by GLPK (its exact rational
// simplex) with the pair forbidden: the best plan without the pair must cost
// exactly what the analysis says, the backup male must reach that cost, and
// every male before him in the file must cost more.
#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "datafile/data_file.h"
#include "pairs/analysis.h"
#include "pairs/plan_check.h"
#include "pairs/result_file.h"
#include "plan/exact_kinship.h"

namespace pairs {
namespace {

using datafile::KinshipData;

// The mating model in GLPK: column (i, j) = male i with female j, rows for
// the males' quotas and the females' single males.
class GlpkModel {
 public:
  explicit GlpkModel(const KinshipData& data) : data_(data), problem_(glp_create_prob()) {
    glp_term_out(GLP_OFF);
    const int quota = data.females / data.males;
    glp_add_rows(problem_, data.males + data.females);
    for (int i = 1; i <= data.males; ++i) glp_set_row_bnds(problem_, i, GLP_FX, quota, quota);
    for (int j = 1; j <= data.females; ++j)
      glp_set_row_bnds(problem_, data.males + j, GLP_FX, 1, 1);
    glp_add_cols(problem_, data.males * data.females);
    for (int i = 1; i <= data.males; ++i) {
      for (int j = 1; j <= data.females; ++j) {
        const int column = this->column(i - 1, j - 1);
        int rows[] = {0, i, data.males + j};
        double ones[] = {0, 1, 1};
        glp_set_mat_col(problem_, column, 2, rows, ones);
        glp_set_col_bnds(problem_, column, GLP_DB, 0, 1);
        glp_set_obj_coef(problem_, column, data.k(i, j));
      }
    }
  }
  ~GlpkModel() { glp_delete_prob(problem_); }
  GlpkModel(const GlpkModel&) = delete;
  GlpkModel& operator=(const GlpkModel&) = delete;

  // The optimal plan with the pair (male, female) fixed to `value` (0 or 1).
  std::vector<int> solve_with(int male, int female, double value) {
    const int fixed = column(male, female);
    glp_set_col_bnds(problem_, fixed, GLP_FX, value, value);
    glp_smcp parm;
    glp_init_smcp(&parm);
    parm.msg_lev = GLP_MSG_OFF;
    glp_simplex(problem_, &parm);
    glp_exact(problem_, &parm);
    EXPECT_EQ(glp_get_status(problem_), GLP_OPT);
    glp_set_col_bnds(problem_, fixed, GLP_DB, 0, 1);

    std::vector<int> plan(static_cast<std::size_t>(data_.females), -1);
    for (int i = 0; i < data_.males; ++i) {
      for (int j = 0; j < data_.females; ++j) {
        const double x = glp_get_col_prim(problem_, column(i, j));
        EXPECT_TRUE(x == 0.0 || x == 1.0) << "a vertex of the model is a plan";
        if (x == 1.0) plan[static_cast<std::size_t>(j)] = i;
      }
    }
    return plan;
  }

 private:
  int column(int male, int female) const { return male * data_.females + female + 1; }

  const KinshipData& data_;
  glp_prob* problem_;
};

plan::WideInt total_of(const std::vector<int>& male_of_female, const KinshipData& data,
                       const plan::KinshipScale& scale) {
  plan::WideInt total;
  for (std::size_t f = 0; f < male_of_female.size(); ++f) {
    total += plan::scaled_wide(data.k(male_of_female[f] + 1, static_cast<int>(f) + 1), scale);
  }
  return total;
}

TEST(GlpkBackup, SampleOfTheRealTable) {
  const KinshipData data =
      datafile::read_data_file(EXAMPLES_DIR "/gazelle-20x100.dat").value().data;
  const ReportedPlan report = read_result_file(EXAMPLES_DIR "/gazelle-20x100.expected.txt");
  const CheckedPlan checked = check_plan(report, data, "report", "data");
  const plan::PlanAnalysis analysis = analyse_plan(data, checked.male_of_female);
  const plan::KinshipScale scale = plan::kinship_scale(data.kinship);
  const plan::WideInt planned = total_of(checked.male_of_female, data, scale);

  // Every tenth pair, and the first few that an equally good plan can do
  // without (where the first male among ties matters most).
  std::vector<Pair> sample;
  int free_taken = 0;
  for (std::size_t r = 0; r < checked.pairs.size(); ++r) {
    const bool free =
        analysis.backups[static_cast<std::size_t>(checked.pairs[r].female)].increase == 0;
    if (r % 10 == 0 || (free && free_taken++ < 5)) sample.push_back(checked.pairs[r]);
  }
  ASSERT_GE(free_taken, 5);

  GlpkModel model(data);
  for (const Pair& pair : sample) {
    SCOPED_TRACE("male " + std::to_string(pair.male) + ", female " + std::to_string(pair.female));
    const plan::Backup& backup = analysis.backups[static_cast<std::size_t>(pair.female)];
    const plan::WideInt without =
        total_of(model.solve_with(pair.male, pair.female, 0.0), data, scale);
    EXPECT_EQ(plan::to_double(without - planned, scale, data.females), backup.increase);
    EXPECT_FALSE(without < planned) << "the plan is optimal";

    const plan::WideInt with_backup =
        total_of(model.solve_with(backup.male, pair.female, 1.0), data, scale);
    EXPECT_TRUE(with_backup == without) << "the backup male reaches the best plan";
    for (int earlier = 0; earlier < backup.male; ++earlier) {
      if (earlier == pair.male) continue;
      const plan::WideInt with_earlier =
          total_of(model.solve_with(earlier, pair.female, 1.0), data, scale);
      EXPECT_TRUE(without < with_earlier) << "male " << earlier << " comes first but costs no more";
    }
  }
}

}  // namespace
}  // namespace pairs
