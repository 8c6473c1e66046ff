// The planner's solver entry: the solver's outcome turned into the planner's
// failure lines and its stop, and the iteration limit the planner solves
// under: each phase may take (its rows) x 100 000 iterations.
#include "driver/simplx.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/console.h"
#include "texts/texts.h"

namespace planner {
namespace {

TEST(FailureMessage, PlainLines) {
  using lp::Outcome;
  using std::string;
  EXPECT_EQ(failure_message({Outcome::kOptimal, 3, 4}), "");
  EXPECT_EQ(failure_message({Outcome::kPhase1IterationLimit, 9, 0}),
            " " + string(texts::kPhase1Limit));
  EXPECT_EQ(failure_message({Outcome::kInfeasible, 37, 0}),
            " " + string(texts::kInfeasible) + " 37");
  EXPECT_EQ(failure_message({Outcome::kInfeasible, 0, 0}), " NO FEASIBLE SOLUTION ! 0");
  EXPECT_EQ(failure_message({Outcome::kPhase2IterationLimit, 1, 9}),
            " " + string(texts::kPhase2Limit));
  EXPECT_EQ(failure_message({Outcome::kNonFiniteBound, 0, 0}),
            " " + string(texts::kUnboundedVariable));
  EXPECT_EQ(failure_message({Outcome::kSlackBoundOverflow, 0, 0}),
            " " + string(texts::kSlackBoundOverflow));
}

// Equations each summing its own columns, every column a 0/1 variable:
// row i asks all its columns at 1, which phase 1 reaches in one bound flip
// (or, last, one exchange) per column, so phase 1 takes exactly as many
// iterations as there are columns.
struct RowSums {
  std::vector<int> col_start{0}, row_index;
  std::vector<double> value, b, c, l, u, x;
  std::vector<int> types;
  int n = 0, m = 0;
  double z = 0.0;

  // `columns[i]` columns in row i + 1, each asked at 1; `rhs` overrides b.
  explicit RowSums(const std::vector<int>& columns, std::vector<double> rhs = {}) {
    m = static_cast<int>(columns.size());
    for (int i = 1; i <= m; ++i) {
      for (int k = 0; k < columns[static_cast<std::size_t>(i - 1)]; ++k) {
        row_index.push_back(i);
        value.push_back(1.0);
        col_start.push_back(static_cast<int>(row_index.size()));
      }
      b.push_back(columns[static_cast<std::size_t>(i - 1)]);
    }
    if (!rhs.empty()) b = rhs;
    n = static_cast<int>(row_index.size());
    const std::size_t length = static_cast<std::size_t>(n + m + 1);
    c.assign(length, 0.0);
    l.assign(length, 0.0);
    u.assign(length, 0.0);
    x.assign(length, 0.0);
    for (int j = 0; j < n; ++j) u[static_cast<std::size_t>(j)] = 1.0;
    types.assign(static_cast<std::size_t>(m), 0);
  }

  // The planner's simplx on this problem: "" after the optimum, else the
  // screen it wrote before its stop with status 1.
  std::string solve() {
    std::ostringstream screen;
    try {
      simplx(-1, n, m, lp::SparseMatrix{m, n, col_start, row_index, value}, b, types, c, l, u, x, z,
             screen);
    } catch (const RunStopped& stop) {
      EXPECT_EQ(stop.exit_status, 1);
      EXPECT_FALSE(screen.str().empty());
      return screen.str();
    }
    EXPECT_EQ(screen.str(), "");
    return "";
  }
};

TEST(Simplx, ReturnsAtTheOptimumWritingNothing) {
  RowSums problem({3, 2});
  EXPECT_EQ(problem.solve(), "");
  for (int j = 0; j < problem.n; ++j) EXPECT_EQ(problem.x[static_cast<std::size_t>(j)], 1.0);
}

TEST(Simplx, InfeasibleProblemWritesItsLineAndStops) {
  RowSums problem({1}, {2});  // one 0/1 column cannot sum to 2
  EXPECT_EQ(problem.solve(), " " + std::string(texts::kInfeasible) + " 1\n");
}

// One row: 100 000 iterations are allowed, the 100 001st passes the limit.
// Two rows: twice as many, so 150 001 iterations still solve.
TEST(Simplx, EachPhaseMayTakeItsRowsTimesOneHundredThousandIterations) {
  EXPECT_EQ(RowSums({100000}).solve(), "");
  EXPECT_EQ(RowSums({100001}).solve(), " " + std::string(texts::kPhase1Limit) + "\n");
  EXPECT_EQ(RowSums({75000, 75001}).solve(), "");
}

}  // namespace
}  // namespace planner
