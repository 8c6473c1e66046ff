/*
 * Recomputes from the untouched standard form what the tableau state claims, and reports the first
 * claim that fails. check_invariants builds a fresh Checker for one event and calls run, which
 * tests the index lists, the tableau columns, the point and the costs in that order, stopping at
 * the first non-empty message. lists must come first: it checks every basic and nonbasic index and
 * fills values_, which point and costs then read by variable index. Every message starts with
 * prefix_, the phase and iteration, set before any check can fail.
 */
#include "lp/dense/invariants.h"

#include <cmath>
#include <sstream>
#include <vector>

namespace lp {
namespace {

class Checker {
 public:
  // variables_ counts the artificial variables ntot+1..ntot+rows only in phase 1. For example,
  // ntot 5 and 3 rows give 8 in phase 1 and 5 in phase 2.
  Checker(const IterationEvent& event, const StandardFormProblem& problem, double tol)
      : st_(event.state),
        problem_(problem),
        tol_(tol),
        phase_one_(event.phase == Phase::kOne),
        ntot_(problem.total_variables),
        variables_(phase_one_ ? ntot_ + problem.rows : ntot_) {}

  std::string run(const IterationEvent& event) {
    std::ostringstream out;
    out << (phase_one_ ? "phase 1" : "phase 2") << ", iteration " << event.iteration << ": ";
    prefix_ = out.str();
    if (event.total_variables != ntot_) return fail("total variable count differs");
    if (std::string f = lists(); !f.empty()) return f;
    if (std::string f = columns(); !f.empty()) return f;
    if (std::string f = point(); !f.empty()) return f;
    return costs();
  }

 private:
  // Coefficient of variable v in standard-form row r (artificial: unit column).
  double coefficient(int r, int v) const {
    // Variable ntot + i is artificial and has a single 1 in row i. With ntot 5, variable 7 has a 1
    // in row 2 and 0 elsewhere.
    if (v <= ntot_) return problem_.a(r, v);
    return r == v - ntot_ ? 1.0 : 0.0;
  }
  double cost(int v) const {
    if (!phase_one_) return problem_.cost[v - 1];
    if (v <= ntot_) return 0.0;
    // The phase-1 cost is read off the artificial's bounds: phase1 gives a row with residual r >=
    // 0 the upper bound 10 max(1e7, r) > 0 and cost +1, and a row with r < 0 the upper bound 0 and
    // cost -1.
    return st_.u[v - 1] > 0.0 ? 1.0 : -1.0;
  }
  double value(int v) const { return values_[v]; }
  bool close(double lhs, double rhs, double magnitude) const {
    // Mixed absolute and relative tolerance. With tol 1e-9 and magnitude 1e6 the difference may
    // reach about 1e-3, so rounding in large cancelling sums is not flagged.
    return std::fabs(lhs - rhs) <= tol_ * (1.0 + magnitude);
  }
  std::string fail(const std::string& what) const { return prefix_ + what; }
  template <class... Args>
  std::string fail_at(const char* what, Args... args) const {
    std::ostringstream out;
    out << what;
    ((out << ' ' << args), ...);
    return fail(out.str());
  }

  std::string lists() {
    // The counts are equal and mark refuses repeats and out-of-range indices, so a pass means B
    // and N together name every variable exactly once.
    if (st_.m + st_.cols != variables_) return fail_at("rows + columns differ from", variables_);
    std::vector<int> seen(static_cast<std::size_t>(variables_) + 1, 0);
    auto mark = [&](int v) {
      if (v < 1 || v > variables_ || seen[v] != 0) return false;
      seen[v] = 1;
      return true;
    };
    for (int i = 1; i <= st_.m; ++i) {
      if (!mark(st_.basic[i - 1])) return fail_at("bad or repeated basic variable in row", i);
    }
    for (int j = 1; j <= st_.cols; ++j) {
      if (!mark(st_.nonbasic[j - 1]))
        return fail_at("bad or repeated nonbasic variable in column", j);
    }
    // Indexed by variable, so point and costs can sum over 1..variables_ whether a variable is
    // basic or not.
    values_.assign(static_cast<std::size_t>(variables_) + 1, 0.0);
    for (int i = 1; i <= st_.m; ++i) values_[st_.basic[i - 1]] = st_.xb[i - 1];
    for (int j = 1; j <= st_.cols; ++j) values_[st_.nonbasic[j - 1]] = st_.nonbasic_value(j);
    return {};
  }

  std::string columns() const {
    for (int j = 1; j <= st_.cols; ++j) {
      const int v = st_.nonbasic[j - 1];
      for (int r = 1; r <= problem_.rows; ++r) {
        double sum = 0.0;
        double magnitude = 0.0;
        for (int i = 1; i <= st_.m; ++i) {
          // The loop runs over problem_.rows, not st_.m, so rows the drive-out removed are still
          // checked.
          const double term = coefficient(r, st_.basic[i - 1]) * st_.t(i, j);
          sum += term;
          magnitude += std::fabs(term);
        }
        const double expected = coefficient(r, v);
        if (!close(sum, expected, magnitude + std::fabs(expected))) {
          return fail_at("B T differs from the column of N in row/column", r, j);
        }
      }
    }
    return {};
  }

  std::string point() const {
    for (int r = 1; r <= problem_.rows; ++r) {
      double sum = 0.0;
      double magnitude = 0.0;
      for (int v = 1; v <= variables_; ++v) {
        const double term = coefficient(r, v) * value(v);
        sum += term;
        magnitude += std::fabs(term);
      }
      const double rhs = problem_.b[r - 1];
      if (!close(sum, rhs, magnitude + std::fabs(rhs))) {
        return fail_at("the point violates standard-form row", r, "by", sum - rhs);
      }
    }
    for (int i = 1; i <= st_.m; ++i) {
      const int w = st_.basic[i - 1];
      const double lo = st_.l[w - 1];
      const double up = st_.u[w - 1];
      const double xb = st_.xb[i - 1];
      // Each bound gets its own slack, scaled by its size. A bound of 1e6 with tol 1e-9 lets xb
      // pass it by about 1e-3.
      if (xb < lo - tol_ * (1.0 + std::fabs(lo)) || xb > up + tol_ * (1.0 + std::fabs(up))) {
        return fail_at("basic value outside its bounds in row", i, xb, lo, up);
      }
    }
    return {};
  }

  std::string costs() const {
    for (int j = 1; j <= st_.cols; ++j) {
      double sum = 0.0;
      double magnitude = 0.0;
      for (int i = 1; i <= st_.m; ++i) {
        const double term = cost(st_.basic[i - 1]) * st_.t(i, j);
        sum += term;
        magnitude += std::fabs(term);
      }
      const double cn = cost(st_.nonbasic[j - 1]);
      if (!close(st_.d[j - 1], cn - sum, magnitude + std::fabs(cn))) {
        return fail_at("reduced cost differs in column", j, st_.d[j - 1], cn - sum);
      }
    }
    double z = 0.0;
    double magnitude = 0.0;
    for (int v = 1; v <= variables_; ++v) {
      const double term = cost(v) * value(v);
      z += term;
      magnitude += std::fabs(term);
    }
    // Here the tolerance scales only with the terms of the recomputed sum, not with st_.z itself.
    if (!close(st_.z, z, magnitude)) return fail_at("objective differs", st_.z, z);
    return {};
  }

  const TableauState& st_;
  const StandardFormProblem& problem_;
  double tol_;
  bool phase_one_;
  int ntot_;
  int variables_;
  std::vector<double> values_;  // values_[v]: value of variable v (1-based; [0] unused)
  std::string prefix_;
};

}  // namespace

std::string check_invariants(const IterationEvent& event, const StandardFormProblem& problem,
                             double tol) {
  return Checker(event, problem, tol).run(event);
}

}  // namespace lp
