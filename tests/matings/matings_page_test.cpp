// plan-matings --html as a breeder runs it, the page opened in headless
// Chromium with the network cut: the README's gazelle season (its table
// written by kinship-table from the real pedigree, studbook IDs through the
// ID map), its pairs exactly the CSV's, the summary's means, the counts and
// the constraints in words; every failure leaves neither the page nor the
// CSV.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/browse_page.h"
#include "tests/support/files.h"
#include "tests/support/page_pairs.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using planner::testing::browse_page;
using planner::testing::csv_pairs;
using planner::testing::elements_with_ids;
using planner::testing::marked_pairs;
using planner::testing::read_bytes;
using planner::testing::write_bytes;

class PlanMatingsPage : public ::testing::Test, protected planner::testing::ScratchFolder {
 protected:
  PlanMatingsPage() : ScratchFolder("plan-matings-page") {}
  void SetUp() override {
    // The README's season: seven males, the hundred females.
    ASSERT_EQ(shell("'" KINSHIP_TABLE_EXE "' '" PEDIGREES_DIR "/dama_gazelle_pedigree.csv' "
                    "--males '" EXAMPLES_DIR "/season-males.txt' --females '" EXAMPLES_DIR
                    "/gazelle-females.txt' --out season.dat > /dev/null 2>&1 && cp '" EXAMPLES_DIR
                    "/season-old-male.csv' '" EXAMPLES_DIR "/season-last-pairs.csv' ."),
              0);
  }
  // plan-matings on the season with the README's constraints and `args`.
  int season(const std::string& args) {
    return shell("'" PLAN_MATINGS_EXE
                 "' season.dat --ids season.dat.ids.csv "
                 "--male-quotas season-old-male.csv --forbid season-last-pairs.csv "
                 "--max-kinship 0.3 " +
                 args + " > stdout.txt 2> stderr.txt");
  }
  std::string summary_value(const std::string& name) {
    const std::string summary = read_bytes(dir_ / "stderr.txt");
    const std::size_t at = summary.find(name);
    if (at == std::string::npos) return "(" + name + " not in the summary)";
    const std::size_t start = at + name.size();
    return summary.substr(start, summary.find('\n', start) - start);
  }
};

TEST_F(PlanMatingsPage, TheSeasonsPageShowsThePlanItsFiguresAndItsConstraints) {
  ASSERT_EQ(season("--quota :17 --out season-plan.csv --html season-plan.html"), 0)
      << read_bytes(dir_ / "stderr.txt");
  const auto page = browse_page(dir_ / "season-plan.html");
  ASSERT_EQ(page.status, 0) << page.messages;

  const std::string csv = read_bytes(dir_ / "season-plan.csv");
  EXPECT_EQ(marked_pairs(page.dom), csv_pairs(csv));
  EXPECT_EQ(marked_pairs(page.dom).size(), 100u);
  EXPECT_EQ(elements_with_ids(page.dom), 100u);  // no other element carries either ID

  // The means as the summary prints them.
  const std::string plan_mean = summary_value("mean kinship of the plan: ");
  const std::string random_mean = summary_value("mean kinship of all pairs of season.dat: ");
  EXPECT_EQ(plan_mean, "0.2707261709868908");
  EXPECT_NE(page.dom.find("<div class=\"value\">" + plan_mean + "</div>"), std::string::npos);
  EXPECT_NE(page.dom.find("<div class=\"value\">" + random_mean + "</div>"), std::string::npos);
  EXPECT_NE(page.dom.find("<div class=\"value\">0.29870784282684326</div>"), std::string::npos);
  EXPECT_NE(page.dom.find("one of several optimal plans"), std::string::npos);
  EXPECT_NE(page.dom.find("3 females could go to another male at no cost"), std::string::npos);

  for (const char* text : {
           "<dt>data file</dt><dd>season.dat</dd>",
           "<dt>ID map</dt><dd>season.dat.ids.csv</dd>",
           "<dt>males</dt><dd>7</dd>",
           "<dt>females</dt><dd>100</dd>",
           "<dt>matings</dt><dd>100</dd>",
           "<dt>females left out</dt><dd>0</dd>",
           "<li>every male up to 17 matings (--quota :17)</li>",
           "<li>own ranges (season-old-male.csv): male 1276: up to 3 matings</li>",
           "<li>every female one mating</li>",
           "pairs forbidden (season-last-pairs.csv)</li>",
           "<li>no pair above kinship 0.3 (--max-kinship): ",
           "<li>pairs the constraints exclude: 175 of 700</li>",
       }) {
    EXPECT_NE(page.dom.find(text), std::string::npos) << text;
  }
  // The script ran: its tip waits for the pointer.
  EXPECT_NE(page.dom.find("<div class=\"tip\""), std::string::npos);

  // The same page when the CSV goes to standard output.
  ASSERT_EQ(season("--quota :17 --html page2.html"), 0);
  EXPECT_EQ(read_bytes(dir_ / "stdout.txt"), csv);
  std::string again = read_bytes(dir_ / "page2.html");
  EXPECT_EQ(again, read_bytes(dir_ / "season-plan.html"));
}

TEST_F(PlanMatingsPage, TheDateComesFromSourceDateEpoch) {
  ASSERT_EQ(season("--quota :17 --out plan.csv --html a.html"), 0);
  ASSERT_EQ(shell("SOURCE_DATE_EPOCH=1700000000 '" PLAN_MATINGS_EXE
                  "' season.dat --quota :17 --html b.html > /dev/null 2>&1"),
            0);
  EXPECT_NE(read_bytes(dir_ / "b.html").find("<dt>date</dt><dd>2023-11-14 (plan-matings)</dd>"),
            std::string::npos);
}

TEST_F(PlanMatingsPage, AFailureLeavesNeitherThePageNorTheCsv) {
  const struct {
    const char* what;
    std::string args, message;
  } cases[] = {
      {"a page that cannot be written", "--quota :17 --out plan.csv --html missing/plan.html",
       "plan-matings: missing/plan.html: cannot be written: No such file or directory\n"},
      {"no plan is possible", "--out plan.csv --html plan.html",
       "plan-matings: no plan is possible: the females are to have 100 matings, but the males' "
       "maxima add up to only 93\n"},
      {"the page is the data file", "--quota :17 --out plan.csv --html ./season.dat",
       "plan-matings: --html ./season.dat is the data file, which is not replaced\n"},
      {"the page is a constraint file", "--quota :17 --out plan.csv --html season-last-pairs.csv",
       "plan-matings: --html season-last-pairs.csv is an input file, which is not replaced\n"},
      {"the page is the CSV", "--quota :17 --out plan.csv --html plan.csv",
       "plan-matings: --html plan.csv is the CSV (--out), which is written apart\n"},
      {"the page is the CSV, not there yet, named another way",
       "--quota :17 --out plan.csv --html ./plan.csv",
       "plan-matings: --html ./plan.csv is the CSV (--out), which is written apart\n"},
  };
  for (const auto& c : cases) {
    fs::remove(dir_ / "plan.csv");
    fs::remove(dir_ / "plan.html");
    const std::string data_before = read_bytes(dir_ / "season.dat");
    // A page named like an input or the CSV is the command line's fault.
    const bool usage = c.message.find(", which is") != std::string::npos;
    EXPECT_EQ(season(c.args), usage ? 2 : 1) << c.what;
    // The first line is the refusal; a plan that is not possible goes on to
    // say what to change.
    EXPECT_TRUE(read_bytes(dir_ / "stderr.txt").starts_with(c.message))
        << c.what << ": " << read_bytes(dir_ / "stderr.txt");
    EXPECT_EQ(read_bytes(dir_ / "stdout.txt"), "") << c.what;
    EXPECT_FALSE(fs::exists(dir_ / "plan.csv")) << c.what;
    EXPECT_FALSE(fs::exists(dir_ / "plan.html")) << c.what;
    EXPECT_EQ(read_bytes(dir_ / "season.dat"), data_before) << c.what;
  }
  // An earlier page and CSV stay as they were when the new page fails.
  write_bytes(dir_ / "plan.csv", "last season\n");
  ASSERT_EQ(season("--quota :17 --out plan.csv --html missing/plan.html"), 1);
  EXPECT_EQ(read_bytes(dir_ / "plan.csv"), "last season\n");
}

}  // namespace
