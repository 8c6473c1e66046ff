// The optimum on real 20 x 100 tables (gazelle and cattle) under
// constraints, against GLPK's exact rational simplex on the same model as a
// linear program (its vertices are plans): the least totals must be equal,
// summed exactly.
#include <glpk.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "datafile/data_file.h"
#include "matings/model.h"
#include "matings/solver.h"
#include "plan/exact_kinship.h"

namespace matings {
namespace {

using plan::MatingModel;
using plan::WideInt;

// The least total of the model by GLPK's exact simplex, summed exactly from
// its plan; the plan must keep every constraint.
WideInt glpk_least_total(const MatingModel& m, const plan::KinshipScale& scale) {
  glp_term_out(GLP_OFF);
  glp_prob* lp = glp_create_prob();
  const int males = m.table.males, females = m.table.females;
  glp_add_rows(lp, males + females);
  for (int i = 0; i < males; ++i) {
    const auto min = m.min_load[static_cast<std::size_t>(i)];
    const auto max = m.max_load[static_cast<std::size_t>(i)];
    glp_set_row_bnds(lp, i + 1, min == max ? GLP_FX : GLP_DB, min, max);
  }
  for (int f = 0; f < females; ++f) {
    const int need = m.matings[static_cast<std::size_t>(f)];
    glp_set_row_bnds(lp, males + f + 1, GLP_FX, need, need);
  }
  std::vector<std::pair<int, int>> column_pair;
  for (int f = 0; f < females; ++f) {
    for (int i = 0; i < males; ++i) {
      if (!m.is_allowed(i, f)) continue;
      const int column = glp_add_cols(lp, 1);
      int rows[] = {0, i + 1, males + f + 1};
      double ones[] = {0, 1, 1};
      glp_set_mat_col(lp, column, 2, rows, ones);
      glp_set_col_bnds(lp, column, GLP_DB, 0, 1);
      glp_set_obj_coef(lp, column, m.table.k(i, f));
      column_pair.emplace_back(i, f);
    }
  }
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  glp_simplex(lp, &parm);
  glp_exact(lp, &parm);
  EXPECT_EQ(glp_get_status(lp), GLP_OPT);
  WideInt total;
  std::vector<int> load(static_cast<std::size_t>(males), 0);
  for (std::size_t c = 0; c < column_pair.size(); ++c) {
    const double x = glp_get_col_prim(lp, static_cast<int>(c) + 1);
    EXPECT_TRUE(x == 0.0 || x == 1.0) << "a vertex of the model is a plan";
    if (x != 1.0) continue;
    total += plan::scaled_wide(m.table.k(column_pair[c].first, column_pair[c].second), scale);
  }
  glp_delete_prob(lp);
  return total;
}

WideInt total_of(const MatingModel& m, const plan::Plan& plan, const plan::KinshipScale& scale) {
  const std::vector<std::size_t> first = plan::first_matings(m);
  WideInt total;
  for (int f = 0; f < m.table.females; ++f) {
    for (std::size_t s = first[static_cast<std::size_t>(f)];
         s < first[static_cast<std::size_t>(f) + 1]; ++s) {
      total += plan::scaled_wide(m.table.k(plan[s], f), scale);
    }
  }
  return total;
}

struct Season {
  const char* what;
  Requests requests;
};

// A real table and a kinship cap that excludes some of its pairs: the
// gazelle's values lie near 0.27, the cattle's mostly below 0.02, with many
// exact zeros (ties everywhere).
struct RealTable {
  const char* path;
  double cap;
};

TEST(GlpkOptimum, RealTablesUnderConstraints) {
  const RealTable tables[] = {{EXAMPLES_DIR "/gazelle-20x100.dat", 0.29},
                              {TEST_DATA_DIR "/cattle-20x100.dat", 0.02}};
  for (const RealTable& real : tables) {
    SCOPED_TRACE(real.path);
    const datafile::KinshipData data = datafile::read_data_file(real.path).value().data;
    ASSERT_EQ(data.males, 20);
    ASSERT_EQ(data.females, 100);
    const plan::KinshipTable table{data.males, data.females, data.kinship};
    const plan::KinshipScale scale = plan::kinship_scale(table.kinship);

    Requests uneven;
    uneven.matings.assign(100, 1);
    for (int f = 0; f < 100; f += 7) uneven.matings[static_cast<std::size_t>(f)] = 0;
    for (int f = 3; f < 100; f += 11) uneven.matings[static_cast<std::size_t>(f)] = 2;
    Requests ranges = uneven;
    ranges.male_ranges.resize(20);
    ranges.male_ranges[0] = Range{0, 3};
    ranges.male_ranges[5] = Range{7, std::nullopt};
    ranges.quota = Range{2, 9};
    Requests forbidden = ranges;
    for (int f = 0; f < 100; ++f) forbidden.forbidden.emplace_back(f % 20, f);
    forbidden.max_kinship = real.cap;

    const Season seasons[] = {{"the planner's model", {}},
                              {"females left out or mated twice", uneven},
                              {"ranges", ranges},
                              {"forbidden pairs and a cap", forbidden}};
    for (const Season& season : seasons) {
      SCOPED_TRACE(season.what);
      const MatingModel m = build_model(table, season.requests);
      const Solution solution = solve(m);
      ASSERT_EQ(solution.outcome, SolveOutcome::kOptimal);
      EXPECT_TRUE(total_of(m, solution.plan, scale) == glpk_least_total(m, scale));
    }
  }
}

}  // namespace
}  // namespace matings
