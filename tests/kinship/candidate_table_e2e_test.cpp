// Runs of the real kinship-table on candidates from a table another companion
// wrote (--candidates): herd-report's ranking and plan-contributions' CSV
// give the same files as the hand-made lists of the same animals; refusals
// by their words with nothing written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

using planner::testing::read_bytes;
using planner::testing::write_bytes;
using ::testing::HasSubstr;

// The exit status of the shell command, then the captured standard output and standard error.
struct RunOutcome {
  int exit_status;
  std::string out, errors;
};

// M3 is a founder of no known ancestry; U has no recorded sex.
constexpr const char* kHerd =
    "id,sire,dam,sex,born\n"
    "S1,0,0,M,2000\nD1,0,0,F,2000\nD2,0,0,F,2000\n"
    "M1,S1,D1,M,2005\nM2,S1,D2,M,2005\nM3,0,0,M,2006\n"
    "F1,S1,D1,F,2005\nF2,M1,D2,F,2008\nF3,M2,D1,F,2008\nF4,0,D1,F,2008\n"
    "U,S1,D2,,2008\n";

// herd-report's columns, rows not in rank order, ranks tied: by rank, M3
// (known ancestry 0), F4 (known ancestry 1/2, at the default line) and M2
// (tied, in file order), F2, U and F1 (tied), M1, F3.
constexpr const char* kRanking =
    "rank,id,sex,born,mean_kinship,mean_kinship_z,inbreeding,known_ancestry,"
    "equivalent_generations,offspring,genome_uniqueness\n"
    "3,F2,female,2008,0.2,0,0,1,2,0,\n"
    "1,M3,male,2006,0.1,-1,0,0,0,0,\n"
    "2,F4,female,2008,0.15,0,0,0.5,0.5,0,\n"
    "2,M2,male,2005,0.15,0,0,1,1,1,\n"
    "5,U,,2008,0.2,0,0,1,1,0,\n"
    "5,F1,female,2005,0.2,0,0,1,1,0,\n"
    "7,M1,male,2005,0.25,1,0,1,1,1,\n"
    "8,F3,female,2008,0.3,2,0,1,2,0,\n";

// The same ranking in other columns, with a last column of words as the
// ranking may gain (a quoted comma inside).
constexpr const char* kRankingOtherColumns =
    "id;known_ancestry;sex;rank;caution\n"
    "F2;1;female;3;\n"
    "M3;0;male;1;\"unknown ancestry, founder\"\n"
    "F4;0.5;female;2;unknown ancestry\n"
    "M2;1;male;2;\n"
    "U;1;;5;\n"
    "F1;1;female;5;\n"
    "M1;1;male;7;\n"
    "F3;1;female;8;\n";

// The matings column marks this table as contributions. Its candidates are the animals with
// matings: M1, M2 and F2, F1, F3 in file order. M3 and F4, with 0 matings, are not taken.
constexpr const char* kContributions =
    "id,sex,matings,contribution,merit,mean_kinship,equivalent_generations\n"
    "M1,male,3,0.37,,0.25,1\n"
    "F2,female,2,0.25,,0.2,2\n"
    "M2,male,1,0.13,,0.15,1\n"
    "F1,female,1,0.125,,0.2,1\n"
    "F3,female,1,0.125,,0.3,2\n"
    "M3,male,0,0,,0.1,0\n"
    "F4,female,0,0,,0.15,0.5\n";

class CandidateTableRun : public ::testing::Test, protected planner::testing::ScratchFolder {
 protected:
  CandidateTableRun() : ScratchFolder("kinship-candidates") {}
  // The four inputs are written again before every test, so a test that overwrites herd.csv
  // affects only itself.
  void SetUp() override {
    write_bytes(dir_ / "herd.csv", kHerd);
    write_bytes(dir_ / "ranked.csv", kRanking);
    write_bytes(dir_ / "ranked-other.csv", kRankingOtherColumns);
    write_bytes(dir_ / "contributions.csv", kContributions);
  }

  RunOutcome run(const std::string& program, const std::string& arguments) {
    // The program path is single-quoted for the shell; output goes to files in the scratch folder,
    // which the shell command's relative paths are taken from.
    const int status = shell("'" + program + "' " + arguments + " > out.txt 2> errors.txt");
    RunOutcome outcome{status, read_bytes(dir_ / "out.txt"), read_bytes(dir_ / "errors.txt")};
    // Removing the captures keeps one run's output from being read as the next run's.
    fs::remove(dir_ / "out.txt");
    fs::remove(dir_ / "errors.txt");
    return outcome;
  }
  // KINSHIP_TABLE_EXE is supplied as a macro; other programs are run through the two-argument
  // form.
  RunOutcome run(const std::string& arguments) { return run(KINSHIP_TABLE_EXE, arguments); }

  // The table and its map from `arguments` equal those from the hand-made
  // lists `males` and `females`.
  void expect_same_table_as_lists(const std::string& arguments, const std::string& males,
                                  const std::string& females) {
    write_bytes(dir_ / "males.txt", males);
    write_bytes(dir_ / "females.txt", females);
    const RunOutcome listed =
        run("herd.csv --males males.txt --females females.txt --out listed.dat");
    ASSERT_EQ(listed.exit_status, 0) << listed.errors;
    const RunOutcome chosen = run("herd.csv " + arguments + " --out chosen.dat");
    ASSERT_EQ(chosen.exit_status, 0) << chosen.errors;
    EXPECT_EQ(read_bytes(dir_ / "chosen.dat"), read_bytes(dir_ / "listed.dat"));
    EXPECT_EQ(read_bytes(dir_ / "chosen.dat.ids.csv"), read_bytes(dir_ / "listed.dat.ids.csv"));
    last_errors_ = chosen.errors;
  }

  std::string last_errors_;  // standard error of the last run from a table
};

struct Choice {
  const char* name;
  const char* arguments;
  const char* males;
  const char* females;
  // Each entry must appear; warnings that are not listed are not checked.
  std::vector<const char*> warnings;  // each a whole line of standard error
};

class SameAsTheLists : public CandidateTableRun, public ::testing::WithParamInterface<Choice> {};

TEST_P(SameAsTheLists, GivesTheTableOfTheHandMadeLists) {
  const Choice& c = GetParam();
  expect_same_table_as_lists(c.arguments, c.males, c.females);
  for (const char* line : c.warnings) {
    // A newline is put before the text, and the expected line is framed by newlines, so a warning
    // matches only as a whole line, the first line included.
    EXPECT_THAT("\n" + last_errors_, HasSubstr(std::string("\nwarning: ") + line + "\n"))
        << last_errors_;
  }
}

// At the default line of 0.5, M3 (known ancestry 0) and F4 (exactly 0.5) are left out; "or less"
// means the line itself is left out.
const char* const kSetApart =
    "ranked.csv: 2 animals of known ancestry 0.5 or less left out: their low mean kinship "
    "reflects missing ancestors (--min-known-ancestry 0 takes them)";
const char* const kNoSex = "ranked.csv: 1 animal of no recorded sex left out";

// The ranking's rank order is M3, F4 and M2, F2, U and F1, M1, F3; dropping M3, F4 and U leaves
// males M2, M1 and females F2, F1, F3. In EveryAncestry, a minimum of 0 keeps M3 and F4 in rank
// order, although their shares are 0 or less; in WholeMinimum, a minimum of 1 leaves out only
// those two, and no animal of share 1.
const Choice kChoices[] = {
    {"WholeRanking", "--candidates ranked.csv", "M2\nM1\n", "F2\nF1\nF3\n", {kSetApart, kNoSex}},
    {"FirstOfEachSex",
     "--candidates ranked.csv --first-males 1 --first-females 2",
     "M2\n",
     "F2\nF1\n",
     {kNoSex}},
    {"EveryAncestry",
     "--candidates ranked.csv --min-known-ancestry 0",
     "M3\nM2\nM1\n",
     "F4\nF2\nF1\nF3\n",
     {}},
    {"HigherMinimum",
     "--candidates ranked.csv --min-known-ancestry 0.6",
     "M2\nM1\n",
     "F2\nF1\nF3\n",
     {"ranked.csv: 2 animals of known ancestry 0.6 or less left out: their low mean kinship "
      "reflects missing ancestors (--min-known-ancestry 0 takes them)"}},
    // The line is drawn at the share itself: F4, of known ancestry 1/2, is
    // above 0.25 and kept; M3, of none, is left out.
    {"LowerMinimum",
     "--candidates ranked.csv --min-known-ancestry 0.25",
     "M2\nM1\n",
     "F4\nF2\nF1\nF3\n",
     {"ranked.csv: 1 animal of known ancestry 0.25 or less left out: their low mean kinship "
      "reflects missing ancestors (--min-known-ancestry 0 takes them)"}},
    // Animals of complete known ancestry are never left out, even at 1.
    {"WholeMinimum",
     "--candidates ranked.csv --min-known-ancestry 1",
     "M2\nM1\n",
     "F2\nF1\nF3\n",
     {"ranked.csv: 2 animals of known ancestry 1 or less left out: their low mean kinship "
      "reflects missing ancestors (--min-known-ancestry 0 takes them)"}},
    {"MoreThanRanked",
     "--candidates ranked.csv --first-males 5 --first-females 4",
     "M2\nM1\n",
     "F2\nF1\nF3\n",
     {"ranked.csv: --first-males 5: only 2 males to take",
      "ranked.csv: --first-females 4: only 3 females to take"}},
    // F4, of known ancestry 1/2, is left out here as well.
    {"OtherColumnsAndWords",
     "--candidates ranked-other.csv --first-males 2 --first-females 3",
     "M2\nM1\n",
     "F2\nF1\nF3\n",
     {}},
    {"Contributions", "--candidates contributions.csv", "M1\nM2\n", "F2\nF1\nF3\n", {}},
};

INSTANTIATE_TEST_SUITE_P(Tables, SameAsTheLists, ::testing::ValuesIn(kChoices),
                         [](const auto& info) { return std::string(info.param.name); });

// The set-apart note comes first and once; the whole ranking says no more.
TEST_F(CandidateTableRun, TheRankingsLeftOutAnimalsAreNamedByTheirCount) {
  const RunOutcome outcome = run("herd.csv --candidates ranked.csv --out t.dat");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  // The set-apart note must come first and the no-sex note second.
  EXPECT_THAT(outcome.errors, ::testing::StartsWith(std::string("warning: ") + kSetApart +
                                                    "\nwarning: " + kNoSex + "\n"));
  EXPECT_EQ(outcome.out,
            "kinship-table: wrote t.dat (2 males x 3 females, from 8 animals over 2 generations) "
            "and t.dat.ids.csv\n");
}

// herd-report's own ranking: X, a son of F4 by an unknown sire (known
// ancestry 1/4), has the least mean kinship; herd-report ranks him after all
// others and kinship-table leaves him out, unless both take every ancestry.
TEST_F(CandidateTableRun, WhatHerdReportSetsApartIsLeftOut) {
  // X's dam F4 has known ancestry 1/2 and his sire is unknown, giving 1/4.
  write_bytes(dir_ / "herd.csv", std::string(kHerd) + "X,0,F4,M,2010\n");
  write_bytes(dir_ / "living.txt", "M1\nM2\nX\nF1\nF2\nF3\n");
  const RunOutcome ranked =
      run(HERD_REPORT_EXE, "herd.csv --living living.txt --gene-drop 0 --out herd-ranked.csv");
  ASSERT_EQ(ranked.exit_status, 0) << ranked.errors;
  // With the default line, X is the one animal left out, so the males match the lists without him.
  expect_same_table_as_lists("--candidates herd-ranked.csv", "M2\nM1\n", "F1\nF2\nF3\n");
  EXPECT_THAT(last_errors_,
              HasSubstr("warning: herd-ranked.csv: 1 animal of known ancestry 0.5 or less left "
                        "out: their low mean kinship reflects missing ancestors "
                        "(--min-known-ancestry 0 takes them)\n"));
  const RunOutcome every = run(HERD_REPORT_EXE,
                               "herd.csv --living living.txt --gene-drop 0 --min-known-ancestry 0 "
                               "--out every-ranked.csv");
  ASSERT_EQ(every.exit_status, 0) << every.errors;
  // Only when both programs take every ancestry does X come first among the males, ahead of M2 and
  // M1.
  expect_same_table_as_lists("--candidates every-ranked.csv --min-known-ancestry 0", "X\nM2\nM1\n",
                             "F1\nF2\nF3\n");
}

// The real gazelle herd through herd-report: the first 20 males and 100
// females of its ranking are the table of those animals listed by hand.
TEST_F(CandidateTableRun, FromTheGazelleRanking) {
  // PEDIGREES_DIR is supplied as a macro; the path is quoted for the shell below.
  const std::string pedigree = PEDIGREES_DIR "/dama_gazelle_pedigree.csv";
  const RunOutcome ranked = run(HERD_REPORT_EXE, "'" + pedigree +
                                                     "' --living-column target=1 --gene-drop 0 "
                                                     "--out gazelle-ranked.csv");
  ASSERT_EQ(ranked.exit_status, 0) << ranked.errors;
  std::istringstream rows(read_bytes(dir_ / "gazelle-ranked.csv"));
  std::string row, males, females;
  std::getline(rows, row);
  int male_count = 0, female_count = 0;
  while (std::getline(rows, row)) {
    std::vector<std::string> fields;
    std::istringstream cells(row);
    // A plain split on commas is enough here because only the first three columns are read: rank,
    // id and sex, in herd-report's order.
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    ASSERT_GE(fields.size(), 3u) << row;
    if (fields[2] == "male" && male_count < 20) males += fields[1] + "\n", ++male_count;
    if (fields[2] == "female" && female_count < 100) females += fields[1] + "\n", ++female_count;
  }
  // These assertions make sure the ranking has enough of each sex for the first-20 and first-100
  // lists to be whole.
  ASSERT_EQ(male_count, 20);
  ASSERT_EQ(female_count, 100);
  write_bytes(dir_ / "males.txt", males);
  write_bytes(dir_ / "females.txt", females);
  ASSERT_EQ(run("'" + pedigree + "' --males males.txt --females females.txt --out listed.dat")
                .exit_status,
            0);
  const RunOutcome chosen =
      run("'" + pedigree +
          "' --candidates gazelle-ranked.csv --first-males 20 --first-females 100 --out c.dat");
  ASSERT_EQ(chosen.exit_status, 0) << chosen.errors;
  EXPECT_EQ(read_bytes(dir_ / "c.dat"), read_bytes(dir_ / "listed.dat"));
  EXPECT_EQ(read_bytes(dir_ / "c.dat.ids.csv"), read_bytes(dir_ / "listed.dat.ids.csv"));
}

struct Refusal {
  const char* name;
  const char* table;  // written as table.csv
  const char* arguments;
  int exit_status;
  const char* errors;  // standard error, exactly
};

class CandidateTableRefusal : public CandidateTableRun,
                              public ::testing::WithParamInterface<Refusal> {};

// A refusal must give the exact standard error and exit status, print nothing to standard output,
// write neither output file, and leave the input table unchanged. The last check matters in
// OutputOverTheTable, where --out names the table itself.
TEST_P(CandidateTableRefusal, SaysWhatIsWrongAndWritesNothing) {
  const Refusal& r = GetParam();
  write_bytes(dir_ / "table.csv", r.table);
  const RunOutcome outcome = run(std::string("herd.csv ") + r.arguments);
  EXPECT_EQ(outcome.exit_status, r.exit_status);
  EXPECT_EQ(outcome.errors, r.errors);
  EXPECT_EQ(outcome.out, "");
  EXPECT_FALSE(fs::exists(dir_ / "t.dat"));
  EXPECT_FALSE(fs::exists(dir_ / "t.dat.ids.csv"));
  EXPECT_EQ(read_bytes(dir_ / "table.csv"), r.table);
}

const Refusal kRefusals[] = {
    {"NeitherRankingNorContributions", "id,sex\nM1,male\n", "--candidates table.csv --out t.dat", 1,
     "error: table.csv:1: neither a ranking (a rank column, as herd-report writes) nor "
     "contributions (a matings column, as plan-contributions writes)\n"},
    {"NoSexColumn", "rank,id\n1,M1\n", "--candidates table.csv --out t.dat", 1,
     "error: table.csv:1: no sex column\n"},
    {"RankNoWholeNumber", "rank,id,sex\n1,M1,male\n2.5,F1,female\n",
     "--candidates table.csv --out t.dat", 1,
     "error: table.csv:3: rank '2.5' of 'F1' is no whole number\n"},
    {"KnownAncestryNoNumber", "rank,id,sex,known_ancestry\n1,M1,male,1\n2,F1,female,half\n",
     "--candidates table.csv --out t.dat", 1,
     "error: table.csv:3: known_ancestry 'half' of 'F1' is no number\n"},
    {"MatingsNoWholeNumber", "id,sex,matings\nM1,male,1\nF1,female,-1\n",
     "--candidates table.csv --out t.dat", 1,
     "error: table.csv:3: matings '-1' of 'F1' is no whole number\n"},
    {"MatingsWithoutSex", "id,sex,matings\nM1,male,1\nU,,1\nF1,female,1\n",
     "--candidates table.csv --out t.dat", 1,
     "error: table.csv:3: 'U' has 1 mating but no sex male or female: a table is of males and "
     "females\n"},
    {"FirstOfContributions", kContributions, "--candidates table.csv --first-males 2 --out t.dat",
     1,
     "error: table.csv:1: --first-males and --first-females take the first animals of a "
     "ranking; these are contributions: their candidates are the animals with matings\n"},
    // Every male set apart: the note, then the empty list.
    {"EveryMaleSetApart", "rank,id,sex,known_ancestry\n1,M3,male,0\n2,F1,female,1\n",
     "--candidates table.csv --out t.dat", 1,
     "warning: table.csv: 1 animal of known ancestry 0.5 or less left out: their low mean "
     "kinship reflects missing ancestors (--min-known-ancestry 0 takes them)\n"
     "error: table.csv: no male candidates\n"},
    {"NotInThePedigree", "rank,id,sex\n1,M1,male\n2,ZZ,female\n",
     "--candidates table.csv --out t.dat", 1,
     "error: table.csv:3: candidate 'ZZ' is not in herd.csv\n"},
    {"FirstZero", kRanking, "--candidates table.csv --first-females 0 --out t.dat", 2,
     "kinship-table: --first-females needs a whole number of animals from 1, not '0'\n"
     "(kinship-table --help shows the usage)\n"},
    {"MinimumPastOne", kRanking, "--candidates table.csv --min-known-ancestry 1.5 --out t.dat", 2,
     "kinship-table: --min-known-ancestry needs a share from 0 to 1, not '1.5'\n"
     "(kinship-table --help shows the usage)\n"},
    {"FirstWithoutTable", kRanking,
     "--males table.csv --females table.csv --first-males 2 --out t.dat", 2,
     "kinship-table: --first-males, --first-females and --min-known-ancestry choose among "
     "--candidates FILE\n(kinship-table --help shows the usage)\n"},
    {"TableBesideLists", kRanking, "--candidates table.csv --males table.csv --out t.dat", 2,
     "kinship-table: --candidates FILE gives the males and the females: no --males or "
     "--females\n(kinship-table --help shows the usage)\n"},
    {"OutputOverTheTable", kRanking, "--candidates table.csv --out table.csv", 2,
     "kinship-table: --out table.csv would replace the input table.csv\n"
     "(kinship-table --help shows the usage)\n"},
};

INSTANTIATE_TEST_SUITE_P(Refusals, CandidateTableRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
