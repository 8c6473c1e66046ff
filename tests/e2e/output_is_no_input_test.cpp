// No output replaces an input, whichever option names the input and however
// the output names the same file: the run ends with status 2, says which
// input it is, and leaves every file as it was.
#include <string>
#include <vector>

#include "tests/e2e/companion_runs.h"

namespace companions::testing {
namespace {

struct Input {
  const char* program;
  std::string args;     // the command line without --out
  const char* file;     // the input that --out names
  std::string refusal;  // the first line of standard error, SPELLING for --out's value
};

// Every input of every companion.
std::vector<Input> every_input() {
  const std::string matings = std::string(kMatingsArgs);
  const std::string table = std::string(kTableArgs);
  return {
      {PLAN_MATINGS_EXE, matings, "herd.dat",
       "plan-matings: --out SPELLING is the data file, which is not replaced"},
      {PLAN_MATINGS_EXE, matings, "herd.dat.ids.csv",
       "plan-matings: --out SPELLING is the ID map, which is not replaced"},
      {PLAN_MATINGS_EXE, matings, "quotas.csv",
       "plan-matings: --out SPELLING is an input file, which is not replaced"},
      {PLAN_MATINGS_EXE, matings, "matings.csv",
       "plan-matings: --out SPELLING is an input file, which is not replaced"},
      {PLAN_MATINGS_EXE, matings, "forbid.csv",
       "plan-matings: --out SPELLING is an input file, which is not replaced"},
      {PLAN_PAIRS_EXE, kPairsArgs, "herd.dat",
       "plan-pairs: --out SPELLING is the data file, which is not replaced"},
      {PLAN_PAIRS_EXE, kPairsArgs, "plan.txt",
       "plan-pairs: --out SPELLING is the result file, which is not replaced"},
      {PLAN_PAIRS_EXE, kPairsArgs, "herd.dat.ids.csv",
       "plan-pairs: --out SPELLING is the ID map, which is not replaced"},
      {KINSHIP_TABLE_EXE, table, "pedigree.csv",
       "kinship-table: --out SPELLING would replace the input pedigree.csv"},
      {KINSHIP_TABLE_EXE, table, "males.txt",
       "kinship-table: --out SPELLING would replace the input males.txt"},
      {KINSHIP_TABLE_EXE, table, "females.txt",
       "kinship-table: --out SPELLING would replace the input females.txt"},
  };
}

std::string replaced(std::string text, const std::string& word, const std::string& by) {
  text.replace(text.find(word), word.size(), by);
  return text;
}

TEST_F(CompanionRuns, NoOutputReplacesAnInputHoweverItIsNamed) {
  for (const Input& input : every_input()) {
    const std::string file = input.file;
    fs::create_symlink(file, herd("link"));
    fs::create_hard_link(herd(file), herd("hard-link"));
    const std::vector<std::pair<std::string, std::string>> before = contents();
    for (const std::string& spelling : {file, "./" + file, "../herd/" + file, herd(file).string(),
                                        std::string("link"), std::string("hard-link")}) {
      SCOPED_TRACE(std::string(input.program) + " --out " + spelling);
      const Outcome r = run(input.program, input.args + " --out " + spelling);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err.substr(0, r.err.find('\n')), replaced(input.refusal, "SPELLING", spelling));
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(contents(), before);
    }
    fs::remove(herd("link"));
    fs::remove(herd("hard-link"));
  }
}

// The input named another way than the output: the data file through a
// folder and back, the ID map through a link.
TEST_F(CompanionRuns, AnInputNamedAnotherWayIsStillAnInput) {
  fs::create_symlink("herd.dat.ids.csv", herd("map-link.csv"));
  const std::vector<std::pair<std::string, std::string>> before = contents();
  struct Case {
    const char* program;
    std::string args, refusal;
  };
  const Case cases[] = {
      {PLAN_MATINGS_EXE, "../herd/herd.dat --out herd.dat",
       "plan-matings: --out herd.dat is the data file, which is not replaced"},
      {PLAN_MATINGS_EXE, "herd.dat --ids map-link.csv --out herd.dat.ids.csv",
       "plan-matings: --out herd.dat.ids.csv is the ID map, which is not replaced"},
      {PLAN_PAIRS_EXE, "herd.dat ./plan.txt --out plan.txt",
       "plan-pairs: --out plan.txt is the result file, which is not replaced"},
      {KINSHIP_TABLE_EXE,
       "../herd/pedigree.csv --males males.txt --females females.txt "
       "--out pedigree.csv",
       "kinship-table: --out pedigree.csv would replace the input ../herd/pedigree.csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Outcome r = run(c.program, c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.refusal);
    EXPECT_EQ(contents(), before);
  }
}

// herd-report writes up to four files: none of them may be the pedigree or
// the living list, however named.
TEST_F(CompanionRuns, NoHerdReportOutputReplacesAnInput) {
  fs::create_symlink("living.txt", herd("link"));
  const std::vector<std::pair<std::string, std::string>> before = contents();
  for (const char* option : {"--out", "--founders", "--problems", "--html"}) {
    for (const auto& [spelling, input] :
         {std::pair<std::string, std::string>{"pedigree.csv", "pedigree.csv"},
          {"./pedigree.csv", "pedigree.csv"},
          {"../herd/living.txt", "living.txt"},
          {"link", "living.txt"}}) {
      SCOPED_TRACE(std::string(option) + " " + spelling);
      const Outcome r =
          run(HERD_REPORT_EXE, std::string(kHerdArgs) + " " + option + " " + spelling);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "herd-report: " + std::string(option) + " " +
                                                       spelling + " would replace the input " +
                                                       input);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(contents(), before);
    }
  }
}

// kinship-table writes the ID map beside the table as OUT.ids.csv: that
// name may not be an input either.
TEST_F(CompanionRuns, TheTablesIdMapReplacesNoInput) {
  fs::rename(herd("males.txt"), herd("males.ids.csv"));
  const std::vector<std::pair<std::string, std::string>> before = contents();
  const Outcome r = run(KINSHIP_TABLE_EXE,
                        "pedigree.csv --males males.ids.csv --females females.txt --out males");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "kinship-table: --out males would replace the input males.ids.csv\n"
            "(kinship-table --help shows the usage)\n");
  EXPECT_EQ(contents(), before);
}

}  // namespace
}  // namespace companions::testing
