#include "driver/report.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "texts/texts.h"

namespace planner {
namespace {

constexpr std::size_t kFixedWidth = 10;
constexpr std::size_t kIntegerWidth = 10;
constexpr std::size_t kExponentWidth = 15;
// Counts below this are shown as whole numbers, the rest in the exponent layout.
constexpr double kIntegerDisplayLimit = 2000000000.0;
// The count label without its "= " tail, used before the exponent layout.
constexpr std::size_t kCountLabelShortBytes = 22;

std::string right_aligned(const std::string& digits, std::size_t width) {
  if (digits.size() > width) return std::string(width, '*');
  return std::string(width - digits.size(), ' ') + digits;
}

// "d.ddddde+XX" from printf gives the six significant digits, rounded on the
// exact binary value with ties to even, and the decimal exponent of d.
struct ScientificDigits {
  std::string digits;  // six digits, the first not 0 unless the value is 0
  int exponent;        // value = 0.digits x 10^exponent
  bool negative;
};

ScientificDigits scientific_digits(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.5e", value);
  std::string_view text(buffer);
  ScientificDigits result{};
  result.negative = text.front() == '-';
  if (result.negative) text.remove_prefix(1);
  result.digits.assign(1, text[0]);
  result.digits.append(text.substr(2, 5));
  const int printed_exponent = std::atoi(std::string(text.substr(8)).c_str());
  result.exponent = value == 0.0 ? 0 : printed_exponent + 1;
  return result;
}

std::string exponent_layout(const ScientificDigits& s) {
  const int magnitude = std::abs(s.exponent);
  if (magnitude > 999) return std::string(kExponentWidth, '*');
  char exponent_part[8];
  const char sign = s.exponent < 0 ? '-' : '+';
  if (magnitude <= 99) {
    std::snprintf(exponent_part, sizeof exponent_part, "D%c%02d", sign, magnitude);
  } else {
    std::snprintf(exponent_part, sizeof exponent_part, "%c%03d", sign, magnitude);
  }
  return right_aligned((s.negative ? "-0." : "0.") + s.digits + exponent_part, kExponentWidth);
}

}  // namespace

std::string format_fixed(double value) {
  if (!std::isfinite(value)) return std::string(kFixedWidth, '*');
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.5f", value);
  std::string text(buffer);
  // A negative value that rounds to zero is shown without its sign.
  if (text == "-0.00000") text = "0.00000";
  return right_aligned(text, kFixedWidth);
}

std::string format_integer(long long value) {
  return right_aligned(std::to_string(value), kIntegerWidth);
}

std::string format_exponent(double value) {
  if (!std::isfinite(value)) return std::string(kExponentWidth, '*');
  return exponent_layout(scientific_digits(value));
}

std::string format_exponent_of_power(double log10_value) {
  if (!std::isfinite(log10_value)) return std::string(kExponentWidth, '*');
  const double whole = std::floor(log10_value);
  // 10^fraction lies in [1, 10): its digits are the mantissa's, and rounding
  // up to 10.0000 moves into the next decade by itself.
  ScientificDigits s = scientific_digits(std::pow(10.0, log10_value - whole));
  s.exponent += static_cast<int>(whole);
  return exponent_layout(s);
}

double random_mating_mean(const KinshipData& data) {
  double sum = 0.0;
  for (int i = 1; i <= data.males; ++i) {
    for (int j = 1; j <= data.females; ++j) sum += data.k(i, j);
  }
  const int pairs = data.males * data.females;
  return sum / pairs;
}

float log10_rounded_to_float(int i) {
  // The extended-precision logarithm carries enough bits for its rounding to
  // single precision to be the correctly rounded one for the counts we meet;
  // the single-precision log10 of the C library is one unit off for some.
  return static_cast<float>(std::log10(static_cast<long double>(i)));
}

double assignment_count_log10(int males, int females) {
  const int quota = females / males;
  double s1 = 0.0;
  double s2 = 0.0;
  for (int i = 1; i <= females; ++i) s1 += log10_rounded_to_float(i);
  for (int i = 1; i <= quota; ++i) s2 += log10_rounded_to_float(i);
  return s1 - males * s2;
}

std::string count_line(double count, double log10_count) {
  if (count < kIntegerDisplayLimit) {
    return std::string(texts::kAssignmentCount) + format_integer(static_cast<std::int32_t>(count));
  }
  const std::string label(texts::kAssignmentCount.substr(0, kCountLabelShortBytes));
  // Beyond the range of a double the true count is still shown, from its logarithm.
  if (std::isinf(count)) return label + format_exponent_of_power(log10_count);
  return label + format_exponent(count);
}

double min_kinship_mean(const KinshipData& data, std::span<const double> x) {
  double sum = 0.0;
  for (int i = 1; i <= data.males; ++i) {
    for (int j = 1; j <= data.females; ++j) {
      sum += data.k(i, j) * x[static_cast<std::size_t>(i - 1) * data.females + (j - 1)];
    }
  }
  return sum / data.females;
}

std::vector<std::string> report_lines(const KinshipData& data, std::span<const double> x) {
  std::vector<std::string> lines;
  lines.push_back(std::string(texts::kMinKinshipMean) + format_fixed(min_kinship_mean(data, x)));
  lines.push_back(std::string(texts::kRandomMatingMean) + format_fixed(random_mating_mean(data)));
  const double log10_count = assignment_count_log10(data.males, data.females);
  lines.push_back(count_line(std::pow(10.0, log10_count), log10_count));
  lines.push_back(" ");
  const std::string indent(texts::kFirstFemaleLabel.size(), ' ');
  for (int i = 1; i <= data.males; ++i) {
    lines.push_back(std::string(texts::kMaleLabel) + format_integer(data.male_ids[i - 1]));
    bool first = true;
    for (int j = 1; j <= data.females; ++j) {
      if (x[static_cast<std::size_t>(i - 1) * data.females + (j - 1)] != 1.0) continue;
      const std::string label = first ? std::string(texts::kFirstFemaleLabel) : indent;
      lines.push_back(label + format_integer(data.female_ids[j - 1]));
      first = false;
    }
  }
  return lines;
}

}  // namespace planner
