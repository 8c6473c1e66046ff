// Values counted into bins of equal width: what a histogram draws.
#pragma once

#include <span>
#include <vector>

namespace html {

struct Bins {
  double low = 0.0, high = 0.0;  // the first bin's lower edge, the last's upper edge
  std::vector<long long> counts;
  long long total = 0;  // values counted
  double width() const { return counts.empty() ? 0.0 : (high - low) / counts.size(); }
};

// `count` bins from `low` to `high` (a value equal to `high` goes into the
// last bin; values outside are not counted). When `low` equals `high`
// every value counted is in one bin; `count` must be at least 1.
Bins bin_values(std::span<const double> values, double low, double high, int count);

}  // namespace html
