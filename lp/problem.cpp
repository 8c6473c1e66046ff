/*
 * Provides the argument checks that both solving methods share. Caller sizes are measured against
 * n, m and the slack count, and a failed check is reported as std::invalid_argument with a fixed
 * prefix.
 */
#include "lp/problem.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace lp {
namespace {

std::size_t size_of(int count) { return static_cast<std::size_t>(count); }

}  // namespace

void require(bool condition, const char* what) {
  if (!condition) throw std::invalid_argument(std::string("lp solver: ") + what);
}

int count_inequalities(int m, std::span<const int> row_types) {
  // Reads only the first m row types, so row_types must already be known to hold m entries.
  return static_cast<int>(
      std::count_if(row_types.begin(), row_types.begin() + m, [](int t) { return t != 0; }));
}

void require_sizes(int n, int m, std::span<const double> b, std::span<const int> row_types,
                   std::span<const double> c, std::span<const double> l, std::span<const double> u,
                   std::span<const double> x) {
  require(n >= 0 && m >= 0, "negative variable or row count");
  require(b.size() >= size_of(m) && row_types.size() >= size_of(m),
          "right-hand side or row types shorter than the row count");
  // row_types is checked above to hold m entries before it is counted here.
  const int ntot = n + count_inequalities(m, row_types);
  require(c.size() >= size_of(ntot), "cost vector too short");
  // The artificial variables ntot+1..ntot+m get bounds too. With n = 3, m = 2 and one <= row, ntot
  // is 4, so l and u need 6 entries and x needs 5.
  require(l.size() >= size_of(ntot + m) && u.size() >= size_of(ntot + m),
          "bound vectors too short");
  require(x.size() >= size_of(ntot + 1), "solution vector too short");
}

}  // namespace lp
