// Plain-line layout, console values and the pause.
#include "driver/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "texts/texts.h"

namespace planner {
namespace {

// Copies a text constant into a std::string, because operator+ does not join a std::string with a
// std::string_view.
std::string str(std::string_view text) { return std::string(text); }

// One layout case: build makes its calls on a fresh PlainLine, and expected is the whole str()
// that must result, opening blank included.
struct PlainLineCase {
  const char* label;
  std::function<void(PlainLine&)> build;
  std::string expected;
};

// The cases fix the layout. A line always opens with one blank, and texts are appended unchanged
// with nothing between them. An integer is parted by one blank from any item before it and from a
// text after it. For " 7 x" that is the opening blank, "7", a blank and "x".
TEST(PlainLine, LaysOutTextsAndIntegers) {
  const PlainLineCase cases[] = {
      {"no items", [](PlainLine&) {}, " "},
      {"texts keep their own blanks", [](PlainLine& l) { l.text("  a ").text("b  "); }, "   a b  "},
      // The line-count message: the integer is framed by two blanks each side.
      {"integer between texts",
       [](PlainLine& l) { l.text(texts::kLineCountIs).integer(13).text(texts::kLineCountTail); },
       " " + str(texts::kLineCountIs) + " 13 " + str(texts::kLineCountTail)},
      {"integer last has no blank after it", [](PlainLine& l) { l.text("x").integer(-5); },
       " x -5"},
      {"integer first", [](PlainLine& l) { l.integer(7).text("x"); }, " 7 x"},
      {"integers in a row", [](PlainLine& l) { l.integer(1).integer(20).integer(0); }, " 1 20 0"},
  };
  for (const PlainLineCase& c : cases) {
    SCOPED_TRACE(c.label);
    PlainLine line;
    c.build(line);
    EXPECT_EQ(line.str(), c.expected);
  }
}

TEST(PlainLine, LineCountExampleHasItsByteLayout) {
  const std::string line =
      PlainLine().text(texts::kLineCountIs).integer(13).text(texts::kLineCountTail).str();
  // The size is traced piece by piece: the opening blank, the 28 bytes of kLineCountIs, a blank,
  // the two digits of 13, a blank and the 6 bytes of kLineCountTail, 39 bytes in all.
  ASSERT_EQ(line.size(), 1u + 28 + 1 + 2 + 1 + 6);
  EXPECT_EQ(line.substr(0, 1), " ");
  EXPECT_EQ(line.substr(1, 28), texts::kLineCountIs);
  EXPECT_EQ(line.substr(29, 4), " 13 ");
  EXPECT_EQ(line.substr(33), texts::kLineCountTail);
}

TEST(PlainLine, WritersEndLinesWithLineFeed) {
  std::ostringstream out;
  // write_plain_line adds a line feed after the text, so the empty line comes out as a lone blank
  // and a line feed.
  write_plain_line(out, PlainLine().text("a").integer(2));
  write_empty_plain_line(out);
  EXPECT_EQ(out.str(), " a 2\n \n");
}

struct ConsoleValueCase {
  const char* label;
  std::string first_lines;  // what stands before the line "next"
  std::string expected;
};

// Every case is followed by a line "next", which the following read must
// return: whatever followed the value on its line has been discarded.
TEST(ConsoleValue, TakesOneValuePerLine) {
  // Separators are blank, tab, comma and slash, and quotes hold them inside a value. A comma or
  // slash standing first yields an empty value rather than being skipped like a blank line. With
  // no capacity given, the cut falls at 100 bytes, inside quotes too.
  const ConsoleValueCase cases[] = {
      {"plain", "data.dat\n", "data.dat"},
      {"leading blanks and tabs", "  \t data.dat  \n", "data.dat"},
      {"empty and blank lines skipped", "\n\n \t \nname\n", "name"},
      {"second word discarded", "two words\n", "two"},
      {"ends at comma", "a,b\n", "a"},
      {"ends at slash", "a/b\n", "a"},
      {"ends at tab", "a\tb\n", "a"},
      {"apostrophes keep separators", "'my file.dat' rest\n", "my file.dat"},
      {"quotation marks keep separators", "\"a,b/c\td\"\n", "a,b/c\td"},
      {"doubled quote stands for one", "'it''s'\n", "it's"},
      {"other quote kind is plain", "\"it's\"\n", "it's"},
      {"unclosed quote runs to line end", "'open value\n", "open value"},
      {"leading comma gives empty", ",x\n", ""},
      {"leading slash gives empty", " /x\n", ""},
      {"CR LF line end", "name\r\n", "name"},
      {"cut to 100 bytes", std::string(150, 'a') + "\n", std::string(100, 'a')},
      {"quoted value cut to 100 bytes", "'" + std::string(99, 'b') + " cc'\n",
       std::string(99, 'b') + " "},
  };
  for (const ConsoleValueCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The appended "next" lets the second read prove that the first took only its own line, plus
    // any blank lines skipped before it, and dropped the rest of that line.
    std::istringstream in(c.first_lines + "next\n");
    EXPECT_EQ(read_console_value(in), c.expected);
    EXPECT_EQ(read_console_value(in), "next");
  }
}

// A file name takes slashes as folder separators; all else ends it as it ends
// any value.
TEST(ConsoleValue, PathNameKeepsSlashes) {
  const ConsoleValueCase cases[] = {
      {"relative with a folder", "nodir/out.txt\n", "nodir/out.txt"},
      {"absolute", "/home/me/herd/list.dat\n", "/home/me/herd/list.dat"},
      {"parent folder", "../herd/list.dat\n", "../herd/list.dat"},
      {"the root alone", " /\n", "/"},
      {"blank still ends it", "examples/report-example.dat rest\n", "examples/report-example.dat"},
      {"comma still ends it", "results/plan.txt,old\n", "results/plan.txt"},
      {"quotes still hold blanks", "'my herd/list 2.dat' x\n", "my herd/list 2.dat"},
      {"leading comma gives empty", ",a/b\n", ""},
  };
  for (const ConsoleValueCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::istringstream in(c.first_lines + "next/line\n");
    // The second argument is the capacity, here the same 100 bytes the one-argument reads use.
    // With kPathName a slash no longer ends a value, so " /" yields the root instead of an empty
    // value.
    EXPECT_EQ(read_console_value(in, 100, ConsoleValueKind::kPathName), c.expected);
    EXPECT_EQ(read_console_value(in, 100, ConsoleValueKind::kPathName), "next/line");
  }
}

TEST(ConsoleValue, CapacityAndLastLineWithoutLineEnd) {
  std::istringstream in("Yes\nlast");
  // A capacity of 1 keeps only "Y", but the rest of that line is still dropped. The next read
  // therefore gets "last", although no line feed ends it, and after that the input is used up.
  EXPECT_EQ(read_console_value(in, 1), "Y");
  EXPECT_EQ(read_console_value(in), "last");
  EXPECT_THROW(read_console_value(in), ConsoleInputEnded);
}

TEST(ConsoleValue, EndOfInputWhileWaitingThrows) {
  // Each input ends while the reader is still skipping empty or blank lines, so no value is found.
  // PrintToString makes the line feeds and tabs visible in the trace.
  for (const char* input : {"", "\n", " \n\t\n  "}) {
    SCOPED_TRACE(testing::PrintToString(input));
    std::istringstream in(input);
    EXPECT_THROW(read_console_value(in), ConsoleInputEnded);
  }
}

// pause writes the notice in both modes, but only the interactive one consumes an input line;
// otherwise the next read still sees "first".
TEST(Pause, WaitsForOneLineOnlyWhenInteractive) {
  const std::string notice = " " + str(texts::kPauseNotice) + "\n";
  {
    std::istringstream in("first\nsecond\n");
    std::ostringstream out;
    pause(in, out, false);
    EXPECT_EQ(out.str(), notice);
    EXPECT_EQ(read_console_value(in), "first");
  }
  {
    std::istringstream in("typed before Enter\nsecond\n");
    std::ostringstream out;
    pause(in, out, true);
    EXPECT_EQ(out.str(), notice);
    EXPECT_EQ(read_console_value(in), "second");
  }
}

}  // namespace
}  // namespace planner
