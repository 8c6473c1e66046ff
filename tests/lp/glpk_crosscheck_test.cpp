// Random small bounded LPs solved by the dense method and by GLPK (exact rational
// simplex): the two must agree on feasibility and on the optimal objective,
// every returned point must satisfy its rows and bounds, and every tableau
// invariant must hold after every iteration.
#include <glpk.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "lp/simplx.h"
#include "lp_test_support.h"

namespace lp::testing {
namespace {

struct Reference {
  bool feasible;
  double objective;  // as the problem states it (the maximum when maximising)
};

// exact: finish with GLPK's rational simplex, for data whose sums are exact
// in floating point; otherwise its floating simplex (with its own
// tolerances) decides, since rounded equations need not hold exactly.
Reference solve_with_glpk(const DenseLp& lp, bool exact) {
  glp_term_out(GLP_OFF);
  glp_prob* problem = glp_create_prob();
  glp_set_obj_dir(problem, lp.sense == 1 ? GLP_MAX : GLP_MIN);
  if (lp.m > 0) glp_add_rows(problem, lp.m);
  if (lp.n > 0) glp_add_cols(problem, lp.n);
  for (int j = 1; j <= lp.n; ++j) {
    const double lo = lp.l[j - 1], up = lp.u[j - 1];
    glp_set_col_bnds(problem, j, lo == up ? GLP_FX : GLP_DB, lo, up);
    glp_set_obj_coef(problem, j, lp.c[j - 1]);
  }
  std::vector<int> index(static_cast<std::size_t>(lp.n) + 1);
  std::vector<double> value(static_cast<std::size_t>(lp.n) + 1);
  for (int i = 1; i <= lp.m; ++i) {
    int count = 0;
    for (int j = 1; j <= lp.n; ++j) {
      const double a = lp.a[static_cast<std::size_t>((i - 1) + (j - 1) * lp.ld)];
      if (a != 0.0) {
        ++count;
        index[count] = j;
        value[count] = a;
      }
    }
    glp_set_mat_row(problem, i, count, index.data(), value.data());
    const double rhs = lp.b[i - 1];
    const int type = lp.types[i - 1];
    glp_set_row_bnds(problem, i, type == 0 ? GLP_FX : type == 1 ? GLP_UP : GLP_LO, rhs, rhs);
  }
  glp_smcp parm;
  glp_init_smcp(&parm);
  parm.msg_lev = GLP_MSG_OFF;
  glp_simplex(problem, &parm);
  if (exact) glp_exact(problem, &parm);
  const int status = glp_get_status(problem);
  EXPECT_TRUE(status == GLP_OPT || status == GLP_NOFEAS) << "GLPK status " << status;
  const Reference reference{status == GLP_OPT, glp_get_obj_val(problem)};
  glp_delete_prob(problem);
  return reference;
}

// Dyadic data (multiples of 1/4 and 1/16: exact sums, many ties) or plain
// random reals. An infeasible problem gets either one row out of the reach of
// the bounds, or two rows on the same activity that cannot both hold.
DenseLp random_lp(std::mt19937& rng, bool dyadic, bool infeasible) {
  std::uniform_int_distribution<int> size_n(1, 7), size_m(1, 6), sense(0, 1), type(-1, 1);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto coin = [&](double p) { return unit(rng) < p; };
  auto draw = [&](double range, int denominator) {
    const double v = (2 * unit(rng) - 1) * range;
    return dyadic ? std::round(v * denominator) / denominator : v;
  };

  const int n = size_n(rng);
  int m = size_m(rng);
  std::vector<double> c(static_cast<std::size_t>(n)), l(c), u(c), x0(c);
  for (int j = 0; j < n; ++j) {
    c[j] = coin(0.2) ? 0.0 : draw(5, 4);
    l[j] = draw(5, 4);
    const bool fixed = dyadic && coin(0.1);
    u[j] = fixed ? l[j] : l[j] + (dyadic ? std::round(1 + 5 * unit(rng)) : 0.5 + 5.5 * unit(rng));
    x0[j] = dyadic ? l[j] + std::round(unit(rng) * 16 * (u[j] - l[j])) / 16
                   : l[j] + unit(rng) * (u[j] - l[j]);
  }
  auto random_row = [&] {
    std::vector<double> row(static_cast<std::size_t>(n));
    for (double& a : row) a = coin(0.3) ? 0.0 : draw(4, 4);
    return row;
  };
  auto activity = [&](const std::vector<double>& row) {
    double sum = 0;
    for (int j = 0; j < n; ++j) sum += row[j] * x0[j];
    return sum;
  };

  std::vector<std::vector<double>> rows;
  std::vector<int> types;
  std::vector<double> b;
  for (int i = 0; i < m; ++i) {
    rows.push_back(random_row());
    types.push_back(type(rng));
    const double margin = coin(0.3) ? 0.0 : 2 * unit(rng);
    const double act = activity(rows.back());
    b.push_back(types.back() == 0 ? act : types.back() == 1 ? act + margin : act - margin);
  }
  if (infeasible && coin(0.3)) {
    // One row beyond the reach of the bounds.
    std::vector<double> row = random_row();
    row[static_cast<std::size_t>(std::uniform_int_distribution<int>(0, n - 1)(rng))] = 1.0;
    double lowest = 0, highest = 0;
    for (int j = 0; j < n; ++j) {
      lowest += row[j] * (row[j] > 0 ? l[j] : u[j]);
      highest += row[j] * (row[j] > 0 ? u[j] : l[j]);
    }
    const double gap = 0.5 + unit(rng);
    const int kind = type(rng);
    const std::size_t at = static_cast<std::size_t>(std::uniform_int_distribution<int>(0, m)(rng));
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), row);
    types.insert(types.begin() + static_cast<std::ptrdiff_t>(at), kind);
    b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), kind == 1 ? lowest - gap : highest + gap);
    m += 1;
  } else if (infeasible) {
    // a.x at most t on one row and at least t + gap on another.
    std::vector<double> row = random_row();
    row[static_cast<std::size_t>(std::uniform_int_distribution<int>(0, n - 1)(rng))] = 1.0;
    const double t = activity(row), gap = 0.5 + unit(rng);
    const double k = 1 + std::round(3 * unit(rng));  // the second row is a multiple
    std::vector<double> multiple = row;
    for (double& a : multiple) a *= k;
    const int first_type = coin(0.5) ? 0 : 1, second_type = coin(0.5) ? 0 : -1;
    const std::size_t at = static_cast<std::size_t>(std::uniform_int_distribution<int>(0, m)(rng));
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(at), {row, multiple});
    types.insert(types.begin() + static_cast<std::ptrdiff_t>(at), {first_type, second_type});
    b.insert(b.begin() + static_cast<std::ptrdiff_t>(at), {t, k * (t + gap)});
    m += 2;
  }
  return make_lp(sense(rng) == 1 ? 1 : -1, rows, types, b, c, l, u);
}

// Random transportation models of the planner, with tied kinship values.
DenseLp random_mating(std::mt19937& rng) {
  std::uniform_int_distribution<int> males(1, 3), quota(1, 3), pick(0, 4);
  const double values[] = {0, 0.0625, 0.125, 0.25, 0.5};
  const int nm = males(rng), nf = nm * quota(rng), n = nm * nf;
  std::vector<std::vector<double>> rows(static_cast<std::size_t>(nm + nf),
                                        std::vector<double>(static_cast<std::size_t>(n), 0.0));
  std::vector<double> b, c(static_cast<std::size_t>(n));
  for (int i = 0; i < nm; ++i) {
    for (int j = 0; j < nf; ++j) {
      rows[i][i * nf + j] = 1;
      rows[nm + j][i * nf + j] = 1;
      c[i * nf + j] = values[pick(rng)];
    }
    b.push_back(nf / nm);
  }
  b.insert(b.end(), static_cast<std::size_t>(nf), 1.0);
  return make_lp(-1, rows, std::vector<int>(static_cast<std::size_t>(nm + nf), 0), b, c,
                 std::vector<double>(static_cast<std::size_t>(n), 0.0),
                 std::vector<double>(static_cast<std::size_t>(n), 1.0));
}

std::string describe(const DenseLp& lp) {
  std::ostringstream out;
  out.precision(17);
  out << "sense " << lp.sense << ", n " << lp.n << ", m " << lp.m << "\n";
  for (int i = 1; i <= lp.m; ++i) {
    for (int j = 1; j <= lp.n; ++j)
      out << lp.a[static_cast<std::size_t>((i - 1) + (j - 1) * lp.ld)] << ' ';
    out << (lp.types[i - 1] == 0   ? "="
            : lp.types[i - 1] == 1 ? "<="
                                   : ">=")
        << ' ' << lp.b[i - 1] << "\n";
  }
  for (int j = 1; j <= lp.n; ++j) {
    out << "c " << lp.c[j - 1] << " in [" << lp.l[j - 1] << ", " << lp.u[j - 1] << "]\n";
  }
  return out.str();
}

struct Tally {
  int optimal = 0;
  int infeasible = 0;    // found by phase 1
  int refused_row = 0;   // a row out of reach of the bounds, found before the phases
  int no_rows_left = 0;  // every row removed as redundant: phase 2's limit is 0
};

// Solves one problem both ways and checks everything.
void cross_check(const DenseLp& original, bool exact, Tally& tally) {
  SCOPED_TRACE(describe(original));
  const Reference reference = solve_with_glpk(original, exact);
  DenseLp lp = original;
  InvariantWatch watch(lp);
  const SolveResult result = lp.solve(watch.options());
  EXPECT_EQ(watch.first_failure(), "");
  if (!reference.feasible) {
    EXPECT_EQ(result.outcome, Outcome::kInfeasible);
    ++(watch.events() == 0 ? tally.refused_row : tally.infeasible);
    return;
  }
  if (result.outcome == Outcome::kPhase2IterationLimit && lp.m == 0) {
    // Phase 2 is allowed rows x iterations_per_row = 0 iterations here.
    EXPECT_EQ(result.phase2_iterations, 1);
    ++tally.no_rows_left;
    return;
  }
  ASSERT_EQ(result.outcome, Outcome::kOptimal);
  EXPECT_GT(watch.events(), 0);
  ++tally.optimal;
  const double expected = original.sense == 1 ? -reference.objective : reference.objective;
  EXPECT_NEAR(lp.z, expected, 1e-9 * (1 + std::fabs(expected)));

  double cost = 0;
  for (int j = 1; j <= original.n; ++j) {
    const double x = lp.x[j - 1];
    cost += original.c[j - 1] * x;
    EXPECT_GE(x, original.l[j - 1] - 1e-7) << "x" << j;
    EXPECT_LE(x, original.u[j - 1] + 1e-7) << "x" << j;
  }
  EXPECT_NEAR(original.sense == 1 ? -cost : cost, expected, 1e-9 * (1 + std::fabs(expected)));
  for (int i = 1; i <= original.m; ++i) {
    double act = 0;
    for (int j = 1; j <= original.n; ++j) {
      act += original.a[static_cast<std::size_t>((i - 1) + (j - 1) * original.ld)] * lp.x[j - 1];
    }
    const double rhs = original.b[i - 1];
    const int type = original.types[i - 1];
    if (type == 0) {
      EXPECT_NEAR(act, rhs, 1e-7) << "row " << i;
    } else if (type == 1) {
      EXPECT_LE(act, rhs + 1e-7) << "row " << i;
    } else {
      EXPECT_GE(act, rhs - 1e-7) << "row " << i;
    }
  }
}

TEST(GlpkCrossCheck, RandomDyadicProblems) {
  std::mt19937 rng(1);
  Tally tally;
  for (int k = 0; k < 200; ++k) cross_check(random_lp(rng, true, k % 4 == 3), true, tally);
  EXPECT_GE(tally.optimal, 140);
  EXPECT_GE(tally.infeasible, 20);
  EXPECT_GE(tally.refused_row, 5);
  EXPECT_LE(tally.no_rows_left, 5);
}

TEST(GlpkCrossCheck, RandomRealProblems) {
  std::mt19937 rng(2);
  Tally tally;
  for (int k = 0; k < 200; ++k) cross_check(random_lp(rng, false, k % 4 == 3), false, tally);
  EXPECT_GE(tally.optimal, 140);
  EXPECT_GE(tally.infeasible, 20);
  EXPECT_GE(tally.refused_row, 5);
  EXPECT_LE(tally.no_rows_left, 5);
}

TEST(GlpkCrossCheck, RandomMatingModels) {
  std::mt19937 rng(3);
  Tally tally;
  for (int k = 0; k < 40; ++k) cross_check(random_mating(rng), true, tally);
  EXPECT_EQ(tally.optimal, 40);
}

}  // namespace
}  // namespace lp::testing
