// Runs of the real herd-report: the files it writes, the summary on standard
// error, and refusals by their words with nothing written.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/browse_page.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

using planner::testing::read_bytes;
using planner::testing::write_bytes;
using ::testing::HasSubstr;
using ::testing::Not;

// The heat map's cells as the page carries them: one digit per cell.
std::string map_classes(const std::string& page) {
  const std::string key = "data-classes=\"";
  const auto at = page.find(key);
  if (at == std::string::npos) return "";
  return page.substr(at + key.size(), page.find('"', at + key.size()) - at - key.size());
}

// The text of `page` between the first `from` and the next `to`.
std::string between(const std::string& page, const std::string& from, const std::string& to) {
  const auto at = page.find(from);
  if (at == std::string::npos) return "";
  const auto start = at + from.size();
  return page.substr(start, page.find(to, start) - start);
}

struct RunOutcome {
  int exit_status;
  std::string out, errors;
};

class HerdReportRun : public ::testing::Test, protected planner::testing::ScratchFolder {
 protected:
  HerdReportRun() : ScratchFolder("herd-e2e") {}
  void SetUp() override {
    write_bytes(dir_ / "herd.csv",
                "id,sire,dam,sex,born\nS,0,0,M,2000\nD,0,0,F,2000\n"
                "A,S,D,M,2004\nB,S,0,F,2005\nC,A,B,F,2008\n");
    write_bytes(dir_ / "living.txt", "A\nB\nC\n");
  }

  RunOutcome run(const std::string& arguments) {
    const int status = shell("'" HERD_REPORT_EXE "' " + arguments + " > out.txt 2> errors.txt");
    RunOutcome outcome{status, read_bytes(dir_ / "out.txt"), read_bytes(dir_ / "errors.txt")};
    fs::remove(dir_ / "out.txt");
    fs::remove(dir_ / "errors.txt");
    return outcome;
  }

  // The files of the scratch folder other than the inputs.
  std::vector<std::string> outputs() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (name != "herd.csv" && name != "living.txt") names.push_back(name);
    }
    return names;
  }
};

TEST_F(HerdReportRun, WritesTheRankedTableFoundersAndSummary) {
  const RunOutcome outcome =
      run("herd.csv --living living.txt --out ranked.csv --founders founders.csv "
          "--problems problems.csv --gene-drop 0 --html herd.html");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  EXPECT_EQ(outcome.out, "");
  // A and B half sibs (1/8), C their offspring: f(A, C) = f(B, C) = 5/16,
  // f(C, C) = 9/16: MK 15/48, 15/48 and 19/48, the herd's 49/144. B, a
  // founder's offspring by an unknown dam (known ancestry 1/2), says so and
  // is ranked after A and C although her mean kinship ties with A's.
  EXPECT_EQ(read_bytes(dir_ / "ranked.csv"),
            "rank,id,sex,born,mean_kinship,mean_kinship_z,inbreeding,known_ancestry,"
            "equivalent_generations,offspring,genome_uniqueness,caution\n"
            "1,A,male,2004,0.3125,-0.7071067811865466,0,1,1,1,,\n"
            "2,C,female,2008,0.3958333333333333,1.414213562373096,0.125,0.75,1.75,0,,\n"
            "3,B,female,2005,0.3125,-0.7071067811865466,0,0.5,0.5,1,,unknown ancestry\n");
  EXPECT_EQ(read_bytes(dir_ / "founders.csv"),
            "founder,contribution,living_descendants\n"
            "S,0.5,3\n"
            "D,0.25,2\n"
            "unknown dam of B,0.25,2\n");
  EXPECT_EQ(read_bytes(dir_ / "problems.csv"), "line,id,problem,detail\n");
  EXPECT_THAT(read_bytes(dir_ / "herd.html"),
              HasSubstr("Grey bars are unknown parents standing in as founders."));
  EXPECT_EQ(outcome.errors,
            "living animals: 3\n"
            "living males: 1\n"
            "living females: 2\n"
            "founders: 2\n"
            "stand-in founders: 1\n"
            "founder equivalents: 2.667\n"
            "founder genome equivalents: 1.469\n"
            "gene diversity: 0.6597\n"
            "mean kinship: 0.3403\n"
            "mean inbreeding: 0.04167\n"
            "mean known ancestry: 0.75\n"
            // Parents' ages 4, 4 (A), 5 (B), 4 and 3 (C).
            "generation interval: 4\n"
            "effective population size: (only 1 living animal with more than 1 equivalent "
            "complete generation, 10 needed)\n"
            "gene diversity in 100 years: (no effective population size)\n");
}

TEST_F(HerdReportRun, TheTableGoesToStandardOutputAndTwoRunsAgree) {
  const RunOutcome first = run("herd.csv --living living.txt");
  ASSERT_EQ(first.exit_status, 0) << first.errors;
  EXPECT_THAT(first.out, HasSubstr("\n2,C,female,2008,"));
  // The founders' file beside the table on standard output: its living
  // descendants counted all the same.
  const RunOutcome with_founders = run("herd.csv --living living.txt --founders founders.csv");
  ASSERT_EQ(with_founders.exit_status, 0) << with_founders.errors;
  EXPECT_EQ(with_founders.out, first.out);
  EXPECT_THAT(read_bytes(dir_ / "founders.csv"), HasSubstr("\nS,0.5,3\n"));
  fs::remove(dir_ / "founders.csv");
  EXPECT_EQ(run("herd.csv --living living.txt").out, first.out);
  EXPECT_NE(run("herd.csv --living living.txt --seed 99").out, first.out);
  EXPECT_TRUE(outputs().empty());
}

TEST_F(HerdReportRun, ProblemsAreCountedOnTheScreenAndListedInTheFile) {
  write_bytes(dir_ / "herd.csv",
              "id,sire,dam,born\nS,0,0,2010\nA,S,0,2004\nB,B,NoRow,2005\nC,0,MULT,2006\n");
  write_bytes(dir_ / "living.txt", "A\nB\nC\n");
  const RunOutcome outcome =
      run("herd.csv --living living.txt --out ranked.csv --problems problems.csv");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  EXPECT_EQ(read_bytes(dir_ / "problems.csv"),
            "line,id,problem,detail\n"
            "5,C,parents recorded as MULT,dam 'MULT' of 'C' stands for several possible dams: "
            "taken as unknown\n"
            "4,B,animals recorded as own parent,'B' is recorded as its own sire: that parent is "
            "taken as unknown\n"
            "4,B,parents without a row,dam 'NoRow' of 'B' has no row of its own: added as a "
            "founder\n"
            "3,A,parents born after offspring,\"sire 'S' (line 2, born 2010) of 'A' (born 2004) is "
            "born after its offspring: that parent is taken as unknown\"\n");
  EXPECT_THAT(outcome.errors,
              HasSubstr("warning: herd.csv: 1 parent born after offspring (listed in "
                        "problems.csv)\n"));
}

// The largest seed is taken as it is; an animal of no recorded sex is
// counted in neither sex and shows no sex in the table; one male, one
// female and one iteration read in the singular.
TEST_F(HerdReportRun, TheLargestSeedAndAnAnimalOfUnknownSex) {
  write_bytes(dir_ / "herd.csv", "id,sire,dam,sex\nS,0,0,M\nD,0,0,F\nA,S,D,M\nB,S,D,F\nU,S,D,\n");
  write_bytes(dir_ / "living.txt", "A\nB\nU\n");
  const RunOutcome outcome =
      run("herd.csv --living living.txt --out ranked.csv --seed 18446744073709551615 "
          "--gene-drop 1 --html herd.html");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  EXPECT_THAT(outcome.errors, HasSubstr("living animals: 3\nliving males: 1\nliving females: 1\n"));
  EXPECT_THAT(read_bytes(dir_ / "ranked.csv"), HasSubstr(",U,,"));
  // Counts of one in the singular on the page.
  const std::string page = read_bytes(dir_ / "herd.html");
  EXPECT_THAT(page, HasSubstr("1 male, 1 female"));
  EXPECT_THAT(page, HasSubstr("gene drop of 1 iteration<"));
  // Every founder drawn, every animal in the heat map, no stand-in.
  for (const char* unsaid : {"largest of", "most known ancestry", "Grey bars", "are shown;"}) {
    EXPECT_THAT(page, Not(HasSubstr(unsaid))) << unsaid;
  }
}

struct Refusal {
  const char* name;
  const char* arguments;
  int exit_status;
  const char* message;
};

class HerdReportRefusal : public HerdReportRun, public ::testing::WithParamInterface<Refusal> {};

TEST_P(HerdReportRefusal, SaysWhatIsWrongAndWritesNothing) {
  write_bytes(dir_ / "unknown.txt", "A\nZZ\n");
  write_bytes(dir_ / "twice.txt", "A\nB\nA\n");
  write_bytes(dir_ / "unknown-twice.txt", "ZZ\nA\nZZ\n");
  write_bytes(dir_ / "empty.txt", "# none\n");
  write_bytes(dir_ / "loop.csv", "id,sire,dam\nA,B,0\nB,A,0\n");
  fs::create_directory(dir_ / "folder.html");
  const Refusal& r = GetParam();
  const RunOutcome outcome = run(r.arguments);
  EXPECT_EQ(outcome.exit_status, r.exit_status);
  EXPECT_THAT(outcome.errors, HasSubstr(r.message));
  EXPECT_EQ(outcome.out, "");
  for (const std::string& name : outputs()) {
    EXPECT_TRUE(name == "unknown.txt" || name == "twice.txt" || name == "unknown-twice.txt" ||
                name == "empty.txt" || name == "loop.csv" || name == "folder.html")
        << name << " was written";
  }
}

const Refusal kRefusals[] = {
    {"NoLiving", "herd.csv --out r.csv", 2,
     "herd-report: --living FILE is needed: the living animals, one pedigree ID per line (or "
     "--living-column NAME=VALUE, --born-from YEAR or both, to choose them from the pedigree)\n"},
    {"NoPedigree", "--living living.txt", 2, "herd-report: no pedigree file given\n"},
    {"TwoPedigrees", "herd.csv herd.csv --living living.txt --out r.csv", 2,
     "herd-report: one pedigree only: herd.csv and herd.csv\n"},
    {"UnknownOption", "herd.csv --living living.txt --colour red", 2, "--colour"},
    {"GeneDropNotANumber", "herd.csv --living living.txt --gene-drop many --out r.csv", 2,
     "herd-report: --gene-drop needs a whole number of iterations up to 1000000000 (0 for "
     "none), not 'many'\n"},
    {"NegativeSeed", "herd.csv --living living.txt --seed -1 --out r.csv", 2, "--seed"},
    {"SeedPastItsLargest", "herd.csv --living living.txt --seed 18446744073709551616 --out r.csv",
     2,
     "herd-report: --seed needs a whole number from 0 to 18446744073709551615, not "
     "'18446744073709551616'\n"},
    {"GeneDropPastItsLargest", "herd.csv --living living.txt --gene-drop 1000000001 --out r.csv", 2,
     "herd-report: --gene-drop needs a whole number of iterations up to 1000000000 (0 for "
     "none), not '1000000001'\n"},
    {"OutputIsTheLivingList", "herd.csv --living living.txt --out living.txt", 2,
     "herd-report: --out living.txt would replace the input living.txt\n"},
    {"TwoOutputsOneFile", "herd.csv --living living.txt --out r.csv --founders r.csv", 2,
     "herd-report: --founders and --out name the same file r.csv\n"},
    {"TwoNamesOfOneOutput", "herd.csv --living living.txt --out r.csv --html ./r.csv", 2,
     "herd-report: --html and --out name the same file ./r.csv\n"},
    {"LivingNotInThePedigree", "herd.csv --living unknown.txt --out r.csv", 1,
     "error: unknown.txt:2: living animal 'ZZ' is not in herd.csv\n"},
    {"LivingListedTwice", "herd.csv --living twice.txt --out r.csv", 1,
     "error: twice.txt:3: living animal 'A' is listed twice (also at line 1)\n"},
    // Not in the pedigree once, listed twice once: one message each.
    {"UnknownListedTwice", "herd.csv --living unknown-twice.txt --out r.csv", 1,
     "error: unknown-twice.txt:1: living animal 'ZZ' is not in herd.csv\n"
     "error: unknown-twice.txt:3: living animal 'ZZ' is listed twice (also at line 1)\n"},
    {"NoLivingListed", "herd.csv --living empty.txt --out r.csv", 1,
     "error: empty.txt: no living animals listed\n"},
    {"Loop", "loop.csv --living living.txt --out r.csv", 1, "loop"},
    {"MissingPedigree", "none.csv --living living.txt --out r.csv", 1, "none.csv"},
    {"PageIsThePedigree", "herd.csv --living living.txt --html herd.csv", 2,
     "herd-report: --html herd.csv would replace the input herd.csv\n"},
    // A missing folder is refused before the work, by its name.
    {"PageInAMissingFolder", "herd.csv --living living.txt --out r.csv --html no/such/p.html", 1,
     "error: --html no/such/p.html: the folder no/such does not exist\n"},
    {"OutputInAMissingFolder", "herd.csv --living living.txt --out r.csv --founders no/such/f.csv",
     1, "error: --founders no/such/f.csv: the folder no/such does not exist\n"},
    {"OutputUnderAFile", "herd.csv --living living.txt --problems herd.csv/p.csv", 1,
     "error: --problems herd.csv/p.csv: herd.csv is not a folder\n"},
    {"UnwritablePage", "herd.csv --living living.txt --out r.csv --html folder.html", 1,
     "error: folder.html: cannot write: "},
};

INSTANTIATE_TEST_SUITE_P(Refusals, HerdReportRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// The gazelle pedigree's page in headless Chromium with the network cut: it
// opens without asking for anything, its script ran, its pictures are drawn
// and it holds the summary's figures as the summary prints them.
TEST_F(HerdReportRun, TheGazellePageOpensOfflineWithItsPicturesAndFigures) {
  const RunOutcome outcome =
      run("'" PEDIGREES_DIR "/dama_gazelle_pedigree.csv' --living '" + std::string(EXAMPLES_DIR) +
          "/gazelle-living.txt' --out ranked.csv --html herd.html");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  const auto browsed = planner::testing::browse_page(dir_ / "herd.html");
  ASSERT_EQ(browsed.status, 0) << browsed.messages;
  using planner::testing::occurrences;
  // Every figure of the summary, as it prints it.
  for (const char* name : {"gene diversity", "mean kinship", "founder equivalents",
                           "founder genome equivalents", "mean inbreeding"}) {
    const std::string prefix = std::string(name) + ": ";
    const auto at = outcome.errors.find(prefix);
    ASSERT_NE(at, std::string::npos) << name;
    const std::string value = outcome.errors.substr(
        at + prefix.size(), outcome.errors.find('\n', at) - at - prefix.size());
    EXPECT_THAT(browsed.dom, HasSubstr(">" + value + "<")) << name;
  }
  // The histogram, the founders, the scatter, the heat map and its key, drawn.
  EXPECT_EQ(occurrences(browsed.dom, "role=\"img\""), 5u);
  // Every living animal on the map: one palette step per cell, row by row.
  const std::string classes = map_classes(browsed.dom);
  EXPECT_EQ(classes.size(), 251u * 251u);
  EXPECT_EQ(classes.find_first_not_of("012345678"), std::string::npos);
  EXPECT_THAT(browsed.dom, Not(HasSubstr("living animals with the most known ancestry")));
  // The ranked table, every living animal.
  EXPECT_EQ(occurrences(browsed.dom, "<tr"), 251u + 1u);
}

// The map's key comes from the kinships between different animals: A and B
// half sibs (1/8), C their offspring (5/16 with each), themselves 1/2 and
// 9/16. The lightest class holds the least related pair; the families order
// puts C between its parents' rows. Ranked by mean kinship alone
// (--min-known-ancestry 0), so that B, of known ancestry 1/2, ties with A and
// the page shows the shared rank.
TEST_F(HerdReportRun, TheMapsKeyIsTakenFromPairsOfDifferentAnimals) {
  const RunOutcome outcome =
      run("herd.csv --living living.txt --out ranked.csv --gene-drop 0 --min-known-ancestry 0 "
          "--html herd.html");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  const std::string page = read_bytes(dir_ / "herd.html");
  // Order A, C, B: the pair A, B (1/8) alone in the lightest class, the
  // rest in the darkest.
  EXPECT_EQ(map_classes(page), "880888088");
  const std::string key = between(page, "<title>Key of the kinship map</title>", "</svg>");
  EXPECT_EQ(key,
            "<text x=\"0\" y=\"14\">kinship of two animals</text>"
            "<rect x=\"0\" y=\"24\" width=\"20\" height=\"20\" class=\"q0\"/>"
            "<line x1=\"0\" y1=\"24\" x2=\"20\" y2=\"24\" class=\"axis\"/>"
            "<text x=\"28\" y=\"38\">0.125</text>"
            "<rect x=\"0\" y=\"46\" width=\"20\" height=\"20\" class=\"q8\"/>"
            "<line x1=\"0\" y1=\"46\" x2=\"20\" y2=\"46\" class=\"axis\"/>"
            "<text x=\"28\" y=\"60\">0.3125</text>");
  // A and B tie, sharing rank 1.
  EXPECT_NE(page.find("\"rows\":[\"A (rank 1)\",\"C (rank 3)\",\"B (rank 1)\"]"),
            std::string::npos);
}

// More living animals than the page's table and map hold: the table shows the
// first 2000 by rank and names the CSV that has them all; the map the 1000
// of most known ancestry, and says so.
TEST_F(HerdReportRun, ALargeHerdsPageShowsItsFirstRowsAndSaysWhereTheRestAre) {
  std::string herd = "id,sire,dam,sex\nS,0,0,M\nD,0,0,F\n", living;
  for (int k = 0; k < 2003; ++k) {
    const std::string id = "L" + std::to_string(k);
    // The first 1003 of half known ancestry (dam unknown), the rest offspring
    // of S and D.
    herd += id + (k < 1003 ? ",S,0," : ",S,D,") + (k % 2 == 0 ? "M" : "F") + "\n";
    living += id + "\n";
  }
  write_bytes(dir_ / "herd.csv", herd);
  write_bytes(dir_ / "living.txt", living);
  const RunOutcome outcome =
      run("herd.csv --living living.txt --out ranked.csv --gene-drop 0 --html herd.html");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  const std::string page = read_bytes(dir_ / "herd.html");
  using planner::testing::occurrences;
  EXPECT_NE(page.find("The first 2000 of 2003 living animals by rank are shown; ranked.csv has "
                      "them all."),
            std::string::npos);
  EXPECT_EQ(occurrences(page, "<tr"), 2000u + 1u);
  EXPECT_EQ(occurrences(read_bytes(dir_ / "ranked.csv"), "\n"), 2003u + 1u);
  EXPECT_NE(page.find("The 1000 of 2003 living animals with the most known ancestry are shown"),
            std::string::npos);
  // The 1000 full sibs of known ancestry: every cell in one class.
  const std::string classes = map_classes(page);
  EXPECT_EQ(classes.size(), 1000u * 1000u);
  EXPECT_EQ(classes.find_first_not_of('0'), std::string::npos);
  EXPECT_EQ(page.find("\"L0 (rank"), std::string::npos);
  EXPECT_NE(page.find("\"L1003 (rank"), std::string::npos);
}

}  // namespace
