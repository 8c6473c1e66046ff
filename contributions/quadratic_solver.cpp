#include "contributions/quadratic_solver.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

namespace contributions {
namespace {

using Vector = std::vector<double>;

std::vector<std::vector<std::size_t>> members_of_groups(const Box& box) {
  std::vector<std::vector<std::size_t>> members(static_cast<std::size_t>(box.groups()));
  for (std::size_t i = 0; i < box.group.size(); ++i) members[box.group[i]].push_back(i);
  return members;
}

bool is_fixed(const Box& box, std::size_t i) { return box.lower[i] >= box.upper[i]; }
bool is_free(const Box& box, const Vector& c, std::size_t i) {
  return c[i] > box.lower[i] && c[i] < box.upper[i];
}

double dot(const Vector& a, const Vector& b) {
  double sum = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += a[i] * b[i];
  return sum;
}

// g = 2 F c - w, the gradient.
Vector gradient(const Vector& fc, const Vector& linear) {
  Vector g(fc.size());
  for (std::size_t i = 0; i < fc.size(); ++i)
    g[i] = 2.0 * fc[i] - (linear.empty() ? 0.0 : linear[i]);
  return g;
}

// Within each group, v minus its mean over the free candidates; zero on the
// others: a direction that keeps every total and every candidate at a bound.
void centre_on_free(const Box& box, const Vector& c, Vector& v) {
  std::vector<double> sum(box.groups(), 0.0);
  std::vector<std::int64_t> count(box.groups(), 0);
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (is_free(box, c, i)) {
      sum[box.group[i]] += v[i];
      ++count[box.group[i]];
    }
  }
  for (std::size_t i = 0; i < v.size(); ++i) {
    v[i] = is_free(box, c, i) ? v[i] - sum[box.group[i]] / static_cast<double>(count[box.group[i]])
                              : 0.0;
  }
}

double largest_magnitude(const Vector& v) {
  double m = 0.0;
  for (double x : v) m = std::max(m, std::abs(x));
  return m;
}

struct Work {
  const KinshipProduct& kinship;
  const Box& box;
  const Vector& linear;
  std::int64_t products = 0;
  Vector times(const Vector& x) {
    Vector out(x.size());
    kinship.apply(x, out);
    ++products;
    return out;
  }
};

// Conjugate gradients on the face of c (its free candidates move, the
// others stay): until the face's optimum, or until a candidate reaches a
// bound, where it stays. Returns whether a bound was reached.
bool conjugate_gradients_on_face(Work& work, Vector& c, Vector& fc, double tolerance) {
  const Box& box = work.box;
  const std::size_t n = c.size();
  Vector r = gradient(fc, work.linear);
  for (double& x : r) x = -x;
  centre_on_free(box, c, r);
  Vector p = r;
  double rr = dot(r, r);
  const int limit = static_cast<int>(std::min<std::size_t>(n + 10, 5000));
  for (int k = 0; k < limit && largest_magnitude(r) > tolerance; ++k) {
    const Vector fp = work.times(p);
    const double curvature = 2.0 * dot(p, fp);
    if (!(curvature > 0.0)) return false;
    const double step = rr / curvature;
    // The longest step that keeps every candidate within its bounds.
    double room = std::numeric_limits<double>::infinity();
    std::size_t blocking = n;
    for (std::size_t i = 0; i < n; ++i) {
      if (p[i] > 0.0 && (box.upper[i] - c[i]) / p[i] < room) {
        room = (box.upper[i] - c[i]) / p[i];
        blocking = i;
      } else if (p[i] < 0.0 && (box.lower[i] - c[i]) / p[i] < room) {
        room = (box.lower[i] - c[i]) / p[i];
        blocking = i;
      }
    }
    if (room <= step) {
      // The whole step projected back on the box lets many candidates
      // reach their bounds at once; where it does not pay, stop at the
      // first bound.
      Vector y(n), g = gradient(fc, work.linear);
      for (std::size_t i = 0; i < n; ++i) y[i] = c[i] + step * p[i];
      Vector next = project_on_box(box, y), d(n);
      for (std::size_t i = 0; i < n; ++i) d[i] = next[i] - c[i];
      const Vector fd = work.times(d);
      const double projected_change = dot(g, d) + dot(d, fd);
      const double stopped_change = room * dot(g, p) + room * room * dot(p, fp);
      if (projected_change < stopped_change) {
        c = std::move(next);
        for (std::size_t i = 0; i < n; ++i) fc[i] += fd[i];
        return true;
      }
      for (std::size_t i = 0; i < n; ++i) {
        c[i] = std::clamp(c[i] + room * p[i], box.lower[i], box.upper[i]);
        fc[i] += room * fp[i];
      }
      c[blocking] = p[blocking] > 0.0 ? box.upper[blocking] : box.lower[blocking];
      return true;
    }
    for (std::size_t i = 0; i < n; ++i) {
      c[i] += step * p[i];
      fc[i] += step * fp[i];
      r[i] -= step * 2.0 * fp[i];
    }
    centre_on_free(box, c, r);
    const double rr_next = dot(r, r);
    const double beta = rr_next / rr;
    rr = rr_next;
    for (std::size_t i = 0; i < n; ++i) p[i] = r[i] + beta * p[i];
  }
  return false;
}

// Which candidates sit at which bound: -1 lower, 1 upper, 0 free.
std::vector<signed char> bound_pattern(const Box& box, const Vector& c) {
  std::vector<signed char> at(c.size(), 0);
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (c[i] <= box.lower[i]) at[i] = -1;
    if (c[i] >= box.upper[i]) at[i] = 1;
  }
  return at;
}

// One step of the projected gradient with a backtracking (Armijo) search:
// lets many candidates reach or leave their bounds at once.
void projected_gradient_step(Work& work, Vector& c, Vector& fc) {
  const Box& box = work.box;
  const Vector g = gradient(fc, work.linear);
  // A first step length from the curvature along the gradient centred over
  // the candidates free to move along it.
  Vector s(c.size());
  for (std::size_t i = 0; i < c.size(); ++i) s[i] = -g[i];
  {
    std::vector<double> sum(box.groups(), 0.0);
    std::vector<std::int64_t> count(box.groups(), 0);
    for (std::size_t i = 0; i < c.size(); ++i) {
      if (!is_fixed(box, i)) sum[box.group[i]] += s[i], ++count[box.group[i]];
    }
    for (std::size_t i = 0; i < c.size(); ++i) {
      s[i] = is_fixed(box, i) ? 0.0
                              : s[i] - sum[box.group[i]] / static_cast<double>(count[box.group[i]]);
      if ((c[i] <= box.lower[i] && s[i] < 0.0) || (c[i] >= box.upper[i] && s[i] > 0.0)) s[i] = 0.0;
    }
  }
  const Vector fs = work.times(s);
  const double curvature = 2.0 * dot(s, fs);
  double step = curvature > 0.0 ? dot(s, s) / curvature : 1.0;
  if (!(step > 0.0) || !std::isfinite(step)) return;
  // The change of the objective at one step length, and the point there.
  struct Trial {
    double change = 0.0;
    Vector next, fd;
  };
  const auto try_step = [&](double length) {
    Vector y(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) y[i] = c[i] - length * g[i];
    Trial t;
    t.next = project_on_box(box, y);
    Vector d(c.size());
    for (std::size_t i = 0; i < c.size(); ++i) d[i] = t.next[i] - c[i];
    t.fd = work.times(d);
    t.change = dot(g, d) + dot(d, t.fd);
    return t;
  };
  Trial best = try_step(step);
  if (best.change < 0.0) {
    // Longer steps while they pay more: the projection bends them along the
    // bounds, so a step far past the first bound may still go down.
    for (int longer = 0; longer < 30; ++longer) {
      Trial next = try_step(step * 2.0);
      if (!(next.change < best.change)) break;
      best = std::move(next);
      step *= 2.0;
    }
  } else {
    for (int shorter = 0; shorter < 40 && !(best.change < 0.0); ++shorter) {
      step *= 0.5;
      best = try_step(step);
    }
  }
  if (best.change < 0.0) {
    c = std::move(best.next);
    for (std::size_t i = 0; i < c.size(); ++i) fc[i] += best.fd[i];
  }
}

}  // namespace

std::vector<double> project_on_box(const Box& box, const std::vector<double>& y) {
  Vector c(y.size());
  for (const std::vector<std::size_t>& members : members_of_groups(box)) {
    // h(tau) = sum clamp(y_i - tau) falls from sum upper to sum lower; its
    // slope changes where a candidate leaves its upper bound (y_i - upper_i)
    // and where it reaches its lower one (y_i - lower_i).
    if (members.empty()) continue;
    const double total = box.total[box.group[members.front()]];
    std::vector<std::pair<double, int>> events;
    events.reserve(2 * members.size());
    double h = 0.0;
    for (std::size_t i : members) {
      events.emplace_back(y[i] - box.upper[i], -1);
      events.emplace_back(y[i] - box.lower[i], 1);
      h += box.upper[i];
    }
    std::sort(events.begin(), events.end());
    double tau = events.front().first, slope = 0.0;
    bool found = false;
    for (const auto& [at, change] : events) {
      const double h_at = h + slope * (at - tau);
      if (h_at <= total) {
        if (slope < 0.0) tau += (total - h) / slope;
        found = true;
        break;
      }
      h = h_at;
      tau = at;
      slope += change;  // leaving the upper bound: one more falls with tau
    }
    if (!found) tau = slope < 0.0 ? tau + (total - h) / slope : tau;
    for (std::size_t i : members) c[i] = std::clamp(y[i] - tau, box.lower[i], box.upper[i]);
  }
  return c;
}

double optimality_residual(const Box& box, const std::vector<double>& c,
                           const std::vector<double>& fc, const std::vector<double>& linear,
                           std::vector<double>* multiplier) {
  // Per group the common value must lie at or above every value of the
  // free and upper-bound candidates, at or below every value of the free and
  // lower-bound ones; the residual is half the width by which they cross.
  const int groups = box.groups();
  std::vector<double> high(groups, -std::numeric_limits<double>::infinity());
  std::vector<double> low(groups, std::numeric_limits<double>::infinity());
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (is_fixed(box, i)) continue;
    const double value = fc[i] - (linear.empty() ? 0.0 : linear[i] * 0.5);
    const int g = box.group[i];
    if (c[i] > box.lower[i]) high[g] = std::max(high[g], value);
    if (c[i] < box.upper[i]) low[g] = std::min(low[g], value);
  }
  double residual = 0.0;
  if (multiplier) multiplier->assign(groups, 0.0);
  for (int g = 0; g < groups; ++g) {
    if (std::isfinite(high[g]) && std::isfinite(low[g])) {
      residual = std::max(residual, (high[g] - low[g]) * 0.5);
      if (multiplier) (*multiplier)[g] = (high[g] + low[g]) * 0.5;
    } else if (multiplier) {
      (*multiplier)[g] = std::isfinite(high[g]) ? high[g] : std::isfinite(low[g]) ? low[g] : 0.0;
    }
  }
  return residual;
}

QuadraticSolution minimise_quadratic(const KinshipProduct& kinship, const Box& box,
                                     const std::vector<double>& linear,
                                     const std::vector<double>& start) {
  Work work{kinship, box, linear};
  const std::size_t n = box.group.size();
  Vector y = start;
  if (y.empty()) {
    std::vector<double> count(box.groups(), 0.0);
    for (int g : box.group) ++count[g];
    y.resize(n);
    for (std::size_t i = 0; i < n; ++i) y[i] = box.total[box.group[i]] / count[box.group[i]];
  }
  Vector c = project_on_box(box, y);
  Vector fc = work.times(c);
  // The residual asked: relative to the size of the values compared.
  const double scale = std::max(largest_magnitude(fc), 0.5 * largest_magnitude(linear));
  const double tolerance = 1e-13 * std::max(scale, std::numeric_limits<double>::min());
  double residual = std::numeric_limits<double>::infinity(), best = residual;
  int stalled = 0;
  for (int round = 0; round < 100000; ++round) {
    fc = work.times(c);  // afresh: the updates drift
    residual = optimality_residual(box, c, fc, linear);
    if (residual <= tolerance) break;
    // Rounding may keep the residual a little above the tolerance: stop
    // when it no longer falls.
    stalled = residual < 0.5 * best ? 0 : stalled + 1;
    best = std::min(best, residual);
    if (stalled > 60) break;
    // Projected gradient steps while they change which candidates sit at a
    // bound, then conjugate gradients on the face so found.
    for (int step = 0; step < 50; ++step) {
      const std::vector<signed char> before = bound_pattern(box, c);
      projected_gradient_step(work, c, fc);
      if (bound_pattern(box, c) == before) break;
    }
    conjugate_gradients_on_face(work, c, fc, tolerance);
  }
  QuadraticSolution solution;
  solution.residual = optimality_residual(box, c, fc, linear, &solution.multiplier);
  solution.c = std::move(c);
  solution.fc = std::move(fc);
  solution.products = work.products;
  return solution;
}

}  // namespace contributions
