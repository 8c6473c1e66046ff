/*
 * Parses herd-report's command line into Options, then runs it: run refuses clashing outputs and
 * missing folders before any reading, reads the pedigree table, takes the living animals from the
 * --living file or from select_living on that same table, checks the pedigree and returns 1 at the
 * first group of errors. It then computes the herd figures and builds every requested output as a
 * string before handing them together to write_files_whole, so an error leaves nothing written.
 * The ranked table goes to standard output only without --out, and the warning counts and summary
 * go to the error stream last. kProgram ties usage, options, run_on_line and failure_text together
 * for run_program.
 */
#include "herd/herd_report.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "common/options.h"
#include "common/program_entry.h"
#include "common/whole_file.h"
#include "herd/gene_drop.h"
#include "herd/heat_map.h"
#include "herd/herd_figures.h"
#include "herd/herd_page.h"
#include "herd/living_list.h"
#include "herd/living_selection.h"
#include "herd/report_files.h"
#include "html/page_date.h"
#include "pedigree/candidate_list.h"
#include "pedigree/checks.h"
#include "pedigree/kind_count.h"
#include "pedigree/kinship.h"
#include "pedigree/pedigree_reader.h"

namespace herd {
namespace {

constexpr const char* kVersion = "herd-report 1.0";

constexpr const char* kUsage =
    "usage: herd-report PEDIGREE --living FILE [--out FILE] [--founders FILE] [--problems FILE]\n"
    "                   [--html FILE] [--gene-drop N] [--seed S] [--min-known-ancestry X]\n"
    "                   [options]\n"
    "       herd-report PEDIGREE [--living-column NAME=VALUE] [--born-from YEAR] [...]\n"
    "\n"
    "Ranks the living animals by their mean kinship with the living population\n"
    "(lowest first: they carry the rarest genes) and sums up the herd: gene\n"
    "diversity, founder equivalents, founder genome equivalents, inbreeding and\n"
    "known ancestry. The summary goes to standard error.\n"
    "\n"
    "  PEDIGREE             a table with a header row, one animal per row: ID, sire, dam\n"
    "                       (sex and birth year optional); comma, semicolon, tab or\n"
    "                       blank separated\n"
    "  --living FILE        the living animals, one pedigree ID per line\n"
    "  --living-column NAME=VALUE\n"
    "                       instead of --living: the animals whose pedigree row holds\n"
    "                       VALUE (in any case) in column NAME, as target=1 or\n"
    "                       status=alive\n"
    "  --born-from YEAR     instead of --living: the animals born in YEAR or later (an\n"
    "                       animal without a birth year is not taken); with\n"
    "                       --living-column, the animals that meet both\n"
    "  --out FILE           the ranked table (standard output without it):\n"
    "                       rank,id,sex,born,mean_kinship,mean_kinship_z,inbreeding,\n"
    "                       known_ancestry,equivalent_generations,offspring,genome_uniqueness,\n"
    "                       caution (why a row's figures may mislead); equal mean\n"
    "                       kinships share a rank\n"
    "  --founders FILE      founder,contribution,living_descendants, largest first\n"
    "  --problems FILE      line,id,problem,detail: every problem found in the pedigree\n"
    "  --html FILE          a page of the figures, their pictures and the ranked table\n"
    "                       (one file that opens offline in any browser)\n"
    "  --gene-drop N        gene-drop iterations for genome uniqueness (default 5000;\n"
    "                       0 for none)\n"
    "  --seed S             the gene drop's seed, a whole number (fixed by default, so\n"
    "                       two runs give the same table)\n"
    "  --min-known-ancestry X\n"
    "                       animals with known ancestry X or less (0 to 1, default\n"
    "                       0.5; never complete ancestry) are ranked after all\n"
    "                       others; 0 ranks by mean kinship alone\n"
    "  --id-column NAME     header of the ID column (found by name otherwise),\n"
    "  --sire-column NAME     likewise for the sire, dam, sex and birth columns\n"
    "  --dam-column NAME\n"
    "  --sex-column NAME\n"
    "  --born-column NAME\n"
    "  --unknown TOKEN      one more code meaning an unknown parent (repeatable; empty,\n"
    "                       0, NA, UNK, UNKNOWN, WILD, ?, - and . always do, in any\n"
    "                       case; MULT does, with a warning)\n"
    "  --help, --version\n"
    "\n"
    "Exit status 0 after writing every output, 1 after any error (nothing written), 2\n"
    "after a command line it does not understand.\n";

// Used when --gene-drop and --min-known-ancestry are absent; the usage text states the same
// values, so a change here needs one there.
constexpr std::int64_t kDefaultIterations = 5000;
constexpr double kDefaultMinKnownAncestry = 0.5;

using common::UsageError;

// The command line once checked; living is empty exactly when living_rule chose the animals, and
// each absent optional means its option was not given.
struct Options {
  std::string pedigree, living;
  LivingRule living_rule;  // without --living: the living animals chosen from the pedigree
  std::optional<std::string> out, founders, problems, html;
  kinship::ReadOptions read;
  std::int64_t iterations = kDefaultIterations;
  std::uint64_t seed = kDefaultSeed;
  double min_known_ancestry = kDefaultMinKnownAncestry;
};

// Each option that takes a value, with the words naming that value in error messages; the third
// field is set only for --unknown, which parse_options reads with all_values, as the usage calls
// it repeatable.
constexpr common::OptionSpec kOptions[] = {
    {"--living", "a file name"},
    {"--living-column", "NAME=VALUE"},
    {"--born-from", "a year"},
    {"--out", "a file name"},
    {"--founders", "a file name"},
    {"--problems", "a file name"},
    {"--html", "a file name"},
    {"--gene-drop", "a number"},
    {"--seed", "a number"},
    {"--min-known-ancestry", "a number"},
    {"--id-column", "a column name"},
    {"--sire-column", "a column name"},
    {"--dam-column", "a column name"},
    {"--sex-column", "a column name"},
    {"--born-column", "a column name"},
    {"--unknown", "a token", true},
};

// A whole number of at most `max`, every byte a digit.
template <typename Number>
Number whole_number(const std::string& option, const std::string& text, Number max,
                    const char* what) {
  Number value = 0;
  // from_chars must consume every byte: "2008x" stops before the x and is refused, an empty text
  // fails here so text[0] is never read on it, and a too-large number gives result_out_of_range.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // For a signed Number, "-1" parses cleanly, so the leading '-' is refused by hand; "10000" for
  // --born-from passes from_chars but exceeds the 9999 limit.
  if (error != std::errc() || end != text.data() + text.size() || text[0] == '-' || value > max) {
    throw UsageError(option + " needs " + what + ", not " + kinship::shown(text));
  }
  return value;
}

// A share from 0 to 1, written as a decimal.
double share(const std::string& option, const std::string& text) {
  double value = 0.0;
  const char* end = text.data() + text.size();
  // The range test is written as a negation so that a parsed "nan", which fails every comparison,
  // is refused along with "1.5" and "inf".
  const auto [after, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || after != end || !(value >= 0.0 && value <= 1.0)) {
    throw UsageError(option + " needs a number from 0 to 1 such as 0.5, not " +
                     kinship::shown(text));
  }
  return value;
}

// The living animals chosen from the pedigree: --living-column, --born-from
// or both, never beside --living; one of them is needed.
LivingRule living_rule(const common::CommandLine& line) {
  LivingRule rule;
  // "status=alive" gives column status and value alive; "=1" is refused for its empty column,
  // while "target=" is kept with an empty value.
  if (const auto column = line.value("--living-column")) {
    const std::size_t equals = column->find('=');
    if (equals == std::string::npos || equals == 0) {
      throw UsageError(
          "--living-column needs NAME=VALUE, a pedigree column and what it holds in a living "
          "animal's row (as target=1), not " +
          kinship::shown(*column));
    }
    rule.column = column->substr(0, equals);
    rule.value = column->substr(equals + 1);
  }
  if (const auto year = line.value("--born-from")) {
    rule.born_from = whole_number<int>("--born-from", *year, 9999, "a year, as 2008");
  }
  // The --living value counts only when it is not empty, so "--living ''" is treated as absent and
  // a chosen rule is then required.
  const bool chosen = !rule.column.empty() || rule.born_from;
  const bool listed = !line.value("--living").value_or("").empty();
  if (listed && chosen) {
    throw UsageError(
        "--living FILE lists the living animals: --living-column and --born-from, which choose "
        "them from the pedigree, go without it");
  }
  if (!listed && !chosen) {
    throw UsageError(
        "--living FILE is needed: the living animals, one pedigree ID per line (or "
        "--living-column NAME=VALUE, --born-from YEAR or both, to choose them from the "
        "pedigree)");
  }
  return rule;
}

// Two or more operands are refused by naming the first two; the checks for none and for too many
// run before anything else is read.
Options parse_options(const common::CommandLine& line) {
  Options options;
  if (line.operands.size() > 1) {
    throw UsageError("one pedigree only: " + line.operands[0] + " and " + line.operands[1]);
  }
  if (line.operands.empty()) throw UsageError("no pedigree file given");
  options.pedigree = line.operands[0];
  options.living = line.value("--living").value_or("");
  options.living_rule = living_rule(line);
  // The reader keeps the rule's column in each row (row.kept), which select_living compares; an
  // empty column leaves nothing kept.
  options.read.kept_column = options.living_rule.column;
  options.read.kept_option = "--living-column";
  options.out = line.value("--out");
  options.founders = line.value("--founders");
  options.problems = line.value("--problems");
  options.html = line.value("--html");
  // Each column option writes its ReadOptions field; an empty string means the reader finds that
  // column by name.
  for (const auto& [option, field] : {std::pair{"--id-column", &options.read.id_column},
                                      {"--sire-column", &options.read.sire_column},
                                      {"--dam-column", &options.read.dam_column},
                                      {"--sex-column", &options.read.sex_column},
                                      {"--born-column", &options.read.born_column}}) {
    *field = line.value(option).value_or("");
  }
  options.read.unknown_tokens = line.all_values("--unknown");
  if (const auto n = line.value("--gene-drop")) {
    // Zero iterations is accepted and means no gene drop, as the usage says; more than 1000000000
    // is a usage error.
    options.iterations =
        whole_number<std::int64_t>("--gene-drop", *n, 1'000'000'000,
                                   "a whole number of iterations up to 1000000000 (0 for none)");
  }
  if (const auto s = line.value("--seed")) {
    options.seed = whole_number<std::uint64_t>("--seed", *s, UINT64_MAX,
                                               "a whole number from 0 to 18446744073709551615");
  }
  if (const auto x = line.value("--min-known-ancestry")) {
    options.min_known_ancestry = share("--min-known-ancestry", *x);
  }
  return options;
}

// The outputs, each named by its option.
std::vector<std::pair<std::string, std::string>> outputs(const Options& options) {
  std::vector<std::pair<std::string, std::string>> named;
  for (const auto& [option, file] : {std::pair{"--out", &options.out},
                                     {"--founders", &options.founders},
                                     {"--problems", &options.problems},
                                     {"--html", &options.html}}) {
    if (*file) named.emplace_back(option, **file);
  }
  return named;
}

// An output that would replace an input, or another output.
void refuse_clashing_outputs(const Options& options) {
  const auto named = outputs(options);
  for (std::size_t k = 0; k < named.size(); ++k) {
    const auto& [option, file] = named[k];
    for (const std::string* input : {&options.pedigree, &options.living}) {
      if (input->empty()) continue;
      if (file == *input || common::same_file(file, *input)) {
        throw UsageError(option + " " + file + " would replace the input " + *input);
      }
    }
    for (std::size_t j = 0; j < k; ++j) {
      if (common::same_output(file, named[j].second)) {
        throw UsageError(option + " and " + named[j].first + " name the same file " + file);
      }
    }
  }
}

// A parent without a row that links several animals changes their kinship,
// and may be a code for an unknown parent: each is shown, as kinship-table
// shows it.
constexpr const char* kShownInFull = "parents without a row that link two or more animals";

void show_in_full(std::ostream& errors, const std::vector<kinship::Warning>& warnings,
                  const std::string& kind, const std::string& pointer) {
  // shown counts every warning of the kind, not only those printed, so the tail line can say how
  // many were left out: three past the limit give "... and 3 more".
  std::size_t shown = 0;
  for (const kinship::Warning& warning : warnings) {
    if (warning.kind != kind) continue;
    if (shown++ < kinship::kShownPerKind) errors << "warning: " << warning.text << "\n";
  }
  if (shown > kinship::kShownPerKind) {
    const std::size_t more = shown - kinship::kShownPerKind;
    errors << "warning: ... and " << more << " more " << kinship::kind_for_count(more, kind) << " ("
           << pointer << ")\n";
  }
}

// The warnings on the screen: their count by kind, pointing to the problems
// file.
void show_warning_counts(std::ostream& errors, const std::vector<kinship::Warning>& warnings,
                         const Options& options) {
  // Kinds are kept in the order they first appear, found by a linear search, each with its count.
  std::vector<std::pair<std::string, std::size_t>> kinds;
  for (const kinship::Warning& warning : warnings) {
    auto it = std::find_if(kinds.begin(), kinds.end(),
                           [&](const auto& kind) { return kind.first == warning.kind; });
    if (it == kinds.end()) {
      kinds.emplace_back(warning.kind, 1);
    } else {
      ++it->second;
    }
  }
  const std::string pointer =
      options.problems ? "listed in " + *options.problems : "--problems FILE lists each";
  for (const auto& [kind, count] : kinds) {
    // This one kind is printed warning by warning up to the limit instead of as a single count.
    if (kind == kShownInFull) {
      show_in_full(errors, warnings, kind, pointer);
      continue;
    }
    errors << "warning: " << options.pedigree << ": " << count << " "
           << kinship::kind_for_count(count, kind) << " (" << pointer << ")\n";
  }
}

void show_errors(std::ostream& errors, const std::vector<std::string>& texts) {
  for (const std::string& text : texts) errors << "error: " << text << "\n";
}

// The page, with the kinship among the living animals for its heat map, families together.
std::string page_text(const kinship::Pedigree& pedigree, const HerdFigures& figures,
                      const Options& options) {
  HerdPage page;
  page.pedigree_file = options.pedigree;
  // Without a living file, the page names the pedigree and the rule in words, as "the rows of
  // herd.csv with target = '1'".
  page.living_file = options.living.empty() ? "the rows of " + options.pedigree + " with " +
                                                  described(options.living_rule)
                                            : options.living;
  if (options.out) page.ranked_file = *options.out;
  // getenv gives a null pointer when SOURCE_DATE_EPOCH is unset; page_date receives either.
  page.date = html::page_date(std::getenv("SOURCE_DATE_EPOCH"));
  page.gene_drop_iterations = options.iterations;
  const std::vector<std::size_t> chosen = heat_map_animals(figures, kHeatMapAnimals);
  kinship::Candidates shown;
  // The same animals serve as both males and females, so the kinship table covers every pair among
  // them; the indexing below takes it as n rows of n, in chosen order.
  for (const std::size_t r : chosen) shown.males.push_back(figures.living[r].animal);
  shown.females = shown.males;
  const kinship::KinshipTable table = kinship::compute_kinship(pedigree, shown);
  const std::size_t n = chosen.size();
  const std::vector<double> by_rank(table.kinship.begin(), table.kinship.end());
  // Rows and columns are reordered by the same permutation so the map stays symmetric: with n = 3
  // and order {2, 0, 1}, the first row is chosen[2] and holds by_rank[8], by_rank[6], by_rank[7].
  const std::vector<std::size_t> order = family_order(by_rank, n);
  page.heat_map_kinship.reserve(n * n);
  for (const std::size_t i : order) {
    // heat_map_rows keeps positions in the ranked table, not pedigree indices, in map order.
    page.heat_map_rows.push_back(chosen[i]);
    for (const std::size_t j : order) page.heat_map_kinship.push_back(by_rank[i * n + j]);
  }
  return herd_page_html(pedigree, figures, page);
}

// Separate from UsageError so failure_text can turn it into its message.
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An output whose folder is not there would fail only after all the work.
void refuse_missing_folders(const Options& options) {
  for (const auto& [option, file] : outputs(options)) {
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    if (folder.empty()) continue;
    std::error_code error;
    const auto status = std::filesystem::status(folder, error);
    if (!std::filesystem::exists(status)) {
      throw OutputError(option + " " + file + ": the folder " + folder.string() +
                        " does not exist");
    }
    if (!std::filesystem::is_directory(status)) {
      throw OutputError(option + " " + file + ": " + folder.string() + " is not a folder");
    }
  }
}

int run(const Options& options, std::ostream& out, std::ostream& errors) {
  refuse_clashing_outputs(options);
  refuse_missing_folders(options);
  kinship::Diagnostics diagnostics;
  kinship::PedigreeTable table =
      kinship::read_pedigree_file(options.pedigree, options.read, diagnostics);
  std::vector<std::string> living_errors;
  // The living list is taken from the table before check_pedigree consumes it by move; its errors
  // wait so that pedigree errors are shown first.
  const kinship::CandidateList list = options.living.empty()
                                          ? select_living(table, options.living_rule, living_errors)
                                          : kinship::read_candidate_file(options.living);
  kinship::Pedigree pedigree = kinship::check_pedigree(std::move(table), diagnostics);
  if (!diagnostics.errors.empty()) {
    show_errors(errors, diagnostics.errors);
    return 1;
  }
  if (!living_errors.empty()) {
    show_errors(errors, living_errors);
    return 1;
  }
  // living_errors is known empty here and is reused for find_living's errors.
  const std::vector<std::int32_t> living = find_living(pedigree, list, living_errors);
  if (!living_errors.empty()) {
    show_errors(errors, living_errors);
    return 1;
  }
  // Rowless parents get their sex before the warnings and the figures are computed from the
  // pedigree.
  sex_parents_without_row(pedigree);
  kinship::warn_rowless_parents_relating(pedigree, living, diagnostics.warnings);

  HerdOptions herd_options;
  herd_options.gene_drop_iterations = options.iterations;
  herd_options.seed = options.seed;
  herd_options.living_descendants = options.founders.has_value();
  herd_options.min_known_ancestry = options.min_known_ancestry;
  // herd_figures gets a copy of the warnings so far; the rounding warning added below reaches only
  // the problems file and the warning counts.
  herd_options.warnings = diagnostics.warnings;
  const HerdFigures figures = herd_figures(pedigree, living, herd_options);
  if (figures.rounded) {
    diagnostics.warnings.push_back(
        {"rounded values",
         options.pedigree,
         options.pedigree + ": the living animals' ancestry is " +
             std::to_string(figures.generations) +
             " generations deep: some inbreeding was rounded to double precision",
         {}});
  }

  std::vector<std::string> texts;
  std::vector<common::FileContents> files;
  // Built even with --out absent, since it then goes to standard output.
  const std::string ranked = ranked_csv(pedigree, figures);
  if (options.out) files.push_back({*options.out, ranked});
  std::string founders, problems;
  if (options.founders) {
    founders = founders_csv(pedigree, figures);
    files.push_back({*options.founders, founders});
  }
  if (options.problems) {
    problems = problems_csv(diagnostics.warnings);
    files.push_back({*options.problems, problems});
  }
  std::string page;
  if (options.html) {
    page = page_text(pedigree, figures, options);
    files.push_back({*options.html, page});
  }
  // All files are written in one call after every string is built; its failure becomes an
  // OutputError naming the path.
  if (const auto failure = common::write_files_whole(files)) {
    throw OutputError(failure->path + ": cannot write: " + failure->reason());
  }
  // Standard output is written only after the files succeed, and a failed flush is an error rather
  // than a silent loss.
  if (!options.out) {
    out << ranked;
    out.flush();
    if (!out) throw OutputError("standard output cannot be written");
  }
  show_warning_counts(errors, diagnostics.warnings, options);
  errors << summary_text(figures.summary);
  return 0;
}

// The run after the command line: everything but the usage and the version.
int run_on_line(const common::CommandLine& line, std::ostream& out, std::ostream& errors) {
  // A UsageError thrown while parsing leaves this call before run does any work.
  return run(parse_options(line), out, errors);
}

// Called only while an exception is being handled: the bare throw rethrows it and the two known
// kinds become their message; any other kind propagates out of this function.
std::string failure_text() {
  try {
    throw;
  } catch (const kinship::InputError& error) {
    return error.what();
  } catch (const OutputError& error) {
    return error.what();
  }
}

// A large pedigree fills hundreds of megabytes of fresh memory: on large
// pages it faults in far fewer times (a sixth of a 1 000 000-animal run went
// to page faults).
constexpr common::Program kProgram{.name = "herd-report",
                                   .version = kVersion,
                                   .usage = kUsage,
                                   .options = kOptions,
                                   .body = run_on_line,
                                   .failure_text = failure_text,
                                   .failure_prefix = "error: ",
                                   .large_pages = true};

}  // namespace

// The exit status comes from run_program, which drives kProgram with the arguments.
int run_herd_report(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& errors) {
  return common::run_program(kProgram, arguments, out, errors);
}

const common::Program& herd_report_program() { return kProgram; }

}  // namespace herd
