/*
 * Writes the pair rows as CSV: the header, then one line per row, with text fields quoted as
 * needed and numbers in their shortest exact decimal. A row without a backup male ends in four
 * empty fields.
 */
#include "pairs/csv_writer.h"

#include "common/csv_field.h"
#include "common/shortest_decimal.h"

namespace pairs {

using common::csv_field;
using common::shortest_decimal;

void write_pairs_csv(std::ostream& out, const std::vector<PairRow>& rows) {
  out << kCsvHeader << '\n';
  for (const PairRow& row : rows) {
    out << csv_field(row.male) << ',' << csv_field(row.female) << ','
        << shortest_decimal(row.kinship) << ',';
    if (row.backup_male) {
      out << csv_field(*row.backup_male) << ',' << shortest_decimal(row.backup_kinship) << ','
          << shortest_decimal(row.increase) << ',' << csv_field(row.changes);
    } else {
      out << ",,,";
    }
    out << '\n';
  }
}

}  // namespace pairs
