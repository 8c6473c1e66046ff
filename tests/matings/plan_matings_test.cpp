// The command as a whole, run in-process on files in a scratch folder: the
// CSV and the summary, the planner's own mean where the model is the
// planner's, and every refusal with its exact message and nothing written.
#include "matings/plan_matings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/shortest_decimal.h"
#include "datafile/data_file.h"
#include "pairs/analysis.h"
#include "pairs/plan_check.h"
#include "pairs/result_file.h"
#include "tests/matings/herd_fixture.h"
#include "tests/plan/every_plan.h"
#include "tests/support/files.h"

namespace matings {
namespace {

namespace fs = std::filesystem;
using planner::testing::read_bytes;
using planner::testing::write_bytes;

// The result of one in-process run: the exit status, the bytes sent to standard output (the CSV
// when there is no --out) and those sent to standard error (the summary, warnings and refusals).
struct Outcome {
  int status;
  std::string out, err;
};

using matings::testing::kHerd;

// Each test runs inside its own fresh folder and addresses every file by a relative name. So SetUp
// must change the working directory before anything is written, and TearDown must undo it.
class PlanMatings : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The folder name joins the test's name with the process ID, so two processes running the same
    // test do not share files.
    dir_ = fs::temp_directory_path() /
           ("plan-matings-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    // Clears anything left under the same name by an earlier run, so a stale plan.csv cannot
    // satisfy the tests that check nothing was written.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The old working directory is saved first, because TearDown needs it to step out before
    // deleting the folder.
    previous_ = fs::current_path();
    fs::current_path(dir_);
    // Every test starts from herd.dat. The outputs below show it holds males 11, 12 and 13 and
    // females 21 to 26, with 18 pairs in all. herd_kinship further down spells out its table.
    write_bytes("herd.dat", kHerd);
  }
  void TearDown() override {
    // Steps back out before the folder is removed, so the process never sits in a deleted
    // directory when the next test calls current_path.
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }

  // Calls run_plan_matings with string streams, so no child process is started. The arguments
  // exclude a program name: the first one is the data file, and an empty list gets "DATAFILE is
  // needed".
  Outcome run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = run_plan_matings(args, out, err);
    return {status, out.str(), err.str()};
  }

  fs::path dir_, previous_;
};

// With no quota options, the 6 single matings are split evenly, 2 per male. Each increase is the
// rise in the plan's mean when the female goes to her backup male. For 11-21: 21 moves to 12
// (0.25) and 23 moves from 12 to 11 (0.125), a rise of 0.375 over 6 matings, which is 0.0625.
TEST_F(PlanMatings, EqualQuotasWriteEveryMatingWithItsBackup) {
  const Outcome r = run({"herd.dat"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "male,female,kinship,backup_male,backup_kinship,increase,changes\n"
            "11,21,0,12,0.25,0.0625,23:12>11\n"
            "11,24,0,12,0.125,0.041666666666666664,23:12>11\n"
            "12,22,0,13,0.125,0.041666666666666664,26:13>12\n"
            "12,23,0,11,0.125,0.041666666666666664,24:11>12\n"
            "13,25,0,12,0.25,0.0625,22:12>13\n"
            "13,26,0,12,0.125,0.041666666666666664,22:12>13\n");
  // The plan's mean is 0 because every chosen pair has kinship 0. The all-pairs mean is the
  // table's sum, 2.625, over 18 pairs, which is 0.14583333333333334.
  EXPECT_EQ(r.err,
            "mean kinship of the plan: 0\n"
            "mean kinship of all pairs of herd.dat: 0.14583333333333334\n"
            "matings: 6 (6 females, 0 left out); per male from 2 to 2\n"
            "pairs the constraints exclude: 0 of 18\n"
            "largest pair kinship: 0 (male 11, female 21)\n"
            "females that could go to another male at no cost: 0 of 6\n"
            "backups that need no other move: 0 of 6\n"
            "the plan is the only optimal plan\n"
            "unknown ancestry: without the ID map (--ids), this summary cannot tell which "
            "planned animals have under 1 equivalent complete generation (their zero kinships "
            "mean unknown, not unrelated)\n");
}

// The cap of 0.25 excludes only 11-25 (0.5), and the forbid file excludes 12-22, which gives the
// summary's "2 of 18". The plan's mean is the sum of its six kinships, 0.5, over 6 matings:
// 0.08333333333333333.
TEST_F(PlanMatings, ConstraintsOfARealSeason) {
  // Male 11 is old: at most one female, the others one to three. Female 21
  // rests, female 22 is mated twice; the pair 12-22 was last season's;
  // nothing above 0.25 (the pair 11-25).
  write_bytes("quotas.csv", "male,min,max\n11,,1\n");
  // Semicolons with CRLF line ends here, tabs in the next file and commas in the quotas file: the
  // test holds that each of these layouts is read.
  write_bytes("matings.csv", "female;matings\r\n21;0\r\n22;2\r\n");
  write_bytes("forbid.csv", "male\tfemale\n12\t22\n");
  const Outcome r = run({"herd.dat", "--male-quotas", "quotas.csv", "--female-matings",
                         "matings.csv", "--forbid=forbid.csv", "--max-kinship", "0.25", "--quota",
                         "1:3", "--out", "plan.csv", "--html", "plan.html"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  // Female 22 must have both males left to her: her matings have no backup.
  // Male 13 is at his maximum of 3: taking 23 or 24 sends one of his to 12.
  EXPECT_EQ(read_bytes("plan.csv"),
            "male,female,kinship,backup_male,backup_kinship,increase,changes\n"
            "11,22,0.25,,,,\n"
            "12,23,0,13,0.25,0.0625,26:13>12\n"
            "12,24,0.125,13,0.25,0.041666666666666664,26:13>12\n"
            "13,22,0.125,,,,\n"
            "13,25,0,12,0.25,0.041666666666666664,\n"
            "13,26,0,12,0.125,0.020833333333333332,\n");
  EXPECT_EQ(r.err,
            "mean kinship of the plan: 0.08333333333333333\n"
            "mean kinship of all pairs of herd.dat: 0.14583333333333334\n"
            "matings: 6 (5 females, 1 left out); per male from 1 to 3\n"
            "pairs the constraints exclude: 2 of 18\n"
            "largest pair kinship: 0.25 (male 11, female 22)\n"
            "females that could go to another male at no cost: 0 of 5\n"
            "backups that need no other move: 2 of 6\n"
            "matings without a backup (no plan keeps every constraint without the pair): 2\n"
            "the plan is the only optimal plan\n"
            "unknown ancestry: without the ID map (--ids), this summary cannot tell which "
            "planned animals have under 1 equivalent complete generation (their zero kinships "
            "mean unknown, not unrelated)\n");

  // The page's constraints in words, counts of one in the singular; of the
  // pairs only 11-25 (0.5) is above the cap, those at 0.25 are not.
  const std::string page = read_bytes("plan.html");
  // Counts of one must come out in the singular ("1 mating", "1 pair", "1 female left out").
  // Plural forms would fail these exact searches.
  for (const char* words : {
           "<li>every male 1 to 3 matings (--quota 1:3)</li>",
           "<li>own ranges (quotas.csv): male 11: up to 1 mating</li>",
           "<li>female matings (matings.csv): 1 female left out, 1 mated more than once, 6 "
           "matings in all</li>",
           "<li>1 pair forbidden (forbid.csv)</li>",
           "<li>no pair above kinship 0.25 (--max-kinship): 1 pair above it</li>",
           "<li>pairs the constraints exclude: 2 of 18</li>",
       }) {
    EXPECT_NE(page.find(words), std::string::npos) << words;
  }
  // The phrase must appear exactly once. The search from just past the first match finds nothing,
  // so pairs at exactly 0.25 are not marked as above the cap.
  const std::string capped = "above the kinship cap";
  const std::size_t first_capped = page.find(capped);
  EXPECT_NE(first_capped, std::string::npos);
  EXPECT_EQ(page.find(capped, first_capped + 1), std::string::npos);

  // The even split of 5 matings over 3 males, in words.
  write_bytes("rest.csv", "female,matings\n21,0\n");
  // With female 21 resting, 5 matings fall on 3 males. The even default is then floor 1 to ceiling
  // 2, shown as "1 to 2".
  ASSERT_EQ(
      run({"herd.dat", "--female-matings", "rest.csv", "--out", "even.csv", "--html", "even.html"})
          .status,
      0);
  EXPECT_NE(read_bytes("even.html").find("<li>every male 1 to 2 matings, as even as possible</li>"),
            std::string::npos);
}

// For each example, the plan in the planner's expected result file is checked against the data and
// analysed. The command's first summary line must print that same mean, formatted through
// shortest_decimal exactly as the command prints it.
TEST_F(PlanMatings, ThePlannersMeanWhereTheModelIsThePlanners) {
  for (const char* name : {"report-example", "small-table", "small-list", "gazelle-20x100"}) {
    SCOPED_TRACE(name);
    const std::string data_path = std::string(EXAMPLES_DIR) + "/" + name + ".dat";
    const datafile::KinshipData data = datafile::read_data_file(data_path).value().data;
    const pairs::ReportedPlan report =
        pairs::read_result_file(std::string(EXAMPLES_DIR) + "/" + name + ".expected.txt");
    const pairs::CheckedPlan checked = pairs::check_plan(report, data, "report", "data");
    const double planners_mean = pairs::analyse_plan(data, checked.male_of_female).plan_mean;
    const Outcome r = run({data_path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.starts_with(
        "mean kinship of the plan: " + common::shortest_decimal(planners_mean) + "\n"))
        << r.err;
  }
}

// Rows come male by male in data-file order, each male's females in
// data-file order, whatever order the IDs have.
TEST_F(PlanMatings, RowsInDataFileOrderNotIdOrder) {
  // The males come in the order 13, 11, 12 and the females in the order 26 21 25 22 24 23. Male
  // 12's zero pairs are 25 and 24, and they come out as 25 before 24, following the female line
  // rather than the ID order.
  write_bytes("unsorted.dat",
              "3 6\n26 21 25 22 24 23\n"
              "13 0 0.25 0.25 0 0.25 0.25\n"
              "11 0.25 0 0.25 0.25 0.25 0\n"
              "12 0.25 0.25 0 0.25 0 0.25\n");
  const Outcome r = run({"unsorted.dat"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::string pairs;
  std::istringstream rows(r.out.substr(r.out.find('\n') + 1));
  // substr(0, 5) takes "male,female" whole only because every ID in this file has two digits.
  for (std::string row; std::getline(rows, row);) pairs += row.substr(0, 5) + " ";
  EXPECT_EQ(pairs, "13,26 13,22 11,21 11,23 12,25 12,24 ");
}

// One female that may go to either male at no cost, alone: the plan is one
// of two optimal plans.
TEST_F(PlanMatings, OneFemaleFreeToMoveMakesSeveralOptimalPlans) {
  // Male 11 has 0 with both females, and male 12 has 0 with 21 and 0.25 with 22. With "0:2", both
  // 11-21 plus 11-22 and 12-21 plus 11-22 total 0. Female 21 alone can move, hence "1 of 2".
  write_bytes("pair.dat", "2 2\n21 22\n11 0 0\n12 0 0.25\n");
  const Outcome r = run({"pair.dat", "--quota", "0:2"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("females that could go to another male at no cost: 1 of 2\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("the plan is one of several optimal plans\n"), std::string::npos) << r.err;
}

// The herd's table, female by female as the plan's model holds it.
std::vector<double> herd_kinship() {
  // by_male[i][f] is male i's kinship with female f. The loop lays the values out female by
  // female, so entry i + 3f belongs to male i and female f, which is the indexing model_of uses
  // for allowed.
  const double by_male[3][6] = {{0, 0.25, 0.125, 0, 0.5, 0.25},
                                {0.25, 0, 0, 0.125, 0.25, 0.125},
                                {0.125, 0.125, 0.25, 0.25, 0, 0}};
  std::vector<double> kinship;
  for (int f = 0; f < 6; ++f) {
    for (int i = 0; i < 3; ++i) kinship.push_back(by_male[i][f]);
  }
  return kinship;
}

// What a case asks of the herd, written out here: each male's range, each
// female's matings and the pairs allowed.
struct Asked {
  // The ranges are per male by 0-based place (11, 12, 13). The matings are per female in the order
  // 21 to 26, one each by default.
  std::vector<int> min_load, max_load;
  std::vector<int> matings = std::vector<int>(6, 1);
  // Infinity stands for "no --max-kinship": every table value passes the <= test in model_of.
  double cap = std::numeric_limits<double>::infinity();
  std::vector<std::pair<int, int>> forbidden = {};  // 0-based (male, female)
};

// Builds the model the command ought to have solved from what the case states. All 18 pairs start
// allowed, then those above the cap are cleared, then the forbidden ones. The test uses <=, so a
// cap equal to a value keeps that pair.
plan::MatingModel model_of(const Asked& asked, const std::vector<double>& kinship) {
  plan::MatingModel m;
  m.table = {3, 6, kinship};
  m.matings = asked.matings;
  m.min_load = asked.min_load;
  m.max_load = asked.max_load;
  m.allowed.assign(18, 1);
  for (int f = 0; f < 6; ++f) {
    for (int i = 0; i < 3; ++i)
      m.allowed[static_cast<std::size_t>(i + f * 3)] = m.table.k(i, f) <= asked.cap;
  }
  for (const auto& [i, f] : asked.forbidden) m.allowed[static_cast<std::size_t>(i + f * 3)] = 0;
  return m;
}

// The values at a boundary that must be taken, beside the default they
// meet: each plan keeps what was asked and has the least total of every
// plan that does (brute force over every plan of the herd).
TEST_F(PlanMatings, BoundariesAreTakenWithTheLeastPlan) {
  write_bytes("three-out.csv", "female,matings\n21,0\n22,0\n23,0\n");
  write_bytes("21-by-all.csv", "female,matings\n21,3\n");
  write_bytes("21-twice.csv", "female,matings\n21,2\n");
  write_bytes("11-just-1.csv", "male,min,max\n11,1,1\n");
  write_bytes("file-and-default.csv", "male,min,max\n11,,1\n12,2,3\n");
  write_bytes("21-22-out.csv", "female,matings\n21,0\n22,0\n");
  write_bytes("11-up-to-a-billion.csv", "male,min,max\n11,,1000000000\n");
  write_bytes("forbid.csv", "male,female\n11,23\n11,24\n");
  // Stands for "no maximum": with 6 single matings, no male can take more than 6, so the value
  // never binds.
  const int kAll = 6;
  struct Case {
    const char* what;
    std::vector<std::string> args;
    Asked asked;
    // The "pairs the constraints exclude" figure is counted by hand from the table. With a cap of
    // 0 that is 12 nonzero values; with 0.125 it is the 7 values of 0.25 or 0.5.
    const char* excluded;  // the summary's line
  };
  const Case cases[] = {
      {"--quota with min equal to max", {"--quota", "2:2"}, {{2, 2, 2}, {2, 2, 2}}, "0 of 18"},
      {"the maxima filled and the minima met exactly",
       {"--quota", "1:1", "--female-matings", "three-out.csv"},
       {{1, 1, 1}, {1, 1, 1}, {0, 0, 0, 1, 1, 1}},
       "0 of 18"},
      {"the maxima filled exactly, no minimum",
       {"--quota", "0:2"},
       {{0, 0, 0}, {2, 2, 2}},
       "0 of 18"},
      {"the minima met exactly, no maximum",
       {"--quota", "2:"},
       {{2, 2, 2}, {kAll, kAll, kAll}},
       "0 of 18"},
      {"a female mated by every male",
       {"--quota", ":3", "--female-matings", "21-by-all.csv"},
       {{0, 0, 0}, {3, 3, 3}, {3, 1, 1, 1, 1, 1}},
       "0 of 18"},
      {"--male-quotas with min equal to max beside --quota",
       {"--quota", "1:3", "--male-quotas", "11-just-1.csv"},
       {{1, 1, 1}, {1, 3, 3}},
       "0 of 18"},
      {"a male's own range beside the even default, filled exactly",
       {"--male-quotas", "file-and-default.csv"},
       {{0, 2, 2}, {1, 3, 2}},
       "0 of 18"},
      {"the largest count a file takes",
       {"--male-quotas", "11-up-to-a-billion.csv"},
       {{0, 2, 2}, {1'000'000'000, 2, 2}},
       "0 of 18"},
      {"the even default of an uneven total",
       {"--female-matings", "21-22-out.csv", "--forbid", "forbid.csv"},
       {{1, 1, 1},
        {2, 2, 2},
        {0, 0, 1, 1, 1, 1},
        std::numeric_limits<double>::infinity(),
        {{0, 2}, {0, 3}}},
       "2 of 18"},
      {"a cap equal to the table's zeros",
       {"--max-kinship", "0"},
       {{2, 2, 2}, {2, 2, 2}, std::vector<int>(6, 1), 0.0},
       "12 of 18"},
      {"a cap equal to a value the plan must use",
       {"--max-kinship", "0.125", "--female-matings", "21-twice.csv", "--quota", "1:3"},
       {{1, 1, 1}, {3, 3, 3}, {2, 1, 1, 1, 1, 1}, 0.125},
       "7 of 18"},
      {"a cap equal to the largest value",
       {"--max-kinship", "0.5"},
       {{2, 2, 2}, {2, 2, 2}, std::vector<int>(6, 1), 0.5},
       "0 of 18"},
  };
  const std::vector<double> kinship = herd_kinship();
  const std::map<std::string, int> male_place = {{"11", 0}, {"12", 1}, {"13", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"herd.dat"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome r = run(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const plan::MatingModel model = model_of(c.asked, kinship);
    // The CSV's plan, female by female as the model counts them.
    std::vector<std::vector<int>> males_of(6);
    std::istringstream rows(r.out.substr(r.out.find('\n') + 1));
    for (std::string row; std::getline(rows, row);) {
      // The male ID is the row's first two characters, mapped to its place. This parsing relies on
      // the herd's two-digit IDs.
      const int male = male_place.at(row.substr(0, 2));
      // Characters 3 and 4 hold the female ID. Subtracting 21 gives her index 0 to 5, since the
      // herd's females are 21 to 26.
      males_of[static_cast<std::size_t>(std::stoi(row.substr(3, 2)) - 21)].push_back(male);
    }
    plan::Plan plan;
    // Flattens the CSV's plan female by female, each female's males in CSV order. This is the slot
    // layout the sum loop below reads from every_plan: matings[f] consecutive slots per female.
    for (const auto& males : males_of) plan.insert(plan.end(), males.begin(), males.end());
    ASSERT_EQ(plan.size(), static_cast<std::size_t>(model.total_matings())) << r.out;
    EXPECT_TRUE(plan::testing::keeps_constraints(model, plan)) << r.out;
    // Brute force: the least total over every plan the model allows. The table holds only 0, 1/8,
    // 1/4 and 1/2, whose sums are exact in binary, so exact equality with the CSV's total does not
    // depend on the order of addition.
    double least = std::numeric_limits<double>::infinity(), total = 0;
    for (const plan::Plan& other : plan::testing::every_plan(model)) {
      double sum = 0;
      for (std::size_t s = 0, f = 0; f < 6; ++f) {
        for (int n = 0; n < model.matings[f]; ++n, ++s)
          sum += model.table.k(other[s], static_cast<int>(f));
      }
      least = std::min(least, sum);
    }
    for (int f = 0; f < 6; ++f) {
      for (int male : males_of[static_cast<std::size_t>(f)]) total += model.table.k(male, f);
    }
    EXPECT_EQ(total, least) << r.out;
    EXPECT_NE(r.err.find("pairs the constraints exclude: " + std::string(c.excluded) + "\n"),
              std::string::npos)
        << r.err;
  }
}

TEST_F(PlanMatings, NoPlanPossibleSaysWhyAndWritesNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* message;
  };
  // Female 21 asks for 4 matings, each with a different male, but the herd has only 3 males.
  write_bytes("twice.csv", "female,matings\n21,4\n");
  // Gives male 11 a minimum of 3. Under --max-kinship 0 only his zero pairs, 21 and 24, stay
  // allowed, and the message then names 0.125 as the lowest cap that yields a plan.
  write_bytes("old.csv", "male,min,max\n11,3,\n");
  const Case cases[] = {
      {"maxima too small",
       {"--quota", ":1"},
       "the females are to have 6 matings, but the males' maxima add up to only 3\n"
       "  3 males at --quota's maximum of 1 (raise it with --quota MIN:MAX): 11, 12, 13"},
      {"a female mated more often than there are males",
       {"--female-matings", "twice.csv"},
       "female 21 is to have 4 matings, each with another male, but only 3 males may be paired "
       "with her"},
      {"a male's minimum above his allowed females",
       {"--male-quotas", "old.csv", "--quota", "0:6", "--max-kinship", "0"},
       "male 11 is to have at least 3 matings, but only 2 females may be paired with him\n"
       "  1 male at his minimum from old.csv (lower it there, --male-quotas): 11 (at least 3)\n"
       "  the cap --max-kinship 0 is too low for any plan: the lowest cap that gives one is "
       "0.125"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"herd.dat", "--out", "plan.csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome r = run(args);
    // An impossible plan exits with 1, unlike command-line faults, which exit with 2. Even with
    // --out given, no CSV may appear.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "plan-matings: no plan is possible: " + std::string(c.message) + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists("plan.csv"));
  }
}

TEST_F(PlanMatings, InputErrorsNameFileLineAndValueAndWriteNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> args;
    const char* message;
  };
  write_bytes("unknown.csv", "male,female\n11,21\n14,22\n");
  write_bytes("twice.csv", "male,min,max\n11,1,2\n11,0,2\n");
  write_bytes("dup.dat", "2 2\n21 22\n11 0 0\n11 0 0\n");
  // Splitting at commas turns "11 0 0,25" into four values where an ID and two kinships are read.
  // The message therefore suggests decimal commas, or a female count that is too short.
  write_bytes("commas.dat", "2 2\n21 22\n11 0 0,25\n12 0,25 0\n");
  const Case cases[] = {
      {"an unknown male",
       {"herd.dat", "--forbid", "unknown.csv"},
       "unknown.csv line 3: male \"14\" is not a male of herd.dat"},
      {"a male listed twice",
       {"herd.dat", "--male-quotas", "twice.csv"},
       "twice.csv line 3: male \"11\" is listed twice (first on line 2)"},
      {"a missing file",
       {"herd.dat", "--forbid", "none.csv"},
       "none.csv: cannot be opened: No such file or directory"},
      {"the same male twice in the data file",
       {"dup.dat"},
       "dup.dat: male ID 11 is given twice (males 1 and 2)"},
      {"a row saved with decimal commas",
       {"commas.dat"},
       "commas.dat line 3, the row of male 11: the line holds 4 values where 3 are read: are its "
       "decimals written with commas (0,25 for 0.25)? A comma separates values in a data file; "
       "write decimal points. Or is the female count on line 1 (2) short of the females the rows "
       "hold?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = c.args;
    // Adds --out plan.csv when a case lacks it, so each refusal is also checked to leave no CSV
    // behind.
    const bool has_out = std::find(args.begin(), args.end(), "--out") != args.end();
    if (!has_out) args.insert(args.end(), {"--out", "plan.csv"});
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "plan-matings: " + std::string(c.message) + "\n");
    EXPECT_FALSE(fs::exists("plan.csv"));
  }
  // The refused constraint file must remain byte for byte as written.
  EXPECT_EQ(read_bytes("unknown.csv"), "male,female\n11,21\n14,22\n");
}

// The planner lets a name follow an ID: only a kinship row's extra values
// are refused.
TEST_F(PlanMatings, NamesAfterTheIdsOfTheListLayoutAreLeftAlone) {
  // In the list layout, each ID sits on its own line, here followed by a name, and the kinship
  // rows carry no IDs. Both backups cost 0.25 over 2 matings, an increase of 0.25.
  write_bytes("names.dat", "2 2\n11 Taro\n12 Jiro\n21 Hana\n22 Yuki\n0 0.25\n0.25 0\n");
  const Outcome r = run({"names.dat"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "male,female,kinship,backup_male,backup_kinship,increase,changes\n"
            "11,21,0,12,0.25,0.25,22:12>11\n"
            "12,22,0,11,0.25,0.25,21:11>12\n");
}

// What the planner plans, plan-matings plans the same way: a name or a note
// after a row's values is left unread, as after an ID. Numbers left after a
// row's values are refused (the rows would be planned from the wrong values),
// and a female ID line longer than line 1's count is named as the fault.
TEST_F(PlanMatings, ReadsANameAfterARowAsThePlannerDoes) {
  write_bytes("name.dat", "2 4\n21 22 23 24\n11 0.25 0.5 0 0.25\n12 0 0.25 0.5 0.5\n");
  // The reference run: each variant in same_plan must give the same summary and the same CSV as
  // this file.
  const Outcome clean = run({"name.dat"});
  ASSERT_EQ(clean.status, 0) << clean.err;
  struct Case {
    const char* what;
    std::string data;
  };
  // Words after a row's values, empty spreadsheet cells and names after the female IDs are
  // ignored, so all of these plan exactly as the clean file does.
  const Case same_plan[] = {
      {"a name after each row",
       "2 4\n21 22 23 24\n11 0.25 0.5 0 0.25 old bull\n12 0 0.25 0.5 0.5 young\n"},
      {"names with digits inside, a note with a year",
       "2 4\n21 22 23 24\n11 0.25 0.5 0 0.25 bull2\n12 0 0.25 0.5 0.5 (born 2019) 3\n"},
      {"a spreadsheet's empty cell before the name",
       "2 4\n21,22,23,24\n11,0.25,0.5,0,0.25,,old bull\n12,0,0.25,0.5,0.5,,\n"},
      {"names after the female IDs and the rows",
       "2 4\n21 22 23 24 Hana\n11 0.25 0.5 0 0.25 Taro\n12 0 0.25 0.5 0.5 Jiro\n"},
      {"the list layout, a name after a male's row",
       "2 4\n11 Taro\n12\n21\n22\n23\n24\n0.25 0.5 0 0.25 old bull\n0 0.25 0.5 0.5 young\n"},
  };
  for (const Case& c : same_plan) {
    SCOPED_TRACE(c.what);
    write_bytes("name.dat", c.data);
    const Outcome r = run({"name.dat", "--out", "plan.csv"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, clean.err);
    EXPECT_EQ(read_bytes("plan.csv"), clean.out);
    fs::remove("plan.csv");
  }

  // Numbers left after a row's values are refused. The value counts in the messages include the
  // male's ID, and "2nd" counts as a number because a number begins it.
  const Case refused[] = {
      {"a note after a row of decimal commas",
       "2 4\n21 22 23 24\n11 0,25 0,5 0 0,25 old bull\n12 0 0.25 0.5 0.5\n"},
      {"a number starting a word after the values",
       "2 4\n21 22 23 24\n11 0.25 0.5 0 0.25\n12 0 0.25 0.5 0.5 2nd\n"},
      {"a female added to the IDs and the rows, not to line 1",
       "2 4\n21 22 23 24 25\n11 0.25 0.5 0 0.25 0.125 old bull\n12 0 0.25 0.5 0.5 0\n"},
      {"a female added to the IDs, a row of decimal commas",
       "2 4\n21 22 23 24 25\n11 0,25 0,5 0 0,25 0\n12 0 0.25 0.5 0.5 0\n"},
  };
  const std::string commas =
      ": are its decimals written with commas (0,25 for 0.25)? A comma separates values in a "
      "data file; write decimal points. Or is the female count on line 1 (4) short of the "
      "females the rows hold?";
  // Matched to refused by index, so the two arrays must keep the same order.
  const std::string messages[] = {
      "name.dat line 3, the row of male 11: the line holds 8 values where 5 are read" + commas,
      "name.dat line 4, the row of male 12: the line holds 6 values where 5 are read" + commas,
      "name.dat line 2 holds 5 female IDs where line 1 says 4 females, and line 3, the row of "
      "male 11, holds 6 values where 5 are read: the female count on line 1 is short of the "
      "females; correct it there",
      "name.dat line 3, the row of male 11: the line holds 9 values where 5 are read" + commas,
  };
  // Refusals exit with 1 and leave no CSV, just as the data-file errors above do.
  for (std::size_t k = 0; k < std::size(refused); ++k) {
    SCOPED_TRACE(refused[k].what);
    write_bytes("name.dat", refused[k].data);
    const Outcome r = run({"name.dat", "--out", "plan.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "plan-matings: " + messages[k] + "\n");
    EXPECT_FALSE(fs::exists("plan.csv"));
  }
}

// A female ID line longer than line 1's count while the rows hold just that
// count: read as the planner reads it, with a warning naming what is left.
TEST_F(PlanMatings, FemaleIdsBeyondTheCountAreNamedAsLeftUnread) {
  write_bytes("ids.dat", "2 4\n21 22 23 24\n11 0.25 0.5 0 0.25\n12 0 0.25 0.5 0.5\n");
  const Outcome clean = run({"ids.dat"});
  ASSERT_EQ(clean.status, 0) << clean.err;
  // In the second line, the name "Hana" is not counted: the warning reports 6 IDs and names just
  // "25,26" as unread.
  const std::string cases[][3] = {
      {"21 22 23 24 25", "5",
       "the ID after the first 4, \"25\", is left unread, as the planner reads the file; the "
       "rows hold the values of 4 females, as line 1 says"},
      {"21,22,23,24,25,26,Hana", "6",
       "the 2 IDs after the first 4, \"25,26\", are left unread, as the planner reads the file; "
       "the rows hold the values of 4 females, as line 1 says"},
  };
  for (const auto& [ids, count, words] : cases) {
    SCOPED_TRACE(ids);
    write_bytes("ids.dat", "2 4\n" + ids + "\n11 0.25 0.5 0 0.25\n12 0 0.25 0.5 0.5\n");
    const Outcome r = run({"ids.dat"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, clean.out);
    EXPECT_EQ(r.err, "plan-matings: warning: ids.dat line 2 holds " + count +
                         " female IDs where line 1 says 4 females: " + words + "\n" + clean.err);
  }
}

TEST_F(PlanMatings, StudbookIdsFromTheMapInAndOut) {
  // Maps each planner ID to a pedigree ID. The forbid file is written in pedigree IDs, and the CSV
  // must print them too.
  write_bytes("herd.dat.ids.csv",
              "planner_id,pedigree_id\n11,SB-1\n12,SB-2\n13,SB-3\n21,F-1\n22,F-2\n23,F-3\n"
              "24,F-4\n25,F-5\n26,F-6\n");
  write_bytes("forbid.csv", "male,female\nSB-1,F-1\n");
  const Outcome r = run({"herd.dat", "--ids", "herd.dat.ids.csv", "--forbid", "forbid.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  // With 11-21 forbidden, male 11 keeps 24 at kinship 0, the other female he had in the default
  // plan, and the summary counts 1 excluded pair.
  EXPECT_NE(r.out.find("\nSB-1,F-4,0,"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("SB-1,F-1,"), std::string::npos) << r.out;
  EXPECT_NE(r.err.find("pairs the constraints exclude: 1 of 18\n"), std::string::npos);
}

// Usage faults exit with 2. An option's name must match in full, so --quotas is unknown, and
// "--quota=2:3" counts as the same option as "--quota 1:2".
TEST_F(PlanMatings, CommandLine) {
  EXPECT_EQ(run({"--version"}).out, "plan-matings 1.0\n");
  EXPECT_TRUE(run({"--help"}).out.starts_with("usage: plan-matings DATAFILE"));
  const Outcome none = run({});
  EXPECT_EQ(none.status, 2);
  EXPECT_TRUE(none.err.starts_with("plan-matings: DATAFILE is needed\nusage:"));
  const Outcome unknown = run({"herd.dat", "--quotas", "1:2"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(unknown.err.starts_with("plan-matings: unknown option --quotas\n"));
  const Outcome twice = run({"herd.dat", "--quota", "1:2", "--quota=2:3"});
  EXPECT_EQ(twice.status, 2);
  EXPECT_TRUE(twice.err.starts_with("plan-matings: --quota is given twice\n"));
}

// A malformed or self-contradicting value is the command line's fault:
// status 2 before any file is read (none.dat does not exist), the value
// named, the usage after it.
TEST_F(PlanMatings, MalformedOptionValuesAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"--quota", "2-3"},
       "--quota \"2-3\": expected MIN:MAX (either may be empty, as in :3 or 2:)"},
      {{"--quota", "4:3"}, "--quota \"4:3\": MIN is above MAX"},
      {{"--quota", "1:x"}, "--quota \"1:x\": \"x\" is not a whole number of 0 or more"},
      {{"--max-kinship", "0,25"}, "--max-kinship \"0,25\": expected a decimal number such as 0.25"},
      {{"--max-kinship", "low"}, "--max-kinship \"low\": expected a decimal number such as 0.25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // none.dat does not exist, so a status of 2 shows each value is refused before any file is
    // read.
    std::vector<std::string> args = {"none.dat", "--out", "plan.csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Outcome r = run(args);
    EXPECT_EQ(r.status, 2);
    // Only the text before "usage:" is compared, so the usage text that follows can change freely.
    EXPECT_EQ(r.err.substr(0, r.err.find("usage:")),
              "plan-matings: " + std::string(c.message) + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists("plan.csv"));
  }
  // At the edges the values are taken.
  for (const char* quota : {"0:0", "2:2", ":", "0:"}) {
    EXPECT_NE(run({"herd.dat", "--quota", quota}).status, 2) << quota;
  }
}

}  // namespace
}  // namespace matings
