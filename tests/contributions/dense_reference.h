// An independent dense solver for tiny herds, to check the contribution
// solver against: every pattern of candidates at their lower bound, at their
// upper bound or free is tried, its optimality conditions solved as one dense
// linear system (long double), and the pattern whose solution is feasible and
// meets every condition is the optimum. With a binding kinship bound, the
// solution on a pattern is c(t) = a + t b and theta(c(t)) = K is a quadratic
// in t. Integer plans are found by enumerating every plan.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace contributions::testing {

struct Dense {
  int n = 0;
  std::vector<double> f;  // n x n kinship, row-major
  double at(int i, int j) const { return f[static_cast<std::size_t>(i) * n + j]; }
  std::vector<double> times(const std::vector<double>& x) const {
    std::vector<double> out(n, 0.0);
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) out[i] += at(i, j) * x[j];
    return out;
  }
  double quadratic(const std::vector<double>& x) const {
    const std::vector<double> fx = times(x);
    double s = 0;
    for (int i = 0; i < n; ++i) s += x[i] * fx[i];
    return s;
  }
};

struct DenseBox {
  std::vector<int> group;
  std::vector<double> lower, upper, total;
};

// Solves a x = b by Gaussian elimination with partial pivoting; false when
// singular.
inline bool solve_linear(std::vector<std::vector<long double>> a, std::vector<long double> b,
                         std::vector<long double>& x) {
  const std::size_t m = b.size();
  for (std::size_t k = 0; k < m; ++k) {
    std::size_t pivot = k;
    for (std::size_t r = k + 1; r < m; ++r)
      if (std::fabs(a[r][k]) > std::fabs(a[pivot][k])) pivot = r;
    if (std::fabs(a[pivot][k]) < 1e-18L) return false;
    std::swap(a[k], a[pivot]);
    std::swap(b[k], b[pivot]);
    for (std::size_t r = k + 1; r < m; ++r) {
      const long double factor = a[r][k] / a[k][k];
      for (std::size_t c = k; c < m; ++c) a[r][c] -= factor * a[k][c];
      b[r] -= factor * b[k];
    }
  }
  x.assign(m, 0.0L);
  for (std::size_t k = m; k-- > 0;) {
    long double s = b[k];
    for (std::size_t c = k + 1; c < m; ++c) s -= a[k][c] * x[c];
    x[k] = s / a[k][k];
  }
  return true;
}

// On one pattern (-1 lower, 1 upper, 0 free): the c minimising c'Fc - w'c
// with the bound candidates fixed and the totals met, and the per-group
// multiplier nu (g_i = 2 (Fc)_i - w_i = nu_g on the free). False when the
// pattern leaves no such point.
inline bool solve_pattern(const Dense& d, const DenseBox& box, const std::vector<int>& pattern,
                          const std::vector<double>& w, std::vector<double>& c,
                          std::vector<double>& nu) {
  const int groups = static_cast<int>(box.total.size());
  c.assign(d.n, 0.0);
  std::vector<int> free;
  std::vector<int> free_in_group(groups, 0);
  std::vector<long double> left(groups);
  for (int g = 0; g < groups; ++g) left[g] = box.total[g];
  for (int i = 0; i < d.n; ++i) {
    if (pattern[i] == 0) {
      free.push_back(i);
      ++free_in_group[box.group[i]];
    } else {
      c[i] = pattern[i] < 0 ? box.lower[i] : box.upper[i];
      left[box.group[i]] -= c[i];
    }
  }
  std::vector<int> row_of_group(groups, -1);
  int rows = static_cast<int>(free.size());
  for (int g = 0; g < groups; ++g) {
    if (free_in_group[g] > 0) {
      row_of_group[g] = rows++;
    } else if (std::fabs(left[g]) > 1e-15L) {
      return false;
    }
  }
  std::vector<std::vector<long double>> a(rows, std::vector<long double>(rows, 0.0L));
  std::vector<long double> b(rows, 0.0L), x;
  for (std::size_t r = 0; r < free.size(); ++r) {
    const int i = free[r];
    long double rhs = w.empty() ? 0.0L : w[i];
    for (int j = 0; j < d.n; ++j) {
      if (pattern[j] != 0) rhs -= 2.0L * d.at(i, j) * c[j];
    }
    for (std::size_t s = 0; s < free.size(); ++s) a[r][s] = 2.0L * d.at(i, free[s]);
    a[r][row_of_group[box.group[i]]] = -1.0L;  // - nu
    b[r] = rhs;
    a[row_of_group[box.group[i]]][r] = 1.0L;
  }
  for (int g = 0; g < groups; ++g) {
    if (row_of_group[g] >= 0) b[row_of_group[g]] = left[g];
  }
  if (!solve_linear(a, b, x)) return false;
  for (std::size_t r = 0; r < free.size(); ++r) c[free[r]] = static_cast<double>(x[r]);
  nu.assign(groups, 0.0);
  for (int g = 0; g < groups; ++g) {
    if (row_of_group[g] >= 0) nu[g] = static_cast<double>(x[row_of_group[g]]);
  }
  return true;
}

// Whether c meets the optimality conditions of min c'Fc - w'c on the box.
inline bool optimal_on_box(const Dense& d, const DenseBox& box, const std::vector<int>& pattern,
                           const std::vector<double>& w, const std::vector<double>& c,
                           std::vector<double> nu) {
  const double tolerance = 1e-12;
  const std::vector<double> fc = d.times(c);
  const int groups = static_cast<int>(box.total.size());
  std::vector<double> high(groups, -1e300), low(groups, 1e300);
  for (int i = 0; i < d.n; ++i) {
    const double g = 2 * fc[i] - (w.empty() ? 0.0 : w[i]);
    if (pattern[i] == 0) {
      if (c[i] < box.lower[i] - tolerance || c[i] > box.upper[i] + tolerance) return false;
      if (std::fabs(g - nu[box.group[i]]) > 1e-9) return false;
      high[box.group[i]] = std::max(high[box.group[i]], g);
      low[box.group[i]] = std::min(low[box.group[i]], g);
    } else if (box.lower[i] < box.upper[i]) {
      if (pattern[i] < 0) low[box.group[i]] = std::min(low[box.group[i]], g);
      if (pattern[i] > 0) high[box.group[i]] = std::max(high[box.group[i]], g);
    }
  }
  for (int g = 0; g < groups; ++g) {
    if (high[g] > low[g] + tolerance) return false;
  }
  return true;
}

inline void for_each_pattern(const DenseBox& box,
                             const std::function<void(const std::vector<int>&)>& visit) {
  const int n = static_cast<int>(box.group.size());
  std::vector<int> pattern(n, -1);
  while (true) {
    bool skip = false;
    for (int i = 0; i < n; ++i) skip |= box.lower[i] >= box.upper[i] && pattern[i] != -1;
    if (!skip) visit(pattern);
    int k = 0;
    while (k < n && pattern[k] == 1) pattern[k++] = -1;
    if (k == n) return;
    ++pattern[k];
  }
}

// min c'Fc - w'c on the box.
inline std::vector<double> dense_minimum(const Dense& d, const DenseBox& box,
                                         const std::vector<double>& w) {
  std::vector<double> best;
  double best_value = std::numeric_limits<double>::infinity();
  for_each_pattern(box, [&](const std::vector<int>& pattern) {
    std::vector<double> c, nu;
    if (!solve_pattern(d, box, pattern, w, c, nu) || !optimal_on_box(d, box, pattern, w, c, nu))
      return;
    double value = d.quadratic(c);
    for (int i = 0; i < d.n && !w.empty(); ++i) value -= w[i] * c[i];
    if (value < best_value) best_value = value, best = c;
  });
  return best;
}

inline double dense_merit(const std::vector<double>& merit, const std::vector<double>& c) {
  double s = 0;
  for (std::size_t i = 0; i < c.size(); ++i) s += merit[i] * c[i];
  return s;
}

// max merit'c with c'Fc <= K on the box; nothing when K is below the least theta.
inline std::optional<std::vector<double>> dense_most_merit(const Dense& d, const DenseBox& box,
                                                           const std::vector<double>& merit,
                                                           double max_kinship) {
  const std::vector<double> least = dense_minimum(d, box, {});
  if (d.quadratic(least) > max_kinship) return std::nullopt;
  // The plans of most merit: fill by merit, ties last; then the least theta
  // among them.
  DenseBox top = box;
  for (int g = 0; g < static_cast<int>(box.total.size()); ++g) {
    std::vector<int> members;
    double left = box.total[g];
    for (int i = 0; i < d.n; ++i)
      if (box.group[i] == g) members.push_back(i), left -= box.lower[i];
    std::sort(members.begin(), members.end(), [&](int a, int b) { return merit[a] > merit[b]; });
    for (std::size_t k = 0; k < members.size();) {
      std::size_t end = k;
      double room = 0;
      while (end < members.size() && merit[members[end]] == merit[members[k]])
        room += box.upper[members[end]] - box.lower[members[end]], ++end;
      if (left >= room) {
        for (std::size_t e = k; e < end; ++e) top.lower[members[e]] = box.upper[members[e]];
        left -= room;
      } else {
        for (std::size_t e = end; e < members.size(); ++e)
          top.upper[members[e]] = box.lower[members[e]];
        break;
      }
      k = end;
    }
  }
  const std::vector<double> best_merit = dense_minimum(d, top, {});
  if (d.quadratic(best_merit) <= max_kinship) return best_merit;
  // theta = K on the pattern of the optimum: c(t) = a + t b.
  std::vector<double> best;
  double best_value = -std::numeric_limits<double>::infinity();
  for_each_pattern(box, [&](const std::vector<int>& pattern) {
    std::vector<double> a, nu_a, b, nu_b;
    std::vector<double> zero_totals_w = merit;
    if (!solve_pattern(d, box, pattern, {}, a, nu_a)) return;
    DenseBox homogeneous = box;
    std::fill(homogeneous.lower.begin(), homogeneous.lower.end(), 0.0);
    std::fill(homogeneous.upper.begin(), homogeneous.upper.end(), 0.0);
    std::fill(homogeneous.total.begin(), homogeneous.total.end(), 0.0);
    if (!solve_pattern(d, homogeneous, pattern, merit, b, nu_b)) return;
    // A direction of rounding errors alone is none: theta does not move.
    for (double& x : b) x = std::fabs(x) < 1e-13 ? 0.0 : x;
    const double qa = d.quadratic(b), qb = 2 * dense_merit(d.times(a), b),
                 qc = d.quadratic(a) - max_kinship;
    std::vector<double> roots;
    if (qa == 0) {
      if (qb != 0) roots.push_back(-qc / qb);
    } else {
      const double disc = qb * qb - 4 * qa * qc;
      if (disc < 0) return;
      roots.push_back((-qb + std::sqrt(disc)) / (2 * qa));
      roots.push_back((-qb - std::sqrt(disc)) / (2 * qa));
    }
    for (double t : roots) {
      if (!(t > 0)) continue;
      std::vector<double> c(d.n), nu(nu_a.size()), w(d.n);
      for (int i = 0; i < d.n; ++i) c[i] = a[i] + t * b[i], w[i] = t * merit[i];
      for (std::size_t g = 0; g < nu.size(); ++g) nu[g] = nu_a[g] + t * nu_b[g];
      if (!optimal_on_box(d, box, pattern, w, c, nu)) continue;
      const double value = dense_merit(merit, c);
      if (value > best_value) best_value = value, best = c;
    }
  });
  return best;
}

// Every integer plan: matings within [min, max] adding up to each group's total.
inline void for_each_integer_plan(
    const std::vector<int>& group, const std::vector<std::int64_t>& min,
    const std::vector<std::int64_t>& max, const std::vector<std::int64_t>& total,
    const std::function<void(const std::vector<std::int64_t>&)>& visit) {
  const std::size_t n = group.size();
  std::vector<std::int64_t> n_of(n);
  std::vector<std::int64_t> sum(total.size(), 0);
  std::function<void(std::size_t)> place = [&](std::size_t i) {
    if (i == n) {
      if (sum == total) visit(n_of);
      return;
    }
    for (std::int64_t k = min[i]; k <= max[i]; ++k) {
      if (sum[group[i]] + k > total[group[i]]) break;
      n_of[i] = k;
      sum[group[i]] += k;
      place(i + 1);
      sum[group[i]] -= k;
    }
  };
  place(0);
}

}  // namespace contributions::testing
