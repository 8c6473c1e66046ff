// The table of planned pairs as CSV (UTF-8, a header row, RFC 4180 quoting).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pairs {

inline constexpr std::string_view kCsvHeader =
    "male,female,kinship,backup_male,backup_kinship,increase";

struct PairRow {
  std::string male, female;  // IDs as they are to be shown
  double kinship = 0.0;
  // Empty when no other plan exists (a single male): the three last fields
  // are then left empty.
  std::optional<std::string> backup_male;
  double backup_kinship = 0.0;
  double increase = 0.0;
};

// The shortest decimal that reads back as the same double ("0.0625", "1e-05").
std::string shortest_decimal(double value);

// The field as it is, or in double quotes (quotes inside doubled) when it
// holds a comma, a quote or a line end.
std::string csv_field(std::string_view text);

void write_pairs_csv(std::ostream& out, const std::vector<PairRow>& rows);

}  // namespace pairs
