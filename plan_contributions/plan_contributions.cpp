/*
 * Checks the command line, the candidates and the pedigree, then builds a contributions::Problem
 * that contributions::plan_contributions solves against the pedigree's kinship products.
 * parse_options rejects bad values and bad option combinations. run then refuses clashing outputs,
 * reads the candidates before the pedigree (to learn where merit comes from), checks the pedigree
 * and resolves every candidate, gathering all faults before stopping. Candidates with too little
 * known ancestry are dropped before the kinship product is built, so its indices match the
 * remaining candidates. The table and optional page are written first, then warnings and the
 * summary go to the error stream.
 */
#include "plan_contributions/plan_contributions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <stdexcept>
#include <utility>

#include "common/options.h"
#include "common/shortest_decimal.h"
#include "common/whole_file.h"
#include "contributions/plan.h"
#include "html/page_date.h"
#include "kinship/warnings.h"
#include "pedigree/checks.h"
#include "pedigree/pedigree_reader.h"
#include "pedigree/relationship_product.h"
#include "plan_contributions/candidate_file.h"
#include "plan_contributions/contributions_page.h"
#include "plan_contributions/contributions_table.h"

namespace plan_contributions {
namespace {

using common::UsageError;
using kinship::shown;
using kinship::where;

constexpr const char* kVersion = "plan-contributions 1.0";

constexpr const char* kUsage =
    "usage: plan-contributions PEDIGREE --candidates FILE --matings M [--merit COLUMN]\n"
    "                          [--max-kinship K | --ne NE] [--male-max N] [--female-max N]\n"
    "                          [--no-sexes] [--out FILE] [--html FILE] [options]\n"
    "\n"
    "How many matings each candidate gets this season: the optimum contributions.\n"
    "Without --merit, the offspring's mean kinship is the least the bounds allow;\n"
    "with it, their mean merit is the most under a bound K on that kinship. The\n"
    "table goes to standard output (or --out), the summary to standard error.\n"
    "\n"
    "  PEDIGREE             a table with a header row, one animal per row: ID, sire, dam\n"
    "                       (sex and birth year optional); comma, semicolon, tab or\n"
    "                       blank separated\n"
    "  --candidates FILE    the candidates: one pedigree ID per line, or a table with an\n"
    "                       id column and optional min and max columns (matings per\n"
    "                       animal); herd-report's ranked table works as it is\n"
    "  --matings M          the matings this season, each with one sire and one dam\n"
    "  --merit COLUMN       a numeric column of the candidates' table or of the\n"
    "                       pedigree (a breeding value): maximise the offspring's mean\n"
    "  --max-kinship K      with --merit: the offspring's mean kinship at most K\n"
    "  --ne NE              with --merit: K = theta0 + (1 - theta0) / (2 NE), theta0 that\n"
    "                       of random mating among the candidates\n"
    "  --male-max N         matings of a male without a max of his own (default M)\n"
    "  --female-max N       matings of a female without a max of her own (default M)\n"
    "  --no-sexes           one pool of parents (plants, trees, hermaphrodites): each\n"
    "                       mating takes two parent places, selfing allowed\n"
    "  --min-equivalent-generations G\n"
    "                       leave out candidates with under G equivalent complete\n"
    "                       generations of known ancestry\n"
    "  --time-limit S       seconds to prove the integer plan optimal (default 10)\n"
    "  --out FILE           the table: id,sex,matings,contribution,merit,mean_kinship,\n"
    "                       equivalent_generations, most matings first\n"
    "  --html FILE          a page of the figures, the trade-off curve and the table\n"
    "                       (one file that opens offline in any browser)\n"
    "  --id-column NAME     header of the ID column (found by name otherwise),\n"
    "  --sire-column NAME     likewise for the sire, dam, sex and birth columns\n"
    "  --dam-column NAME\n"
    "  --sex-column NAME\n"
    "  --born-column NAME\n"
    "  --unknown TOKEN      one more code meaning an unknown parent (repeatable)\n"
    "  --help, --version\n"
    "\n"
    "Exit status 0 after writing every output, 1 after any error or when no plan is\n"
    "possible (nothing written), 2 after a command line it does not understand.\n";

constexpr common::OptionSpec kOptions[] = {
    {"--candidates", "a file name"},
    {"--matings", "a number"},
    {"--merit", "a column name"},
    {"--max-kinship", "a number"},
    {"--ne", "a number"},
    {"--male-max", "a number"},
    {"--female-max", "a number"},
    {"--no-sexes", "", false, true},
    {"--min-equivalent-generations", "a number"},
    {"--time-limit", "a number"},
    {"--out", "a file name"},
    {"--html", "a file name"},
    {"--id-column", "a column name"},
    {"--sire-column", "a column name"},
    {"--dam-column", "a column name"},
    {"--sex-column", "a column name"},
    {"--born-column", "a column name"},
    {"--unknown", "a token", true},
};

// The largest residual of the optimality conditions of a certified optimum.
constexpr double kCertifiedResidual = 1e-7;

// The most matings a season may have: counts and their sums stay exact.
constexpr std::int64_t kMostMatings = 1'000'000'000;

// The parsed command line. Absent options stay empty, and parse_options has already enforced the
// combinations: merit comes with exactly one of max_kinship and ne, and the sex maxima never come
// with no_sexes.
struct Options {
  std::string pedigree, candidates;
  std::optional<std::string> out, html, merit;
  std::int64_t matings = 0;
  std::optional<double> max_kinship, ne, min_generations;
  std::optional<std::int64_t> male_max, female_max;
  // Ten seconds, the default the usage text gives.
  double time_limit = 10;
  bool no_sexes = false;
  // Column names, unknown tokens and no_sexes for the pedigree reader, all filled in by
  // parse_options.
  kinship::ReadOptions read;
};

// Accepts only text that is a whole number in [low, kMostMatings]. The same upper bound applies to
// --matings and to both sex maxima.
std::int64_t whole_number(const std::string& option, const std::string& text, std::int64_t low) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The parse must consume the whole text, so "12x" and "" are refused. from_chars also takes no
  // leading '+' or whitespace.
  if (error != std::errc() || end != text.data() + text.size() || value < low ||
      value > kMostMatings) {
    throw UsageError(option + " needs a whole number from " + std::to_string(low) + " to " +
                     std::to_string(kMostMatings) + ", not " + shown(text));
  }
  return value;
}

// A finite number within [low, high] (above `low` when `open_low`).
double number(const std::string& option, const std::string& text, double low, double high,
              bool open_low, const char* what) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars accepts "inf" and "nan", which isfinite then refuses. With open_low the low end is
  // excluded: --ne 0 is refused, --ne 0.5 accepted.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
      value < low || (open_low && value == low) || value > high) {
    throw UsageError(option + " needs " + what + ", not " + shown(text));
  }
  return value;
}

Options parse_options(const common::CommandLine& line) {
  Options options;
  // With two or more operands, the first two are named. This is checked before the empty case.
  if (line.operands.size() > 1) {
    throw UsageError("one pedigree only: " + line.operands[0] + " and " + line.operands[1]);
  }
  if (line.operands.empty()) throw UsageError("no pedigree file given");
  options.pedigree = line.operands[0];
  // An empty value counts as a missing option.
  options.candidates = line.value("--candidates").value_or("");
  if (options.candidates.empty()) {
    throw UsageError("--candidates FILE is needed: the candidates, one pedigree ID per line");
  }
  const auto matings = line.value("--matings");
  if (!matings) throw UsageError("--matings M is needed: the matings this season");
  options.matings = whole_number("--matings", *matings, 1);
  options.merit = line.value("--merit");
  if (const auto k = line.value("--max-kinship")) {
    options.max_kinship = number("--max-kinship", *k, 0, 1, false, "a kinship from 0 to 1");
  }
  if (const auto ne = line.value("--ne")) {
    options.ne = number("--ne", *ne, 0, 1e12, true, "an effective size above 0");
  }
  // The kinship bound and merit come together: merit needs exactly one of the two bounds, and
  // either bound needs merit.
  if (options.max_kinship && options.ne) {
    throw UsageError("--max-kinship and --ne both bound the kinship: give one");
  }
  if (options.merit && !options.max_kinship && !options.ne) {
    throw UsageError(
        "--merit needs a bound on the offspring's kinship: --max-kinship K or --ne NE");
  }
  if (!options.merit && (options.max_kinship || options.ne)) {
    throw UsageError(std::string(options.ne ? "--ne" : "--max-kinship") +
                     " bounds the kinship under which --merit is maximised: give --merit "
                     "COLUMN too (without it the kinship is made the least)");
  }
  options.no_sexes = line.has("--no-sexes");
  // Writes through pointers into the Options fields. Giving either sex maximum together with
  // --no-sexes is a usage error.
  for (const auto& [option, field] :
       {std::pair{"--male-max", &options.male_max}, {"--female-max", &options.female_max}}) {
    if (const auto text = line.value(option)) {
      if (options.no_sexes) {
        throw UsageError(std::string(option) +
                         " is for males and females: with --no-sexes give each candidate's max "
                         "in the candidates' table");
      }
      *field = whole_number(option, *text, 0);
    }
  }
  if (const auto g = line.value("--min-equivalent-generations")) {
    options.min_generations = number("--min-equivalent-generations", *g, 0, 1000, false,
                                     "a number of generations from 0 to 1000");
  }
  if (const auto t = line.value("--time-limit")) {
    // Zero is allowed, unlike the open lower bound of --ne.
    options.time_limit = number("--time-limit", *t, 0, 1e6, false, "seconds from 0 to 1000000");
  }
  options.out = line.value("--out");
  options.html = line.value("--html");
  // An absent column option becomes an empty name, which the usage says means the column is found
  // by name.
  for (const auto& [option, field] : {std::pair{"--id-column", &options.read.id_column},
                                      {"--sire-column", &options.read.sire_column},
                                      {"--dam-column", &options.read.dam_column},
                                      {"--sex-column", &options.read.sex_column},
                                      {"--born-column", &options.read.born_column}}) {
    *field = line.value(option).value_or("");
  }
  options.read.unknown_tokens = line.all_values("--unknown");
  // The reader is told about one pool as well, since the planner's grouping depends on it.
  options.read.no_sexes = options.no_sexes;
  return options;
}

// An output that would replace an input, or the other output.
void refuse_clashing_outputs(const Options& options) {
  // Only the outputs actually asked for are checked.
  std::vector<std::pair<std::string, std::string>> named;
  if (options.out) named.emplace_back("--out", *options.out);
  if (options.html) named.emplace_back("--html", *options.html);
  for (std::size_t k = 0; k < named.size(); ++k) {
    const auto& [option, file] = named[k];
    for (const std::string* input : {&options.pedigree, &options.candidates}) {
      // Compares by exact name and by same_file, so a different spelling of an input's path is
      // refused too.
      if (file == *input || common::same_file(file, *input)) {
        throw UsageError(option + " " + file + " would replace the input " + *input);
      }
    }
    // j < k compares each pair of outputs once, here at most --out with --html.
    for (std::size_t j = 0; j < k; ++j) {
      if (common::same_output(file, named[j].second)) {
        throw UsageError(option + " and " + named[j].first + " name the same file " + file);
      }
    }
  }
}

// The candidates as animals of the pedigree, with their bounds and merit.
struct Candidate {
  // Index into the file's parallel vectors: ids, lines, min, max and merit.
  std::size_t entry = 0;  // in the candidates file
  std::int32_t animal = 0;
  int group = 0;  // 0 males (or the one pool), 1 females
  // Bounds on matings, or on parent places with --no-sexes.
  std::int64_t min = 0, max = 0;
  std::optional<double> merit;
};

// Returns none for empty text, text with anything after the number (for example "12 kg") or a
// non-finite value. The caller reports each case.
std::optional<double> merit_value(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// Finds every candidate, its group, bounds and merit; every fault found
// goes to `errors`, each naming its file, line and value.
std::vector<Candidate> find_candidates(const kinship::Pedigree& pedigree,
                                       const std::vector<std::string>& pedigree_merit,
                                       const CandidateFile& file, const Options& options,
                                       std::vector<std::string>& errors) {
  // Faults are gathered by kind so that append_kind can report each kind as one group after the
  // loop.
  std::vector<std::string> not_found, repeated, no_sex, no_merit, bad_bounds;
  // Holds -1 for an animal not yet seen, otherwise the entry of its first listing. This lets a
  // repeat name the first line.
  std::vector<std::int32_t> first_entry(static_cast<std::size_t>(pedigree.size()), -1);
  std::vector<Candidate> candidates;
  // With --no-sexes each mating takes two parent places and selfing is allowed, so one candidate
  // may fill 2M places. For example, M = 50 gives 100.
  const std::int64_t pool_max = options.no_sexes ? 2 * options.matings : options.matings;
  for (std::size_t e = 0; e < file.ids.size(); ++e) {
    const std::string& id = file.ids[e];
    const std::string at = where(file.file_name, file.lines[e]);
    const std::int32_t animal = pedigree.find(id);
    if (animal == kinship::Pedigree::kUnknown) {
      not_found.push_back(at + "candidate " + shown(id) + " is not in " + pedigree.file_name);
      // An entry that is unknown or repeated yields no candidate. Checking carries on, so later
      // faults are still reported.
      continue;
    }
    if (first_entry[animal] >= 0) {
      repeated.push_back(at + "candidate " + shown(id) + " is listed twice (also at line " +
                         std::to_string(file.lines[first_entry[animal]]) + ")");
      continue;
    }
    first_entry[animal] = static_cast<std::int32_t>(e);
    Candidate c;
    c.entry = e;
    c.animal = animal;
    const std::string row =
        pedigree.line[animal] == 0 ? "no row" : "line " + std::to_string(pedigree.line[animal]);
    if (!options.no_sexes) {
      // A missing sex is recorded as an error, but the candidate is still kept in group 0, so its
      // bounds and merit get checked too.
      if (pedigree.sex[animal] == kinship::Sex::kUnknown) {
        no_sex.push_back(at + "candidate " + shown(id) + " has no recorded sex (" +
                         pedigree.file_name + " " + row +
                         "): give it in the pedigree's sex column, or plan one pool with "
                         "--no-sexes");
      }
      c.group = pedigree.sex[animal] == kinship::Sex::kFemale ? 1 : 0;
    }
    // Precedence order: the candidate's own max column, then --male-max or --female-max, then the
    // pool default.
    std::int64_t default_max = pool_max;
    if (!options.no_sexes && c.group == 0 && options.male_max) default_max = *options.male_max;
    if (!options.no_sexes && c.group == 1 && options.female_max) default_max = *options.female_max;
    c.min = file.min[e].value_or(0);
    c.max = file.max[e].value_or(default_max);
    // The candidate is kept even with min above max. The error alone stops run.
    if (c.min > c.max) {
      bad_bounds.push_back(at + "candidate " + shown(id) + " has min " + std::to_string(c.min) +
                           " above its max " + std::to_string(c.max));
    }
    if (options.merit) {
      // Merit comes from the candidates' table whenever it has the column, otherwise from the
      // pedigree's kept column.
      const bool in_file = file.has_merit;
      const std::string& text = in_file ? file.merit[e] : pedigree_merit[animal];
      const std::string place = in_file ? at
                                : pedigree.line[animal] == 0
                                    ? pedigree.file_name + ": "
                                    : where(pedigree.file_name, pedigree.line[animal]);
      c.merit = merit_value(text);
      if (!c.merit) {
        no_merit.push_back(
            place + "candidate " + shown(id) +
            (text.empty()
                 ? " has no " + shown(*options.merit) + " value" +
                       (pedigree.line[animal] == 0 && !in_file ? " (it has no row of its own)" : "")
                 : " has " + shown(*options.merit) + " " + shown(text) +
                       ", which is not a number"));
      }
    }
    candidates.push_back(c);
  }
  const std::string& name = file.file_name;
  kinship::append_kind(errors, not_found, name, "candidates not in the pedigree");
  kinship::append_kind(errors, repeated, name, "candidates listed more than once");
  kinship::append_kind(errors, no_sex, name, "candidates without a recorded sex");
  kinship::append_kind(errors, bad_bounds, name, "candidates with min above max");
  kinship::append_kind(errors, no_merit, name, "candidates without a numeric merit");
  // An empty candidates file produces no per-entry faults, so it gets an error of its own.
  if (file.ids.empty()) errors.push_back(name + ": no candidates");
  return candidates;
}

// The solver's products of the kinship matrix, by the pedigree's passes.
class PedigreeKinship : public contributions::KinshipProduct {
 public:
  // Holds a reference only: the RelationshipProduct must outlive this object. In run it is
  // declared earlier in the same scope.
  explicit PedigreeKinship(const kinship::RelationshipProduct& product) : product_(product) {}
  std::size_t size() const override { return product_.size(); }
  void apply(std::span<const double> x, std::span<double> out) const override {
    product_.kinship_times(x, out);
  }

 private:
  const kinship::RelationshipProduct& product_;
};

// Keeps the candidates' order, so entry k of any product built from this list belongs to
// candidates[k].
std::vector<std::int32_t> animals_of(const std::vector<Candidate>& candidates) {
  std::vector<std::int32_t> animals;
  for (const Candidate& c : candidates) animals.push_back(c.animal);
  return animals;
}

const char* group_noun(const Options& options, int group) {
  return options.no_sexes ? "candidates'" : group == 0 ? "males'" : "females'";
}

// The bounds that cannot add up to the matings, with what to change; empty
// when they can.
std::vector<std::string> bounds_that_do_not_add_up(const std::vector<Candidate>& candidates,
                                                   const contributions::Problem& problem,
                                                   const Options& options) {
  std::vector<std::string> texts;
  // problem.total has one entry with --no-sexes and two otherwise, males then females. Group g of
  // a candidate indexes it.
  for (std::size_t g = 0; g < problem.total.size(); ++g) {
    std::int64_t least = 0, most = 0;
    for (const Candidate& c : candidates) {
      if (c.group != static_cast<int>(g)) continue;
      least += c.min;
      most += c.max;
    }
    // For example, 3 males each with max 10 against --matings 40 give most = 30, reported as "10
    // short of the 40 matings of the 40 matings".
    const std::string total = std::to_string(problem.total[g]) +
                              (options.no_sexes ? " parent places of the " : " matings of the ") +
                              std::to_string(options.matings) + " matings";
    const std::string option = options.no_sexes ? "the max column"
                               : g == 0         ? "--male-max or the max column"
                                                : "--female-max or the max column";
    if (most < problem.total[g]) {
      texts.push_back("no plan: the " + std::string(group_noun(options, static_cast<int>(g))) +
                      " maxima add up to " + std::to_string(most) + ", " +
                      std::to_string(problem.total[g] - most) + " short of the " + total +
                      ": raise " + option + ", add candidates or plan fewer matings");
    }
    // Checked separately from the maxima, so one group can report both shortfalls.
    if (least > problem.total[g]) {
      texts.push_back("no plan: the " + std::string(group_noun(options, static_cast<int>(g))) +
                      " minima add up to " + std::to_string(least) + ", " +
                      std::to_string(least - problem.total[g]) + " over the " + total +
                      ": lower the min column or plan more matings");
    }
  }
  return texts;
}

std::string figure(double value) { return common::shortest_decimal(value); }

// `value` rounded up to six significant digits: a bound to type that is
// never below it.
std::string rounded_up(double value) {
  // "%.5e" gives six significant digits, rounded to nearest.
  char text[48];
  std::snprintf(text, sizeof text, "%.5e", value);
  double shown = std::strtod(text, nullptr);
  // Only when rounding to nearest went down is the last digit raised.
  if (shown < value) {
    // The mantissa's six digits as a whole number, one more, at the same exponent.
    const long long digits = std::llround(
        std::strtod(text, nullptr) / std::pow(10.0, std::floor(std::log10(std::abs(shown)))) * 1e5);
    const int exponent = static_cast<int>(std::floor(std::log10(std::abs(shown)))) - 5;
    std::snprintf(text, sizeof text, "%llde%d", digits + 1, exponent);
    shown = std::strtod(text, nullptr);
  }
  return figure(shown);
}

std::string candidate_place(const CandidateFile& file, const Candidate& c) {
  return where(file.file_name, file.lines[c.entry]) + "candidate " + shown(file.ids[c.entry]);
}

// A separate type so that failure_text can tell write failures apart from other exceptions.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

int run(const Options& options, std::ostream& out, std::ostream& errors) {
  // Runs before any input is read, so a clash stops the program before any work is done.
  refuse_clashing_outputs(options);
  // The candidates file is read first: whether it holds the merit column decides whether the
  // pedigree reader must keep that column.
  const CandidateFile file =
      read_candidate_file(options.candidates, options.merit.value_or(std::string()));
  kinship::ReadOptions read = options.read;
  const bool merit_in_pedigree = options.merit && !file.has_merit;
  if (merit_in_pedigree) {
    read.kept_column = *options.merit;
    read.kept_option = "--merit (in neither " + options.candidates + " nor the pedigree)";
  }
  kinship::Diagnostics diagnostics;
  kinship::PedigreeTable table = kinship::read_pedigree_file(options.pedigree, read, diagnostics);
  // Animals with a row keep the rows' order: the merit of animal a is that
  // of row a once the IDs are known to be unique (an error otherwise).
  std::vector<std::string> pedigree_merit;
  // The kept values are moved out before check_pedigree consumes the table. The rows still hold
  // their order at this point.
  if (merit_in_pedigree) {
    for (kinship::PedigreeRow& row : table.rows) pedigree_merit.push_back(std::move(row.kept));
  }
  const kinship::Pedigree pedigree = kinship::check_pedigree(std::move(table), diagnostics);
  // Pads with empty strings for animals without a row, so every animal index is valid. Such a
  // merit then reads as "no value".
  pedigree_merit.resize(static_cast<std::size_t>(pedigree.size()));
  std::vector<Candidate> candidates;
  // Candidates are resolved only against a pedigree that passed its checks. All errors from both
  // steps are printed together.
  if (diagnostics.errors.empty()) {
    candidates = find_candidates(pedigree, pedigree_merit, file, options, diagnostics.errors);
  }
  if (!diagnostics.errors.empty()) {
    for (const std::string& text : diagnostics.errors) errors << "error: " << text << '\n';
    return 1;
  }

  // Candidates of too little known ancestry, left out when asked.
  const kinship::AncestryInbreeding ancestry =
      kinship::compute_inbreeding(pedigree, animals_of(candidates));
  // Counted before the erase. remove_if then drops the same candidates, since shallow reads only
  // the fixed ancestry.
  std::int64_t left_out = 0;
  if (options.min_generations) {
    const auto shallow = [&](const Candidate& c) {
      return ancestry.equivalent_generations[c.animal] < *options.min_generations;
    };
    left_out = std::count_if(candidates.begin(), candidates.end(), shallow);
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(), shallow),
                     candidates.end());
    if (candidates.empty()) {
      errors << "error: " << options.candidates << ": every candidate has under "
             << figure(*options.min_generations)
             << " equivalent complete generations: lower --min-equivalent-generations\n";
      return 1;
    }
  }
  // Built after the erase, so its order and equivalent_generations() index the remaining
  // candidates.
  const kinship::RelationshipProduct product(pedigree, animals_of(candidates), ancestry);

  contributions::Problem problem;
  // Merit is filled only with --merit. Then every remaining candidate has one, since a missing
  // merit already stopped run.
  for (const Candidate& c : candidates) {
    problem.group.push_back(c.group);
    problem.min.push_back(c.min);
    problem.max.push_back(c.max);
    if (c.merit) problem.merit.push_back(*c.merit);
  }
  // With sexes, each sex supplies one parent for each of the M matings. In one pool, the 2M parent
  // places are shared.
  problem.total = options.no_sexes ? std::vector<std::int64_t>{2 * options.matings}
                                   : std::vector<std::int64_t>{options.matings, options.matings};
  problem.max_kinship = options.max_kinship;
  problem.ne = options.ne;
  problem.time_limit_seconds = options.time_limit;
  // Shortfalls in the sums are reported with advice before the solver is called.
  if (const auto texts = bounds_that_do_not_add_up(candidates, problem, options); !texts.empty()) {
    for (const std::string& text : texts) errors << "error: " << text << '\n';
    return 1;
  }
  const PedigreeKinship kinship_product(product);
  const contributions::Plan plan = contributions::plan_contributions(problem, kinship_product);
  // The solver can still report bounds that cannot add up. Only groups with a positive shortfall
  // are printed.
  if (plan.outcome == contributions::Plan::Outcome::kBoundsCannotAddUp) {
    for (std::size_t g = 0; g < plan.maxima_short.size(); ++g) {
      if (plan.maxima_short[g] <= 0) continue;
      errors << "error: no plan: the " << group_noun(options, static_cast<int>(g)) << " maxima are "
             << plan.maxima_short[g] << " short of the matings\n";
    }
    return 1;
  }
  // The least attainable kinship is rounded up for the advice, so the bound it suggests is never
  // below it.
  if (plan.outcome == contributions::Plan::Outcome::kKinshipBoundTooLow) {
    errors << "error: no plan: the kinship bound K = " << figure(plan.kinship_bound)
           << (options.ne ? " (from --ne " + figure(*options.ne) + ")" : std::string())
           << " is below the least offspring mean kinship the candidates' bounds allow, "
           << figure(plan.least_kinship) << ": give --max-kinship "
           << rounded_up(plan.least_kinship) << " or more"
           << (options.ne ? ", or a smaller --ne" : "") << "\n";
    return 1;
  }

  // Each candidate's mean kinship with the candidates.
  const std::size_t n = candidates.size();
  // A kinship product with the uniform vector gives each row's mean. For example, with n = 4 each
  // weight is 0.25 and mean_kinship[k] = (K[k][0] + ... + K[k][3]) / 4.
  std::vector<double> uniform(n, 1.0 / static_cast<double>(n)), mean_kinship(n);
  product.kinship_times(uniform, mean_kinship);
  std::vector<CandidateRow> rows;
  Summary summary;
  for (std::size_t k = 0; k < n; ++k) {
    const Candidate& c = candidates[k];
    // Rows stay in the candidates' order. contributions_csv does the sorting.
    rows.push_back({file.ids[c.entry], pedigree.sex[c.animal], plan.matings[k],
                    plan.contribution[k], c.merit, mean_kinship[k],
                    product.equivalent_generations()[k]});
    if (plan.matings[k] > 0) {
      ++summary.contributing;
      // In one pool every group is 0, so the male count equals contributing, and summary_text then
      // prints only contributing.
      ++(c.group == 0 ? summary.contributing_males : summary.contributing_females);
    }
  }
  summary.candidates = static_cast<std::int64_t>(n);
  summary.left_out = left_out;
  summary.min_generations = options.min_generations;
  summary.one_pool = options.no_sexes;
  summary.matings = options.matings;
  summary.kinship = plan.integer_kinship;
  summary.continuous_kinship = plan.kinship;
  summary.random_kinship = plan.random_kinship;
  summary.with_merit = options.merit.has_value();
  summary.merit = plan.integer_merit;
  summary.continuous_merit = plan.merit;
  summary.random_merit = plan.random_merit;
  summary.kinship_bound = plan.kinship_bound;
  summary.proven_optimal = plan.proven_optimal;
  summary.gap = plan.gap;
  summary.residual = plan.residual;
  // The continuous optimum bounds every integer plan only when its
  // optimality conditions hold; an integer plan beyond it shows they do not.
  const double objective = options.merit ? plan.merit : plan.kinship;
  // The gap may sit slightly below zero by a tolerance scaled to the objective. For example, with
  // objective 0.05 the scale is 1, so any gap of at least -1e-7 passes.
  summary.certified = plan.residual <= kCertifiedResidual &&
                      plan.gap >= -kCertifiedResidual * std::max(1.0, std::abs(objective));

  const std::string csv = contributions_csv(rows);
  std::vector<common::FileContents> files;
  // With --out, standard output gets nothing and the table goes only to that file.
  if (options.out) files.push_back({*options.out, csv});
  std::string page;
  if (options.html) {
    PageInput input;
    input.pedigree_file = options.pedigree;
    input.candidates_file = options.candidates;
    // The environment value is passed as is, a null pointer when unset.
    input.date = html::page_date(std::getenv("SOURCE_DATE_EPOCH"));
    input.merit_column = options.merit.value_or("");
    input.summary = summary;
    input.rows = rows;
    // Copied point by point, since the solver's and the page's CurvePoint are distinct types.
    for (const contributions::CurvePoint& point : plan.curve) {
      input.curve.push_back({point.kinship, point.merit});
    }
    page = contributions_page_html(input);
    files.push_back({*options.html, page});
  }
  // Every file is written before standard output. A write failure throws, so nothing reaches
  // standard output.
  if (const auto failure = common::write_files_whole(files)) {
    throw OutputError(failure->path + ": cannot write: " + failure->reason());
  }
  if (!options.out) {
    out << csv;
    out.flush();
    // The flush makes a failed write show in the stream state now, rather than passing unreported.
    if (!out) throw OutputError("standard output cannot be written");
  }

  kinship::Candidates all;
  all.males = animals_of(candidates);
  // Warnings and the summary come only after every output succeeded.
  for (const std::string& text : kinship::ordered_warnings(diagnostics.warnings, pedigree, all)) {
    errors << "warning: " << text << '\n';
  }
  for (std::size_t k = 0; k < n; ++k) {
    const double generations = product.equivalent_generations()[k];
    // Only contributing candidates with under one equivalent complete generation are warned about.
    if (plan.matings[k] == 0 || generations >= 1.0) continue;
    char shown_generations[32];
    std::snprintf(shown_generations, sizeof shown_generations, "%.4f", generations);
    errors << "warning: " << candidate_place(file, candidates[k]) << " has " << shown_generations
           << " equivalent complete generations (under 1) and " << plan.matings[k]
           << (plan.matings[k] == 1 ? " mating" : " matings")
           << ": it looks unrelated only because its ancestors are missing "
              "(--min-equivalent-generations 1 leaves such candidates out)\n";
  }
  // An uncertified optimum still yields a plan. The warning says its figures bound nothing.
  if (!summary.certified) {
    errors << "warning: the continuous optimum did not meet its optimality conditions (largest "
              "residual "
           << figure(plan.residual)
           << "): its figures bound nothing and the gap is unknown; the plan keeps every bound"
           << (options.merit ? " and K" : "") << "\n";
  }
  // The summary is the last text on the error stream.
  errors << summary_text(summary);
  return 0;
}

int run_on_line(const common::CommandLine& line, std::ostream& out, std::ostream& errors) {
  return run(parse_options(line), out, errors);
}

// Rethrows the exception being handled to read its message. Kinds other than InputError and
// OutputError propagate out of this function.
std::string failure_text() {
  try {
    throw;
  } catch (const kinship::InputError& error) {
    return error.what();
  } catch (const OutputError& error) {
    return error.what();
  }
}

// Ties the usage, option table, body and failure handling together for common::program_main and
// common::run_program.
constexpr common::Program kProgram{.name = "plan-contributions",
                                   .version = kVersion,
                                   .usage = kUsage,
                                   .options = kOptions,
                                   .body = run_on_line,
                                   .failure_text = failure_text,
                                   .failure_prefix = "error: ",
                                   .large_pages = true};

}  // namespace

// Runs the same program as main, but on a given argument list and given streams.
int run_plan_contributions(const std::vector<std::string>& arguments, std::ostream& out,
                           std::ostream& errors) {
  return common::run_program(kProgram, arguments, out, errors);
}

const common::Program& plan_contributions_program() { return kProgram; }

}  // namespace plan_contributions
