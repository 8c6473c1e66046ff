// One linear scale per axis: a value of the data to a position on the
// drawing, and the round values an axis marks.
#pragma once

#include <vector>

namespace html {

class LinearScale {
 public:
  // Maps [domain_low, domain_high] onto [range_low, range_high] (either
  // direction: a y axis runs downwards). An empty domain is widened by one
  // on each side so that a single value still has a place.
  LinearScale(double domain_low, double domain_high, double range_low, double range_high);

  double operator()(double value) const;
  double domain_low() const { return domain_low_; }
  double domain_high() const { return domain_high_; }

  // About `count` round values (1, 2 or 5 times a power of ten apart)
  // within the domain, ascending.
  std::vector<double> ticks(int count) const;

 private:
  double domain_low_, domain_high_, range_low_, range_high_;
};

}  // namespace html
