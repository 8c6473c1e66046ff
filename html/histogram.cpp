/*
 * Counts values into equal-width bins; values outside [low, high] are skipped, and so is NaN,
 * since it fails both comparisons.
 */
#include "html/histogram.h"

#include <cmath>

namespace html {

Bins bin_values(std::span<const double> values, double low, double high, int count) {
  Bins bins;
  bins.low = low;
  bins.high = high;
  bins.counts.assign(low < high ? static_cast<std::size_t>(count) : 1, 0);
  const std::size_t last = bins.counts.size() - 1;
  for (const double value : values) {
    if (!(value >= low && value <= high)) continue;
    std::size_t bin = last;
    if (low < high && value < high) {
      // E.g. low 0, high 1, count 4: 0.6 gives floor(2.4), bin 2, while 1.0 skips this step and
      // takes the last bin.
      bin = static_cast<std::size_t>(std::floor((value - low) / (high - low) * count));
      if (bin > last) bin = last;
    }
    ++bins.counts[bin];
    ++bins.total;
  }
  return bins;
}

}  // namespace html
