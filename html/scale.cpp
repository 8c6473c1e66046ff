/*
 * Maps data linearly onto drawing positions and chooses round tick values within the stored
 * domain.
 */
#include "html/scale.h"

#include <cmath>

namespace html {

LinearScale::LinearScale(double domain_low, double domain_high, double range_low, double range_high)
    : domain_low_(domain_low),
      domain_high_(domain_high),
      range_low_(range_low),
      range_high_(range_high) {
  // A domain of 3 .. 3 becomes 2 .. 4, so the value 3 maps to the middle of the range.
  if (!(domain_low_ < domain_high_)) {
    domain_low_ -= 1.0;
    domain_high_ += 1.0;
  }
}

double LinearScale::operator()(double value) const {
  const double share = (value - domain_low_) / (domain_high_ - domain_low_);
  return range_low_ + share * (range_high_ - range_low_);
}

std::vector<double> LinearScale::ticks(int count) const {
  std::vector<double> values;
  if (count < 1) return values;
  const double raw_step = (domain_high_ - domain_low_) / count;
  // For a domain 0 .. 1 and count 5, raw_step is 0.2 and exponent is -1.
  const int exponent = static_cast<int>(std::floor(std::log10(raw_step)));
  // A tick is n * factor * 10^exponent, computed as n * factor divided by
  // 10^-exponent for small steps, so that 0.3 shows as 0.3 and not as
  // 0.30000000000000004.
  const double power = std::pow(10.0, std::abs(exponent));
  double factor = 1.0;
  // Takes the first of 1, 2, 5 and 10 times the power that reaches raw_step: 0.1 falls short and
  // 0.2 is taken, so factor is 2.
  for (const double f : {1.0, 2.0, 5.0, 10.0}) {
    factor = f;
    if ((exponent < 0 ? f / power : f * power) >= raw_step) break;
  }
  auto value_of = [&](long long n) {
    const double units = static_cast<double>(n) * factor;
    return exponent < 0 ? units / power : units * power;
  };
  const double step = value_of(1);
  // The epsilon keeps bounds that are multiples of the step: 0 .. 1 by 0.2 gives n from 0 to 5.
  const long long first = static_cast<long long>(std::ceil(domain_low_ / step - 1e-9));
  const long long last = static_cast<long long>(std::floor(domain_high_ / step + 1e-9));
  for (long long n = first; n <= last; ++n) values.push_back(value_of(n));
  return values;
}

}  // namespace html
