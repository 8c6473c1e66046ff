// The table of planned pairs as CSV (UTF-8, a header row, RFC 4180 quoting).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace pairs {

inline constexpr std::string_view kCsvHeader =
    "male,female,kinship,backup_male,backup_kinship,increase,changes";

struct PairRow {
  std::string male, female;  // IDs as they are to be shown
  double kinship = 0.0;
  // Empty when no other plan exists (a single male): the three last fields
  // are then left empty.
  std::optional<std::string> backup_male;
  double backup_kinship = 0.0;
  double increase = 0.0;
  // The other females the backup plan moves, as "female:from>to" separated
  // by blanks; empty when the backup is a single move.
  std::string changes;
};

void write_pairs_csv(std::ostream& out, const std::vector<PairRow>& rows);

// Writes `text` whole to `out_file` (nothing left behind on a failure), or to
// `out` without one; with `page_file`, writes `page` to it too, both or
// neither (a standard output that fails leaves no page). The message of a
// failure, or nothing.
// An input a plan companion reads, and how a refusal names it ("the data
// file").
struct NamedInput {
  std::string path;
  const char* what;
};

// Refuses (common::UsageError) a CSV (--out) and a page (--html) that are
// one file, or either of them that is one of `inputs`: written, it would
// replace it.
void refuse_outputs_over_inputs(const std::optional<std::string>& out_file,
                                const std::optional<std::string>& page_file,
                                const std::vector<NamedInput>& inputs);

std::optional<std::string> deliver_csv(const std::string& text,
                                       const std::optional<std::string>& out_file,
                                       std::ostream& out, std::string_view page = {},
                                       const std::optional<std::string>& page_file = std::nullopt);

}  // namespace pairs
