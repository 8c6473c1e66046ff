#include "planfiles/csv_writer.h"

#include <cerrno>
#include <utility>

#include "common/csv_field.h"
#include "common/options.h"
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

void refuse_outputs_over_inputs(const std::optional<std::string>& out_file,
                                const std::optional<std::string>& page_file,
                                const std::vector<NamedInput>& inputs) {
  if (out_file && page_file && common::same_output(*out_file, *page_file)) {
    throw common::UsageError("--html " + *page_file +
                             " is the CSV (--out), which is written apart");
  }
  for (const auto& [option, output] :
       {std::pair{"--out", &out_file}, std::pair{"--html", &page_file}}) {
    if (!*output) continue;
    for (const NamedInput& input : inputs) {
      if (common::same_file(**output, input.path)) {
        throw common::UsageError(std::string(option) + " " + **output + " is " + input.what +
                                 ", which is not replaced");
      }
    }
  }
}

std::optional<std::string> deliver_csv(const std::string& text,
                                       const std::optional<std::string>& out_file,
                                       std::ostream& out, std::string_view page,
                                       const std::optional<std::string>& page_file) {
  std::vector<common::FileContents> files;
  if (out_file) files.push_back({*out_file, text});
  if (page_file) files.push_back({*page_file, page});
  // The CSV on standard output goes out while the page is still a temporary
  // file, which replaces its target only once the CSV is out: a standard
  // output that fails leaves no new page (nor an old one replaced).
  bool csv_sent = out_file.has_value(), output_failed = false;
  const auto send_csv = [&] {
    csv_sent = true;
    out << text;
    out.flush();
    output_failed = !out;
    return !output_failed;
  };
  const auto send_csv_then_replace = [&](const std::string& from, const std::string& to) {
    if (!csv_sent && !send_csv()) return EIO;
    return common::replace_by_rename(from, to);
  };
  if (const auto failure = common::write_files_whole(files, send_csv_then_replace)) {
    if (output_failed) return "standard output cannot be written";
    return failure->path + ": cannot be written: " + failure->reason();
  }
  // No file was renamed (no page, or a page that is a device written directly).
  if (!csv_sent && !send_csv()) return "standard output cannot be written";
  return std::nullopt;
}

}  // namespace pairs
