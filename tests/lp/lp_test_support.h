// Shared fixtures of the solver tests: owned storage behind a tableau state,
// a dense LP problem sized as the solver needs it, and the invariant watch.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "lp/dense/invariants.h"
#include "lp/dense/solve_dense.h"
#include "lp/dense/tableau.h"
#include "lp/simplx.h"
#include "lp/unimodular/cut_rows.h"

namespace lp::testing {

// A tableau state given by rows; the storage has one padding row below the m
// rows (filled with a sentinel) so that ld != m is exercised.
struct TableauSetup {
  std::vector<std::vector<double>> rows{};  // T(i, j) = rows[i-1][j-1]
  std::vector<double> xb{};
  std::vector<double> d{};
  std::vector<double> l{};  // by variable index
  std::vector<double> u{};
  std::vector<int> basic{};
  std::vector<int> nonbasic{};
  std::vector<int> at_upper{};
  double z = 0.0;
};

inline constexpr double kPadding = -777.0;

// A random cut of rows on both sides, about a quarter of the first side's
// rows inside where sparse_first (else half), an eighth of the second's
// where sparse_second; the "none" marks (last row of each side) never
// inside, the side of the lower end random.
inline cuts::CutRow random_cut(std::mt19937_64& rng, bool sparse_first, bool sparse_second) {
  cuts::CutRow cut;
  for (Word& w : cut.first) w = sparse_first ? rng() & rng() : rng();
  for (Word& w : cut.second) w = sparse_second ? rng() & rng() & rng() : rng();
  cut.first[cuts::kFirstWords - 1] &= ~(Word{1} << 63);
  cut.second[cuts::kSecondWords - 1] &= ~(Word{1} << 63);
  cut.lower_end_first = rng() % 2 == 0;
  return cut;
}

// A transportation problem's `shared` x `other` variables laid out with each
// run of `other` of them (those sharing an end) from a word of its own:
// (i, j) at position run_position(i, j, other), its ends (i, j) with the
// shared end on the first side where shared_first, else (j, i).
inline int run_position(int i, int j, int other) { return i * ((other + 63) / 64 * 64) + j; }
inline cuts::ColumnEnds transportation_runs(int shared, int other, bool shared_first) {
  cuts::ColumnEnds ends;
  ends.resize(run_position(shared, 0, other));
  for (int i = 0; i < shared; ++i) {
    for (int j = 0; j < other; ++j) {
      if (shared_first) {
        ends.assign(run_position(i, j, other), i, j);
      } else {
        ends.assign(run_position(i, j, other), j, i);
      }
    }
  }
  ends.refresh_runs();
  return ends;
}

class OwnedTableau {
 public:
  explicit OwnedTableau(const TableauSetup& setup);
  OwnedTableau(const OwnedTableau&) = delete;
  OwnedTableau& operator=(const OwnedTableau&) = delete;

  TableauState st;
  // T(1..st.m, 1..st.cols) back as rows.
  std::vector<std::vector<double>> rows() const;
  std::vector<double> d() const { return {st.d.begin(), st.d.begin() + st.cols}; }
  std::vector<int> basic() const { return {st.basic.begin(), st.basic.begin() + st.m}; }
  std::vector<int> nonbasic() const { return {st.nonbasic.begin(), st.nonbasic.begin() + st.cols}; }
  std::vector<int> at_upper() const { return {st.at_upper.begin(), st.at_upper.begin() + st.cols}; }
  std::vector<double> xb() const { return {st.xb.begin(), st.xb.begin() + st.m}; }
  // Whether the padding row is still untouched.
  bool padding_intact() const;

 private:
  std::ptrdiff_t ld_;
  int capacity_cols_;
  std::vector<double> t_, xb_, d_, l_, u_;
  std::vector<int> basic_, nonbasic_, at_upper_, row_work_;
};

// A dense LP problem with its own storage: A column-major with ld = m and
// room for n + m columns; c, l, u with n + 2m entries; x with n + m + 1 + extra.
struct DenseLp {
  int sense = -1;
  int n = 0;
  int m = 0;
  std::ptrdiff_t ld = 1;
  int col_capacity = 0;
  std::vector<double> a;
  std::vector<double> b;
  std::vector<int> types;
  std::vector<double> c, l, u, x;
  double z = 0.0;

  MatrixView view() { return {a.data(), static_cast<int>(ld), col_capacity, ld}; }
  double& at(int i, int j) { return a[static_cast<std::size_t>((i - 1) + (j - 1) * ld)]; }
  SolveResult solve(const SolveOptions& options = {}) {
    return solve_dense(sense, n, m, view(), b, types, c, l, u, x, z, options);
  }
};

// rows[i-1] holds the n coefficients of row i.
DenseLp make_lp(int sense, const std::vector<std::vector<double>>& rows,
                const std::vector<int>& types, const std::vector<double>& b,
                const std::vector<double>& c, const std::vector<double>& l,
                const std::vector<double>& u, int extra_x = 0);

// The scaled standard form that solve_lp builds from lp, made on a copy.
struct StandardFormCopy {
  DenseLp lp;
  int ntot = 0;
  int rows = 0;
  StandardFormProblem problem() const;
};
StandardFormCopy standard_form_of(const DenseLp& lp);

// Checks every tableau invariant at every event of a solve and keeps the
// first failure.
class InvariantWatch {
 public:
  explicit InvariantWatch(const DenseLp& lp, double tol = 1e-7)
      : form_(standard_form_of(lp)), tol_(tol) {}
  SolveOptions options();
  const std::string& first_failure() const { return first_failure_; }
  int events() const { return events_; }

 private:
  StandardFormCopy form_;
  double tol_;
  std::string first_failure_;
  int events_ = 0;
};

}  // namespace lp::testing
