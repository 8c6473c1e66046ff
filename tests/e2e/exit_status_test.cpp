// The exit status every companion gives, as its man page says: 2 for a
// command line it does not understand or that contradicts itself (the
// usage follows the message), 1 for what a file holds or what the system
// refuses; nothing written either way.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/companion_runs.h"

namespace companions::testing {
namespace {

// One expected refusal: the program to run, its arguments, the exit status it must give, and the
// exact first line of its standard error.
struct Refusal {
  const char* program;
  std::string args;
  int status;
  std::string first_line;  // of standard error, word for word
};

TEST_F(CompanionRuns, CommandLinesExitTwoFilesAndTheSystemOne) {
  // stranger.csv names a female, f9, that the plan-matings --forbid case expects to be refused as
  // "not a female of herd.dat".
  write_bytes(herd("stranger.csv"), "male,female\nm1,f9\n");
  // A folder given where a list file belongs, so kinship-table must answer "not a regular file"
  // with status 1.
  fs::create_directory(herd("folder"));
  // kTableArgs is copied into a std::string so that "table + ..." builds each kinship-table
  // command line by string concatenation.
  const std::string table = kTableArgs;
  const std::vector<Refusal> refusals = {
      {KINSHIP_TABLE_EXE, table, 2, "kinship-table: --out is needed"},
      {KINSHIP_TABLE_EXE, table + " --out new.dat --males males.txt", 2,
       "kinship-table: --males is given twice"},
      {KINSHIP_TABLE_EXE, table + " --out new.dat --sires x", 2,
       "kinship-table: unknown option --sires"},
      {KINSHIP_TABLE_EXE, table + " extra.csv --out new.dat", 2,
       "kinship-table: one pedigree only: pedigree.csv and extra.csv"},
      {KINSHIP_TABLE_EXE, "none.csv --males males.txt --females females.txt --out new.dat", 1,
       "error: none.csv: cannot open: No such file or directory"},
      {KINSHIP_TABLE_EXE, "pedigree.csv --males folder --females females.txt --out new.dat", 1,
       "error: folder: not a regular file"},
      {KINSHIP_TABLE_EXE, "pedigree.csv --males females.txt --females males.txt --out new.dat", 1,
       "error: females.txt:1: candidate 'f1' is recorded female (pedigree.csv line 8) but "
       "listed as a male (--ignore-sex lets it through)"},
      {PLAN_PAIRS_EXE, "herd.dat", 2, "plan-pairs: DATAFILE and RESULTFILE are needed"},
      {PLAN_PAIRS_EXE, std::string(kPairsArgs) + " --out a.csv --out b.csv", 2,
       "plan-pairs: --out is given twice"},
      {PLAN_PAIRS_EXE, "herd.dat plan.txt --ids", 2, "plan-pairs: --ids needs a file name"},
      {PLAN_PAIRS_EXE, "herd.dat none.txt --out new.csv", 1,
       "plan-pairs: none.txt: cannot be opened: No such file or directory"},
      {PLAN_MATINGS_EXE, "--quota 1:2", 2, "plan-matings: DATAFILE is needed"},
      {PLAN_MATINGS_EXE, "herd.dat --quota 4:3 --out new.csv", 2,
       "plan-matings: --quota \"4:3\": MIN is above MAX"},
      {PLAN_MATINGS_EXE, "herd.dat --quota 2 --out new.csv", 2,
       "plan-matings: --quota \"2\": expected MIN:MAX (either may be empty, as in :3 or 2:)"},
      {PLAN_MATINGS_EXE, "herd.dat --max-kinship 0,25 --out new.csv", 2,
       "plan-matings: --max-kinship \"0,25\": expected a decimal number such as 0.25"},
      {PLAN_MATINGS_EXE, "herd.dat --max-kinship", 2, "plan-matings: --max-kinship needs a number"},
      {PLAN_MATINGS_EXE, "herd.dat --ids herd.dat.ids.csv --forbid stranger.csv --out new.csv", 1,
       "plan-matings: stranger.csv line 2: female \"f9\" is not a female of herd.dat"},
      {PLAN_MATINGS_EXE, "herd.dat --forbid none.csv --out new.csv", 1,
       "plan-matings: none.csv: cannot be opened: No such file or directory"},
      {PLAN_MATINGS_EXE, "herd.dat --quota :1 --out new.csv", 1,
       "plan-matings: no plan is possible: the females are to have 4 matings, but the males' "
       "maxima add up to only 2"},
      {PLAN_MATINGS_EXE, "herd.dat --out nowhere/new.csv --quota 2:", 1,
       "plan-matings: nowhere/new.csv: cannot be written: No such file or directory"},
  };
  // The snapshot is taken once, after the fixture files are made, so every run is compared against
  // the same state and a stray write from any earlier case also fails later cases.
  const std::vector<std::pair<std::string, std::string>> before = contents();
  for (const Refusal& refusal : refusals) {
    // Labels each failure with the arguments, since one loop checks every refusal.
    SCOPED_TRACE(refusal.args);
    const Outcome r = run(refusal.program, refusal.args);
    EXPECT_EQ(r.status, refusal.status);
    // When standard error has no line end, find gives npos and substr keeps the whole text, so a
    // one-line message is still compared in full.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), refusal.first_line);
    // The usage (or where to find it) follows a command line's fault only.
    const bool usage = r.err.find("usage:") != std::string::npos ||
                       r.err.find("--help shows the usage") != std::string::npos;
    // A usage text, or the pointer to --help, must appear exactly when the status is 2. A file or
    // system refusal that prints usage fails, and so does a command-line refusal that omits it.
    EXPECT_EQ(usage, refusal.status == 2) << r.err;
    // A refused run writes nothing to standard output.
    EXPECT_EQ(r.out, "");
    // Any file created or changed by a refused run, such as a partial new.dat, fails here.
    EXPECT_EQ(contents(), before);
  }
}

// Each man page says which status means what.
TEST(CompanionManPages, SayWhatEachExitStatusMeans) {
  // Each man page is paired with phrases that its EXIT STATUS section must contain.
  const std::pair<const char*, std::vector<const char*>> pages[] = {
      {KINSHIP_TABLE_MAN, {"a command line it does not understand", "would replace an input"}},
      {PLAN_PAIRS_MAN, {"a command line it does not understand", "that is one of the inputs"}},
      {PLAN_MATINGS_MAN,
       {"a command line it does not understand or that contradicts itself", "malformed value",
        "that is one of the inputs"}},
  };
  for (const auto& [page, words] : pages) {
    std::string text = planner::testing::read_bytes(page);
    // Line ends become blanks so that a phrase the page wraps across source lines is still found.
    std::replace(text.begin(), text.end(), '\n', ' ');
    // The search starts at the EXIT STATUS heading and runs to the end of the page. If the heading
    // is absent, find gives npos and substr throws, which fails the test.
    const std::string status = text.substr(text.find(".SH EXIT STATUS"));
    for (const char* word : words)
      EXPECT_NE(status.find(word), std::string::npos) << page << ": " << word;
  }
}

}  // namespace
}  // namespace companions::testing
