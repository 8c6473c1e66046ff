// Summary statistics of a mating plan and the report that shows them.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "driver/planner_data.h"

namespace planner {

// Number layouts of the report. Each returns exactly its field width; a value
// that does not fit becomes a row of asterisks of that width.
std::string format_fixed(double value);       // 10 columns, 5 decimals
std::string format_integer(long long value);  // 10 columns
std::string format_exponent(double value);    // 15 columns: 3 blanks, 0.dddddd, D+nn or +nnn
// The exponent layout of 10 to the power `log10_value`, for counts beyond the
// range of a double: mantissa and exponent are taken from the logarithm itself.
std::string format_exponent_of_power(double log10_value);

// Mean kinship when females are mated to males at random: every pair counts once.
double random_mating_mean(const KinshipData& data);

// log10 of the number of ways to share `females` out among `males` in equal
// groups, from single-precision logarithms of 1..females summed in double.
double assignment_count_log10(int males, int females);

// The single-precision base-10 logarithm of i, correctly rounded.
float log10_rounded_to_float(int i);

// Line 3 of the report: the assignment count after its label (37 bytes).
// `count` is 10 to the power `log10_count` as a double; where that overflows,
// the logarithm gives the digits.
std::string count_line(double count, double log10_count);

// Mean kinship of the plan: every pair variable takes part with its value.
double min_kinship_mean(const KinshipData& data, std::span<const double> x);

// The report lines in order, without line ends: the three figures, an empty
// plain line, then per male his ID and the IDs of the females whose pair
// variable is exactly 1.
std::vector<std::string> report_lines(const KinshipData& data, std::span<const double> x);

}  // namespace planner
