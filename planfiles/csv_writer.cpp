#include "planfiles/csv_writer.h"

#include "common/csv_field.h"
#include "common/shortest_decimal.h"
#include "common/whole_file.h"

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

std::optional<std::string> deliver_csv(const std::string& text,
                                       const std::optional<std::string>& out_file,
                                       std::ostream& out, std::string_view page,
                                       const std::optional<std::string>& page_file) {
  std::vector<common::FileContents> files;
  if (out_file) files.push_back({*out_file, text});
  if (page_file) files.push_back({*page_file, page});
  if (const auto failure = common::write_files_whole(files)) {
    return failure->path + ": cannot be written: " + failure->reason();
  }
  if (out_file) return std::nullopt;
  out << text;
  out.flush();
  if (!out) return "standard output cannot be written";
  return std::nullopt;
}

}  // namespace pairs
