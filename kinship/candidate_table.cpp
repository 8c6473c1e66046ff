/*
 * Reads a CSV table by its header names, decides from its columns whether it is a ranking or
 * contributions, turns each data row into a Row and passes the rows to from_ranking or
 * from_contributions, which split them into male and female candidate lists with notes on what was
 * left out. Numbers are parsed strictly through whole_number and share, which report through the
 * reader. A CsvError raised anywhere in the read leaves as an InputError.
 */
#include "kinship/candidate_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "common/counted.h"
#include "common/csv_reader.h"
#include "common/shortest_decimal.h"
#include "pedigree/pedigree.h"
#include "pedigree/pedigree_reader.h"
#include "pedigree/set_apart.h"

namespace kinship {
namespace {

// One row taken from the table.
struct Row {
  std::string id;
  Sex sex = Sex::kUnknown;
  // The row's line in the file, kept beside its ID in the candidate list.
  long long line = 0;
  std::int64_t rank = 0;      // a ranking's
  double known_ancestry = 1;  // a ranking's, 1 without the column
  std::int64_t matings = 0;   // contributions'
};

// Only a whole text of non-negative digits passes: "12" gives 12, while "12.0", " 12", "-3", "" or
// an overflowing number fail.
std::int64_t whole_number(const common::CsvReader& reader, const std::string& text,
                          const char* column, const std::string& id) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) {
    reader.fail(std::string(column) + " " + shown(text) + " of " + shown(id) +
                " is no whole number");
  }
  return value;
}

// The whole text must be a finite number: "0.75" passes, while "inf", "nan" or "0.75%" fail.
double share(const common::CsvReader& reader, const std::string& text, const char* column,
             const std::string& id) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    reader.fail(std::string(column) + " " + shown(text) + " of " + shown(id) + " is no number");
  }
  return value;
}

std::size_t needed_column(const common::CsvReader& reader, std::string_view name) {
  const auto column = reader.find_column({name});
  if (!column) reader.fail("no " + std::string(name) + " column");
  return *column;
}

void add(CandidateList& list, const Row& row) {
  list.ids.push_back(row.id);
  list.lines.push_back(row.line);
}

// The first `count` of `list`, with a note when it holds fewer.
void keep_first(CandidateList& list, std::optional<std::size_t> count, const char* option,
                const char* noun, std::vector<std::string>& notes) {
  if (!count) return;
  // Fewer animals than asked is no error: all are kept and a note says how many there were.
  if (list.ids.size() < *count) {
    notes.push_back(list.file_name + ": " + option + " " + std::to_string(*count) + ": only " +
                    common::counted(static_cast<long long>(list.ids.size()), noun) + " to take");
    return;
  }
  // Both are cut together so each ID keeps its line.
  list.ids.resize(*count);
  list.lines.resize(*count);
}

ChosenCandidates from_ranking(std::vector<Row> rows, const std::string& file_name,
                              const CandidateChoice& choice) {
  ChosenCandidates chosen;
  chosen.source = CandidateSource::kRanking;
  chosen.males.file_name = chosen.females.file_name = file_name;
  // Stable, so equal ranks stay in file order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.rank < b.rank; });
  long long unknown_sex = 0, apart = 0;
  for (const Row& row : rows) {
    // Tested before sex, so an animal set apart counts under apart even when its sex is unknown.
    if (kinship::set_apart(row.known_ancestry, choice.min_known_ancestry)) {
      ++apart;
    } else if (row.sex == Sex::kMale) {
      add(chosen.males, row);
    } else if (row.sex == Sex::kFemale) {
      add(chosen.females, row);
    } else {
      ++unknown_sex;
    }
  }
  if (apart > 0) {
    chosen.notes.push_back(file_name + ": " + common::counted(apart, "animal") +
                           " of known ancestry " +
                           common::shortest_decimal(choice.min_known_ancestry) + " or less" +
                           " left out: their low mean kinship reflects missing ancestors "
                           "(--min-known-ancestry 0 takes them)");
  }
  if (unknown_sex > 0) {
    chosen.notes.push_back(file_name + ": " + common::counted(unknown_sex, "animal") +
                           " of no recorded sex left out");
  }
  // Taken after the left-out animals are removed: --first-males 10 keeps the ten best-ranked males
  // that remain, not those of the first ten rows.
  keep_first(chosen.males, choice.first_males, "--first-males", "male", chosen.notes);
  keep_first(chosen.females, choice.first_females, "--first-females", "female", chosen.notes);
  return chosen;
}

ChosenCandidates from_contributions(const std::vector<Row>& rows, const std::string& file_name) {
  ChosenCandidates chosen;
  chosen.source = CandidateSource::kContributions;
  chosen.males.file_name = chosen.females.file_name = file_name;
  for (const Row& row : rows) {
    // Animals without matings are skipped before the sex check, so an unplanned animal of no sex
    // is no error.
    if (row.matings == 0) continue;
    if (row.sex == Sex::kUnknown) {
      // Thrown after the whole file is read, so the row's own line is given through where().
      throw InputError(where(file_name, row.line) + shown(row.id) + " has " +
                       common::counted(row.matings, "mating") +
                       " but no sex male or female: a table is of males and females");
    }
    add(row.sex == Sex::kMale ? chosen.males : chosen.females, row);
  }
  return chosen;
}

}  // namespace

ChosenCandidates read_candidate_table(std::string_view bytes, const std::string& file_name,
                                      const CandidateChoice& choice) {
  try {
    common::CsvReader reader(bytes, file_name);
    const auto matings = reader.find_column({"matings"});
    const auto rank = reader.find_column({"rank"});
    // One of the two columns is needed; with both, matings decides and the table is read as
    // contributions.
    if (!matings && !rank) {
      reader.fail(
          "neither a ranking (a rank column, as herd-report writes) nor contributions (a "
          "matings column, as plan-contributions writes)");
    }
    const bool contributions = matings.has_value();
    if (contributions && (choice.first_males || choice.first_females)) {
      reader.fail(
          "--first-males and --first-females take the first animals of a ranking; these are "
          "contributions: their candidates are the animals with matings");
    }
    // Both kinds of table need an id and a sex column.
    const std::size_t id = needed_column(reader, "id");
    const std::size_t sex = needed_column(reader, "sex");
    std::optional<std::size_t> known;
    // known_ancestry is optional: without it each row keeps the default of 1.
    if (!contributions) known = reader.find_column({"known_ancestry"});
    // Fields below are indexed by the header positions find_column returned.
    std::vector<std::size_t> read{id, sex, contributions ? *matings : *rank};
    if (known) read.push_back(*known);
    reader.read_columns(read);
    std::vector<Row> rows;
    std::vector<std::string> fields;
    while (reader.next_row(fields)) {
      Row row;
      row.id = fields[id];
      row.sex = parse_sex(fields[sex]);
      row.line = reader.line();
      if (contributions) {
        row.matings = whole_number(reader, fields[*matings], "matings", row.id);
      } else {
        row.rank = whole_number(reader, fields[*rank], "rank", row.id);
        if (known) row.known_ancestry = share(reader, fields[*known], "known_ancestry", row.id);
      }
      rows.push_back(std::move(row));
    }
    return contributions ? from_contributions(rows, file_name)
                         : from_ranking(std::move(rows), file_name, choice);
  } catch (const common::CsvError& error) {
    throw InputError(common::describe(error));
  }
}

ChosenCandidates read_candidate_table_file(const std::string& path, const CandidateChoice& choice) {
  return read_candidate_table(read_whole_file(path), path, choice);
}

}  // namespace kinship
