// A write the system refuses, through every channel, on the small outputs
// that reach the file only at the last flush: standard output, --out and the
// --html page on a full device or in a folder that does not exist. Status 1, the
// message, and no file left behind.
#include <string>
#include <vector>

#include "tests/e2e/companion_runs.h"

namespace companions::testing {
namespace {

TEST_F(CompanionRuns, AFailedSmallWriteIsAFailure) {
  fs::create_symlink("/dev/full", herd("full.dat"));
  const std::vector<std::pair<std::string, std::string>> before = contents();
  struct Case {
    const char* program;
    std::string args, err;
  };
  const std::string table = kTableArgs;
  const Case cases[] = {
      {PLAN_MATINGS_EXE, std::string(kMatingsArgs) + " > /dev/full",
       "plan-matings: standard output cannot be written\n"},
      {PLAN_MATINGS_EXE, std::string(kMatingsArgs) + " --out /dev/full",
       "plan-matings: /dev/full: cannot be written: No space left on device\n"},
      {PLAN_MATINGS_EXE, std::string(kMatingsArgs) + " --out nowhere/plan.csv",
       "plan-matings: nowhere/plan.csv: cannot be written: No such file or directory\n"},
      {PLAN_PAIRS_EXE, std::string(kPairsArgs) + " > /dev/full",
       "plan-pairs: standard output cannot be written\n"},
      {PLAN_PAIRS_EXE, std::string(kPairsArgs) + " --out /dev/full",
       "plan-pairs: /dev/full: cannot be written: No space left on device\n"},
      {HERD_REPORT_EXE, std::string(kHerdArgs) + " > /dev/full",
       "error: standard output cannot be written\n"},
      {HERD_REPORT_EXE, std::string(kHerdArgs) + " --out /dev/full",
       "error: /dev/full: cannot write: No space left on device\n"},
      {HERD_REPORT_EXE, std::string(kHerdArgs) + " --out herd.csv --html /dev/full",
       "error: /dev/full: cannot write: No space left on device\n"},
      {HERD_REPORT_EXE, std::string(kHerdArgs) + " --out herd.csv --html nowhere/herd.html",
       "error: --html nowhere/herd.html: the folder nowhere does not exist\n"},
      {KINSHIP_TABLE_EXE, table + " --out full.dat",
       "error: full.dat: cannot write: No space left on device\n"},
      {KINSHIP_TABLE_EXE, table + " --out nowhere/herd.dat",
       "error: nowhere/herd.dat: cannot write: No such file or directory\n"},
  };
  // Help and version go to standard output too: written at the last flush.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  for (const auto& [program, prefix] : {std::pair{PLAN_MATINGS_EXE, "plan-matings: "},
                                        {PLAN_PAIRS_EXE, "plan-pairs: "},
                                        {HERD_REPORT_EXE, "error: "},
                                        {KINSHIP_TABLE_EXE, "error: "}}) {
    for (const char* option : {"--help", "--version"}) {
      all.push_back({program, std::string(option) + " > /dev/full",
                     std::string(prefix) + "standard output cannot be written\n"});
    }
  }
  for (const Case& c : all) {
    SCOPED_TRACE(c.args);
    // Standard error stays apart from a standard output sent to the device.
    const fs::path err = dir_ / "err.txt";
    const int status =
        shell("'" + std::string(c.program) + "' " + c.args + " 2> '" + err.string() + "'");
    EXPECT_EQ(status, 1);
    EXPECT_EQ(read_bytes(err), c.err);
    EXPECT_EQ(contents(), before);
  }
}

}  // namespace
}  // namespace companions::testing
