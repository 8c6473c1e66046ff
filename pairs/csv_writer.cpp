#include "pairs/csv_writer.h"

#include <charconv>

namespace pairs {

std::string shortest_decimal(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

void write_pairs_csv(std::ostream& out, const std::vector<PairRow>& rows) {
  out << kCsvHeader << '\n';
  for (const PairRow& row : rows) {
    out << csv_field(row.male) << ',' << csv_field(row.female) << ','
        << shortest_decimal(row.kinship) << ',';
    if (row.backup_male) {
      out << csv_field(*row.backup_male) << ',' << shortest_decimal(row.backup_kinship) << ','
          << shortest_decimal(row.increase);
    } else {
      out << ",,";
    }
    out << '\n';
  }
}

}  // namespace pairs
