/*
 * Runs plan-pairs. It reads the data file as the planner would, then reads the planner's report
 * and checks it against that file. When asked, it maps the IDs through the ID map. It then
 * analyses the plan for each female's backup male and writes the CSV, plus the page when asked,
 * followed by a summary on standard error. Every refusal along the way is thrown, either as
 * Failure or as the readers' error types, and failure_text turns the one that ends the run into
 * its message. No output file is written until every check has passed.
 */
#include "pairs/plan_pairs.h"

#include <cstddef>
#include <cstdlib>
#include <new>
#include <optional>
#include <sstream>
#include <string_view>
#include <variant>
#include <vector>

#include "common/options.h"
#include "common/program_entry.h"
#include "common/shortest_decimal.h"
#include "common/shown_bytes.h"
#include "common/system_path.h"
#include "common/whole_file.h"
#include "datafile/data_file.h"
#include "driver/planner_data.h"
#include "driver/report.h"
#include "html/page_date.h"
#include "pairs/analysis.h"
#include "pairs/page_facts.h"
#include "pairs/plan_check.h"
#include "pairs/result_file.h"
#include "plan_page/plan_page.h"
#include "planfiles/csv_writer.h"
#include "planfiles/data_file_words.h"
#include "planfiles/id_map.h"
#include "planfiles/unknown_ancestry.h"

namespace pairs {
namespace {

using common::shortest_decimal;
using datafile::KinshipData;

constexpr const char* kVersion = "plan-pairs 1.0";
constexpr const char* kUsage =
    "usage: plan-pairs DATAFILE RESULTFILE [--ids MAPFILE] [--out FILE] [--html FILE]\n"
    "Writes the plan in RESULTFILE (the planner's report on DATAFILE) as CSV, one row per\n"
    "pair: male,female,kinship,backup_male,backup_kinship,increase,changes. The backup male\n"
    "is the female's male in the best plan without the pair; increase is how much that plan's\n"
    "mean kinship exceeds the plan's; changes lists the other females that plan moves\n"
    "(female:from>to). A summary goes to standard error.\n"
    "  --ids MAPFILE  show studbook IDs from MAPFILE (columns planner_id, pedigree_id)\n"
    "  --out FILE     write the CSV to FILE (whole or not at all), not to standard output\n"
    "  --html FILE    also write the plan as a page with pictures (HTML), whole or not at\n"
    "                 all, together with the CSV\n"
    "  --help, --version\n";

// Each optional file name stays empty when its option is absent.
struct Options {
  std::string data_file, result_file;
  std::optional<std::string> id_map_file, out_file, html_file;
};

// A failure that has been described: the run ends with status 1.
struct Failure {
  std::string message;
};

// Lists the options that take a value, each with words for that value.
constexpr common::OptionSpec kValuedOptions[] = {
    {"--ids", "a file name"},
    {"--out", "a file name"},
    {"--html", "a file name"},
};

// Requires exactly two operands, the data file first. Any other count is a usage error whose words
// say whether operands are missing or extra.
Options parse_options(const common::CommandLine& line) {
  Options options;
  if (line.operands.size() != 2) {
    throw common::UsageError(line.operands.size() < 2 ? "DATAFILE and RESULTFILE are needed"
                                                      : "one DATAFILE and one RESULTFILE, no more");
  }
  options.data_file = line.operands[0];
  options.result_file = line.operands[1];
  options.id_map_file = line.value("--ids");
  options.out_file = line.value("--out");
  options.html_file = line.value("--html");
  return options;
}

// The planner's refusal of the counts, in words of this program.
std::string describe(const planner::CountsRefusal& refusal, const std::string& path) {
  std::vector<std::string> words;
  if (refusal.too_many_males) {
    words.push_back("more males than the planner's limit of " + std::to_string(planner::kMaxMales));
  }
  if (refusal.too_many_females) {
    words.push_back("more females than the planner's limit of " +
                    std::to_string(planner::kMaxFemales));
  }
  if (refusal.females_not_multiple) {
    words.push_back("the female count is not a multiple of the male count");
  }
  std::string text = path + ": ";
  for (std::size_t w = 0; w < words.size(); ++w) text += (w == 0 ? "" : "; ") + words[w];
  return text;
}

// The file as the planner reads it: what the planner refuses is refused here,
// and so is a row the planner would read short.
KinshipData read_data(const std::string& path, std::ostream& err) {
  // The result holds the parsed file, a read error or the planner's refusal of the counts; either
  // of the last two ends the run.
  planner::PlannerData read = planner::read_planner_data_file(common::system_path(path), path);
  if (const auto* error = std::get_if<datafile::DataFileError>(&read)) {
    throw Failure{pairs::describe(*error)};
  }
  if (const auto* refusal = std::get_if<planner::CountsRefusal>(&read)) {
    throw Failure{describe(*refusal, path)};
  }
  datafile::DataFile& file = std::get<datafile::DataFile>(read);
  // Extra values in a row end the run. The other two findings only warn on err, and the run goes
  // on.
  if (auto extra = pairs::describe_extra_row_values(file, path)) throw Failure{*extra};
  if (auto unread = pairs::describe_female_ids_left_unread(file, path)) {
    err << "plan-pairs: warning: " << *unread << "\n";
  }
  if (auto outside = pairs::describe_values_outside_unit(file, path)) {
    err << "plan-pairs: warning: " << *outside << "\n";
  }
  // Moves the table out of the file, which is not used again.
  return std::move(file.data);
}

void check_id_map(const IdMap& map, const KinshipData& data, const std::string& map_name,
                  const std::string& data_name) {
  // Any message from id_map_gap ends the run as a Failure.
  if (auto gap = id_map_gap(map, data, map_name, data_name)) throw Failure{*gap};
}

// Builds one CSV row per checked pair, in the report's order.
std::vector<PairRow> pair_rows(const KinshipData& data, const CheckedPlan& checked,
                               const plan::PlanAnalysis& analysis,
                               const std::optional<IdMap>& map) {
  // map->at throws for an ID missing from the map; plan_pairs runs check_id_map before this.
  auto shown = [&](std::int32_t id) { return map ? map->at(id) : std::to_string(id); };
  auto male = [&](int m) { return shown(data.male_ids[static_cast<std::size_t>(m)]); };
  std::vector<PairRow> rows;
  rows.reserve(checked.pairs.size());
  for (const Pair& pair : checked.pairs) {
    PairRow row;
    row.male = shown(data.male_ids[static_cast<std::size_t>(pair.male)]);
    row.female = shown(data.female_ids[static_cast<std::size_t>(pair.female)]);
    // data.k takes 1-based male and female numbers, hence the +1 on the 0-based pair.
    row.kinship = data.k(pair.male + 1, pair.female + 1);
    const plan::Backup& backup = analysis.backups[static_cast<std::size_t>(pair.female)];
    // A negative backup male means there is no other plan. backup_male then stays empty, and the
    // CSV leaves those fields blank.
    if (backup.male >= 0) {
      row.backup_male = male(backup.male);
      row.backup_kinship = data.k(backup.male + 1, pair.female + 1);
      row.increase = backup.increase;
      // Lists each moved female as female:from>to, separated by blanks; with plain IDs this reads,
      // for example, "17:4>2 21:2>4".
      for (const plan::Move& move : backup.changes) {
        if (!row.changes.empty()) row.changes += ' ';
        row.changes += shown(data.female_ids[static_cast<std::size_t>(move.female)]) + ':' +
                       male(move.from) + '>' + male(move.to);
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// A mean as the report's field shows it, without its leading blanks.
std::string shown_field(double mean) {
  // Compared as text, two means match only when they round alike at the report's precision.
  const std::string field = planner::format_fixed(mean);
  return field.substr(field.find_first_not_of(' '));
}

// The plan's mean as the planner's report computes it: a running sum male by
// male, females in file order.
double reported_mean(const KinshipData& data, const std::vector<int>& male_of_female) {
  double sum = 0.0;
  for (int i = 0; i < data.males; ++i) {
    for (int j = 0; j < data.females; ++j) {
      if (male_of_female[static_cast<std::size_t>(j)] == i) sum += data.k(i + 1, j + 1);
    }
  }
  return sum / data.females;
}

// Tables written from different candidate lists number their animals alike,
// so a report of another table may fit this one by its IDs: its means, at
// the report's precision, tell. The mean under random mating depends on the
// table alone.
void check_report_is_of_the_table(const ReportedPlan& report, const KinshipData& data,
                                  const Options& options) {
  // Compares texts, not numbers, so a difference below the report's precision is no mismatch.
  const std::string random_mean = shown_field(planner::random_mating_mean(data));
  if (report.random_mean_field != random_mean) {
    throw Failure{options.result_file + " line 2 gives the mean under random mating as " +
                  report.random_mean_field + ", but " + options.data_file + " has " + random_mean +
                  ": the report was made from another data file"};
  }
}

// The plan's mean as the report shows it must be the mean of the plan it
// lists; a plan changed by hand keeps its mean only when line 1 is changed
// too.
void check_reported_mean(const ReportedPlan& report, const KinshipData& data,
                         const CheckedPlan& plan, const Options& options) {
  // Uses the checked plan's male of each female, so this can run only after check_plan has
  // accepted the report.
  const std::string mean = shown_field(reported_mean(data, plan.male_of_female));
  if (report.mean_field != mean) {
    throw Failure{options.result_file + " line 1 gives the plan's mean as " + report.mean_field +
                  ", but its plan on " + options.data_file + " has " + mean +
                  ": the report was made from another data file, or its plan was changed "
                  "without line 1"};
  }
}

// Backups that move no other female: the male can be used as given.
int single_moves(const plan::PlanAnalysis& analysis) {
  int count = 0;
  for (const plan::Backup& backup : analysis.backups) {
    // A female without a backup male (male < 0) is not counted.
    if (backup.male >= 0 && backup.changes.empty()) ++count;
  }
  return count;
}

void write_summary(std::ostream& err, const KinshipData& data, const ReportedPlan& report,
                   const plan::PlanAnalysis& analysis, const std::vector<PairRow>& rows,
                   const Options& options) {
  // Prints the exact mean from the analysis beside the report's rounded field.
  err << "mean kinship of the plan: " << shortest_decimal(analysis.plan_mean)
      << " (the report shows " << report.mean_field << ")\n";
  // Strict < keeps the first of several equal largest kinships; rows must be non-empty, since
  // rows[0] is read.
  std::size_t largest = 0;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (rows[largest].kinship < rows[r].kinship) largest = r;
  }
  err << "largest pair kinship: " << shortest_decimal(rows[largest].kinship) << " (male "
      << rows[largest].male << ", female " << rows[largest].female << ")\n";
  // The summary has three endings. With one male there is no other plan. A plan that is not
  // optimal counts free moves that include those lowering the mean. An optimal plan is called
  // unique or one of several by whether any female is free to move.
  if (data.males == 1) {
    err << "one male: every female goes to him, there is no other plan\n";
    return;
  }
  if (!analysis.plan_is_optimal) {
    err << "the plan is not optimal: the least mean kinship of " << options.data_file << " is "
        << shortest_decimal(analysis.best_mean)
        << "; an increase below 0 is a change that lowers the mean\n";
    err << "females that could go to another male at no cost or a gain: "
        << analysis.females_free_to_move << " of " << data.females << "\n";
    err << "backups that need no other move: " << single_moves(analysis) << " of " << data.females
        << "\n";
    return;
  }
  err << "females that could go to another male at no cost: " << analysis.females_free_to_move
      << " of " << data.females << "\n";
  err << "backups that need no other move: " << single_moves(analysis) << " of " << data.females
      << "\n";
  err << (analysis.females_free_to_move > 0 ? "the plan is one of several optimal plans\n"
                                            : "the plan is the only optimal plan\n");
}

// Every animal of the plan with its matings: the males by their pairs, each
// female once.
std::vector<PlannedAnimal> planned_animals(const KinshipData& data, const CheckedPlan& checked,
                                           const std::optional<IdMap>& map,
                                           const std::optional<Generations>& generations) {
  // Gives the shown name, the sex and the matings and, when generations are present and list the
  // ID, the equivalent generations.
  const auto animal = [&](std::int32_t id, bool male, long long matings) {
    PlannedAnimal planned{map ? map->at(id) : std::to_string(id), male, matings, std::nullopt};
    if (generations) {
      if (const auto found = generations->find(id); found != generations->end()) {
        planned.generations = found->second;
      }
    }
    return planned;
  };
  // Counts each male's matings from the pairs, so with a quota of 3 every male gets 3. Males come
  // first in file order, then every female with one mating.
  std::vector<long long> load(static_cast<std::size_t>(data.males), 0);
  for (const Pair& pair : checked.pairs) ++load[static_cast<std::size_t>(pair.male)];
  std::vector<PlannedAnimal> animals;
  for (std::size_t i = 0; i < load.size(); ++i) {
    animals.push_back(animal(data.male_ids[i], true, load[i]));
  }
  for (const std::int32_t id : data.female_ids) animals.push_back(animal(id, false, 1));
  return animals;
}

// An output file that is one of the inputs would replace it; the page and
// the CSV are two files.
void check_output_is_no_input(const Options& options) {
  std::vector<NamedInput> inputs = {{options.data_file, "the data file"},
                                    {options.result_file, "the result file"}};
  // The ID map is an input only when --ids is given.
  if (options.id_map_file) inputs.push_back({*options.id_map_file, "the ID map"});
  refuse_outputs_over_inputs(options.out_file, options.html_file, inputs);
}

int plan_pairs(const Options& options, std::ostream& out, std::ostream& err) {
  // Checks outputs against inputs before anything is read, so such a clash is refused before any
  // other work.
  check_output_is_no_input(options);
  const KinshipData data = read_data(options.data_file, err);
  const ReportedPlan report = read_result_file(options.result_file);
  const CheckedPlan checked = check_plan(report, data, options.result_file, options.data_file);
  // The table check runs before the mean check, so a report of another data file is named as such
  // before its mean is blamed on a changed plan.
  check_report_is_of_the_table(report, data, options);
  check_reported_mean(report, data, checked, options);
  std::optional<IdMap> map;
  std::optional<Generations> generations;
  if (options.id_map_file) {
    // The map is read with the table's digest and may fill generations; without --ids, both stay
    // empty.
    map = read_id_map_file(*options.id_map_file, table_digest(data), &generations);
    check_id_map(*map, data, *options.id_map_file, options.data_file);
  }
  const plan::PlanAnalysis analysis = analyse_plan(data, checked.male_of_female);
  const std::vector<PairRow> rows = pair_rows(data, checked, analysis, map);

  // The CSV and the page are both built in memory before delivery, so a failure while building the
  // page leaves no output at all.
  std::ostringstream csv;
  write_pairs_csv(csv, rows);
  std::string page;
  if (options.html_file) {
    plan_page::PlanFacts facts = page_facts(data, checked, analysis, rows, map, generations);
    facts.program = "plan-pairs";
    facts.data_file = options.data_file;
    facts.result_file = options.result_file;
    facts.id_map_file = options.id_map_file;
    // SOURCE_DATE_EPOCH, when set, fixes the page date; getenv gives null when it is unset.
    facts.date = html::page_date(std::getenv("SOURCE_DATE_EPOCH"));
    page = plan_page::plan_page_html(facts);
  }
  // A message from deliver_csv ends the run before the summary is written.
  if (auto failure = deliver_csv(csv.str(), options.out_file, out, page, options.html_file)) {
    throw Failure{*failure};
  }
  write_summary(err, data, report, analysis, rows, options);
  // The source of generations is told three ways: no map, a map with generations, or a map without
  // that column.
  for (const std::string& line :
       unknown_ancestry_lines(planned_animals(data, checked, map, generations),
                              !map          ? GenerationsSource::kNoMap
                              : generations ? GenerationsSource::kMap
                                            : GenerationsSource::kMapWithoutColumn,
                              "plan-matings ")) {
    err << line << '\n';
  }
  return 0;
}

// The run after the command line: everything but the usage and the version.
int run_on_line(const common::CommandLine& line, std::ostream& out, std::ostream& err) {
  return plan_pairs(parse_options(line), out, err);
}

// Rethrows the exception being handled, so it must be called from inside a catch block. Each of
// the three types gives its message, and any other type propagates out of this function.
std::string failure_text() {
  try {
    throw;
  } catch (const Failure& failure) {
    return failure.message;
  } catch (const ResultFileError& error) {
    return describe(error);
  } catch (const IdMapError& error) {
    return describe(error);
  }
}

// Ties the body, the usage, the valued options and the failure text together for
// common::run_program and common::program_main.
constexpr common::Program kProgram{.name = "plan-pairs",
                                   .version = kVersion,
                                   .usage = kUsage,
                                   .options = kValuedOptions,
                                   .body = run_on_line,
                                   .failure_text = failure_text,
                                   .failure_prefix = "plan-pairs: ",
                                   .after_usage_error = common::AfterUsageError::kWholeUsage};

}  // namespace

// Runs the program on an argument list with the given streams; main uses the same kProgram through
// plan_pairs_program.
int run_plan_pairs(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return common::run_program(kProgram, args, out, err);
}

const common::Program& plan_pairs_program() { return kProgram; }

}  // namespace pairs
