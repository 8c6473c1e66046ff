// The command as a whole, run in-process on files in a scratch folder: the
// CSV, the summary, and every refusal with its exact message and nothing
// written.
#include "pairs/plan_pairs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "common/table_digest.h"
#include "tests/support/files.h"
#include "texts/texts.h"

namespace pairs {
namespace {

namespace fs = std::filesystem;
using planner::testing::read_bytes;
using planner::testing::write_bytes;

// The result of one in-process run: the exit status, and everything written to the output and
// error streams.
struct Outcome {
  int status;
  std::string out, err;
};

// The example of the report: males 101 and 102, females 201 to 204.
const std::string kExampleCsv =
    "male,female,kinship,backup_male,backup_kinship,increase,changes\n"
    "101,201,0,102,0.25,0.125,202:102>101\n"
    "101,203,0.125,102,0.5,0.15625,202:102>101\n"
    "102,202,0,101,0.25,0.125,201:101>102\n"
    "102,204,0.125,101,0.5,0.15625,201:101>102\n";

// Each test gets its own folder in the system temp directory, named after the test and the process
// ID, so runs in parallel processes do not share files.
class PlanPairs : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("plan-pairs-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    // A folder left from an earlier run with the same name is cleared first. copy_file with
    // default options fails when the target already exists.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy_file(EXAMPLES_DIR "/report-example.dat", dir_ / "d.dat");
    // The same table is also stored as "D" so that tests run from dir_ with relative names get
    // short messages such as "not a female of D".
    fs::copy_file(EXAMPLES_DIR "/report-example.dat", dir_ / "D");  // short in messages
    // report_ keeps the unedited bytes. Tests edit a copy of its lines and compare files against
    // it to show an input was left as it was.
    report_ = read_bytes(EXAMPLES_DIR "/report-example.expected.txt");
    write_bytes(dir_ / "r.txt", report_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Gives absolute paths, so messages in tests that use path() show the full path, not a short
  // name.
  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  // run_plan_pairs is called in-process, and both streams are captured in memory. The exit status
  // is returned the same way a shell would see it.
  Outcome run(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = run_plan_pairs(args, out, err);
    return {status, out.str(), err.str()};
  }

  // The report's lines, to be edited by a test and written back.
  std::vector<std::string> report_lines() const {
    std::vector<std::string> lines;
    std::istringstream in(report_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Every line, including the last, is written back with a trailing '\n'.
  void write_report(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + '\n';
    write_bytes(dir_ / "r.txt", bytes);
  }

  fs::path dir_;
  std::string report_;
};

// With no --out, the CSV goes to stdout and the summary to stderr. For 101 and 201, the backup 102
// costs 0.25 and forces 202 over to 101 (+0.25). That is 0.5 over 4 females, the 0.125 shown as
// the increase.
TEST_F(PlanPairs, WritesEveryPairWithItsBackupAndASummary) {
  const Outcome r = run({path("d.dat"), path("r.txt")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kExampleCsv);
  EXPECT_EQ(r.err,
            "mean kinship of the plan: 0.0625 (the report shows 0.06250)\n"
            "largest pair kinship: 0.125 (male 101, female 203)\n"
            "females that could go to another male at no cost: 0 of 4\n"
            "backups that need no other move: 0 of 4\n"
            "the plan is the only optimal plan\n"
            "unknown ancestry: without the ID map (--ids), this summary cannot tell which "
            "planned animals have under 1 equivalent complete generation (their zero kinships "
            "mean unknown, not unrelated)\n");
}

// Line ends from another system, a byte order mark and the texts converted to
// UTF-8, blank lines at the end: the same plan.
TEST_F(PlanPairs, ReadsTheReportAsEditorsLeaveIt) {
  // The same report with every line ending in CRLF.
  std::string crlf;
  for (const std::string& line : report_lines()) crlf += line + "\r\n";
  // Each entry pairs one of the texts constants, as it occurs in the planner's report, with the
  // UTF-8 text that replaces it.
  const std::string sjis_to_utf8[][2] = {
      {std::string(texts::kMinKinshipMean), "最小血縁交配法による平均 = "},
      {std::string(texts::kRandomMatingMean), "無作為交配による期待平均 = "},
      {std::string(texts::kAssignmentCount), "組み合わせ総数           = "},
      {std::string(texts::kMaleLabel), "♂番号     =   "},
      {std::string(texts::kFirstFemaleLabel), "交配♀番号 =   "}};
  // A UTF-8 byte order mark is put in front, as some editors save it.
  std::string utf8 = "\xEF\xBB\xBF" + report_;
  for (const auto& [from, to] : sjis_to_utf8) {
    // Every occurrence of each constant is replaced. The search resumes at the replaced position.
    for (std::size_t at = utf8.find(from); at != std::string::npos; at = utf8.find(from, at)) {
      utf8.replace(at, from.size(), to);
    }
  }
  // Each variant must yield exactly the CSV of the unedited report: CRLF endings, the BOM with
  // UTF-8 labels, or a trailing blank and an extra empty line.
  for (const std::string& bytes : {crlf, utf8, report_ + " \n\n"}) {
    write_bytes(dir_ / "r.txt", bytes);
    const Outcome r = run({path("d.dat"), path("r.txt")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kExampleCsv);
  }
}

// One malformed report, built by editing the clean report's lines. The expected message follows
// the file name.
struct Refusal {
  const char* what;
  std::function<void(std::vector<std::string>&)> edit;  // on the report's lines
  const char* message;                                  // after "plan-pairs: <result file>"
};

// Each refusal exits 1 with its message, writes no CSV, and leaves an
// existing output file as it was.
TEST_F(PlanPairs, RefusesAReportThatIsNotAPlanOfTheDataFile) {
  using Lines = std::vector<std::string>;
  const std::string label(texts::kFirstFemaleLabel);
  // The clean report holds, in order: the plan mean, the random-mating mean, the assignment count,
  // a blank line, male 101, females 201 and 203, male 102, then females 202 and 204. The IDs are
  // right-aligned, so replacing the last three bytes replaces the ID.
  const Refusal refusals[] = {
      {"a female twice", [](Lines& l) { l[9].replace(l[9].size() - 3, 3, "203"); },
       " line 10: female 203 is listed twice (first on line 7)"},
      {"a foreign female", [](Lines& l) { l[6].replace(l[6].size() - 3, 3, "299"); },
       " line 7: 299 is not a female of D"},
      {"a male ID as a female", [](Lines& l) { l[6].replace(l[6].size() - 3, 3, "101"); },
       " line 7: 101 is not a female of D"},
      {"a foreign male", [](Lines& l) { l[7].replace(l[7].size() - 3, 3, "105"); },
       " line 8: 105 is not a male of D"},
      {"the second male's line gone", [](Lines& l) { l.erase(l.begin() + 7); },
       ": male 102 of D is missing"},
      {"the second male and his females gone", [](Lines& l) { l.resize(7); },
       ": male 102 of D is missing"},
      {"the first male's line gone", [](Lines& l) { l.erase(l.begin() + 4); },
       " line 5: a female line before the first male line"},
      {"the males swapped", [](Lines& l) { std::swap(l[4], l[7]); },
       " line 5: male 101 of D is missing: male 102 stands where he should"},
      {"a male twice", [](Lines& l) { l.push_back(l[4]); },
       " line 11: male 101 is one male more than the 2 of D"},
      {"a female gone", [](Lines& l) { l.erase(l.begin() + 9); }, ": female 204 of D is missing"},
      {"a female moved to the other male",
       [](Lines& l) {
         // The copy is appended before the erase because erasing first would shift another line
         // into that position. Female 203 thereby moves to the end, under male 102.
         l.push_back(l[6]);
         l.erase(l.begin() + 6);
       },
       " line 5: male 101 has 1 female; the quota of D is 2"},
      {"cut after the last male's line", [](Lines& l) { l.resize(8); },
       ": female 202 of D is missing"},
      {"an ID that did not fit", [](Lines& l) { l[5] = l[5].substr(0, 15) + "**********"; },
       " line 6: the ID is shown as asterisks (it did not fit its column), so the animal cannot "
       "be told"},
      {"an ID that is no number", [](Lines& l) { l[6].back() = 'x'; },
       " line 7: the ID \"20x\" is not a whole number"},
      {"an ID beyond 32 bits", [](Lines& l) { l[6] = std::string(15, ' ') + "9999999999"; },
       " line 7: the ID \"9999999999\" is beyond the range of IDs"},
      {"a stray line", [](Lines& l) { l.insert(l.begin() + 7, "x"); },
       " line 8: \"x\" is neither a male line nor a female line"},
      {"not a report",
       [](Lines& l) {
         // The report is replaced by lines shaped like a data file's header, not a report.
         l = {"2 4", "101 102"};
       },
       " line 1: \"2 4\" is not the first line of a planner report (the plan's mean kinship)"},
      {"the screen's copy, a blank line in front", [](Lines& l) { l.insert(l.begin(), " "); },
       " line 1: \" \" is not the first line of a planner report (the plan's mean kinship)"},
      {"no blank line after the figures", [](Lines& l) { l.erase(l.begin() + 3); },
       " line 4: \"??????     =          101\" is not the blank line that follows the figures"},
      {"only the figures", [](Lines& l) { l.resize(4); },
       " line 5: the report lists no male (is it cut short?)"},
      {"empty", [](Lines& l) { l.clear(); }, ": the file is empty"},
  };
  // Each refusal starts from a fresh copy of the clean report. An old CSV is also in place each
  // time, so a refusal can be shown to leave an existing output untouched.
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    std::vector<std::string> lines = report_lines();
    refusal.edit(lines);
    write_report(lines);
    write_bytes(dir_ / "old.csv", "kept\n");
    // Working from dir_ lets the relative names "D" and "r.txt" appear in the messages exactly as
    // given.
    fs::current_path(dir_);
    const Outcome r = run({"D", "r.txt", "--out", "old.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "plan-pairs: r.txt" + std::string(refusal.message) + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(read_bytes(dir_ / "old.csv"), "kept\n");
  }
}

// Dropping the last six bytes removes the final line end and the tail of the last female line.
// Only the 20 blanks the message quotes are left.
TEST_F(PlanPairs, RefusesAReportCutInTheMiddleOfALine) {
  write_bytes(dir_ / "r.txt", report_.substr(0, report_.size() - 6));
  const Outcome r = run({path("d.dat"), path("r.txt"), "--out", path("p.csv")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "plan-pairs: " + path("r.txt") +
                       " line 10: the file ends in the middle of this line, after "
                       "\"" +
                       std::string(20, ' ') + "\" (is it cut short?)\n");
  EXPECT_FALSE(fs::exists(dir_ / "p.csv"));

  // A byte order mark and nothing else (found by the fuzzer).
  write_bytes(dir_ / "r.txt", "\xEF\xBB\xBF");
  EXPECT_EQ(run({path("d.dat"), path("r.txt")}).err,
            "plan-pairs: " + path("r.txt") + ": the file is empty\n");
}

// A report of another table, or with means that are not its plan's, is
// refused: the plan it lists would be put on animals it was not made for.
TEST_F(PlanPairs, RefusesAReportThatIsNotOfThisTable) {
  // The same IDs and a plan that fits them, with the same plan mean: only
  // the mean under random mating tells the tables apart, as it does for
  // tables written from other candidate lists, all numbered 1..N.
  write_bytes(dir_ / "D2", "2 4\n201 202 203 204\n101 0 0.25 0.125 0.25\n102 0.25 0 0.25 0.125\n");
  // Two males with one ID: a plan by IDs cannot tell them apart.
  write_bytes(dir_ / "D3", "2 4\n201 202 203 204\n101 0 0.25 0.125 0.5\n101 0.25 0 0.5 0.125\n");
  // One report that fits the IDs and the plan of a data file but not its means, or a data file
  // whose IDs cannot carry a plan.
  struct Case {
    const char* what;
    const char* data_file;
    std::string line_1, line_2;  // the means as the report shows them
    std::string message;
  };
  // D2's plan mean equals D's, (0 + 0.125 + 0 + 0.125) / 4 = 0.0625. Its random mean differs, 1.25
  // / 8 = 0.15625 against D's 1.75 / 8 = 0.21875, so only that mean tells the tables apart. The
  // last-digit cases show the means are compared at the report's five decimals.
  const Case cases[] = {
      {"another table with the same IDs", "D2", "0.06250", "0.21875",
       "r.txt line 2 gives the mean under random mating as 0.21875, but D2 has 0.15625: the "
       "report was made from another data file"},
      {"the plan's mean off in its last digit", "D", "0.06251", "0.21875",
       "r.txt line 1 gives the plan's mean as 0.06251, but its plan on D has 0.06250: the report "
       "was made from another data file, or its plan was changed without line 1"},
      {"the random mean off in its last digit", "D", "0.06250", "0.21876",
       "r.txt line 2 gives the mean under random mating as 0.21876, but D has 0.21875: the "
       "report was made from another data file"},
      {"a male ID twice in the data file", "D3", "0.06250", "0.21875",
       "D3: males 1 and 2 share the ID 101, so a plan by IDs cannot tell them apart"},
  };
  fs::current_path(dir_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = report_lines();
    // The last seven bytes of each of the first two lines are the printed mean, so it can be
    // swapped without moving the labels.
    lines[0].replace(lines[0].size() - 7, 7, c.line_1);
    lines[1].replace(lines[1].size() - 7, 7, c.line_2);
    write_report(lines);
    const Outcome r = run({c.data_file, "r.txt", "--out", "p.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "plan-pairs: " + c.message + "\n");
    EXPECT_EQ(r.out, "");
    // Each refusal also writes no CSV.
    EXPECT_FALSE(fs::exists(dir_ / "p.csv"));
  }
}

// A plan edited by hand: 203 and 204 swapped between the males. The costs
// of changes are measured from that plan; some lower the mean.
TEST_F(PlanPairs, PlanThatIsNotOptimal) {
  std::vector<std::string> lines = report_lines();
  // The swap gives male 101 the females 201 and 204, and male 102 the females 202 and 203. The
  // mean becomes (0 + 0.5 + 0 + 0.5) / 4 = 0.25.
  std::swap(lines[6], lines[9]);
  lines[0].replace(lines[0].size() - 7, 7, "0.25000");  // its mean, changed with it
  write_report(lines);
  fs::current_path(dir_);
  const Outcome r = run({"D", "r.txt"});
  EXPECT_EQ(r.status, 0);
  // Increases are measured from the edited plan. For 101 and 204: 204 goes to 102 (0.125 − 0.5)
  // and 203 to 101 (0.125 − 0.5). That is −0.75 / 4 = −0.1875, and its negative sign marks a gain.
  EXPECT_EQ(r.out,
            "male,female,kinship,backup_male,backup_kinship,increase,changes\n"
            "101,201,0,102,0.25,-0.0625,202:102>101 203:102>101 204:101>102\n"
            "101,204,0.5,102,0.125,-0.1875,203:102>101\n"
            "102,202,0,101,0.25,-0.0625,201:101>102 203:102>101 204:101>102\n"
            "102,203,0.5,101,0.125,-0.1875,204:101>102\n");
  EXPECT_EQ(r.err,
            "mean kinship of the plan: 0.25 (the report shows 0.25000)\n"
            "largest pair kinship: 0.5 (male 101, female 204)\n"
            "the plan is not optimal: the least mean kinship of D is 0.0625; an increase below 0 "
            "is a change that lowers the mean\n"
            "females that could go to another male at no cost or a gain: 4 of 4\n"
            "backups that need no other move: 0 of 4\n"
            "unknown ancestry: without the ID map (--ids), this summary cannot tell which "
            "planned animals have under 1 equivalent complete generation (their zero kinships "
            "mean unknown, not unrelated)\n");
}

// With a single male, no female has a backup, so the backup and increase columns stay empty.
TEST_F(PlanPairs, OneMaleHasNoBackup) {
  write_bytes(dir_ / "one.dat", "1 2\n21 22\n11 0.1 0.2\n");
  // A continuing female line starts with blanks as wide as the first female's label, so the second
  // female reads as belonging to the same male.
  const std::string indent(texts::kFirstFemaleLabel.size(), ' ');
  // The report is built by hand from the texts labels. The mean is (0.1 + 0.2) / 2 = 0.15, and the
  // blank separator line holds one space.
  write_report({std::string(texts::kMinKinshipMean) + "   0.15000",
                std::string(texts::kRandomMatingMean) + "   0.15000",
                std::string(texts::kAssignmentCount) + "         1", " ",
                std::string(texts::kMaleLabel) + "        11",
                std::string(texts::kFirstFemaleLabel) + "        21", indent + "        22"});
  const Outcome r = run({path("one.dat"), path("r.txt")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "male,female,kinship,backup_male,backup_kinship,increase,changes\n11,21,0.1,,,,\n"
            "11,22,0.2,,,,\n");
  EXPECT_NE(r.err.find("one male: every female goes to him, there is no other plan\n"),
            std::string::npos);
}

// The map has a BOM, CRLF endings, a quoted ID with a comma and doubled quotes, and an ancestor
// row with no planner_id. The CSV quotes each field holding a comma or a quote, including the
// whole changes field.
TEST_F(PlanPairs, StudbookIdsFromTheIdMap) {
  write_bytes(
      dir_ / "ids.csv",
      "\xEF\xBB\xBFplanner_id,pedigree_id,role,sex,born,inbreeding,equivalent_generations\r\n"
      "101,SB-1,male,M,2015,0,3.5\r\n"
      "102,\"SB 2, \"\"Kibo\"\"\",male,M,2016,0,3\r\n"
      ",ancestor,founder,F,,,\r\n"
      "201,F201,female,F,2017,0.125,4\r\n"
      "202,F202,female,F,2017,0,4\r\n"
      "203,F203,female,F,2018,0,4\r\n"
      "204,F204,female,F,2018,0,4\r\n");
  const Outcome r = run({path("d.dat"), path("r.txt"), "--ids=" + path("ids.csv")});
  EXPECT_EQ(r.status, 0) << r.err;
  // Every planned animal here has at least 3 equivalent generations, so no unknown-ancestry line
  // follows the optimality line.
  EXPECT_TRUE(r.err.ends_with("the plan is the only optimal plan\n")) << r.err;
  EXPECT_EQ(
      r.out,
      "male,female,kinship,backup_male,backup_kinship,increase,changes\n"
      "SB-1,F201,0,\"SB 2, \"\"Kibo\"\"\",0.25,0.125,\"F202:SB 2, \"\"Kibo\"\">SB-1\"\n"
      "SB-1,F203,0.125,\"SB 2, \"\"Kibo\"\"\",0.5,0.15625,\"F202:SB 2, \"\"Kibo\"\">SB-1\"\n"
      "\"SB 2, \"\"Kibo\"\"\",F202,0,SB-1,0.25,0.125,\"F201:SB-1>SB 2, \"\"Kibo\"\"\"\n"
      "\"SB 2, \"\"Kibo\"\"\",F204,0.125,SB-1,0.5,0.15625,\"F201:SB-1>SB 2, \"\"Kibo\"\"\"\n");
}

// Zero kinships with an animal of under 1 equivalent complete generation
// mean unknown ancestry: each such animal of the plan is named with its
// matings and the way to cap it; a map without the figures, or no map, is
// said once to leave the summary unable to tell.
TEST_F(PlanPairs, NamesEveryPlannedAnimalOfUnknownAncestry) {
  const std::string header =
      "planner_id,pedigree_id,role,sex,born,inbreeding,equivalent_generations\n";
  // Only values strictly under 1 are named: 0.75, 0 and 0.9999. The exact 1.0000 of 102 and the 4
  // of 203 are not, and neither is 204's empty value. Males get the cap advice and females the
  // leave-out advice, with their mating counts from the plan.
  write_bytes(dir_ / "ids.csv", header +
                                    "101,\"SB 1, Kibo\",male,M,2015,0,0.7500\n"
                                    "102,SB-2,male,M,2016,0,1.0000\n"
                                    "201,F201,female,F,2017,0,0.0000\n"
                                    "202,F202,female,F,2017,0,0.9999\n"
                                    "203,F203,female,F,2018,0,4\n"
                                    "204,F204,female,F,2018,0,\n");
  Outcome r = run({path("d.dat"), path("r.txt"), "--ids", path("ids.csv")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.ends_with(
      "the plan is the only optimal plan\n"
      "unknown ancestry: male SB 1, Kibo has 0.75 equivalent complete generations (under 1) and "
      "2 matings: his zero kinships mean unknown, not unrelated; to cap him, give him a maximum "
      "with plan-matings --male-quotas (a row \"SB 1, Kibo\",,MAX)\n"
      "unknown ancestry: female F201 has 0 equivalent complete generations (under 1) and 1 "
      "mating: her zero kinships mean unknown, not unrelated; to leave her out, give her 0 "
      "matings with plan-matings --female-matings (a row F201,0)\n"
      "unknown ancestry: female F202 has 0.9999 equivalent complete generations (under 1) and 1 "
      "mating: her zero kinships mean unknown, not unrelated; to leave her out, give her 0 "
      "matings with plan-matings --female-matings (a row F202,0)\n"))
      << r.err;
  // A map with no equivalent_generations column gives one general line instead of per-animal
  // lines.
  write_bytes(dir_ / "ids.csv",
              "planner_id,pedigree_id\n101,a\n102,b\n201,c\n202,d\n203,e\n204,f\n");
  r = run({path("d.dat"), path("r.txt"), "--ids", path("ids.csv")});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.ends_with(
      "the plan is the only optimal plan\n"
      "unknown ancestry: the ID map has no equivalent_generations column: this summary cannot "
      "tell which planned animals have under 1 equivalent complete generation (their zero "
      "kinships mean unknown, not unrelated)\n"))
      << r.err;
}

// The map as editors save it: the studbook column read last, first or in
// between, with CRLF, a byte order mark, quotes, blanks and semicolons.
TEST_F(PlanPairs, ReadsTheIdMapAsEditorsSaveIt) {
  const std::string expected =
      "male,female,kinship,backup_male,backup_kinship,increase,changes\n"
      "SB-1,F201,0,SB 2,0.25,0.125,F202:SB 2>SB-1\n"
      "SB-1,F203,0.125,SB 2,0.5,0.15625,F202:SB 2>SB-1\n"
      "SB 2,F202,0,SB-1,0.25,0.125,F201:SB-1>SB 2\n"
      "SB 2,F204,0.125,SB-1,0.5,0.15625,F201:SB-1>SB 2\n";
  // Each layout must give the same CSV. Columns are found by header name, not by position, in
  // whichever separator, quoting or order is used.
  const char* const maps[] = {
      // pedigree_id last, CRLF
      "planner_id,pedigree_id\r\n101,SB-1\r\n102,SB 2\r\n201,F201\r\n202,F202\r\n"
      "203,F203\r\n204,F204\r\n",
      // pedigree_id last, quoted, trailing blanks, no last line end
      "\xEF\xBB\xBF\"planner_id\" , \"pedigree_id\" \r\n\"101\" , \"SB-1\" \r\n102 , SB 2 \r\n"
      "201,F201 \r\n202,\"F202\"\r\n203 ,F203\r\n204, F204",
      // pedigree_id first, planner_id last, semicolons
      "pedigree_id;role;planner_id\r\nSB-1;male;101\r\nSB 2;male;102 \r\nF201;female;\"201\"\r\n"
      "F202;female;202\r\nancestor;founder;\r\nF203;female;203\r\nF204;female;204\r\n",
      // a row repeated word for word, as a copy and paste leaves it
      "planner_id,pedigree_id\n101,SB-1\n102,SB 2\n201,F201\n202,F202\n202,F202\n203,F203\n"
      "204,F204\n",
      // tabs, both columns in between
      "role\tplanner_id\tpedigree_id\tborn\n male\t101\tSB-1\t2015\nmale\t102\t\"SB 2\"\t\n"
      "female\t201\tF201\t \nfemale\t202\tF202\t\nfemale\t203\tF203\t\nfemale\t204\tF204\t\n",
  };
  // The map text is printed with any failure, so the failing layout can be identified.
  for (const char* map : maps) {
    SCOPED_TRACE(map);
    write_bytes(dir_ / "ids.csv", map);
    const Outcome r = run({path("d.dat"), path("r.txt"), "--ids", path("ids.csv")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, expected);
  }
}

// A table saved with decimal commas reads, by the file's rules, as more
// values than there are females; the planner drops the rest of each row, so
// the plan would be made from the wrong values.
TEST_F(PlanPairs, RefusesRowsWithMoreValuesThanFemales) {
  // One data file whose rows hold more values than the header's female count allows. The message
  // names the likely cause.
  struct Case {
    const char* what;
    std::string data;
    std::string message;
  };
  // A decimal comma splits a value in two. "101 0 0,25 0,125 0,5" becomes 101 0 0 25 0 125 0 5,
  // which is 8 values where the ID and 4 kinships (5) are read.
  const Case cases[] = {
      {"table layout, decimal commas",
       "2 4\n201 202 203 204\n101 0 0,25 0,125 0,5\n102 0,25 0 0,5 0,125\n",
       "D2 line 3, the row of male 101: the line holds 8 values where 5 are read: are its decimals "
       "written with commas (0,25 for 0.25)? A comma separates values in a data file; write "
       "decimal points. Or is the female count on line 1 (4) short of the females the rows "
       "hold?"},
      {"list layout, one value too many on the second row",
       "2 4\n101\n102\n201\n202\n203\n204\n0 0.25 0.125 0.5\n0.25 0 0.5 0.125 0\n",
       "D2 line 9, the row of male 102: the line holds 5 values where 4 are read: are its decimals "
       "written with commas (0,25 for 0.25)? A comma separates values in a data file; write "
       "decimal points. Or is the female count on line 1 (4) short of the females the rows "
       "hold?"},
      {"a note after a row of decimal commas",
       "2 4\n201 202 203 204\n101 0 0,25 0,125 0,5 Kibo\n102 0.25 0 0.5 0.125\n",
       "D2 line 3, the row of male 101: the line holds 8 values where 5 are read: are its decimals "
       "written with commas (0,25 for 0.25)? A comma separates values in a data file; write "
       "decimal points. Or is the female count on line 1 (4) short of the females the rows "
       "hold?"},
      {"a female added to the IDs and the rows, not to line 1",
       "2 4\n201 202 203 204 205\n101 0 0.25 0.125 0.5 0\n102 0.25 0 0.5 0.125 0\n",
       "D2 line 2 holds 5 female IDs where line 1 says 4 females, and line 3, the row of male 101, "
       "holds 6 values where 5 are read: the female count on line 1 is short of the females; "
       "correct it there"},
  };
  // Data files are named relatively from dir_, so messages show "D2".
  fs::current_path(dir_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes(dir_ / "D2", c.data);
    const Outcome r = run({"D2", "r.txt", "--out", "p.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "plan-pairs: " + c.message + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "p.csv"));
  }
  // A name after an ID or after a row's values is no row value: read as the
  // planner reads it, the same pairs as the clean file's.
  const std::string named[] = {
      "2 4\n101 Kibo\n102 Tano\n201\n202\n203\n204\n0 0.25 0.125 0.5\n0.25 0 0.5 0.125\n",
      "2 4\n201 202 203 204\n101 0 0.25 0.125 0.5 old bull\n102 0.25 0 0.5 0.125 bull2\n",
      "2 4\n101\n102\n201\n202\n203\n204\n0 0.25 0.125 0.5 Kibo\n0.25 0 0.5 0.125 Tano\n",
  };
  for (const std::string& data : named) {
    SCOPED_TRACE(data);
    write_bytes(dir_ / "D2", data);
    const Outcome r = run({"D2", "r.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kExampleCsv);
  }
  // Female IDs beyond line 1's count, the rows holding that count: read with
  // line 1's count, with a warning.
  write_bytes(dir_ / "D2",
              "2 4\n201 202 203 204 205\n101 0 0.25 0.125 0.5\n102 0.25 0 0.5 0.125\n");
  const Outcome r = run({"D2", "r.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kExampleCsv);
  EXPECT_TRUE(r.err.starts_with(
      "plan-pairs: warning: D2 line 2 holds 5 female IDs where line 1 says 4 females: the ID "
      "after the first 4, \"205\", is left unread, as the planner reads the file; the rows hold "
      "the values of 4 females, as line 1 says\nmean kinship of the plan: 0.0625"))
      << r.err;
}

// kinship-table's map names its table's animals; a map of another table's
// animals is refused, the map of this one taken, in any layout and after a
// value edited by hand.
TEST_F(PlanPairs, IdMapOfAnotherTableIsRefused) {
  // The swapped order of 203 and 204 makes a digest that must differ, so the order of the IDs is
  // part of what it covers.
  const std::int32_t males[] = {101, 102};
  const std::int32_t females[] = {201, 202, 203, 204};
  const std::int32_t other_females[] = {201, 202, 204, 203};
  const std::string digest = common::table_digest(males, females, {});
  const std::string other = common::table_digest(males, other_females, {});
  // Builds a map whose every row carries the given digest in a table_digest column.
  const auto map = [](const std::string& digest) {
    std::string bytes = "planner_id,pedigree_id,table_digest\r\n";
    for (const char* id : {"101", "102", "201", "202", "203", "204"}) {
      bytes += std::string(id) + ",SB" + id + "," + digest + "\r\n";
    }
    return bytes;
  };
  write_bytes(dir_ / "ids.csv", map(digest));
  Outcome r = run({path("d.dat"), path("r.txt"), "--ids", path("ids.csv")});
  EXPECT_EQ(r.status, 0) << r.err;
  // Values edited by hand (two of male 101's swapped: the report's means
  // and plan unchanged) keep the map.
  write_bytes(dir_ / "edited.dat",
              "2 4\n201 202 203 204\n101 0 0.5 0.125 0.25\n"
              "102 0.25 0 0.5 0.125\n");
  r = run({path("edited.dat"), path("r.txt"), "--ids", path("ids.csv")});
  EXPECT_EQ(r.status, 0) << r.err;
  write_bytes(dir_ / "ids.csv", map(other));
  fs::current_path(dir_);
  // Relative names keep the expected message short. The refusal points to the first data row,
  // where the digest is first read.
  r = run({"D", "r.txt", "--ids", "ids.csv", "--out", "p.csv"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "plan-pairs: ids.csv line 2: the map belongs to another table: its "
            "table_digest is \"" +
                other + "\", the data file's " + digest +
                " (use the map kinship-table wrote beside the data file)\n");
  EXPECT_FALSE(fs::exists(dir_ / "p.csv"));
}

// One ID map that does not fit the table D. The expected message follows the map's file name.
struct MapRefusal {
  const char* what;
  std::string map;
  const char* message;  // after "plan-pairs: <map file>"
};

TEST_F(PlanPairs, RefusesAnIdMapThatDoesNotFit) {
  // The UTF-16 bytes are built with an explicit length, because a string built from a char pointer
  // would stop at the first NUL.
  const MapRefusal refusals[] = {
      {"a female missing", "planner_id,pedigree_id\n101,a\n102,b\n201,c\n202,d\n203,e\n",
       ": no planner_id 204 (female 4 of D)"},
      {"a male missing", "planner_id,pedigree_id\n101,a\n201,c\n202,d\n203,e\n204,f\n",
       ": no planner_id 102 (male 2 of D)"},
      {"no pedigree_id column", "planner_id,studbook\n101,a\n",
       " line 1: the header has no column pedigree_id"},
      {"one ID, two animals", "planner_id,pedigree_id\n101,a\n101,b\n",
       " line 3: the planner_id 101 stands for \"b\" here and for \"a\" on line 2"},
      {"two IDs, one animal", "planner_id,pedigree_id\n101,a\n102,b\n201,c\n202,a\n",
       " line 5: the planner_ids 101 (line 2) and 202 both stand for \"a\": a studbook ID names "
       "one animal"},
      {"a field too many", "planner_id,pedigree_id\n101,a,x\n",
       " line 2: 3 fields where the header has 2"},
      {"an empty pedigree_id", "planner_id,pedigree_id\n101,a\n102, \n",
       " line 3: the planner_id 102 has an empty pedigree_id"},
      {"an ID that is no number", "planner_id,pedigree_id\n1o1,a\n",
       " line 2: the planner_id \"1o1\" is not a 32-bit whole number"},
      {"an open quote", "planner_id,pedigree_id\n101,\"a\n",
       " line 2: a quote opened at byte 5 is not closed on its line"},
      {"UTF-16", std::string("p\0l\0\n\0", 6),
       ": the file is UTF-16 text (or binary), not UTF-8: save it as UTF-8 (a spreadsheet's "
       "\"CSV UTF-8\") or convert it, e.g. iconv -f UTF-16 -t UTF-8"},
      {"empty", "", ": the file is empty"},
  };
  // Each map is run against D from dir_. Every refusal exits with 1 and writes no CSV.
  fs::current_path(dir_);
  for (const MapRefusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    write_bytes(dir_ / "ids.csv", refusal.map);
    const Outcome r = run({"D", "r.txt", "--ids", "ids.csv", "--out", "p.csv"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "plan-pairs: ids.csv" + std::string(refusal.message) + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "p.csv"));
  }
}

// --out is given before the positional names, so options are accepted in any order. The
// 10,000-byte filler is longer than the CSV, so a write in place without truncation would leave
// filler behind.
TEST_F(PlanPairs, OutputFileIsReplacedWhole) {
  write_bytes(dir_ / "p.csv", std::string(10000, 'x'));
  const Outcome r = run({"--out", path("p.csv"), path("d.dat"), path("r.txt")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(read_bytes(dir_ / "p.csv"), kExampleCsv);
  // Nothing of the temporary file is left beside it: the data file twice,
  // the report and the CSV.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 4);
}

// A missing directory in the output path is reported with the system's error text and exit status
// 1.
TEST_F(PlanPairs, OutputThatCannotBeWrittenIsAnError) {
  const Outcome r = run({path("d.dat"), path("r.txt"), "--out", path("no/such/dir/p.csv")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "plan-pairs: " + path("no/such/dir/p.csv") +
                       ": cannot be written: No such file or directory\n");
}

// Spelled with "./", each output names an input by another string, so the check must compare the
// files themselves. Status 2 shows the check runs before the map is read: the header-only map
// would otherwise be refused with 1.
TEST_F(PlanPairs, OutputFileIsNeverAnInput) {
  fs::current_path(dir_);
  write_bytes(dir_ / "ids.csv", "planner_id,pedigree_id\n");
  const std::pair<const char*, const char*> inputs[] = {
      {"./d.dat", "the data file"}, {"./r.txt", "the result file"}, {"./ids.csv", "the ID map"}};
  for (const auto& [out, what] : inputs) {
    SCOPED_TRACE(out);
    const Outcome r = run({"d.dat", "r.txt", "--ids", "ids.csv", "--out", out});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with("plan-pairs: --out " + std::string(out) + " is " + what +
                                  ", which is not replaced\nusage:"))
        << r.err;
  }
  // Neither input was touched by the refused runs.
  EXPECT_EQ(read_bytes(dir_ / "r.txt"), report_);
  EXPECT_EQ(read_bytes(dir_ / "ids.csv"), "planner_id,pedigree_id\n");
}

// Every fault of a data file, in this program's words.
TEST_F(PlanPairs, DataFileFaultsInWords) {
  struct FileFault {
    const char* name;
    // A null pointer means no file is written, for the missing file and for /dev/null, which
    // exists but is not a regular file.
    const char* bytes;  // nullptr: no such file is written
    const char* message;
  };
  // "4*0" is a repeat factor standing for four zeros, so "0*0.5" has a factor below 1. lines.dat
  // has 2 lines after the header, where the table needs males + 1 = 3 and the list needs 4 + 2 × 2
  // = 8.
  const FileFault faults[] = {
      {"three.dat", "3 4\n21 22 23 24\n",
       "three.dat: the female count is not a multiple of the male count"},
      {"bad.dat", "2 4\n21 22 23 24\n11 0 0.5 x 0\n12 0 0 0 0\n",
       "bad.dat line 3: cannot read \"x\": a number (a kinship coefficient) is expected"},
      {"id.dat", "2 4\n21 x 23 24\n11 4*0\n12 4*0\n",
       "id.dat line 2: cannot read \"x\": a whole number (a count or an ID) is expected"},
      {"repeat.dat", "2 4\n21 22 23 24\n11 0*0.5 4*0\n12 4*0\n",
       "repeat.dat line 3: cannot read \"0*0.5\": a repeat factor is a whole number of at least "
       "1"},
      {"short.dat", "2 4\n21 22 23 24\n11 0 0 0\n12 0 0 0\n",
       "short.dat line 5: the file ends before all values are read"},
      {"zero.dat", "0 4\n", "zero.dat: the male and female counts must both be at least 1"},
      {"lines.dat", "2 4\n21 22 23 24\n11 4*0\n",
       "lines.dat: its line count fits neither layout (after the header: females + 2 x males "
       "lines for the list, males + 1 for the table)"},
      {"twins.dat", "2 4\n201 202 201 204\n101 0 0.25 0.125 0.5\n102 0 0 0 0\n",
       "twins.dat: females 1 and 3 share the ID 201, so a plan by IDs cannot tell them apart"},
      {"none.dat", nullptr, "none.dat: cannot be opened: No such file or directory"},
      {"/dev/null", nullptr, "/dev/null: cannot be opened: not a regular file"},
  };
  fs::current_path(dir_);
  for (const FileFault& fault : faults) {
    SCOPED_TRACE(fault.name);
    if (fault.bytes != nullptr) write_bytes(dir_ / fault.name, fault.bytes);
    // Every fault exits with 1 and is reported under the program's name.
    const Outcome r = run({fault.name, "r.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "plan-pairs: " + std::string(fault.message) + "\n");
  }
}

// Help exits with 0. Missing or extra positional names, an unknown option and an option without
// its value all exit with 2. The 36 bytes compared are the whole first message line, including its
// '\n'.
TEST_F(PlanPairs, CommandLine) {
  EXPECT_EQ(run({"--help"}).status, 0);
  EXPECT_EQ(run({"--version"}).out, "plan-pairs 1.0\n");
  const Outcome none = run({});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.err.substr(0, none.err.find('\n')),
            "plan-pairs: DATAFILE and RESULTFILE are needed");
  EXPECT_EQ(run({"a", "b", "c"}).status, 2);
  EXPECT_EQ(run({"a", "b", "--idss", "x"}).status, 2);
  EXPECT_EQ(run({"a", "b", "--out"}).err.substr(0, 36), "plan-pairs: --out needs a file name\n");
}

}  // namespace
}  // namespace pairs
