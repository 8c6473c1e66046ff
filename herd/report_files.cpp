/*
 * Writes the herd figures and the pedigree warnings out as the CSV tables and the summary text of
 * herd-report. Each table starts from its header and adds one row per entry, in the order the
 * figures already hold. IDs and free text go through csv_field and numbers through
 * shortest_decimal, while the summary rounds through reader_figure for reading. founder_name gives
 * the founders table its first column, and line_and_detail splits each warning back into a line
 * number and the rest.
 */
#include "herd/report_files.h"

#include <charconv>
#include <optional>

#include "common/csv_field.h"
#include "common/reader_figure.h"
#include "common/shortest_decimal.h"

namespace herd {
namespace {

using common::csv_field;
using common::shortest_decimal;

// A warning's text starts "file:line: "; its line and the rest.
std::pair<std::string, std::string> line_and_detail(const kinship::Warning& warning) {
  const std::string& text = warning.text;
  const std::string prefix = warning.file_name + ":";
  // Only text that opens with this warning's own file name and a colon can carry a line; any other
  // text goes whole into the detail, with an empty line field.
  if (text.compare(0, prefix.size(), prefix) == 0) {
    const char* digits = text.data() + prefix.size();
    const char* end = text.data() + text.size();
    long long line = 0;
    // At least one digit and then ": " must follow, e.g. "herd.csv:12: no sire" gives "12" and "no
    // sire", while "herd.csv:x: ..." fails and is kept whole; writing the parsed number back also
    // drops any leading zeros.
    const auto [after, error] = std::from_chars(digits, end, line);
    if (error == std::errc() && after != digits && end - after >= 2 && after[0] == ':' &&
        after[1] == ' ') {
      return {std::to_string(line), std::string(after + 2, end)};
    }
  }
  return {"", text};
}

}  // namespace

std::string founder_name(const kinship::Pedigree& pedigree, const FounderFigures& founder) {
  const std::string& id = pedigree.ids[founder.animal];
  // An unknown parent is named through the animal it is missing from; any kind other than these
  // two falls through to the plain ID.
  switch (founder.kind) {
    case FounderKind::kUnknownSire:
      return "unknown sire of " + id;
    case FounderKind::kUnknownDam:
      return "unknown dam of " + id;
    case FounderKind::kFounder:
      break;
  }
  return id;
}

std::string ranked_csv(const kinship::Pedigree& pedigree, const HerdFigures& figures) {
  std::string text =
      "rank,id,sex,born,mean_kinship,mean_kinship_z,inbreeding,known_ancestry,"
      "equivalent_generations,offspring,genome_uniqueness,caution\n";
  for (const AnimalFigures& a : figures.living) {
    // A year of kNoYear and a missing genome uniqueness are left as empty fields rather than
    // numbers.
    const int born = pedigree.born[a.animal];
    text += std::to_string(a.rank) + ',' + csv_field(pedigree.ids[a.animal], true) + ',' +
            kinship::sex_word(pedigree.sex[a.animal]) + ',' +
            (born == kinship::kNoYear ? "" : std::to_string(born)) + ',' +
            shortest_decimal(a.mean_kinship) + ',' + shortest_decimal(a.mean_kinship_z) + ',' +
            shortest_decimal(a.inbreeding) + ',' + shortest_decimal(a.known_ancestry) + ',' +
            shortest_decimal(a.equivalent_generations) + ',' + std::to_string(a.offspring) + ',' +
            (a.genome_uniqueness ? shortest_decimal(*a.genome_uniqueness) : "") + ',' +
            csv_field(a.caution) + '\n';
  }
  return text;
}

std::string founders_csv(const kinship::Pedigree& pedigree, const HerdFigures& figures) {
  std::string text = "founder,contribution,living_descendants\n";
  for (const FounderFigures& f : figures.founders) {
    // A negative living_descendants value is written as an empty field.
    text += csv_field(founder_name(pedigree, f), true) + ',' + shortest_decimal(f.contribution) +
            ',' + (f.living_descendants < 0 ? "" : std::to_string(f.living_descendants)) + '\n';
  }
  return text;
}

std::string problems_csv(const std::vector<kinship::Warning>& warnings) {
  std::string text = "line,id,problem,detail\n";
  for (const kinship::Warning& warning : warnings) {
    const auto [line, detail] = line_and_detail(warning);
    // A warning about several animals names only the first of them; one about none leaves the id
    // empty.
    const std::string id = warning.animals.empty() ? "" : warning.animals.front();
    text += line + ',' + csv_field(id, true) + ',' + csv_field(warning.kind) + ',' +
            csv_field(detail) + '\n';
  }
  return text;
}

std::string summary_text(const HerdSummary& s) {
  std::string text;
  // count writes whole numbers; figure rounds through reader_figure, so the summary reads
  // differently from the CSV files.
  const auto count = [&](const char* name, std::int64_t value) {
    text += std::string(name) + ": " + std::to_string(value) + '\n';
  };
  const auto figure = [&](const char* name, double value) {
    text += std::string(name) + ": " + common::reader_figure(value) + '\n';
  };
  count("living animals", s.living);
  count("living males", s.males);
  count("living females", s.females);
  count("founders", s.founders);
  count("stand-in founders", s.stand_in_founders);
  figure("founder equivalents", s.founder_equivalents);
  figure("founder genome equivalents", s.founder_genome_equivalents);
  figure("gene diversity", s.gene_diversity);
  figure("mean kinship", s.mean_kinship);
  figure("mean inbreeding", s.mean_inbreeding);
  figure("mean known ancestry", s.mean_known_ancestry);
  // A figure that cannot be given is empty, with the reason after it.
  const auto figure_or_why = [&](const char* name, const std::optional<double>& value,
                                 const std::string& why_none) {
    text += std::string(name) + ": " +
            (value ? common::reader_figure(*value) : "(" + why_none + ")") + '\n';
  };
  figure_or_why("generation interval", s.generation_interval.years, s.generation_interval.why_none);
  figure_or_why("effective population size", s.effective_size.ne, s.effective_size.why_none);
  // The standard error line is left out altogether when there is none, rather than shown with a
  // reason.
  if (s.effective_size.standard_error) {
    figure("effective population size standard error", *s.effective_size.standard_error);
  }
  figure_or_why("gene diversity in 100 years", s.gene_diversity_ahead.gene_diversity,
                s.gene_diversity_ahead.why_none);
  return text;
}

}  // namespace herd
