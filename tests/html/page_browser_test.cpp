// Pages of the writer opened in headless Chromium with the network cut: the
// page's script runs (tips on a grid, tables sorted by a click), and the
// harness itself catches a page that asks for anything from the network.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "html/page.h"
#include "html/svg.h"
#include "tests/support/browse_page.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using planner::testing::browse_page;
using planner::testing::write_bytes;

// Each test gets its own scratch folder through the base class, and dir_ comes from that base.
class PageInBrowser : public ::testing::Test, protected planner::testing::ScratchFolder {
 protected:
  PageInBrowser() : ScratchFolder("html-browser") {}

  // `page` with `script` run after the page's own, as a reader's clicks.
  fs::path write_page(const std::string& page, const std::string& script = "") {
    std::string text = page;
    if (!script.empty()) {
      // Inserting before the last closing body tag places the extra script after every script of
      // the page, so the page has set itself up before the clicks run.
      text.insert(text.rfind("</body>"), "<script>" + script + "</script>\n");
    }
    // Every call writes to the same file name and replaces the page written before.
    const fs::path path = dir_ / "page.html";
    write_bytes(path, text);
    return path;
  }
};

// What a script leaves in the page for the DOM dump to show.
constexpr const char* kReport =
    "function report(text){var p=document.createElement('pre');p.id='report';"
    "p.textContent=text;document.body.appendChild(p);}";

TEST_F(PageInBrowser, ATableSortsByNumberWithTiesInTheirOrderAndEmptyCellsLast) {
  html::Page page("sort");
  html::Table table;
  table.columns = {{"male", false}, {"increase", true}};
  for (const auto& [male, increase] : std::vector<std::pair<std::string, std::string>>{
           {"a", "0.5"}, {"b", ""}, {"c", "0"}, {"d", "2.5e-05"}, {"e", "0"}, {"f", "-0.25"}}) {
    table.rows.push_back({{}, {{male, ""}, {increase, ""}}});
  }
  page.table(table);
  const std::string script = std::string(kReport) +
                             "var th=document.querySelectorAll('th')[1];th.click();"
                             "var up=[].map.call(document.querySelectorAll('tbody tr'),"
                             "function(r){return r.cells[0].textContent;}).join('');"
                             "th.click();"
                             "var down=[].map.call(document.querySelectorAll('tbody tr'),"
                             "function(r){return r.cells[0].textContent;}).join('');"
                             "report(up+' '+down);";
  const auto browsed = browse_page(write_page(page.finish(), script));
  // Status 0 means the page loaded and asked for nothing from the network; any messages from the
  // harness are printed if it fails.
  ASSERT_EQ(browsed.status, 0) << browsed.messages;
  EXPECT_NE(browsed.dom.find("<pre id=\"report\">fcedab adcefb</pre>"), std::string::npos)
      << browsed.dom.substr(browsed.dom.find("<pre"));
}

// Rounded figures sort by their exact values (in their tips), and the page
// leaves its "drawn" mark once its script has run.
TEST_F(PageInBrowser, RoundedFiguresSortByTheirExactValuesAndThePageMarksItsDrawing) {
  html::Page page("sort by tip");
  html::Table table;
  table.columns = {{"male", false}, {"kinship", true}};
  for (const auto& [male, kinship] : std::vector<std::pair<std::string, double>>{
           {"a", 0.33334}, {"b", 0.33333}, {"c", 0.333335}, {"d", 0}}) {
    table.rows.push_back({{}, {{male}, html::figure_cell(kinship)}});
  }
  page.table(table);
  const std::string script = std::string(kReport) +
                             "document.querySelectorAll('th')[1].click();"
                             "report([].map.call(document.querySelectorAll('tbody tr'),"
                             "function(r){return r.cells[0].textContent;}).join('')+' '+"
                             "document.querySelectorAll('tbody td')[1].textContent);";
  const auto browsed = browse_page(write_page(page.finish(), script));
  ASSERT_EQ(browsed.status, 0) << browsed.messages;
  EXPECT_NE(browsed.dom.find("<pre id=\"report\">dbca 0</pre>"), std::string::npos)
      << browsed.dom.substr(browsed.dom.find("<pre"));
  // Only the value's opening is matched, because the value of the drawn mark is not fixed here.
  EXPECT_NE(browsed.dom.find("<html lang=\"en\" data-drawn=\""), std::string::npos)
      << browsed.dom.substr(0, 200);
}

TEST_F(PageInBrowser, AGridShowsTheTipOfTheCellUnderThePointer) {
  html::Page page("grid");
  html::Svg svg(120, 60, "a grid");
  // The first four numbers match the cells drawn below, at an origin of (20,10) with a size of 50
  // by 25; next come the row and column words and the value's name, then the row names "1","2" and
  // the column names "A","B". Values and notes are filled in below.
  html::GridTips tips{20, 10, 50, 25, "male", "female", "kinship", {"1", "2"}, {"A", "B"}, {}, {}};
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) {
      svg.cell(20 + 50 * c, 10 + 25 * r, 50, 25, "q" + std::to_string(r * 4 + c));
      // Values are pushed row by row, so cell r,c holds "0.(r*2+c)" and the last cell holds "0.3".
      tips.values.push_back("0." + std::to_string(r * 2 + c));
    }
  }
  // Note index 3 is the last cell in that row-by-row order, at row "2", column "B".
  tips.notes = {{3, "planned <pair>"}};
  page.grid_picture(svg, tips);
  // Moves the pointer to the middle of the last cell.
  const std::string script = std::string(kReport) +
                             "var cell=document.querySelectorAll('figure rect')[3];"
                             "var box=cell.getBoundingClientRect();"
                             "cell.dispatchEvent(new MouseEvent('mousemove',{bubbles:true,"
                             "clientX:box.left+box.width/2,clientY:box.top+box.height/2}));"
                             "report(document.querySelector('.tip').textContent);";
  const auto browsed = browse_page(write_page(page.finish(), script));
  ASSERT_EQ(browsed.status, 0) << browsed.messages;
  // The tip's textContent holds the note's literal angle brackets; the DOM dump escapes them, so
  // they are matched as &lt; and &gt;.
  EXPECT_NE(browsed.dom.find(
                "<pre id=\"report\">male 2, female B: kinship 0.3\nplanned &lt;pair&gt;</pre>"),
            std::string::npos)
      << browsed.dom.substr(browsed.dom.find("<pre"));
}

TEST_F(PageInBrowser, APageThatAsksForAnythingFromTheNetworkIsCaught) {
  const struct {
    const char* what;
    std::string page, url;
  } cases[] = {
      {"an image", "<img src=\"http://pictures.example/cow.png\">",
       "http://pictures.example/cow.png"},
      {"a font",
       "<style>@font-face{font-family:x;src:url(https://fonts.example/x.woff2)}"
       "body{font-family:x}</style><p>text</p>",
       "https://fonts.example/x.woff2"},
      {"a script", "<script src=\"https://cdn.example/lib.js\"></script>",
       "https://cdn.example/lib.js"},
  };
  for (const auto& c : cases) {
    const auto browsed =
        browse_page(write_page("<!DOCTYPE html><html><body>" + c.page + "</body></html>"));
    // Status 3 marks a page caught fetching, and the harness's messages must name the exact URL.
    EXPECT_EQ(browsed.status, 3) << c.what << ": " << browsed.messages;
    EXPECT_NE(browsed.messages.find(c.url), std::string::npos)
        << c.what << ": " << browsed.messages;
  }
  // The writer's own page asks for nothing, and its script runs.
  html::Page page("nothing fetched");
  page.heading("a page");
  const auto browsed = browse_page(write_page(page.finish()));
  EXPECT_EQ(browsed.status, 0) << browsed.messages;
  EXPECT_EQ(browsed.messages, "");
  // The tip element is expected in the writer's own page, next to the empty message list and a
  // zero status.
  EXPECT_NE(browsed.dom.find("<div class=\"tip\""), std::string::npos);
}

}  // namespace
