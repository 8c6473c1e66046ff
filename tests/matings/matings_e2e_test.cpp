// plan-matings as a process, as a breeder runs it: the gazelle example under
// constraints, every reason why no plan is possible and every refusal of an
// input with its words and nothing written, a write that fails midway, the
// constraint files and the ID map as spreadsheets and editors save them, and
// the man page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/table_digest.h"
#include "tests/matings/herd_fixture.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using planner::testing::read_bytes;
using planner::testing::write_bytes;

class PlanMatingsExecutable : public ::testing::Test, protected planner::testing::ScratchFolder {
 protected:
  PlanMatingsExecutable() : ScratchFolder("plan-matings-e2e") {}

  // Runs plan-matings with `args` (shell words) in the scratch folder.
  struct Run {
    int status;
    std::string out, err;
  };
  Run plan_matings(const std::string& args) {
    const int status = shell("'" PLAN_MATINGS_EXE "' " + args + " > stdout.txt 2> stderr.txt");
    return {status, read_bytes(dir_ / "stdout.txt"), read_bytes(dir_ / "stderr.txt")};
  }
};

using matings::testing::kHerd;

TEST_F(PlanMatingsExecutable, GazelleSeasonWithConstraints) {
  write_bytes(dir_ / "quotas.csv", "male,min,max\n1276,,3\n");
  write_bytes(dir_ / "forbid.csv", "male,female\n1276,1214\n1284,1249\n");
  ASSERT_EQ(shell("'" PLAN_MATINGS_EXE "' '" EXAMPLES_DIR "/gazelle-20x100.dat' --quota 4: "
                  "--male-quotas quotas.csv --forbid forbid.csv --max-kinship 0.285 "
                  "--out plan.csv 2> summary.txt"),
            0)
      << read_bytes(dir_ / "summary.txt");
  const std::string csv = read_bytes(dir_ / "plan.csv");
  EXPECT_TRUE(csv.starts_with("male,female,kinship,backup_male,backup_kinship,increase,changes\n"));
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 101);
  EXPECT_EQ(csv.find("\n1276,1214,"), std::string::npos);
  EXPECT_EQ(csv.find("\n1284,1249,"), std::string::npos);
  // The old male 1276 at most 3, every other male at least 4.
  std::map<std::string, int> load;
  std::istringstream rows(csv.substr(csv.find('\n') + 1));
  for (std::string row; std::getline(rows, row);) ++load[row.substr(0, row.find(','))];
  for (const auto& [male, count] : load) {
    if (male == "1276") {
      EXPECT_LE(count, 3);
    } else {
      EXPECT_GE(count, 4) << male;
    }
  }
  EXPECT_NE(read_bytes(dir_ / "summary.txt").find("matings: 100 (100 females, 0 left out)"),
            std::string::npos);

  // Without --out the CSV goes to standard output, the summary stays apart.
  ASSERT_EQ(shell("'" PLAN_MATINGS_EXE "' '" EXAMPLES_DIR "/gazelle-20x100.dat' --quota 4: "
                  "--male-quotas quotas.csv --forbid forbid.csv --max-kinship 0.285 "
                  "> stdout.csv 2> /dev/null"),
            0);
  EXPECT_EQ(read_bytes(dir_ / "stdout.csv"), csv);
}

// The trap of unknown ancestry: a bull of 0.75 equivalent generations has
// kinship 0 with every cow, so a free range piles the matings onto him. The
// summary names him with his matings and the way to cap him; the cows of
// known ancestry are not named.
TEST_F(PlanMatingsExecutable, SummaryNamesThePlannedAnimalsOfUnknownAncestry) {
  write_bytes(dir_ / "herd.dat",
              "3 4\n21 22 23 24\n11 0 0 0 0\n12 0.125 0.25 0.125 0.0625\n"
              "13 0.25 0.125 0.0625 0.125\n");
  write_bytes(dir_ / "herd.dat.ids.csv",
              "planner_id,pedigree_id,role,sex,born,inbreeding,equivalent_generations\n"
              "11,OLD-BULL,male,male,2010,0,0.7500\n12,B-12,male,male,2015,0,3.2500\n"
              "13,B-13,male,male,2016,0,1.0000\n21,C-21,female,female,2017,0,2.0000\n"
              "22,C-22,female,female,2017,0,2.5000\n23,C-23,female,female,2018,0,0.5000\n"
              "24,C-24,female,female,2018,0,3.0000\n");
  write_bytes(dir_ / "resting.csv", "female,matings\nC-23,0\n");
  const Run run = plan_matings(
      "herd.dat --ids herd.dat.ids.csv --quota 0:4 --female-matings resting.csv --out plan.csv");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.ends_with(
      "the plan is the only optimal plan\n"
      "unknown ancestry: male OLD-BULL has 0.75 equivalent complete generations (under 1) and 3 "
      "matings: his zero kinships mean unknown, not unrelated; to cap him, give him a maximum "
      "with --male-quotas (a row OLD-BULL,,MAX)\n"))
      << run.err;
  // Without the map the summary cannot tell, and says so once.
  const Run without = plan_matings("herd.dat --quota 0:4 --out plan.csv");
  EXPECT_EQ(without.status, 0) << without.err;
  EXPECT_TRUE(without.err.ends_with(
      "unknown ancestry: without the ID map (--ids), this summary cannot tell which planned "
      "animals have under 1 equivalent complete generation (their zero kinships mean unknown, "
      "not unrelated)\n"))
      << without.err;
}

// Empty cells of --male-quotas read as "as usual": an empty max is the
// default maximum (--quota's or the even split's) raised to the row's min,
// `none` lifts it, an empty min is 0. Male 11 is unrelated to every female,
// so the plan gives him as many as his maximum lets him have.
TEST_F(PlanMatingsExecutable, EmptyCellsOfMaleQuotasMeanAsUsual) {
  write_bytes(dir_ / "herd.dat",
              "3 6\n21 22 23 24 25 26\n11 0 0 0 0 0 0\n12 0.5 0.5 0.25 0.5 0.5 0.5\n"
              "13 0.5 0.5 0.5 0.25 0.5 0.5\n");
  struct Case {
    const char* quota;  // --quota, or "" for the even split (2 to 2)
    const char* row;    // of --male-quotas
    int matings_of_11;
    const char* more = "";
  };
  const Case cases[] = {
      {"0:2", "11,,", 2},      // the default maximum
      {"0:2", "11,3,", 3},     // raised to his min
      {"0:2", "11,1,", 2},     // a min below the default maximum keeps it
      {"0:2", "11,,3", 3},     // his own maximum
      {"0:2", "11,,none", 6},  // no limit
      {"0:2", "11,,NONE", 6},  // in any case
      {"1:", "11,,", 4},       // --quota without a maximum: none
      {"", "11,0,", 2},        // the even split's maximum
      {"", "11,,1", 1, " --female-matings resting.csv"},  // his own, below the even split
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.quota) + " " + c.row);
    write_bytes(dir_ / "quotas.csv", std::string("male,min,max\n") + c.row + "\n");
    std::string args = "herd.dat --male-quotas quotas.csv --out plan.csv";
    if (*c.quota != '\0') args += std::string(" --quota ") + c.quota;
    args += c.more;
    write_bytes(dir_ / "resting.csv", "female,matings\n21,0\n22,0\n");
    const Run run = plan_matings(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string csv = read_bytes(dir_ / "plan.csv");
    int of_11 = 0;
    for (std::size_t at = csv.find("\n11,"); at != std::string::npos;
         at = csv.find("\n11,", at + 1)) {
      ++of_11;
    }
    EXPECT_EQ(of_11, c.matings_of_11);
  }
  write_bytes(dir_ / "quotas.csv", "male,min,max\n11,,nothing\n");
  const Run refused = plan_matings("herd.dat --male-quotas quotas.csv --out plan.csv");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "plan-matings: quotas.csv line 2: max \"nothing\" is not a whole number of 0 or more, "
            "nor none (no limit)\n");
}

// Values outside 0..1 are planned with a warning: the table may be a
// relationship matrix (twice the kinship) or written with decimal commas.
TEST_F(PlanMatingsExecutable, ValuesOutsideZeroToOneAreWarnedAbout) {
  Run run;
  write_bytes(dir_ / "doubled.dat", "2 2\n21 22\n11 0 0.5\n12 0.5 2\n");
  run = plan_matings("doubled.dat --out plan.csv");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.err.starts_with(
      "plan-matings: warning: doubled.dat: 1 kinship value outside 0..1, the first on line 4: is "
      "the table a relationship matrix (twice the kinship), or are its decimals written with "
      "commas? The plan is the same under a constant factor\n"))
      << run.err;
}

TEST_F(PlanMatingsExecutable, RefusalLeavesAnExistingOutputAsItWas) {
  write_bytes(dir_ / "plan.csv", "last season\n");
  EXPECT_EQ(shell("'" PLAN_MATINGS_EXE "' '" EXAMPLES_DIR
                  "/gazelle-20x100.dat' --quota :4 --out plan.csv 2> err.txt"),
            1);
  EXPECT_EQ(read_bytes(dir_ / "plan.csv"), "last season\n");
  EXPECT_EQ(read_bytes(dir_ / "err.txt"),
            "plan-matings: no plan is possible: the females are to have 100 matings, but the "
            "males' maxima add up to only 80\n"
            "  20 males at --quota's maximum of 4 (raise it with --quota MIN:MAX): 1276, 1281, "
            "1282, 1283, 1284, 1287, 1288, 1289, 1291, 1293, 1297, 1299, 1300, 1301, 1306, 1309, "
            "1310, 1311, 1312, 1313\n");
}

// Each reason why no plan is possible, as the command says it: status 1,
// the reason with the animals, nothing on standard output and no CSV.
TEST_F(PlanMatingsExecutable, NoPlanPossibleSaysWhyAndWritesNothing) {
  write_bytes(dir_ / "herd.dat", kHerd);
  // 3 males and 30 females (101 to 130): the first 22 too close kin to males
  // 12 and 13 for a cap of 0.25, so that male 11 alone may have them.
  std::string crowd = "3 30\n";
  for (int f = 101; f <= 130; ++f) crowd += std::to_string(f) + (f < 130 ? " " : "\n");
  for (int male = 11; male <= 13; ++male) {
    crowd += std::to_string(male);
    for (int f = 101; f <= 130; ++f) crowd += male != 11 && f <= 122 ? " 0.5" : " 0";
    crowd += "\n";
  }
  write_bytes(dir_ / "crowd.dat", crowd);
  write_bytes(dir_ / "only-21.csv", "female,matings\n22,0\n23,0\n24,0\n25,0\n26,0\n");
  write_bytes(dir_ / "21-twice.csv", "female,matings\n21,2\n");
  write_bytes(dir_ / "21-and-22-twice.csv", "female,matings\n21,2\n22,2\n");
  write_bytes(dir_ / "11-and-21.csv", "male,female\n11,21\n");
  write_bytes(dir_ / "11-with-none.csv", "male,female\n11,21\n11,22\n11,23\n11,24\n11,25\n11,26\n");
  write_bytes(dir_ / "11-at-least-1.csv", "male,min,max\n11,1,\n");
  write_bytes(dir_ / "11-at-least-3.csv", "male,min,max\n11,3,\n");
  write_bytes(dir_ / "11-12-at-most-1.csv", "male,min,max\n11,0,1\n12,0,1\n");
  write_bytes(dir_ / "13-without-22.csv", "male,female\n13,22\n");
  write_bytes(dir_ / "11-12-at-least-1.csv", "male,min,max\n11,1,\n12,1,\n");
  write_bytes(
      dir_ / "11-12-with-21-only.csv",
      "male,female\n11,22\n11,23\n11,24\n11,25\n11,26\n12,22\n12,23\n12,24\n12,25\n12,26\n");
  struct Case {
    const char* what;
    const char* args;
    const char* reason;
  };
  const Case cases[] = {
      {"the males' minima above the matings", "herd.dat --quota 3:",
       "the females are to have 6 matings, but the males' minima add up to 9\n"
       "  3 males at --quota's minimum of 3 (lower it with --quota MIN:MAX): 11, 12, 13"},
      {"one mating below the minima", "herd.dat --female-matings only-21.csv --quota 1:",
       "the females are to have 1 mating, but the males' minima add up to 3\n"
       "  3 males at --quota's minimum of 1 (lower it with --quota MIN:MAX): 11, 12, 13"},
      {"a female no male may have", "herd.dat --forbid 11-and-21.csv --max-kinship 0.1",
       "female 21 is to have 1 mating, but no male may be paired with her\n"
       "  the cap --max-kinship 0.1 is too low for any plan: the lowest cap that gives one is "
       "0.125"},
      {"a female mated twice with one male left",
       "herd.dat --female-matings 21-twice.csv --max-kinship 0.1",
       "female 21 is to have 2 matings, each with another male, but only 1 male may be paired "
       "with her\n"
       "  the cap --max-kinship 0.1 is too low for any plan: the lowest cap that gives one is "
       "0.125"},
      {"a male no female may have",
       "herd.dat --male-quotas 11-at-least-1.csv --forbid 11-with-none.csv --quota 0:",
       "male 11 is to have at least 1 mating, but no female may be paired with him\n"
       "  1 male at his minimum from 11-at-least-1.csv (lower it there, --male-quotas): 11 (at "
       "least 1)"},
      {"a male whose females cannot fill his minimum",
       "herd.dat --male-quotas 11-at-least-3.csv --quota 0:6 --max-kinship 0",
       "male 11 is to have at least 3 matings, but only 2 females may be paired with him\n"
       "  1 male at his minimum from 11-at-least-3.csv (lower it there, --male-quotas): 11 (at "
       "least 3)\n"
       "  the cap --max-kinship 0 is too low for any plan: the lowest cap that gives one is "
       "0.125"},
      {"females beyond their males' maxima, 20 of them shown",
       "crowd.dat --quota :15 --max-kinship 0.25",
       "22 females are to have 22 matings, but the males they may go to can take only 15\n"
       "  the females: 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, "
       "115, 116, 117, 118, 119, 120 and 2 more\n"
       "  1 male at --quota's maximum of 15 (raise it with --quota MIN:MAX): 11\n"
       "  the cap --max-kinship 0.25 is too low for any plan: the lowest cap that gives one is "
       "0.5"},
      {"females mated twice beyond their males' maxima and one pair",
       "herd.dat --female-matings 21-and-22-twice.csv --male-quotas 11-12-at-most-1.csv "
       "--forbid 13-without-22.csv --quota :6",
       "2 females are to have 4 matings, but the males they may go to can take only 3\n"
       "  the females: 21, 22\n"
       "  2 males at their own maxima from 11-12-at-most-1.csv (raise them there, "
       "--male-quotas): 11 (at most 1), 12 (at most 1)\n"
       "  and 1 mating with another male: the only allowed pair of these females with a male "
       "not named above"},
      {"the even split's maxima beside one of the file",
       "herd.dat --male-quotas 11-12-at-most-1.csv --female-matings 21-and-22-twice.csv",
       "the females are to have 8 matings, but the males' maxima add up to only 5\n"
       "  1 male at the even split's maximum of 3 (raise it for every male with --quota :MAX): "
       "13\n"
       "  2 males at their own maxima from 11-12-at-most-1.csv (raise them there, "
       "--male-quotas): 11 (at most 1), 12 (at most 1)"},
      {"males whose minima their females cannot fill together",
       "herd.dat --male-quotas 11-12-at-least-1.csv --forbid 11-12-with-21-only.csv --quota 0:",
       "2 males are to have at least 2 matings, but the females they may have can give only 1\n"
       "  2 males at their own minima from 11-12-at-least-1.csv (lower them there, "
       "--male-quotas): 11 (at least 1), 12 (at least 1)\n"
       "  the females with all their matings: 21"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Run run = plan_matings(std::string(c.args) + " --out plan.csv");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "plan-matings: no plan is possible: " + std::string(c.reason) + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(dir_ / "plan.csv"));
  }
}

// A cap too low names the lowest cap that gives a plan, a value of the
// table found exactly: under it every plan uses a pair of exactly that
// kinship (or a lower cap would do), so the plan's largest pair is it.
TEST_F(PlanMatingsExecutable, ACapTooLowNamesTheLowestCapThatGivesAPlan) {
  const std::string data = "'" EXAMPLES_DIR "/gazelle-20x100.dat'";
  const Run low = plan_matings(data + " --max-kinship 0.28 --out plan.csv");
  EXPECT_EQ(low.status, 1);
  const std::string lowest = "0.2858412051573396";
  EXPECT_TRUE(
      low.err.ends_with("\n  the cap --max-kinship 0.28 is too low for any plan: the "
                        "lowest cap that gives one is " +
                        lowest + "\n"))
      << low.err;
  EXPECT_FALSE(fs::exists(dir_ / "plan.csv"));
  const Run at = plan_matings(data + " --max-kinship " + lowest + " --out plan.csv");
  EXPECT_EQ(at.status, 0) << at.err;
  EXPECT_NE(at.err.find("largest pair kinship: " + lowest + " "), std::string::npos) << at.err;
  // A cap that is not the obstacle is not named: here the maxima are.
  const Run maxima = plan_matings(data + " --quota :4 --max-kinship 0.28 --out plan.csv");
  EXPECT_EQ(maxima.status, 1);
  EXPECT_EQ(maxima.err.find("--max-kinship"), std::string::npos) << maxima.err;
}

// Refusals of the inputs not read elsewhere, as the command words them:
// status 1, the file, line and value, nothing written.
// IDs numbered 1, 2, ... by kinship-table (the animals' own IDs are no
// planner IDs) are the same in every table of those counts: there the values
// name the table, so that the map of other animals of the same counts is
// refused (and so is this table's map after a value edited by hand), while
// the map of this table is taken.
TEST_F(PlanMatingsExecutable, NumberedTableKnowsItsMapByItsValues) {
  const std::int32_t males[] = {1}, females[] = {2, 3};
  const double kinship[] = {0, 0.25};
  const std::string digest = common::table_digest(males, females, kinship);
  std::string map = "planner_id,pedigree_id,table_digest\n";
  for (const char* id : {"1", "2", "3"}) map += std::string(id) + ",SB-" + id + "," + digest + "\n";
  write_bytes(dir_ / "n.ids.csv", map);
  write_bytes(dir_ / "n.dat", "1 2\n2 3\n1 0 0.25\n");
  write_bytes(dir_ / "other.dat", "1 2\n2 3\n1 0.25 0\n");
  const Run own = plan_matings("n.dat --ids n.ids.csv --out own.csv");
  EXPECT_EQ(own.status, 0) << own.err;
  const Run other = plan_matings("other.dat --ids n.ids.csv --out other.csv");
  EXPECT_EQ(other.status, 1);
  EXPECT_NE(other.err.find("n.ids.csv line 2: the map belongs to another table"), std::string::npos)
      << other.err;
  EXPECT_FALSE(fs::exists(dir_ / "other.csv"));
}

TEST_F(PlanMatingsExecutable, RefusedInputsSayWhatAndWhereAndWriteNothing) {
  write_bytes(dir_ / "herd.dat", kHerd);
  write_bytes(dir_ / "same-female.dat", "2 2\n21 21\n11 0 0\n12 0 0\n");
  write_bytes(dir_ / "text.dat", "2 2\n21 22\n11 0 low\n12 0 0\n");
  write_bytes(dir_ / "wide.dat", "2 2\n21 22\n11 0.5 0\n12 0 1e-40\n");
  write_bytes(dir_ / "none-mated.csv", "female,matings\n21,0\n22,0\n23,0\n24,0\n25,0\n26,0\n");
  write_bytes(dir_ / "short.ids.csv", "planner_id,pedigree_id\n11,SB-1\n12,SB-2\n13,SB-3\n");
  // Males 11 and 12 under one studbook ID: the pair forbidden for SB-1 would
  // be kept from one of them and planned for the other.
  write_bytes(dir_ / "twice.ids.csv",
              "planner_id,pedigree_id\n11,SB-1\n12,SB-1\n13,SB-3\n21,SB-21\n22,SB-22\n"
              "23,SB-23\n24,SB-24\n25,SB-25\n26,SB-26\n");
  write_bytes(dir_ / "sb-forbid.csv", "male,female\nSB-1,SB-21\n");
  // The slips of IDs: planner IDs with --ids, studbook IDs without it (the
  // map beside the data file holds them), IDs a spreadsheet shortened.
  const std::string studbook_map =
      "planner_id,pedigree_id\n11,SB-1\n12,SB-2\n13,SB-3\n21,SB-21\n22,SB-22\n23,SB-23\n"
      "24,SB-24\n25,SB-25\n26,SB-26\n";
  write_bytes(dir_ / "herd.dat.ids.csv", studbook_map);
  write_bytes(dir_ / "planner-forbid.csv", "male,female\nSB-1,SB-21\nSB-2,22\n");
  write_bytes(dir_ / "short-ids.csv", "male;min;max\n2,76001E+14;;3\n");
  write_bytes(dir_ / "short-ids-points.csv", "female,matings\n2.76001E+14,0\n");
  write_bytes(dir_ / "other.ids.csv",
              "planner_id,pedigree_id,table_digest\n11,SB-1,fnv1a64-0000000000000000\n");
  fs::create_directory(dir_ / "folder");
  struct Case {
    const char* what;
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"a female ID twice in the data file", "same-female.dat",
       "same-female.dat: female ID 21 is given twice (females 1 and 2)"},
      {"a word for a kinship value", "text.dat",
       "text.dat line 3: cannot read \"low\": a number (a kinship coefficient) is expected"},
      {"a missing data file", "missing.dat",
       "missing.dat: cannot be opened: No such file or directory"},
      {"values too far apart for exact sums", "wide.dat",
       "the kinship values span too many binary digits (from the largest to the smallest) for "
       "exact sums"},
      {"every female left out", "herd.dat --female-matings none-mated.csv",
       "no plan to make: every female is left out (0 matings)"},
      {"a folder as a constraint file", "herd.dat --forbid folder",
       "folder: is not a regular file"},
      {"two planner IDs under one studbook ID",
       "herd.dat --ids twice.ids.csv --forbid "
       "sb-forbid.csv",
       "twice.ids.csv line 3: the planner_ids 11 (line 2) and 12 both stand for \"SB-1\": a "
       "studbook ID names one animal"},
      {"a planner ID in a constraint file with --ids",
       "herd.dat --ids herd.dat.ids.csv --forbid planner-forbid.csv",
       "planner-forbid.csv line 3: female \"22\" is not a female of herd.dat: it is the planner "
       "ID of studbook animal \"SB-22\"; with --ids, constraint files use studbook IDs"},
      {"studbook IDs without --ids", "herd.dat --forbid sb-forbid.csv",
       "sb-forbid.csv line 2: male \"SB-1\" is not a male of herd.dat: it is a studbook ID of "
       "herd.dat.ids.csv, the ID map beside the data file; constraint files in studbook IDs "
       "need --ids herd.dat.ids.csv"},
      {"an ID in scientific notation, decimal comma", "herd.dat --male-quotas short-ids.csv",
       "short-ids.csv line 2: male \"2,76001E+14\" is not a male of herd.dat: a spreadsheet "
       "shortened that ID to scientific notation, losing its last digits; format the ID column "
       "as text and enter the IDs again"},
      {"an ID in scientific notation, decimal point",
       "herd.dat --female-matings short-ids-points.csv",
       "short-ids-points.csv line 2: female \"2.76001E+14\" is not a female of herd.dat: a "
       "spreadsheet shortened that ID to scientific notation, losing its last digits; format the "
       "ID column as text and enter the IDs again"},
      {"an ID map without some IDs", "herd.dat --ids short.ids.csv",
       "short.ids.csv: no planner_id 21 (female 1 of herd.dat)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string args = c.args;
    if (args.find("--out") == std::string::npos) args += " --out plan.csv";
    const Run run = plan_matings(args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "plan-matings: " + std::string(c.message) + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fs::exists(dir_ / "plan.csv"));
  }
  EXPECT_EQ(read_bytes(dir_ / "herd.dat"), kHerd);
  const Run extra = plan_matings("herd.dat more.dat");
  EXPECT_EQ(extra.status, 2);
  EXPECT_TRUE(extra.err.starts_with("plan-matings: one DATAFILE, no more\nusage:")) << extra.err;
}

// The gazelle plan's CSV is some 10 KB. A write that fails midway (the
// file-size limit with SIGXFSZ ignored, a full device) leaves an old file as
// it was and no new or temporary file, says so without the summary, and ends
// with status 1.
TEST_F(PlanMatingsExecutable, AWriteThatFailsMidwayLeavesNothing) {
  write_bytes(dir_ / "old.csv", "old\n");
  struct Case {
    std::string setup, arguments, error;
  };
  const std::string limit = "trap '' XFSZ; ulimit -f 4;";  // dash counts 512-byte blocks
  const Case cases[] = {
      {limit, "--out old.csv", "plan-matings: old.csv: cannot be written: File too large\n"},
      {limit, "--out new.csv", "plan-matings: new.csv: cannot be written: File too large\n"},
      {"", "--out /dev/full",
       "plan-matings: /dev/full: cannot be written: No space left on device\n"},
      {"", "> /dev/full", "plan-matings: standard output cannot be written\n"},
      {"", "--html page.html > /dev/full", "plan-matings: standard output cannot be written\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    EXPECT_EQ(shell(c.setup + " '" PLAN_MATINGS_EXE "' '" EXAMPLES_DIR "/gazelle-20x100.dat' " +
                    c.arguments + " 2> err.txt"),
              1);
    EXPECT_EQ(read_bytes(dir_ / "err.txt"), c.error);
    EXPECT_EQ(read_bytes(dir_ / "old.csv"), "old\n");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"err.txt", "old.csv"}));
  }
}

// A table as spreadsheets and editors save it: the separator, quotes, blanks
// after a value, line ends and a byte order mark, the columns in any order.
struct Dialect {
  const char* name;
  char separator;
  bool quoted;           // every field in double quotes
  bool trailing_blanks;  // blanks after every field, the last of a line too
  bool crlf;
  bool byte_order_mark;
  bool reversed;  // the columns in reverse order
};

const Dialect kDialects[] = {
    {"CRLF", ',', false, false, true, false, false},
    {"ByteOrderMark", ',', false, false, false, true, false},
    {"Quoted", ',', true, false, false, false, false},
    {"TrailingBlanks", ',', false, true, false, false, false},
    {"TrailingBlanksAndCRLF", ',', false, true, true, false, false},
    {"Semicolons", ';', false, false, false, false, false},
    {"Tabs", '\t', false, true, false, false, false},
    {"ReversedWithBlanksAndCRLF", ',', false, true, true, false, true},
    {"Everything", ';', true, true, true, true, true},
};

// `plain` (comma separated, no quotes, LF) saved in `dialect`.
std::string saved_as(const std::string& plain, const Dialect& dialect) {
  std::string saved = dialect.byte_order_mark ? "\xEF\xBB\xBF" : "";
  std::istringstream lines(plain);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, ',');) fields.push_back(field);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    if (dialect.reversed) std::reverse(fields.begin(), fields.end());
    for (std::size_t n = 0; n < fields.size(); ++n) {
      if (n > 0) saved += dialect.separator;
      saved += dialect.quoted ? '"' + fields[n] + '"' : fields[n];
      if (dialect.trailing_blanks) saved += "  ";
    }
    saved += dialect.crlf ? "\r\n" : "\n";
  }
  return saved;
}

// Every constraint file and the ID map in every dialect give the plan of the
// plain files, byte for byte. The plain run's output shows that each file
// was taken (the old male's one female, female F-1 left out, female F-2 mated
// twice, the pair SB 2 - F-2 forbidden, studbook IDs throughout).
TEST_F(PlanMatingsExecutable, ConstraintFilesAndIdMapAsEditorsSaveThem) {
  write_bytes(dir_ / "herd.dat", kHerd);
  // The herd's animals, for the map's table_digest.
  const std::vector<std::int32_t> male_ids = {11, 12, 13}, female_ids = {21, 22, 23, 24, 25, 26};
  const std::string digest = common::table_digest(male_ids, female_ids, {});
  std::string map =
      "planner_id,pedigree_id,role,sex,born,inbreeding,equivalent_generations,"
      "table_digest\n";
  const std::pair<int, const char*> studbook[] = {{11, "SB-1"}, {12, "SB 2"}, {13, "SB-3"},
                                                  {21, "F-1"},  {22, "F-2"},  {23, "F-3"},
                                                  {24, "F-4"},  {25, "F-5"},  {26, "F-6"}};
  for (const auto& [id, name] : studbook) {
    map += std::to_string(id) + "," + name + "," + (id < 20 ? "male,M" : "female,F") +
           ",2015,0,1.5," + digest + "\n";
  }
  const std::map<std::string, std::string> plain = {
      {"map.csv", map},
      {"quotas.csv", "male,min,max\nSB-1,,1\n"},
      {"matings.csv", "female,matings\nF-1,0\nF-2,2\n"},
      {"forbid.csv", "male,female\nSB 2,F-2\n"},
  };
  const std::string args =
      "herd.dat --ids map.csv --male-quotas quotas.csv --female-matings matings.csv "
      "--forbid forbid.csv --max-kinship 0.25 --quota 1:3";
  for (const auto& [name, bytes] : plain) write_bytes(dir_ / name, bytes);
  const Run expected = plan_matings(args);
  ASSERT_EQ(expected.status, 0) << expected.err;
  EXPECT_EQ(expected.out,
            "male,female,kinship,backup_male,backup_kinship,increase,changes\n"
            "SB-1,F-2,0.25,,,,\n"
            "SB 2,F-3,0,SB-3,0.25,0.0625,F-6:SB-3>SB 2\n"
            "SB 2,F-4,0.125,SB-3,0.25,0.041666666666666664,F-6:SB-3>SB 2\n"
            "SB-3,F-2,0.125,,,,\n"
            "SB-3,F-5,0,SB 2,0.25,0.041666666666666664,\n"
            "SB-3,F-6,0,SB 2,0.125,0.020833333333333332,\n");
  EXPECT_NE(expected.err.find("pairs the constraints exclude: 2 of 18\n"), std::string::npos)
      << expected.err;

  for (const auto& [name, bytes] : plain) {
    for (const Dialect& dialect : kDialects) {
      SCOPED_TRACE(name + " " + dialect.name);
      write_bytes(dir_ / name, saved_as(bytes, dialect));
      const Run run = plan_matings(args);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out, expected.out);
      EXPECT_EQ(run.err, expected.err);
    }
    write_bytes(dir_ / name, bytes);
  }
}

TEST_F(PlanMatingsExecutable, ManPageNamesEveryOption) {
  const std::string page = read_bytes(MAN_PAGE);
  for (const char* option :
       {"\\-\\-ids", "\\-\\-quota", "\\-\\-male\\-quotas", "\\-\\-female\\-matings", "\\-\\-forbid",
        "\\-\\-max\\-kinship", "\\-\\-out", "changes"}) {
    EXPECT_NE(page.find(option), std::string::npos) << option;
  }
}

}  // namespace
