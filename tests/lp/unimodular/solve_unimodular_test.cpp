// The exact sign-tableau path against the dense method on the same problems:
// same outcome, iteration counts, rows left, solution vector, objective value
// and final reduced costs, bit for bit (zeros compare equal whatever their
// sign).
#include "lp/unimodular/solve_unimodular.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "lp/dense/solve_dense.h"
#include "lp/simplx.h"

namespace lp {
namespace {

// A problem in both forms: dense column-major (leading dimension m) and sparse.
struct TestProblem {
  int sense = -1;
  int n = 0;
  int m = 0;
  std::vector<double> dense;  // m x n
  std::vector<int> col_start{0};
  std::vector<int> row_index;  // 1-based
  std::vector<double> value;
  std::vector<double> b;
  std::vector<double> c, l, u;  // n entries each

  void add_column(const std::vector<int>& rows, double cost, double lower, double upper) {
    ++n;
    dense.resize(static_cast<std::size_t>(m) * n, 0.0);
    for (int i : rows) {
      dense[static_cast<std::size_t>(n - 1) * m + (i - 1)] = 1.0;
      row_index.push_back(i);
      value.push_back(1.0);
    }
    col_start.push_back(static_cast<int>(row_index.size()));
    c.push_back(cost);
    l.push_back(lower);
    u.push_back(upper);
  }
  SparseMatrix sparse() const { return SparseMatrix{m, n, col_start, row_index, value}; }
};

struct Solved {
  SolveResult result{};
  int rows_left = 0;
  std::vector<double> x;
  double z = 0.0;
  std::vector<double> c;
};

std::vector<double> padded(const std::vector<double>& v, std::size_t size) {
  std::vector<double> out(v);
  out.resize(size, 0.0);
  return out;
}

Solved solve_with_dense_method(const TestProblem& p) {
  Solved s;
  std::vector<double> a = p.dense;
  a.resize(static_cast<std::size_t>(std::max(p.m, 1)) * std::max(p.n, 1), 0.0);
  std::vector<double> b = p.b;
  const std::vector<int> types(p.m, 0);
  const std::size_t len = static_cast<std::size_t>(p.n + p.m + 1);
  s.c = padded(p.c, len);
  std::vector<double> l = padded(p.l, len), u = padded(p.u, len);
  s.x.assign(len, 7.0);
  s.rows_left = p.m;
  s.result = solve_dense(p.sense, p.n, s.rows_left,
                         MatrixView{a.data(), std::max(p.m, 1), std::max(p.n, 1), std::max(p.m, 1)},
                         b, types, s.c, l, u, s.x, s.z);
  return s;
}

Solved solve_with_sign_tableau(const TestProblem& p) {
  Solved s;
  std::vector<double> b = p.b;
  const std::size_t len = static_cast<std::size_t>(p.n + p.m + 1);
  s.c = padded(p.c, len);
  std::vector<double> l = padded(p.l, len), u = padded(p.u, len);
  s.x.assign(len, 7.0);
  s.rows_left = p.m;
  s.result = solve_unimodular(p.sense, p.n, s.rows_left, p.sparse(), b, s.c, l, u, s.x, s.z);
  return s;
}

bool same_value(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void expect_same_results(const TestProblem& p, const Solved& fast, const Solved& dense);

void expect_identical(const TestProblem& p, const std::string& label) {
  SCOPED_TRACE(label);
  const std::vector<int> types(p.m, 0);
  ASSERT_TRUE(fits_unimodular_path(p.n, p.m, p.sparse(), p.b, types, p.c, p.l, p.u));
  const Solved dense = solve_with_dense_method(p);
  expect_same_results(p, solve_with_sign_tableau(p), dense);
}

void expect_same_results(const TestProblem& p, const Solved& fast, const Solved& dense) {
  ASSERT_EQ(fast.result.outcome, dense.result.outcome);
  EXPECT_EQ(fast.result.phase1_iterations, dense.result.phase1_iterations);
  EXPECT_EQ(fast.result.phase2_iterations, dense.result.phase2_iterations);
  if (dense.result.outcome != Outcome::kOptimal) return;
  EXPECT_EQ(fast.rows_left, dense.rows_left);
  EXPECT_TRUE(same_value(fast.z, dense.z)) << fast.z << " vs " << dense.z;
  for (std::size_t k = 0; k < dense.x.size(); ++k) {
    ASSERT_TRUE(same_value(fast.x[k], dense.x[k])) << "x(" << k + 1 << ")";
  }
  const int cols = p.n - dense.rows_left;
  for (int j = 0; j < cols; ++j) {
    ASSERT_TRUE(same_value(fast.c[j], dense.c[j])) << "reduced cost " << j + 1;
  }
}

// The planner's model: male rows 1..males with the quota, female rows with 1.
TestProblem mating_model(int males, int females, const std::vector<double>& kinship) {
  TestProblem p;
  p.m = males + females;
  for (int i = 1; i <= males; ++i) p.b.push_back(static_cast<double>(females / males));
  for (int j = 1; j <= females; ++j) p.b.push_back(1.0);
  for (int i = 1; i <= males; ++i) {
    for (int j = 1; j <= females; ++j) {
      p.add_column({i, males + j}, kinship[static_cast<std::size_t>(i - 1) * females + (j - 1)],
                   0.0, 1.0);
    }
  }
  return p;
}

double uniform(std::mt19937_64& rng) { return static_cast<double>(rng() >> 11) * 0x1.0p-53; }

std::vector<double> kinship_values(const std::string& kind, int count, std::mt19937_64& rng) {
  std::vector<double> k(count);
  for (double& v : k) {
    if (kind == "continuous") {
      v = 0.5 * uniform(rng);
    } else if (kind == "sixteenths") {
      v = static_cast<double>(rng() % 9) / 16.0;
    } else if (kind == "sparse") {  // mostly unrelated, a few close relatives
      const std::uint64_t roll = rng() % 10;
      v = roll < 7 ? 0.0 : (roll < 9 ? 0.0625 : 0.25);
    } else if (kind == "decimal") {  // tied decimal values that round differently
      v = static_cast<double>(rng() % 5) * 0.1;
    } else {
      v = 0.0;
    }
  }
  return k;
}

TEST(UnimodularPath, MatingModelsGiveTheDenseMethodsResultsBitForBit) {
  std::mt19937_64 rng(20261213);
  const int sizes[][2] = {{1, 1}, {1, 5}, {2, 4}, {3, 3}, {4, 8}, {5, 25}, {10, 50}, {20, 100}};
  for (const char* kind : {"continuous", "sixteenths", "sparse", "decimal", "zero"}) {
    for (const auto& size : sizes) {
      const int males = size[0], females = size[1];
      const TestProblem p =
          mating_model(males, females, kinship_values(kind, males * females, rng));
      expect_identical(
          p, std::string(kind) + " " + std::to_string(males) + "x" + std::to_string(females));
    }
  }
}

// Random bipartite 0/1 equality problems with integer bounds of both signs and
// right-hand sides that are often infeasible: every outcome must agree.
TEST(UnimodularPath, RandomBipartiteProblemsAgreeOnEveryOutcome) {
  std::mt19937_64 rng(42);
  for (int trial = 0; trial < 300; ++trial) {
    TestProblem p;
    const int left = 1 + static_cast<int>(rng() % 5);
    const int right = 1 + static_cast<int>(rng() % 6);
    p.m = left + right;
    p.sense = rng() % 2 == 0 ? 1 : -1;
    for (int i = 0; i < p.m; ++i) p.b.push_back(static_cast<double>(rng() % 7) - 1.0);
    const int columns = 1 + static_cast<int>(rng() % 20);
    for (int k = 0; k < columns; ++k) {
      const int a = 1 + static_cast<int>(rng() % left);
      const int b = left + 1 + static_cast<int>(rng() % right);
      std::vector<int> rows;
      const std::uint64_t shape = rng() % 6;
      if (shape != 0) rows.push_back(a);
      if (shape != 1) rows.push_back(b);
      const double lower = static_cast<double>(rng() % 5) - 2.0;
      const double upper = lower + static_cast<double>(rng() % 4);
      const double cost = static_cast<double>(static_cast<int>(rng() % 17) - 8) / 8.0 +
                          (trial % 3 == 0 ? 0.1 * uniform(rng) : 0.0);
      p.add_column(rows, cost, lower, upper);
    }
    expect_identical(p, "trial " + std::to_string(trial));
  }
}

// A feasible bipartite problem with `left` and `right` rows, connected (so
// that its sides are those rows): a column from every left row to the first
// right row and from the first left row to every right row, then `extra`
// random columns; right-hand sides from a point within the bounds.
TestProblem connected_bipartite(int left, int right, int extra, std::mt19937_64& rng) {
  TestProblem p;
  p.m = left + right;
  p.b.assign(p.m, 0.0);
  const auto add = [&](int a, int b) {
    const double upper = static_cast<double>(1 + rng() % 2);
    const double x = static_cast<double>(rng() % 3) <= upper ? static_cast<double>(rng() % 2) : 0.0;
    p.b[a - 1] += x;
    p.b[b - 1] += x;
    p.add_column({a, b}, static_cast<double>(static_cast<int>(rng() % 9)) / 8.0, 0.0, upper);
  };
  for (int i = 1; i <= left; ++i) add(i, left + 1);
  for (int j = 2; j <= right; ++j) add(1, left + j);
  for (int k = 0; k < extra; ++k) {
    add(1 + static_cast<int>(rng() % left), left + 1 + static_cast<int>(rng() % right));
  }
  return p;
}

// A cut holds 127 rows on the smaller side and 511 on the larger: problems
// up to those sides take the sign tableau with the dense method's results;
// one row more on either side, and they take the dense method.
TEST(UnimodularPath, SidesUpToACutsRoomTakeTheSignTableau) {
  struct Case {
    int left, right;
    bool fits;
  };
  std::mt19937_64 rng(5);
  for (const Case& c : {Case{127, 511, true}, Case{511, 127, true}, Case{128, 511, false},
                        Case{127, 512, false}, Case{130, 140, false}}) {
    const std::string label = std::to_string(c.left) + " x " + std::to_string(c.right);
    SCOPED_TRACE(label);
    const TestProblem p = connected_bipartite(c.left, c.right, 300, rng);
    const std::vector<int> types(p.m, 0);
    EXPECT_EQ(fits_unimodular_path(p.n, p.m, p.sparse(), p.b, types, p.c, p.l, p.u), c.fits);
    if (c.fits && c.left < c.right) {
      const Solved dense = solve_with_dense_method(p);
      ASSERT_EQ(dense.result.outcome, Outcome::kOptimal);
      ASSERT_GT(dense.result.phase2_iterations, 0);
      expect_identical(p, label);
    }
  }
}

TEST(UnimodularPath, OnlyBipartiteZeroOneEquationsWithIntegerDataQualify) {
  TestProblem p;
  p.m = 3;
  p.b = {1, 1, 2};
  p.add_column({1, 3}, 0.5, 0, 1);
  p.add_column({2, 3}, 0.5, 0, 1);
  const std::vector<int> equations(3, 0);
  EXPECT_TRUE(fits_unimodular_path(p.n, p.m, p.sparse(), p.b, equations, p.c, p.l, p.u));

  const std::vector<int> with_inequality = {0, 1, 0};
  EXPECT_FALSE(fits_unimodular_path(p.n, p.m, p.sparse(), p.b, with_inequality, p.c, p.l, p.u));

  TestProblem odd_cycle = p;  // rows 1-3, 2-3, 1-2: a triangle has no two-colouring
  odd_cycle.add_column({1, 2}, 0.0, 0, 1);
  EXPECT_FALSE(fits_unimodular_path(odd_cycle.n, odd_cycle.m, odd_cycle.sparse(), odd_cycle.b,
                                    equations, odd_cycle.c, odd_cycle.l, odd_cycle.u));

  TestProblem fractional = p;
  fractional.b[2] = 1.5;
  EXPECT_FALSE(fits_unimodular_path(fractional.n, fractional.m, fractional.sparse(), fractional.b,
                                    equations, fractional.c, fractional.l, fractional.u));

  TestProblem two = p;
  two.value[0] = 2.0;
  EXPECT_FALSE(
      fits_unimodular_path(two.n, two.m, two.sparse(), two.b, equations, two.c, two.l, two.u));

  TestProblem infinite_cost = p;
  infinite_cost.c[0] = INFINITY;
  EXPECT_FALSE(fits_unimodular_path(infinite_cost.n, infinite_cost.m, infinite_cost.sparse(),
                                    infinite_cost.b, equations, infinite_cost.c, infinite_cost.l,
                                    infinite_cost.u));
}

}  // namespace
}  // namespace lp
