// The page writer's values and texts: escaping for markup and for script
// data, the axes' scales and round ticks, the palette's steps, the bins of a
// histogram, coordinates, the page's date.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "html/escape.h"
#include "html/histogram.h"
#include "html/page.h"
#include "html/page_date.h"
#include "html/palette.h"
#include "html/scale.h"
#include "html/svg.h"

namespace {

TEST(Escape, MarkupCharactersBecomeReferencesAndOtherTextStays) {
  // Each case pairs an input with its exact escaped text: plain digits and an empty string stay as
  // they are; angle brackets, ampersands and both kinds of quote become references; an existing
  // reference is escaped again, so "&amp;" grows to "&amp;amp;"; and multibyte UTF-8 passes
  // through byte for byte.
  const struct {
    std::string text, expected;
  } cases[] = {
      {"1276", "1276"},
      {"", ""},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a&b \"c\" 'd'", "a&amp;b &quot;c&quot; &#39;d&#39;"},
      {"&amp;", "&amp;amp;"},
      {"雄一号", "雄一号"},
  };
  // Streaming the input into the failure message names the case that failed, since the loop has no
  // other label.
  for (const auto& c : cases) EXPECT_EQ(html::escaped(c.text), c.expected) << c.text;
}

TEST(Escape, JsonStringsCannotEndTheirScript) {
  EXPECT_EQ(html::json_string("1276"), "\"1276\"");
  EXPECT_EQ(html::json_string("</script><b>"), "\"\\u003c/script\\u003e\\u003cb\\u003e\"");
  EXPECT_EQ(html::json_string("a\"b\\c\nd\te"), "\"a\\\"b\\\\c\\u000ad\\u0009e\"");
  // Non-ASCII text is left as raw UTF-8 inside the quotes.
  EXPECT_EQ(html::json_string("雌"), "\"雌\"");
}

TEST(Scale, MapsTheDomainOntoTheRangeEitherWay) {
  // The arguments are domain low, domain high, range low, range high: 0.25 is halfway through
  // 0..0.5, so it maps halfway through 40..540, giving 40 + 250 = 290.
  const html::LinearScale x(0.0, 0.5, 40.0, 540.0);
  EXPECT_EQ(x(0.0), 40.0);
  EXPECT_EQ(x(0.5), 540.0);
  EXPECT_EQ(x(0.25), 290.0);
  // A range given high to low flips the axis, so a larger value lands at a smaller y.
  const html::LinearScale y(0.0, 10.0, 200.0, 0.0);  // upwards
  EXPECT_EQ(y(0.0), 200.0);
  EXPECT_EQ(y(10.0), 0.0);
  // One value only (every kinship zero): the domain is widened around it.
  const html::LinearScale single(0.0, 0.0, 0.0, 100.0);
  // A domain of zero width would divide by zero; instead the value lands at the middle of the
  // range, 50 of 0..100.
  EXPECT_EQ(single(0.0), 50.0);
}

// Consistent with a step that is a round decimal near span / count: 0.3 / 6 = 0.05 gives seven
// ticks; 0.0642 / 5 is about 0.013, and the step of 0.02 keeps only 0.24, 0.26 and 0.28, since
// 0.22 and 0.30 fall outside; 17 / 4 gives a step of 5 and stops at 15, as 20 is past 17.
// EXPECT_EQ compares doubles exactly, so each tick must equal the double of its decimal literal,
// not merely lie close to it.
TEST(Scale, TicksAreRoundDecimalsInsideTheDomain) {
  EXPECT_EQ(html::LinearScale(0.0, 0.3, 0, 1).ticks(6),
            (std::vector<double>{0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3}));
  EXPECT_EQ(html::LinearScale(0.2345, 0.2987, 0, 1).ticks(5),
            (std::vector<double>{0.24, 0.26, 0.28}));
  EXPECT_EQ(html::LinearScale(0, 17, 0, 1).ticks(4), (std::vector<double>{0, 5, 10, 15}));
  EXPECT_EQ(html::LinearScale(0, 1500, 0, 1).ticks(3), (std::vector<double>{0, 500, 1000, 1500}));
}

// The arguments are value, low and high; the result is a step from 0 to 8. A value at or below low
// gives 0, one at or above high gives 8, and 0.25 in 0..0.5 is halfway, giving 4.
TEST(Palette, StepsRunFromLightestAtTheLowEndToDarkestAtTheHighEnd) {
  EXPECT_EQ(html::sequential_step(0.0, 0.0, 0.5), 0);  // an exact zero at the low end
  EXPECT_EQ(html::sequential_step(-1.0, 0.0, 0.5), 0);
  EXPECT_EQ(html::sequential_step(0.5, 0.0, 0.5), 8);
  EXPECT_EQ(html::sequential_step(0.9, 0.0, 0.5), 8);
  EXPECT_EQ(html::sequential_step(0.25, 0.0, 0.5), 4);
  // When low equals high there is no width to divide, and the value takes the lightest step.
  EXPECT_EQ(html::sequential_step(0.25, 0.25, 0.25), 0);  // every value alike
  // Nine equal parts, one step each.
  for (int step = 0; step < 9; ++step) {
    // Each value sits in the middle of one of nine equal parts of 0..9, away from the edges, so
    // 4.5 must give step 4.
    EXPECT_EQ(html::sequential_step(step + 0.5, 0.0, 9.0), step) << step;
  }
  // The class name is "q" followed by the step number, matching the step indexes above.
  EXPECT_EQ(html::step_class(0), "q0");
  EXPECT_EQ(html::step_class(8), "q8");
}

TEST(Palette, LightnessFallsFromEachStepToTheNext) {
  // Relative luminance of each step (sRGB, linearised): strictly falling, so
  // the scale reads as light to dark in grey.
  auto luminance = [](std::string_view hex) {
    auto channel = [&](int at) {
      // Reading two hex digits at offsets 1, 3 and 5 means each palette entry is a "#rrggbb"
      // string with a leading '#'.
      const double c = std::stoi(std::string(hex.substr(at, 2)), nullptr, 16) / 255.0;
      // This is the sRGB transfer curve: small channel values are linear and the rest follow the
      // 2.4 power.
      return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights 0.2126, 0.7152 and 0.0722 are the standard shares of red, green and blue in
    // relative luminance.
    return 0.2126 * channel(1) + 0.7152 * channel(3) + 0.0722 * channel(5);
  };
  // Starting at 1 and comparing each step with the one before it makes the check strict for every
  // neighbouring pair, so no two steps next to each other may look alike in grey.
  for (std::size_t step = 1; step < html::kSequential.size(); ++step) {
    EXPECT_LT(luminance(html::kSequential[step]), luminance(html::kSequential[step - 1])) << step;
  }
}

TEST(Histogram, CountsEachValueOnceWithTheTopEdgeInTheLastBin) {
  const std::vector<double> values = {0, 0, 0, 0.125, 0.25, 0.25, 0.5, 0.75, -0.1, 0.8};
  // 0..0.5 in 4 bins gives a width of 0.125. Three zeros fall in bin 0; 0.125 sits on a lower edge
  // and goes to bin 1; the two 0.25 values go to bin 2; 0.5 is the top edge and is kept in bin 3
  // rather than dropped.
  const html::Bins bins = html::bin_values(values, 0.0, 0.5, 4);
  EXPECT_EQ(bins.counts, (std::vector<long long>{3, 1, 2, 1}));
  // Values outside low..high are counted neither in any bin nor in the total.
  EXPECT_EQ(bins.total, 7);  // -0.1, 0.75 and 0.8 lie outside
  EXPECT_EQ(bins.width(), 0.125);
}

TEST(Histogram, EqualValuesFillOneBin) {
  const std::vector<double> zeros(5, 0.0);
  // With low equal to high, all five zeros land in one bin, even though 30 bins are asked for.
  const html::Bins bins = html::bin_values(zeros, 0.0, 0.0, 30);
  EXPECT_EQ(bins.counts, (std::vector<long long>{5}));
  EXPECT_EQ(bins.total, 5);
}

TEST(Svg, CoordinatesHaveAtMostTwoDecimals) {
  // Trailing zeros are dropped, so 3.0 prints as "3".
  EXPECT_EQ(html::coordinate(12.5), "12.5");
  EXPECT_EQ(html::coordinate(3.0), "3");
  EXPECT_EQ(html::coordinate(-0.25), "-0.25");
  EXPECT_EQ(html::coordinate(1.0 / 3.0), "0.33");
  // -0.001 rounds to zero and prints as "0", with no minus sign.
  EXPECT_EQ(html::coordinate(-0.001), "0");
}

TEST(Svg, PrimitivesWriteTheirElementsWithEscapedText) {
  // The arguments are width, height, title and id. The expected text shows width given as an
  // attribute without a height, the title escaped as the first child, and the data attribute on
  // the root element even though it is added after the children.
  html::Svg svg(100, 50, "a <test> picture", "map");
  svg.bar(1, 2, 3, 4, "shade");
  svg.cell(0, 0, 2.5, 2.5, "q3");
  svg.tick(0, 10, 100, 10, "axis");
  svg.label(50, 40, "male \"A&B\"", html::Anchor::kMiddle);
  // A label with the rotation flag gets rotate(-90 x y) about its own anchor point, and its class
  // comes after the transform; the label above, given no class, has no class attribute at all.
  svg.label(5, 5, "up", html::Anchor::kEnd, "small", true);
  // Each mark is a square of the given size centred on its point and drawn as one subpath of a
  // single path: (10,10) with size 2 starts at 9 9 and runs h2 v2 h-2 z.
  svg.marks({{10, 10}, {20, 30}}, 2, "mark");
  svg.data("data-grid", "g\"1");
  EXPECT_EQ(svg.finish(),
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 50\" width=\"100\" "
            "role=\"img\" id=\"map\" data-grid=\"g&quot;1\"><title>a &lt;test&gt; picture</title>"
            "<rect x=\"1\" y=\"2\" width=\"3\" height=\"4\" class=\"shade\"/>"
            "<rect x=\"0\" y=\"0\" width=\"2.5\" height=\"2.5\" class=\"q3\"/>"
            "<line x1=\"0\" y1=\"10\" x2=\"100\" y2=\"10\" class=\"axis\"/>"
            "<text x=\"50\" y=\"40\" text-anchor=\"middle\">male &quot;A&amp;B&quot;</text>"
            "<text x=\"5\" y=\"5\" text-anchor=\"end\" transform=\"rotate(-90 5 5)\" "
            "class=\"small\">up</text>"
            "<path d=\"M9 9h2v2h-2zM19 29h2v2h-2z\" class=\"mark\"/></svg>");
}

TEST(PageDate, ComesFromSourceDateEpochWhenItIsAWholeNumber) {
  // The value is read as whole seconds since the Unix epoch and written as a UTC date in
  // year-month-day form.
  EXPECT_EQ(html::page_date("0"), "1970-01-01");
  EXPECT_EQ(html::page_date("1700000000"), "2023-11-14");
  // Not a number: today, in the same layout.
  for (const char* given : {"", "12x", "soon", static_cast<const char*>(nullptr)}) {
    const std::string date = html::page_date(given);
    ASSERT_EQ(date.size(), 10u) << date;
    EXPECT_EQ(date[4], '-');
    EXPECT_EQ(date[7], '-');
    // The check against the epoch date shows that text which is not a number is not read as zero.
    EXPECT_NE(date, "1970-01-01");
  }
}

TEST(Page, EveryTextIsEscapedAndNothingIsFetched) {
  html::Page page("plan of <herd>");
  page.heading("Plan & \"season\"");
  page.facts({{"data file", "a<b>.dat"}});
  page.section("Pairs");
  html::Table table;
  // Each column is a name and a flag for numbers; the flag on the second column yields a rule
  // right-aligning nth-child(2), scoped to this table's id.
  table.columns = {{"male", false}, {"kinship", true}};
  // A row is a list of attribute pairs and a list of cells; the cell's first member is escaped
  // text, and its second is written raw after it, as the <svg></svg> in the expected row shows.
  table.rows.push_back({{{"data-male", "x\"y"}}, {{"<i>", ""}, {"0.25", "<svg></svg>"}}});
  page.table(table);
  const std::string text = page.finish();
  EXPECT_NE(text.find("<title>plan of &lt;herd&gt;</title>"), std::string::npos);
  EXPECT_NE(text.find("<h1>Plan &amp; &quot;season&quot;</h1>"), std::string::npos);
  EXPECT_NE(text.find("<dd>a&lt;b&gt;.dat</dd>"), std::string::npos);
  // Tables take the ids table1, table2 and so on in page order, and each numeric-column style
  // comes just before its table.
  EXPECT_NE(text.find("<style>#table1 td:nth-child(2){text-align:right}</style>"
                      "<div class=\"table-wrap\"><table class=\"data\" id=\"table1\">"),
            std::string::npos);
  EXPECT_NE(text.find("<tr data-male=\"x&quot;y\"><td>&lt;i&gt;</td><td>0.25<svg></svg></td></tr>"),
            std::string::npos);
  EXPECT_NE(text.find("<meta charset=\"utf-8\">"), std::string::npos);
  // A content security policy of default-src 'none' blocks every fetch the page might try; the
  // checks that follow confirm there is no link element, no src attribute and no @import.
  EXPECT_NE(text.find("default-src 'none'"), std::string::npos);
  EXPECT_NE(text.find("@page{size:A4"), std::string::npos);
  EXPECT_EQ(text.find("<link"), std::string::npos);
  EXPECT_EQ(text.find(" src="), std::string::npos);
  EXPECT_EQ(text.find("@import"), std::string::npos);
}

// A figure for a reader keeps its exact value in its tip; one that lost
// nothing in rounding has none.
TEST(Page, FiguresAreRoundedWithTheExactValueInTheirTip) {
  struct Case {
    double value;
    const char* text;
    const char* tip;
  };
  // Figures are rounded to four significant digits. The tip holds the shortest exact form only
  // when rounding changed the value: 0.0009, 0.3125 and 1568 print in full and have no tip, while
  // 0.0004716981… becomes "0.0004717" and keeps its tip.
  const Case cases[] = {{0.34027777777777773, "0.3403", "0.34027777777777773"},
                        {9e-04, "0.0009", ""},
                        {0.0004716981132075472, "0.0004717", "0.0004716981132075472"},
                        {0, "0", ""},
                        {0.3125, "0.3125", ""},
                        {1568, "1568", ""}};
  for (const Case& c : cases) {
    const html::Cell cell = html::figure_cell(c.value);
    EXPECT_EQ(cell.text, c.text) << c.value;
    EXPECT_EQ(cell.tip, c.tip) << c.value;
    // A headline figure goes through the same rounding, so its text and tip must match the cell's.
    const html::Figure figure = html::figure("mean kinship", c.value, "what it means");
    EXPECT_EQ(figure.value, c.text);
    EXPECT_EQ(figure.tip, c.tip);
  }
  html::Page page("figures");
  page.figures({html::figure("mean kinship", 0.34027777777777773, "m")});
  html::Table table;
  table.columns = {{"kinship", true}};
  table.rows.push_back({{}, {html::figure_cell(0.016465814030147703), html::figure_cell(0.5)}});
  page.table(table);
  const std::string text = page.finish();
  EXPECT_NE(text.find("<div class=\"value\" data-tip=\"0.34027777777777773\">0.3403</div>"),
            std::string::npos);
  // 0.016465814… rounds to 0.01647 and carries a data-tip; 0.5 is exact and gets a bare td.
  EXPECT_NE(text.find("<td data-tip=\"0.016465814030147703\">0.01647</td><td>0.5</td>"),
            std::string::npos);
}

// A table cut to its first rows says so above it, with where the rest are;
// a whole table says nothing.
TEST(Page, ACutTableSaysHowManyRowsItShowsAndWhereTheRestAre) {
  // The arguments are rows shown, total rows, what is counted, the order and the file that has
  // them all.
  EXPECT_EQ(html::cut_words(2000, 50000, "living animals", "by rank", "ranked.csv"),
            "The first 2000 of 50000 living animals by rank are shown; ranked.csv has them all.");
  html::Page page("cut");
  html::Table table;
  table.columns = {{"id", false}};
  table.rows.push_back({{}, {{"A"}}});
  page.table(table);
  table.cut_note = html::cut_words(1, 3, "animals", "by rank", "r.csv");
  // The same table is added twice, first without a cut note and then with one.
  page.table(table);
  const std::string text = page.finish();
  // The first and last matches are at the same place, so the note appears at most once, on the cut
  // table alone; the next check confirms that it is there.
  EXPECT_EQ(text.find("<p class=\"note cut\">"), text.rfind("<p class=\"note cut\">"));
  EXPECT_NE(text.find("<p class=\"note cut\">The first 1 of 3 animals by rank are shown; r.csv "
                      "has them all.</p><div class=\"table-wrap\"><table class=\"data\" "
                      "id=\"table2\">"),
            std::string::npos);
}

}  // namespace
