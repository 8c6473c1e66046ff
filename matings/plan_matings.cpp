/*
 * Runs plan-matings from a parsed command line to its outputs. It reads the kinship data file, an
 * optional ID map and the constraint files into Requests, builds the model, and solves for the
 * plan of least total kinship, or explains why none exists and suggests the lowest workable
 * --max-kinship. The plan's backups are analysed and turned into CSV rows, and also into a page
 * when --html is given; both are written through pairs::deliver_csv before the summary goes to
 * standard error. Described failures are thrown as Failure, InputError or pairs::IdMapError, and
 * failure_text turns them into messages for common::run_program.
 */
#include "matings/plan_matings.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>
#include <string_view>

#include "common/options.h"
#include "common/program_entry.h"
#include "common/shortest_decimal.h"
#include "common/shown_bytes.h"
#include "common/system_path.h"
#include "common/whole_file.h"
#include "datafile/data_file.h"
#include "html/page_date.h"
#include "matings/constraints.h"
#include "matings/infeasibility.h"
#include "matings/model.h"
#include "matings/page_facts.h"
#include "matings/solver.h"
#include "plan/backup.h"
#include "plan_page/plan_page.h"
#include "planfiles/csv_writer.h"
#include "planfiles/data_file_words.h"
#include "planfiles/id_map.h"
#include "planfiles/unknown_ancestry.h"

namespace matings {
namespace {

using datafile::KinshipData;

constexpr const char* kVersion = "plan-matings 1.0";
constexpr const char* kUsage =
    "usage: plan-matings DATAFILE [--ids MAPFILE] [--quota MIN:MAX] [--male-quotas FILE]\n"
    "                    [--female-matings FILE] [--contributions FILE] [--forbid FILE]\n"
    "                    [--max-kinship X] [--out FILE] [--html FILE]\n"
    "Writes the plan of least mean kinship that keeps every constraint as CSV, one row per\n"
    "mating: male,female,kinship,backup_male,backup_kinship,increase,changes. The backup\n"
    "male is the female's male in the best plan without the pair; increase is how much that\n"
    "plan's mean kinship exceeds the plan's; changes lists the other females it moves\n"
    "(female:from>to). A summary goes to standard error.\n"
    "  --ids MAPFILE            IDs are studbook IDs from MAPFILE (columns planner_id,\n"
    "                           pedigree_id), in the constraint files and the output\n"
    "  --quota MIN:MAX          every male's range of matings (default: as even as possible);\n"
    "                           either side may be empty (:3, 2:)\n"
    "  --male-quotas FILE       CSV male,min,max: a male's own range (empty min 0, empty max\n"
    "                           the default maximum raised to min, none no limit)\n"
    "  --female-matings FILE    CSV female,matings: how many males each female gets (default\n"
    "                           1; 0 leaves her out)\n"
    "  --contributions FILE     plan-contributions' table (id,...,matings,...): each animal's\n"
    "                           matings as exact counts, instead of the three options above\n"
    "  --forbid FILE            CSV male,female: pairs never used\n"
    "  --max-kinship X          no pair with kinship above X is used\n"
    "  --out FILE               write the CSV to FILE (whole or not at all), not to standard\n"
    "                           output\n"
    "  --html FILE              also write the plan as a page with pictures (HTML), whole or\n"
    "                           not at all, together with the CSV\n"
    "  --help, --version\n";

struct Options {
  std::string data_file;
  std::optional<std::string> id_map_file, male_quotas_file, female_matings_file, forbid_file,
      out_file, html_file, contributions_file;
  std::optional<std::string> quota_text, max_kinship_text;  // as given, for the page
  std::optional<Range> quota;
  std::optional<double> max_kinship;
};

// A failure that has been described: the run ends with status 1.
struct Failure {
  std::string message;
};

// The options that take a value, each paired with words for the value it expects.
constexpr common::OptionSpec kValuedOptions[] = {
    {"--ids", "a file name"},           {"--quota", "MIN:MAX"},
    {"--male-quotas", "a file name"},   {"--female-matings", "a file name"},
    {"--forbid", "a file name"},        {"--max-kinship", "a number"},
    {"--contributions", "a file name"}, {"--out", "a file name"},
    {"--html", "a file name"},
};

Options parse_options(const common::CommandLine& line) {
  Options options;
  // Exactly one operand, the data file: none and two or more get different messages.
  if (line.operands.size() != 1) {
    throw common::UsageError(line.operands.empty() ? "DATAFILE is needed"
                                                   : "one DATAFILE, no more");
  }
  options.data_file = line.operands[0];
  options.id_map_file = line.value("--ids");
  options.male_quotas_file = line.value("--male-quotas");
  options.female_matings_file = line.value("--female-matings");
  options.forbid_file = line.value("--forbid");
  options.contributions_file = line.value("--contributions");
  // --contributions gives every animal an exact count, so any of the three options that also set
  // matings is refused. This check runs before --quota's value is parsed, so the conflict is what
  // gets reported.
  if (options.contributions_file) {
    for (const char* other : {"--quota", "--male-quotas", "--female-matings"}) {
      if (line.has(other)) {
        throw common::UsageError(std::string(other) +
                                 " and --contributions both set the matings: give one");
      }
    }
  }
  options.out_file = line.value("--out");
  options.html_file = line.value("--html");
  // A malformed value is the command line's fault, told before any file is read.
  try {
    options.quota_text = line.value("--quota");
    options.max_kinship_text = line.value("--max-kinship");
    if (options.quota_text) options.quota = parse_quota(*options.quota_text);
    if (options.max_kinship_text)
      options.max_kinship = parse_max_kinship(*options.max_kinship_text);
  } catch (const InputError& error) {
    // An InputError from parsing becomes a UsageError with the same description.
    throw common::UsageError(describe(error));
  }
  return options;
}

// The data file, read by the planner's grammar without the planner's
// limits; values outside 0..1 are warned about on `err`.
KinshipData read_kinship_data(const std::string& path, std::ostream& err) {
  datafile::Result<datafile::DataFile> read =
      datafile::read_data_file(common::system_path(path), path);
  // A read error or extra values in a row end the run. Female IDs left unread and values outside
  // 0..1 only give warnings, and the data is still used.
  if (!read.ok()) throw Failure{pairs::describe(read.error())};
  if (auto extra = pairs::describe_extra_row_values(read.value(), path)) throw Failure{*extra};
  if (auto unread = pairs::describe_female_ids_left_unread(read.value(), path)) {
    err << "plan-matings: warning: " << *unread << "\n";
  }
  if (auto outside = pairs::describe_values_outside_unit(read.value(), path)) {
    err << "plan-matings: warning: " << *outside << "\n";
  }
  return std::move(read).value().data;
}

// Constraint files and the ID map name animals by ID: each ID may stand for
// one male and one female only.
void check_unique_ids(const std::vector<std::int32_t>& ids, const char* kind,
                      const std::string& data_name) {
  // Remembers each ID's first place. A repeat reports both places counted from 1, so male IDs 7,
  // 9, 7 give "male ID 7 is given twice (males 1 and 3)".
  std::unordered_map<std::int32_t, std::size_t> first;
  for (std::size_t n = 0; n < ids.size(); ++n) {
    const auto [at, inserted] = first.emplace(ids[n], n);
    if (!inserted) {
      throw Failure{data_name + ": " + kind + " ID " + std::to_string(ids[n]) +
                    " is given twice (" + kind + "s " + std::to_string(at->second + 1) + " and " +
                    std::to_string(n + 1) + ")"};
    }
  }
}

std::string file_bytes(const std::string& path) {
  const std::filesystem::path file = common::system_path(path);
  std::error_code error;
  // The status check comes first, so a directory or other non-regular file gets its own message
  // instead of a failed open or read.
  const auto status = std::filesystem::status(file, error);
  if (error) throw Failure{path + ": cannot be opened: " + error.message()};
  if (!std::filesystem::is_regular_file(status)) throw Failure{path + ": is not a regular file"};
  // errno is cleared before the open so that strerror reports this open's failure; when the stream
  // sets no errno, EIO's text is used.
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    throw Failure{path + ": cannot be opened: " + std::strerror(errno != 0 ? errno : EIO)};
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw Failure{path + ": reading failed"};
  return bytes.str();
}

Requests read_requests(const Options& options, const KinshipData& data,
                       const AnimalIndex& animals) {
  Requests requests;
  if (options.quota) requests.quota = *options.quota;
  if (options.max_kinship) requests.max_kinship = *options.max_kinship;
  if (options.male_quotas_file) {
    requests.male_ranges = read_male_quotas(file_bytes(*options.male_quotas_file),
                                            *options.male_quotas_file, animals, data.males);
  }
  if (options.female_matings_file) {
    requests.matings = read_female_matings(file_bytes(*options.female_matings_file),
                                           *options.female_matings_file, animals, data.females);
  }
  // parse_options refuses --contributions together with --male-quotas or --female-matings, so only
  // one source fills male_ranges and matings.
  if (options.contributions_file) {
    ExactCounts counts =
        read_exact_counts(file_bytes(*options.contributions_file), *options.contributions_file,
                          animals, data.males, data.females);
    requests.male_ranges = std::move(counts.male_ranges);
    requests.matings = std::move(counts.matings);
  }
  if (options.forbid_file) {
    requests.forbidden =
        read_forbidden_pairs(file_bytes(*options.forbid_file), *options.forbid_file, animals);
  }
  return requests;
}

// An output file that is one of the inputs would replace it; the page and
// the CSV are two files.
void check_output_is_no_input(const Options& options) {
  // Called first in plan_matings, before any input is read. The data file and the ID map are named
  // as such; each constraint file is named as an input file.
  std::vector<pairs::NamedInput> inputs = {{options.data_file, "the data file"}};
  if (options.id_map_file) inputs.push_back({*options.id_map_file, "the ID map"});
  for (const auto* file : {&options.male_quotas_file, &options.female_matings_file,
                           &options.forbid_file, &options.contributions_file}) {
    if (*file) inputs.push_back({**file, "an input file"});
  }
  pairs::refuse_outputs_over_inputs(options.out_file, options.html_file, inputs);
}

// Cheap checks, made without the solver, that no plan can pass: a male whose minimum exceeds his
// maximum, or a female asking for more matings than there are males, since a male has each female
// at most once. With 3 males, a female with 4 matings fails the check.
bool bounds_cross(const plan::MatingModel& model) {
  for (int i = 0; i < model.table.males; ++i) {
    if (model.min_load[static_cast<std::size_t>(i)] > model.max_load[static_cast<std::size_t>(i)])
      return true;
  }
  for (int m : model.matings) {
    if (m > model.table.males) return true;
  }
  return false;
}

// Any outcome other than kInfeasible counts as having a plan here, kTooWide included.
bool has_plan(const plan::MatingModel& model) {
  return !bounds_cross(model) && solve(model).outcome != SolveOutcome::kInfeasible;
}

// When the cap alone stands in the way (the model without it has a plan),
// the lowest cap that gives a plan: a value of the table, found exactly by
// halving the table's distinct values above the cap.
std::optional<double> lowest_feasible_cap(const plan::KinshipTable& table,
                                          const Requests& requests) {
  // There is nothing to suggest without a cap, or when even the uncapped model has no plan, since
  // then the cap is not all that stands in the way.
  if (!requests.max_kinship) return std::nullopt;
  Requests uncapped = requests;
  uncapped.max_kinship.reset();
  if (!has_plan(build_model(table, uncapped))) return std::nullopt;
  // The candidates are the distinct table values above the current cap, in ascending order. Any
  // cap between two of them allows the same pairs as the lower one, so the lowest workable cap is
  // one of them.
  std::vector<double> caps;
  for (const double value : table.kinship) {
    if (value > *requests.max_kinship) caps.push_back(value);
  }
  std::sort(caps.begin(), caps.end());
  caps.erase(std::unique(caps.begin(), caps.end()), caps.end());
  // The largest value lets every pair through, which has a plan.
  std::size_t low = 0, high = caps.size() - 1;
  // Binary search for the first candidate with a plan; it works because a higher cap only lets
  // more pairs through. With candidates 0.1, 0.2 and 0.3 it tries 0.2; if that has a plan it tries
  // 0.1, and if 0.1 fails it returns 0.2.
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    Requests capped = requests;
    capped.max_kinship = caps[middle];
    if (has_plan(build_model(table, capped))) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return caps[low];
}

// The plan of least total kinship, or a Failure that says why there is none.
plan::Plan optimal_plan(const plan::MatingModel& model, const AnimalIndex& animals,
                        const Requests& requests, const BoundOrigins& origins) {
  // Checked before the solver: with every female at 0 matings there is nothing to plan.
  if (model.total_matings() == 0) {
    throw Failure{"no plan to make: every female is left out (0 matings)"};
  }
  Solution solution;
  // Crossed bounds skip the solver and leave solution default-constructed.
  if (!bounds_cross(model)) solution = solve(model);
  if (solution.outcome == SolveOutcome::kTooWide) {
    throw Failure{
        "the kinship values span too many binary digits (from the largest to the smallest) for "
        "exact sums"};
  }
  if (solution.outcome == SolveOutcome::kInfeasible) {
    // The lambdas capture animals by reference, and animals outlives this call.
    const AnimalNames names{[&](int i) { return animals.male_name(i); },
                            [&](int f) { return animals.female_name(f); }};
    std::string reason = explain_infeasibility(model, names, origins);
    // The cap suggestion is added as a line of its own, and only when the cap alone blocks a plan.
    if (const std::optional<double> cap = lowest_feasible_cap(model.table, requests)) {
      reason += "\n  the cap --max-kinship " + common::shortest_decimal(*requests.max_kinship) +
                " is too low for any plan: the lowest cap that gives one is " +
                common::shortest_decimal(*cap);
    }
    throw Failure{"no plan is possible: " + reason};
  }
  return solution.plan;
}

// The plan's matings as the CSV and the page list them.
struct Matings {
  std::vector<pairs::PairRow> rows;
  std::vector<plan_page::PlannedPair> pairs;  // the same, by places
};

// One row per mating, male by male, each male's females in data-file order.
Matings mating_rows(const plan::MatingModel& model, const plan::Plan& plan,
                    const plan::PlanAnalysis& analysis, const AnimalIndex& animals) {
  // first[f] up to first[f + 1] are female f's slots in the plan, and plan[s] is the male in slot
  // s. With matings 2, 1, female 0 holds slots 0 and 1 and female 1 holds slot 2.
  const std::vector<std::size_t> first = plan::first_matings(model);
  std::vector<std::pair<int, std::size_t>> order;  // (male, mating)
  for (int f = 0; f < model.table.females; ++f) {
    for (std::size_t s = first[static_cast<std::size_t>(f)];
         s < first[static_cast<std::size_t>(f) + 1]; ++s) {
      order.emplace_back(plan[s], s);
    }
  }
  // stable_sort groups the slots by male and keeps the females of each male in data-file order, as
  // the rows need.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // Maps each slot back to its female, the reverse of first.
  std::vector<int> female_of(plan.size());
  for (int f = 0; f < model.table.females; ++f) {
    for (std::size_t s = first[static_cast<std::size_t>(f)];
         s < first[static_cast<std::size_t>(f) + 1]; ++s) {
      female_of[s] = f;
    }
  }
  Matings matings;
  std::vector<pairs::PairRow>& rows = matings.rows;
  rows.reserve(order.size());
  matings.pairs.reserve(order.size());
  for (const auto& [male, s] : order) {
    const int female = female_of[s];
    pairs::PairRow row;
    row.male = animals.male_name(male);
    row.female = animals.female_name(female);
    row.kinship = model.table.k(male, female);
    const plan::Backup& backup = analysis.backups[s];
    // A negative backup male means no plan keeps every constraint without this pair. The row's
    // backup fields then stay as a default PairRow has them, and the page gets the negative male
    // as it is.
    if (backup.male >= 0) {
      row.backup_male = animals.male_name(backup.male);
      row.backup_kinship = model.table.k(backup.male, female);
      row.increase = backup.increase;
      // Moves are joined by single spaces as female:from>to, the changes column the usage
      // describes.
      for (const plan::Move& move : backup.changes) {
        if (!row.changes.empty()) row.changes += ' ';
        row.changes += animals.female_name(move.female) + ':' + animals.male_name(move.from) + '>' +
                       animals.male_name(move.to);
      }
    }
    // The page's pair takes the same changes text as the CSV row, read before the row is moved
    // out.
    matings.pairs.push_back({male, female, backup.male, backup.increase, row.changes});
    rows.push_back(std::move(row));
  }
  return matings;
}

void write_summary(std::ostream& err, const plan::MatingModel& model, const plan::Plan& plan,
                   const plan::PlanAnalysis& analysis, const std::vector<pairs::PairRow>& rows,
                   const Options& options) {
  using common::shortest_decimal;
  const long long total = model.total_matings();
  err << "mean kinship of the plan: " << shortest_decimal(analysis.plan_mean) << "\n";
  err << "mean kinship of all pairs of " << options.data_file << ": "
      << shortest_decimal(plan::exact_mean(model.table.kinship)) << "\n";
  // A female counts as mated when she asks for at least one mating; the rest are left out.
  const long long mated =
      std::count_if(model.matings.begin(), model.matings.end(), [](int m) { return m > 0; });
  // Each male's load is counted from the plan itself, so the range reported is what the plan does,
  // not the bounds.
  std::vector<int> load(static_cast<std::size_t>(model.table.males), 0);
  for (int male : plan) ++load[static_cast<std::size_t>(male)];
  err << "matings: " << total << " (" << mated << " females, " << model.table.females - mated
      << " left out); per male from " << *std::min_element(load.begin(), load.end()) << " to "
      << *std::max_element(load.begin(), load.end()) << "\n";
  err << "pairs the constraints exclude: " << excluded_pairs(model) << " of "
      << static_cast<long long>(model.table.males) * model.table.females << "\n";
  // The strict comparison keeps the first of several equally largest pairs.
  std::size_t largest = 0;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (rows[largest].kinship < rows[r].kinship) largest = r;
  }
  err << "largest pair kinship: " << shortest_decimal(rows[largest].kinship) << " (male "
      << rows[largest].male << ", female " << rows[largest].female << ")\n";
  int single = 0, without = 0;
  // A backup with no changes needs no other female moved; a negative male counts as a mating
  // without a backup instead.
  for (const plan::Backup& backup : analysis.backups) {
    if (backup.male < 0) ++without;
    if (backup.male >= 0 && backup.changes.empty()) ++single;
  }
  err << "females that could go to another male at no cost: " << analysis.females_free_to_move
      << " of " << mated << "\n";
  err << "backups that need no other move: " << single << " of " << total << "\n";
  if (without > 0) {
    err << "matings without a backup (no plan keeps every constraint without the pair): " << without
        << "\n";
  }
  // The same test as the page's optimality: any female free to move means another optimal plan
  // exists.
  err << (analysis.females_free_to_move > 0 ? "the plan is one of several optimal plans\n"
                                            : "the plan is the only optimal plan\n");
}

// Every animal of the data file with its matings in the plan.
std::vector<pairs::PlannedAnimal> planned_animals(
    const KinshipData& data, const plan::MatingModel& model, const plan::Plan& plan,
    const AnimalIndex& animals, const std::optional<pairs::Generations>& generations) {
  // Gives an ID's generations when the map had them; nullopt without them or for an ID the map
  // lacks.
  const auto generations_of = [&](std::int32_t id) -> std::optional<double> {
    if (!generations) return std::nullopt;
    const auto found = generations->find(id);
    return found == generations->end() ? std::nullopt : std::optional<double>(found->second);
  };
  // A male's count comes from the plan; a female's is the count she asked for, from model.matings.
  std::vector<long long> load(static_cast<std::size_t>(data.males), 0);
  for (int male : plan) ++load[static_cast<std::size_t>(male)];
  std::vector<pairs::PlannedAnimal> planned;
  // Males come first, then females, each in data-file order.
  for (int i = 0; i < data.males; ++i) {
    planned.push_back({animals.male_name(i), true, load[static_cast<std::size_t>(i)],
                       generations_of(data.male_ids[static_cast<std::size_t>(i)])});
  }
  for (int f = 0; f < data.females; ++f) {
    planned.push_back({animals.female_name(f), false, model.matings[static_cast<std::size_t>(f)],
                       generations_of(data.female_ids[static_cast<std::size_t>(f)])});
  }
  return planned;
}

// The ID map kinship-table wrote beside the data file, when there is one of
// this table: its studbook IDs tell a constraint file that needs --ids.
void note_map_beside(const std::string& data_file, const KinshipData& data, AnimalIndex& animals) {
  // The map is looked for at the data file's name plus .ids.csv. The error_code overload turns a
  // missing or unreadable path into a quiet return instead of an exception.
  const std::string beside = data_file + ".ids.csv";
  std::error_code error;
  if (!std::filesystem::is_regular_file(common::system_path(beside), error)) return;
  try {
    // table_digest(data) ties the map to this table, so a map of another table raises IdMapError,
    // which is ignored here.
    animals.set_map_beside(beside, pairs::read_id_map_file(beside, pairs::table_digest(data)));
  } catch (const pairs::IdMapError&) {
    // Not this table's map, or none at all: no hint.
  }
}

plan_page::PlanFacts plan_facts(const Options& options, const KinshipData& data,
                                const std::optional<pairs::Generations>& generations,
                                const plan::MatingModel& model, const Requests& requests,
                                const AnimalIndex& animals, const plan::PlanAnalysis& analysis,
                                std::vector<plan_page::PlannedPair> pairs) {
  // With --contributions, its file is named as the source of both the own ranges and the female
  // matings, since it sets both.
  const ConstraintSources sources{
      options.quota_text,
      options.contributions_file ? options.contributions_file : options.male_quotas_file,
      options.contributions_file ? options.contributions_file : options.female_matings_file,
      options.forbid_file, options.max_kinship_text};
  plan_page::PlanFacts facts =
      page_facts(model, requests, sources, animals, analysis, std::move(pairs));
  facts.program = "plan-matings";
  facts.data_file = options.data_file;
  facts.id_map_file = options.id_map_file;
  // Male generations are listed only when the ID map supplied them, one per male in data-file
  // order.
  if (generations) {
    for (const std::int32_t id : data.male_ids) {
      const auto found = generations->find(id);
      facts.male_generations.push_back(
          found == generations->end() ? std::nullopt : std::optional<double>(found->second));
    }
  }
  // The page's date comes from SOURCE_DATE_EPOCH; getenv gives null when it is not set, and that
  // null is passed on to page_date.
  facts.date = html::page_date(std::getenv("SOURCE_DATE_EPOCH"));
  return facts;
}

int plan_matings(const Options& options, std::ostream& out, std::ostream& err) {
  check_output_is_no_input(options);
  const KinshipData data = read_kinship_data(options.data_file, err);
  // Duplicate IDs are refused before the ID map and the constraint files are read, since both look
  // animals up by ID.
  check_unique_ids(data.male_ids, "male", options.data_file);
  check_unique_ids(data.female_ids, "female", options.data_file);
  std::optional<pairs::IdMap> map;
  std::optional<pairs::Generations> generations;
  if (options.id_map_file) {
    map = pairs::read_id_map_file(*options.id_map_file, pairs::table_digest(data), &generations);
    if (auto gap = pairs::id_map_gap(*map, data, *options.id_map_file, options.data_file)) {
      throw Failure{*gap};
    }
  }
  AnimalIndex animals(data.male_ids, data.female_ids, map ? &*map : nullptr, options.data_file);
  // A map beside the data file is looked for only without --ids, for hints in messages.
  if (!map) note_map_beside(options.data_file, data, animals);
  const Requests requests = read_requests(options, data, animals);
  const plan::MatingModel model = build_model({data.males, data.females, data.kinship}, requests);
  // The origins name the --contributions file when it is given, else --male-quotas, else an empty
  // name.
  const plan::Plan plan = optimal_plan(
      model, animals, requests,
      bound_origins(requests, model,
                    options.contributions_file.value_or(options.male_quotas_file.value_or(""))));
  const plan::PlanAnalysis analysis = plan::analyse_plan(model, plan);
  Matings matings = mating_rows(model, plan, analysis, animals);
  const std::vector<pairs::PairRow>& rows = matings.rows;

  // The CSV and the page are built in memory first, so that deliver_csv can write them whole or
  // not at all, as the usage promises.
  std::ostringstream csv;
  pairs::write_pairs_csv(csv, rows);
  std::string page;
  if (options.html_file) {
    page = plan_page::plan_page_html(plan_facts(options, data, generations, model, requests,
                                                animals, analysis, std::move(matings.pairs)));
  }
  // A delivery failure ends the run before the summary, so no summary follows a failed write.
  if (auto failure =
          pairs::deliver_csv(csv.str(), options.out_file, out, page, options.html_file)) {
    throw Failure{*failure};
  }
  write_summary(err, model, plan, analysis, rows, options);
  // The unknown-ancestry lines are told whether there was no map, a map with generations, or a map
  // without that column.
  for (const std::string& line :
       pairs::unknown_ancestry_lines(planned_animals(data, model, plan, animals, generations),
                                     !map          ? pairs::GenerationsSource::kNoMap
                                     : generations ? pairs::GenerationsSource::kMap
                                                   : pairs::GenerationsSource::kMapWithoutColumn,
                                     "")) {
    err << line << '\n';
  }
  return 0;
}

// The run after the command line: everything but the usage and the version.
int run_on_line(const common::CommandLine& line, std::ostream& out, std::ostream& err) {
  return plan_matings(parse_options(line), out, err);
}

// Called while an exception is being handled: the bare throw rethrows it so that its type picks
// the message. An exception of any other type propagates out of this function.
std::string failure_text() {
  try {
    throw;
  } catch (const Failure& failure) {
    return failure.message;
  } catch (const InputError& error) {
    return describe(error);
  } catch (const pairs::IdMapError& error) {
    return pairs::describe(error);
  }
}

// A run touches megabytes of fresh memory (the table, the network, the exact
// costs): on large pages it faults in a few times instead of thousands (at
// 100 x 500 that was a third of the run).
constexpr common::Program kProgram{.name = "plan-matings",
                                   .version = kVersion,
                                   .usage = kUsage,
                                   .options = kValuedOptions,
                                   .body = run_on_line,
                                   .failure_text = failure_text,
                                   .failure_prefix = "plan-matings: ",
                                   .after_usage_error = common::AfterUsageError::kWholeUsage,
                                   .large_pages = true};

}  // namespace

int run_plan_matings(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return common::run_program(kProgram, args, out, err);
}

// The same kProgram that main hands to common::program_main.
const common::Program& plan_matings_program() { return kProgram; }

}  // namespace matings
