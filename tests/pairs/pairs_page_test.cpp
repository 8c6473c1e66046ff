// plan-pairs --html on the planner's result files, the page opened in
// headless Chromium with the network cut: the gazelle plan's pairs exactly
// the CSV's with the summary's mean, studbook IDs in Japanese as they are,
// a plan changed by hand said to be not optimal, and a failure that leaves
// neither the page nor the CSV.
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

// Fixture for running the built plan-pairs program as a separate process. dir_ and shell come from
// ScratchFolder, set up under the name "plan-pairs-page". Each test copies its inputs into dir_
// and reads the command's outputs back from there.
class PlanPairsPage : public ::testing::Test, protected planner::testing::ScratchFolder {
 protected:
  PlanPairsPage() : ScratchFolder("plan-pairs-page") {}
  int plan_pairs(const std::string& args) {
    // The executable's path is wrapped in single quotes so that a build path with spaces stays one
    // word. The tests read stdout.txt and stderr.txt from dir_, so the command's relative file
    // names resolve in that folder. The return value is whatever shell reports for the command
    // line.
    return shell("'" PLAN_PAIRS_EXE "' " + args + " > stdout.txt 2> stderr.txt");
  }
};

// The example plan of 20 males and 100 females is copied under neutral names, so the page's file
// fields can be checked against "herd.dat" and "plan.txt".
TEST_F(PlanPairsPage, TheGazellePlansPageMarksExactlyTheCsvsPairs) {
  fs::copy_file(EXAMPLES_DIR "/gazelle-20x100.dat", dir_ / "herd.dat");
  fs::copy_file(EXAMPLES_DIR "/gazelle-20x100.expected.txt", dir_ / "plan.txt");
  // On failure, the command's stderr is printed beside the assertion.
  ASSERT_EQ(plan_pairs("herd.dat plan.txt --out pairs.csv --html pairs.html"), 0)
      << read_bytes(dir_ / "stderr.txt");
  // The page is loaded in a headless browser. A nonzero status means the page did not load
  // cleanly, and the browser's messages explain why.
  const auto page = browse_page(dir_ / "pairs.html");
  ASSERT_EQ(page.status, 0) << page.messages;
  const std::string csv = read_bytes(dir_ / "pairs.csv");
  // marked_pairs returns the pairs sorted, so the page and the CSV must hold the same pairs,
  // though not necessarily in the same row order.
  EXPECT_EQ(marked_pairs(page.dom), csv_pairs(csv));
  // Every female in the model has exactly one mating, so 100 females give 100 pairs.
  EXPECT_EQ(marked_pairs(page.dom).size(), 100u);
  EXPECT_EQ(elements_with_ids(page.dom), 100u);
  for (const char* text : {
           "<div class=\"value\">0.26733512508682905</div>",  // as the summary prints it
           "<div class=\"value\">0.2883670888841152</div>",   // the largest pair kinship
           "one of several optimal plans",
           "31 females could go to another male at no cost",
           "<dt>data file</dt><dd>herd.dat</dd>",
           "<dt>result file</dt><dd>plan.txt</dd>",
           "<dt>males</dt><dd>20</dd>",
           "<dt>females</dt><dd>100</dd>",
           "<dt>matings</dt><dd>100</dd>",
           "<dt>females left out</dt><dd>0</dd>",
           "<li>the planner's model: every female one mating, every male exactly 5 (100 females "
           "over 20 males), every pair allowed</li>",
       }) {
    // Each expected text is looked up as a substring of the rendered DOM. The text is printed on a
    // miss, so the failing fragment can be seen.
    EXPECT_NE(page.dom.find(text), std::string::npos) << text;
  }
  // The summary on stderr gives the mean at full precision, and the report's five-decimal figure
  // in brackets. The page's value must match the full-precision figure.
  EXPECT_NE(read_bytes(dir_ / "stderr.txt")
                .find("mean kinship of the plan: 0.26733512508682905 (the report shows 0.26734)"),
            std::string::npos);
}

// The plan's first line is changed along with the plan, so the means still agree with the report.
// The plan is then merely worse than the optimum, not a plan of another table.
TEST_F(PlanPairsPage, JapaneseStudbookIdsShowAsTheyAreAndAChangedPlanIsNotOptimal) {
  fs::copy_file(EXAMPLES_DIR "/small-table.dat", dir_ / "herd.dat");
  // The planner's plan with two females swapped, line 1 changed to its mean.
  std::string report = read_bytes(EXAMPLES_DIR "/small-table.expected.txt");
  // The assertion runs before the replace because replace at npos would throw std::out_of_range
  // instead of failing the test cleanly.
  ASSERT_NE(report.find("    0.12500"), std::string::npos);
  // The 11 bytes are four blanks and the seven-character mean, so the column width stays the same.
  report.replace(report.find("    0.12500"), 11, "    0.25000");
  // Both positions are found before any replace, so the second search cannot hit the ID just
  // written. Each field is 13 bytes (11 blanks and two digits), so swapping them leaves every
  // offset valid.
  const auto at_24 = report.find("           24");
  const auto at_22 = report.find("           22");
  ASSERT_NE(at_24, std::string::npos);
  ASSERT_NE(at_22, std::string::npos);
  report.replace(at_24, 13, "           22");
  report.replace(at_22, 13, "           24");
  write_bytes(dir_ / "plan.txt", report);
  // The IDs include a blank, '<', '>' and '&', so the page must escape them. It must also keep the
  // multibyte text byte for byte.
  write_bytes(dir_ / "map.csv",
              "planner_id,pedigree_id\n11,雄の一\n12,\"雄 <12>\"\n21,雌21\n22,雌22\n23,雌23\n"
              "24,雌&24\n");
  ASSERT_EQ(plan_pairs("herd.dat plan.txt --ids map.csv --out pairs.csv --html pairs.html"), 0)
      << read_bytes(dir_ / "stderr.txt");
  const auto page = browse_page(dir_ / "pairs.html");
  ASSERT_EQ(page.status, 0) << page.messages;
  // Both IDs of male 12 start with the same character. The blank (0x20) that follows it sorts
  // before the lead byte of the other male's next character, so male 12's pairs come first.
  EXPECT_EQ(marked_pairs(page.dom),  // sorted bytewise: '&' before '2'
            (std::vector<std::string>{"雄 &lt;12&gt;,雌&amp;24", "雄 &lt;12&gt;,雌21",
                                      "雄の一,雌22", "雄の一,雌23"}));
  // Without this declaration the browser could guess another encoding and show the Japanese IDs
  // garbled.
  EXPECT_NE(page.dom.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_NE(page.dom.find("<div class=\"value\">not optimal</div>"), std::string::npos);
  // 0.125 is the mean the unedited report gave on its first line, so it is the table's optimum
  // that the page quotes.
  EXPECT_NE(page.dom.find("The least mean kinship of this table is 0.125"), std::string::npos);
}

// Every case runs in the same folder. A file left by one case would therefore also fail every
// later case's checks.
TEST_F(PlanPairsPage, AFailureLeavesNeitherThePageNorTheCsv) {
  fs::copy_file(EXAMPLES_DIR "/gazelle-20x100.dat", dir_ / "herd.dat");
  fs::copy_file(EXAMPLES_DIR "/gazelle-20x100.expected.txt", dir_ / "plan.txt");
  const struct {
    const char* what;
    std::string args, message;
  } cases[] = {
      {"a page that cannot be written", "herd.dat plan.txt --out pairs.csv --html none/p.html",
       "plan-pairs: none/p.html: cannot be written: No such file or directory\n"},
      {"the page is the result file", "herd.dat plan.txt --out pairs.csv --html plan.txt",
       "plan-pairs: --html plan.txt is the result file, which is not replaced\n"},
      {"the page is the CSV", "herd.dat plan.txt --out pairs.csv --html pairs.csv",
       "plan-pairs: --html pairs.csv is the CSV (--out), which is written apart\n"},
      {"a result file of another table", "herd.dat herd.dat --out pairs.csv --html p.html", ""},
  };
  // The result file is read once up front, so each case can prove that it never rewrote it.
  const std::string plan_before = read_bytes(dir_ / "plan.txt");
  for (const auto& c : cases) {
    // A page named like an input or the CSV is the command line's fault.
    const bool usage = c.message.find(", which is") != std::string::npos;
    EXPECT_EQ(plan_pairs(c.args), usage ? 2 : 1) << c.what;
    // The last case has no fixed message, so only its status and the files it leaves are checked.
    if (!c.message.empty()) {
      EXPECT_TRUE(read_bytes(dir_ / "stderr.txt").starts_with(c.message)) << c.what;
    }
    EXPECT_EQ(read_bytes(dir_ / "stdout.txt"), "") << c.what;
    // In the "page is the CSV" case, pairs.csv is also the page's name, so its absence shows that
    // neither output was written.
    EXPECT_FALSE(fs::exists(dir_ / "pairs.csv")) << c.what;
    EXPECT_FALSE(fs::exists(dir_ / "p.html")) << c.what;
    EXPECT_EQ(read_bytes(dir_ / "plan.txt"), plan_before) << c.what;
  }
}

}  // namespace
