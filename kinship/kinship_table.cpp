/*
 * Turns a command line into a kinship table for the mating planner. parse_options and
 * parse_candidate_table fill an Options from the parsed line. run then refuses outputs that would
 * replace an input, reads and checks the pedigree and the candidates, and either prints every
 * warning and error and returns 1, or computes the kinship table and writes the data file and its
 * ID map. kProgram hands the option specs, usage, version, run_on_line and failure_text to
 * common::run_program, which run_kinship_table and kinship_table_program expose.
 */
#include "kinship/kinship_table.h"

#include <charconv>
#include <cstdio>
#include <new>
#include <utility>

#include "common/counted.h"
#include "common/flushed_output.h"
#include "common/options.h"
#include "common/program_entry.h"
#include "common/table_digest.h"
#include "common/whole_file.h"
#include "kinship/candidate_table.h"
#include "kinship/table_writer.h"
#include "kinship/warnings.h"
#include "pedigree/candidate_list.h"
#include "pedigree/checks.h"
#include "pedigree/kinship.h"
#include "pedigree/pedigree_reader.h"

namespace kinship {
namespace {

constexpr const char* kVersion = "kinship-table 1.0";

constexpr const char* kUsage =
    "usage: kinship-table PEDIGREE --males FILE --females FILE --out DATAFILE [options]\n"
    "       kinship-table PEDIGREE --candidates FILE [--first-males N] [--first-females M]\n"
    "                     --out DATAFILE [options]\n"
    "\n"
    "Writes DATAFILE, the mating planner's data file (table layout) with the kinship\n"
    "coefficient of every male-female pair of candidates, and DATAFILE.ids.csv, the\n"
    "map from planner IDs to pedigree IDs with inbreeding and pedigree completeness.\n"
    "\n"
    "  PEDIGREE             a table with a header row, one animal per row: ID, sire, dam\n"
    "                       (sex and birth year optional); comma, semicolon, tab or\n"
    "                       blank separated\n"
    "  --males FILE         male candidates, one pedigree ID per line, in table order\n"
    "  --females FILE       female candidates, likewise\n"
    "  --candidates FILE    instead of --males and --females: herd-report's ranked CSV\n"
    "                       (its males and females in rank order, without those of\n"
    "                       known ancestry --min-known-ancestry or less) or\n"
    "                       plan-contributions' CSV (its animals with matings)\n"
    "  --first-males N      of a ranking, only the first N males\n"
    "  --first-females M    of a ranking, only the first M females\n"
    "  --min-known-ancestry X\n"
    "                       of a ranking, the animals of known ancestry X or less\n"
    "                       (never complete) are left out (default 0.5, as\n"
    "                       herd-report sets them apart; 0 takes every animal)\n"
    "  --out DATAFILE       the data file to write\n"
    "  --id-column NAME     header of the ID column (found by name otherwise),\n"
    "  --sire-column NAME     likewise for the sire, dam, sex and birth columns\n"
    "  --dam-column NAME\n"
    "  --sex-column NAME\n"
    "  --born-column NAME\n"
    "  --unknown TOKEN      one more code meaning an unknown parent (repeatable; empty,\n"
    "                       zeros only (0, 00), NA, N/A, NULL, NONE, UNK, UNKNOWN, WILD,\n"
    "                       ?, -, . and -1 always do, in any case; MULT does, with a\n"
    "                       warning)\n"
    "  --ignore-sex         a candidate listed against its recorded sex is a warning,\n"
    "                       not an error\n"
    "  --no-sexes           one pool of parents (plants, trees, hermaphrodites): an\n"
    "                       animal may be the sire of some and the dam of others, or\n"
    "                       both parents of one (selfing); no sex is checked\n"
    "  --help, --version\n"
    "\n"
    "Counts the planner refuses (over 100 males or 500 females, females not a\n"
    "multiple of the males) are written with a warning: the table is for plan-matings.\n"
    "\n"
    "Exit status 0 after writing both files, 1 after any error (nothing written), 2 after\n"
    "a command line it does not understand.\n";

// Filled by parse_options. A non-empty `candidates` selects table mode, in which `males` and
// `females` stay empty; otherwise the two lists are read and `choice` keeps its defaults.
struct Options {
  std::string pedigree, males, females, out;
  std::string candidates;  // a ranking or contributions instead of the two lists
  CandidateChoice choice;
  ReadOptions read;
  SexCheck sex_check = SexCheck::kError;
};

using common::UsageError;

// The options the command line accepts. The two flags, read with has, are the entries with an
// empty second field and a true fourth. --unknown, read with all_values, is the only one marked
// true in the third.
constexpr common::OptionSpec kValuedOptions[] = {
    {"--males", "a value"},
    {"--females", "a value"},
    {"--out", "a value"},
    {"--id-column", "a value"},
    {"--sire-column", "a value"},
    {"--dam-column", "a value"},
    {"--sex-column", "a value"},
    {"--born-column", "a value"},
    {"--unknown", "a value", true},
    {"--ignore-sex", "", false, true},
    {"--no-sexes", "", false, true},
    {"--candidates", "a value"},
    {"--first-males", "a value"},
    {"--first-females", "a value"},
    {"--min-known-ancestry", "a value"},
};

// A count of animals from 1 up.
std::size_t animal_count(const std::string& option, const std::string& text) {
  // from_chars rejects signs, blanks and overflow. The end check turns down trailing text, and
  // zero is refused, so "12" gives 12 while "12x", "0", "-3" and "" all throw.
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0) {
    throw UsageError(option + " needs a whole number of animals from 1, not " + shown(text));
  }
  return value;
}

// The candidates from a table another companion wrote: --candidates and the
// options that choose among them, never beside the two lists.
void parse_candidate_table(const common::CommandLine& line, Options& options) {
  // Absent gives empty, and that emptiness is the mode test in every later check.
  options.candidates = line.value("--candidates").value_or("");
  if (const auto n = line.value("--first-males")) {
    options.choice.first_males = animal_count("--first-males", *n);
  }
  if (const auto n = line.value("--first-females")) {
    options.choice.first_females = animal_count("--first-females", *n);
  }
  if (const auto x = line.value("--min-known-ancestry")) {
    double value = -1;
    // The range test is negated so that a NaN parsed from "nan" fails as well; "0.5" passes, while
    // "1.5" or "0.5x" throw.
    const auto [end, error] = std::from_chars(x->data(), x->data() + x->size(), value);
    if (error != std::errc() || end != x->data() + x->size() || !(value >= 0 && value <= 1)) {
      throw UsageError("--min-known-ancestry needs a share from 0 to 1, not " + shown(*x));
    }
    options.choice.min_known_ancestry = value;
  }
  // Any of the choosing options without --candidates is an error, and so are --males or --females
  // beside it.
  const bool choosing =
      line.has("--first-males") || line.has("--first-females") || line.has("--min-known-ancestry");
  if (options.candidates.empty() && choosing) {
    throw UsageError(
        "--first-males, --first-females and --min-known-ancestry choose among --candidates FILE");
  }
  if (!options.candidates.empty() && (line.has("--males") || line.has("--females"))) {
    throw UsageError("--candidates FILE gives the males and the females: no --males or --females");
  }
}

Options parse_options(const common::CommandLine& line) {
  Options options;
  // Two or more operands are reported by naming the first two; the empty case is checked next.
  if (line.operands.size() > 1) {
    throw UsageError("one pedigree only: " + line.operands[0] + " and " + line.operands[1]);
  }
  if (line.operands.empty()) throw UsageError("no pedigree file given");
  options.pedigree = line.operands[0];
  // Must run before the loop below, which reads options.candidates to decide which lists are
  // required.
  parse_candidate_table(line, options);
  for (const auto& [option, field] : {std::pair{"--males", &options.males},
                                      {"--females", &options.females},
                                      {"--out", &options.out}}) {
    *field = line.value(option).value_or("");
    // In table mode only --out is required; --males and --females were already refused there if
    // given.
    const bool needed = options.candidates.empty() || std::string_view(option) == "--out";
    if (field->empty() && needed) {
      throw UsageError(std::string(option) + " is needed");
    }
  }
  // An empty name leaves the column to be found by its header name.
  for (const auto& [option, field] : {std::pair{"--id-column", &options.read.id_column},
                                      {"--sire-column", &options.read.sire_column},
                                      {"--dam-column", &options.read.dam_column},
                                      {"--sex-column", &options.read.sex_column},
                                      {"--born-column", &options.read.born_column}}) {
    *field = line.value(option).value_or("");
  }
  // The extra tokens are added beside the standard unknown-parent codes the reader always accepts.
  options.read.unknown_tokens = line.all_values("--unknown");
  if (line.has("--ignore-sex")) options.sex_check = SexCheck::kWarning;
  options.read.no_sexes = line.has("--no-sexes");
  return options;
}

// An output that would replace one of the inputs.
void refuse_overwriting_inputs(const Options& options) {
  // Both output paths are checked against every input given; empty inputs (the lists in table
  // mode, the table in list mode) are skipped. The check compares files, not only names.
  for (const std::string& output : {options.out, options.out + ".ids.csv"}) {
    for (const std::string* input :
         {&options.pedigree, &options.males, &options.females, &options.candidates}) {
      if (input->empty()) continue;
      if (common::same_file(output, *input)) {
        throw UsageError("--out " + options.out + " would replace the input " + *input);
      }
    }
  }
}

// Candidates with less than one equivalent complete generation: their zeros
// mean "unknown ancestry" rather than "unrelated".
void warn_shallow_ancestry(const CandidateList& males, const CandidateList& females,
                           const KinshipTable& table, Diagnostics& diagnostics) {
  // k runs over the table's candidates, males then females, so it assumes the table lists them in
  // the same order as the two lists. With 3 males and 2 females, female e = 1 is k = 4.
  std::size_t k = 0;
  for (const CandidateList* list : {&males, &females}) {
    for (std::size_t e = 0; e < list->ids.size(); ++e, ++k) {
      const double generations = table.equivalent_generations[k];
      // One equivalent complete generation or more raises no warning.
      if (generations >= 1.0) continue;
      char figure[32];
      // Four decimals, so 0.75 is shown as "0.7500".
      std::snprintf(figure, sizeof figure, "%.4f", generations);
      // The warning names no animals, so ordered_warnings treats it as about the candidates and
      // lists it in full.
      diagnostics.warnings.push_back(
          {"candidates with under 1 equivalent complete generation",
           list->file_name,
           where(list->file_name, list->lines[e]) + "candidate " + shown(list->ids[e]) + " has " +
               figure +
               " equivalent complete generations (under 1): its zero kinships mean "
               "unknown ancestry, not unrelated",
           {}});
    }
  }
}

// All warnings come before all errors.
void show(std::ostream& errors, const std::vector<std::string>& warnings,
          const std::vector<std::string>& error_texts) {
  for (const std::string& text : warnings) errors << "warning: " << text << "\n";
  for (const std::string& text : error_texts) errors << "error: " << text << "\n";
}

// The planner IDs as the numbers they are (planner_ids gives only those).
std::vector<std::int32_t> id_numbers(const std::vector<std::string>& ids, std::size_t from,
                                     std::size_t count) {
  // Each planner ID is a plain number no larger than 2^31 - 1 or a 1-based index, so stol and the
  // cast to int32 keep its value; `from` is 0 for the males and the male count for the females.
  std::vector<std::int32_t> numbers;
  for (std::size_t k = from; k < from + count; ++k) {
    numbers.push_back(static_cast<std::int32_t>(std::stol(ids[k])));
  }
  return numbers;
}

int run(const Options& options, std::ostream& out, std::ostream& errors) {
  // Done before any reading, so a clash stops the run with nothing computed or written.
  refuse_overwriting_inputs(options);
  Diagnostics diagnostics;
  const Pedigree pedigree =
      check_pedigree(read_pedigree_file(options.pedigree, options.read, diagnostics), diagnostics);
  ChosenCandidates chosen;
  // List mode reads the two files; table mode takes males, females and notes from the ranking or
  // contributions table.
  if (options.candidates.empty()) {
    chosen.males = read_candidate_file(options.males);
    chosen.females = read_candidate_file(options.females);
  } else {
    chosen = read_candidate_table_file(options.candidates, options.choice);
  }
  const CandidateList& males = chosen.males;
  const CandidateList& females = chosen.females;
  const Candidates candidates =
      check_candidates(pedigree, males, females, options.sex_check, diagnostics);
  // The table's notes come first, ahead of the pedigree and candidate warnings.
  std::vector<std::string> warnings = chosen.notes;
  // Any error stops the run here, before kinship is computed: the warnings are ordered, shown with
  // the errors, and the exit status is 1 with no file written.
  if (!diagnostics.errors.empty()) {
    for (std::string& text : ordered_warnings(diagnostics.warnings, pedigree, candidates)) {
      warnings.push_back(std::move(text));
    }
    show(errors, warnings, diagnostics.errors);
    return 1;
  }

  const KinshipTable table = compute_kinship(pedigree, candidates);
  // Set by compute_kinship when some values could not be kept exactly; the ancestry depth is
  // reported with the warning.
  if (table.rounded) {
    diagnostics.warnings.push_back(
        {"rounded tables",
         options.pedigree,
         options.pedigree + ": the candidates' ancestry is " + std::to_string(table.generations) +
             " generations deep: some kinship values were rounded to double precision",
         {}});
  }
  // Added before ordering, so these warnings are sorted by kind along with the others.
  warn_shallow_ancestry(males, females, table, diagnostics);
  for (std::string& text : ordered_warnings(diagnostics.warnings, pedigree, candidates)) {
    warnings.push_back(std::move(text));
  }
  // Last, beside the files they are about.
  for (std::string& text : planner_count_warnings(males, females)) {
    warnings.push_back(std::move(text));
  }
  // Males then females in one list, matching the table's order. planner_ids either keeps them all
  // or numbers them 1..n.
  std::vector<std::string> ids = males.ids;
  ids.insert(ids.end(), females.ids.begin(), females.ids.end());
  ids = planner_ids(ids);
  // Only warnings remain at this point; the error list is empty.
  show(errors, warnings, {});
  // The digest covers both ID lists and every kinship value and is written on each row of the map,
  // tying the map to this table.
  const std::string digest =
      common::table_digest(id_numbers(ids, 0, males.ids.size()),
                           id_numbers(ids, males.ids.size(), females.ids.size()), table.kinship);
  // Both files are written whole or not at all; a failure throws OutputError, which failure_text
  // turns into the message.
  write_table_files(options.out, table_text(table, ids),
                    id_map_text(pedigree, candidates, table, ids, digest));
  // The closing line goes to `out`, not `errors`. An example: "wrote plan.dat (2 males x 8
  // females, from 40 animals over 6 generations) and plan.dat.ids.csv".
  out << "kinship-table: wrote " << options.out << " (" << common::counted(table.males, "male")
      << " x " << common::counted(table.females, "female") << ", from "
      << common::counted(table.animals_used, "animal") << " over "
      << common::counted(table.generations, "generation") << ") and " << options.out
      << ".ids.csv\n";
  return 0;
}

// The run after the command line: everything but the usage and the version.
int run_on_line(const common::CommandLine& line, std::ostream& out, std::ostream& errors) {
  // parse_options throws UsageError for a line it does not accept, before run starts.
  return run(parse_options(line), out, errors);
}

// Rethrows the exception being handled, so it may only be called inside a catch handler. It
// returns the message of an InputError or OutputError; any other exception propagates out of it.
std::string failure_text() {
  try {
    throw;
  } catch (const InputError& error) {
    return error.what();
  } catch (const OutputError& error) {
    return error.what();
  }
}

// The line after a run that wrote both files is a note: the files stand
// even when it cannot be written.
constexpr common::Program kProgram{.name = "kinship-table",
                                   .version = kVersion,
                                   .usage = kUsage,
                                   .options = kValuedOptions,
                                   .body = run_on_line,
                                   .failure_text = failure_text,
                                   .failure_prefix = "error: ",
                                   .output_checked_at_exit = false,
                                   .binary_output = false};

}  // namespace

// `arguments` excludes the program name; everything else is left to common::run_program and
// kProgram.
int run_kinship_table(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& errors) {
  return common::run_program(kProgram, arguments, out, errors);
}

// The same program object that run_kinship_table runs, for main to pass to program_main.
const common::Program& kinship_table_program() { return kProgram; }

}  // namespace kinship
