// The data file under the planner's rules, on files written into a temporary
// directory: its capacities and quota rule on top of the library's reading
// (datafile/, tested on its own), the header and line-count stops, and the
// message line of every kind of unreadable file, byte for byte.
#include "driver/data_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/console.h"
#include "texts/texts.h"

namespace planner {
namespace {

namespace fs = std::filesystem;

// The parts one after another (appending sidesteps a false -Wrestrict of
// GCC 12 on "literal" + std::string).
std::string join(std::initializer_list<std::string_view> parts) {
  std::string joined;
  for (std::string_view part : parts) joined += part;
  return joined;
}
std::string line(std::string_view text) { return join({" ", text, "\n"}); }
std::string str(std::string_view text) { return std::string(text); }

// The example of 2 males and 4 females in both layouts.
const std::string kListExample = "2 4\n11\n12\n21\n22\n23\n24\n0.25 0.5 0 0.25\n0 0.25 0.5 0.5\n";
const std::string kTableExample = "2 4\n21 22 23 24\n11 0.25 0.5 0 0.25\n12 0 0.25 0.5 0.5\n";
// Column by column: (1,1), (2,1), (1,2), (2,2), ...
const std::vector<double> kExampleKinship = {0.25, 0, 0.5, 0.25, 0, 0.5, 0.25, 0.5};

struct Outcome {
  std::optional<KinshipData> data;
  std::string screen;
  std::optional<int> stop_status;
};

class DataFileTest : public testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> serial{0};
    dir_ = fs::temp_directory_path() /
           ("driver_io_tests_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  std::string write(const std::string& name, const std::string& content) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  static Outcome read(const std::string& path) {
    Outcome outcome;
    std::ostringstream screen;
    try {
      outcome.data = read_data_file(path, screen);
    } catch (const RunStopped& stop) {
      outcome.stop_status = stop.exit_status;
    }
    outcome.screen = screen.str();
    return outcome;
  }

  fs::path dir_;
};

// What the library reads the planner takes as it is, values left on a line
// (here decimal commas) ignored.
TEST_F(DataFileTest, TheLibrarysDataAsItIs) {
  for (const std::string& content :
       {kListExample, kTableExample,
        std::string("2 4\n21 22 23 24 ids\n11 0.25 0.5 0 0.25 0,5\n12 0 0.25 0.5 0.5 Taro\n")}) {
    SCOPED_TRACE(content);
    const Outcome outcome = read(write("example.dat", content));
    ASSERT_TRUE(outcome.data.has_value()) << outcome.screen;
    const KinshipData& data = *outcome.data;
    EXPECT_EQ(data.males, 2);
    EXPECT_EQ(data.females, 4);
    EXPECT_EQ(data.male_ids, (std::vector<std::int32_t>{11, 12}));
    EXPECT_EQ(data.female_ids, (std::vector<std::int32_t>{21, 22, 23, 24}));
    EXPECT_EQ(data.kinship, kExampleKinship);
    EXPECT_EQ(outcome.screen, "");
  }
}

TEST_F(DataFileTest, FullCapacityPassesTheLimits) {
  std::string content = "100 500\n500*7\n";
  for (int i = 1; i <= 100; ++i) content += std::to_string(i) + " 500*0.125\n";
  const Outcome outcome = read(write("full.dat", content));
  ASSERT_TRUE(outcome.data.has_value()) << outcome.screen;
  EXPECT_EQ(outcome.data->males, 100);
  EXPECT_EQ(outcome.data->females, 500);
  EXPECT_EQ(outcome.data->male_ids.back(), 100);
  EXPECT_EQ(outcome.data->kinship.size(), 50000u);
  EXPECT_EQ(outcome.data->k(100, 500), 0.125);
}

struct StopCase {
  const char* label;
  std::string content;
  std::string screen;
};

std::string line_count_lines(int total) {
  return line(texts::kLineCountMismatch) +
         join({" ", texts::kLineCountIs, " ", std::to_string(total), " ", texts::kLineCountTail,
               "\n"});
}

TEST_F(DataFileTest, HeaderAndLineCountStops) {
  const StopCase cases[] = {
      {"4 males and 6 females", "4 6\n6*1\n1 6*0\n2 6*0\n3 6*0\n4 6*0\n",
       line(texts::kFemalesNotMultiple)},
      {"101 males", "101 202\n", line(texts::kTooManyMales)},
      {"501 females", "1 501\n", line(texts::kTooManyFemales)},
      {"both limits, males first", "200 1000\n",
       line(texts::kTooManyMales) + line(texts::kTooManyFemales)},
      // The capacities come first, before the counts are tested further.
      {"0 males and 501 females", "0 501\n", line(texts::kTooManyFemales)},
      {"101 males and 7 females", "101 7\n", line(texts::kTooManyMales)},
      {"4 males and 6 females, no layout", "4 6\n", line(texts::kFemalesNotMultiple)},
      {"0 males", "0 4\n", line(texts::kCountsNotPositive)},
      {"negative males", "-2 4\n", line(texts::kCountsNotPositive)},
      {"0 females", "2 0\n", line(texts::kCountsNotPositive)},
      {"counts left null", ", ,\n", line(texts::kCountsNotPositive)},
      {"counts cut off by a slash", "/ 2 4\n", line(texts::kCountsNotPositive)},
      {"empty last line counts", kListExample + "\n", line_count_lines(10)},
      {"header only", "2 4\n", line_count_lines(1)},
      {"kinship row split over two lines",
       "2 4\n11\n12\n21\n22\n23\n24\n0.25 0.5\n0 0.25\n0 0.25 0.5 0.5\n", line_count_lines(10)},
      // The lines after those the header read took, plus one.
      {"counts on two lines", "2\n4\n21 22 23 24\n11 4*0\n", line_count_lines(3)},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Outcome outcome = read(write("stop.dat", c.content));
    EXPECT_EQ(outcome.stop_status, 1);
    EXPECT_EQ(outcome.screen, c.screen);
  }
}

struct ErrorCase {
  const char* label;
  std::string content;
  long long line;
  std::optional<std::string> shown;  // the quoted text; none for the end of file
  std::string_view expected;
};

// The message line built from its parts, so the layout is checked byte by byte.
std::string error_line(const std::string& path, const ErrorCase& c) {
  const std::string head = join({" ", texts::kDataFileIs, "\"", path, "\"", texts::kLineNo, " ",
                                 std::to_string(c.line), " ", texts::kLineNoTail});
  if (c.shown) return join({head, "\"", *c.shown, "\"", texts::kCannotRead, c.expected, "\n"});
  return join({head, texts::kUnexpectedEnd, c.expected, "\n"});
}

TEST_F(DataFileTest, UnreadableValuesAndEarlyEnds) {
  const std::string kHead = "2 4\n21 22 23 24\n";
  const std::string kMale2 = "12 0 0.25 0.5 0.5\n";
  const auto with_row1 = [&](const std::string& row) {
    return kHead + "11 " + row + "\n" + kMale2;
  };
  const ErrorCase cases[] = {
      {"text in an ID", "2 4\n11\nabc\n21\n22\n23\n24\n1 2 3 4\n1 2 3 4\n", 3, "abc",
       texts::kExpectInteger},
      {"decimal point in an ID", "2 4\n11.0 Taro\n12\n21\n22\n23\n24\n1 2 3 4\n1 2 3 4\n", 2,
       "11.0", texts::kExpectInteger},
      {"ID beyond 32 bits", "2 4\n21 22 99999999999 24\n11 4*0\n12 4*0\n", 2, "99999999999",
       texts::kExpectInteger},
      {"text in a count", "two 4\n", 1, "two", texts::kExpectInteger},
      {"two signs in a count", "2 +-4\n", 1, "+-4", texts::kExpectInteger},
      {"sign alone", "2 4\n-\n12\n21\n22\n23\n24\n1 2 3 4\n1 2 3 4\n", 2, "-",
       texts::kExpectInteger},
      {"two signs in a kinship", with_row1("0 +-1 0 0"), 3, "+-1", texts::kExpectReal},
      {"nan", with_row1("0.25 nan 0 0"), 3, "nan", texts::kExpectReal},
      {"inf", with_row1("0.25 0.5 inf 0"), 3, "inf", texts::kExpectReal},
      {"1e999", with_row1("1e999 0 0 0"), 3, "1e999", texts::kExpectReal},
      {"0.1.2", with_row1("0.1.2 0 0 0"), 3, "0.1.2", texts::kExpectReal},
      {"exponent without digits", with_row1("1e 0 0 0"), 3, "1e", texts::kExpectReal},
      {"repeat factor 0", with_row1("0*0.5 4*0"), 3, "0*0.5", texts::kExpectRepeat},
      {"repeat factor -1", with_row1("-1*0.5 4*0"), 3, "-1*0.5", texts::kExpectRepeat},
      {"repeat factor x", with_row1("x*0.5 4*0"), 3, "x*0.5", texts::kExpectRepeat},
      {"repeated value unreadable", with_row1("4*abc"), 3, "4*abc", texts::kExpectReal},
      {"binary bytes", kHead + "11 0.5 " + std::string("\x01\0\x7f", 3) + " 0 0\n" + kMale2, 3,
       "???", texts::kExpectReal},
      {"empty file", "", 1, std::nullopt, texts::kExpectInteger},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = write("bad.dat", c.content);
    const Outcome outcome = read(path);
    EXPECT_EQ(outcome.stop_status, 1);
    EXPECT_EQ(outcome.screen, error_line(path, c));
  }
}

struct ShortReadCase {
  const char* label;
  std::string content;
  long long line;                  // where the short read began
  std::vector<std::string> named;  // how the message names it: texts and an ID
  int on_line, needed;
};

// The values-ran-out line built from its parts.
std::string short_read_line(const std::string& path, const ShortReadCase& c) {
  std::string text = join({" ", texts::kDataFileIs, "\"", path, "\"", texts::kLineNo, " ",
                           std::to_string(c.line), " ", texts::kLineNoTail});
  for (const std::string& part : c.named) text += part;
  return join({text, texts::kValuesOnLine, " ", std::to_string(c.on_line), " ",
               texts::kValuesNeeded, " ", std::to_string(c.needed), " ", texts::kValuesRanOut,
               "\n"});
}

// When the file ends before the last read has its values, the message names
// the first read that had to go on past its own line: in a file that fits its
// layout, that is where a value is missing, not the end of the file.
TEST_F(DataFileTest, ValuesRunningOutNameTheLineThatRanShort) {
  const std::string kMale = str(texts::kShortLineOfMale);
  const auto male = [&](int id, std::string_view tail) {
    return std::vector<std::string>{kMale, join({" ", std::to_string(id), " "}), str(tail)};
  };
  const ShortReadCase cases[] = {
      {"table: a male one value short", "2 4\n21 22 23 24\n11 0.25 0.5 0\n12 0 0.25 0.5 0.5\n", 3,
       male(11, texts::kShortLineOfMaleTail), 4, 5},
      {"table: the last male short", "2 4\n21 22 23 24\n11 0.25 0.5 0 0.25\n12 0 0.25 0.5\n", 4,
       male(12, texts::kShortLineOfMaleTail), 4, 5},
      {"table: repeated values count one by one", "2 4\n21 22 23 24\n11 3*0.25\n12 4*0\n", 3,
       male(11, texts::kShortLineOfMaleTail), 4, 5},
      {"table: an empty male line names no ID",
       "2 4\n21 22 23 24\n\n12 0 0.25 0.5 0.5\n",
       3,
       {str(texts::kShortLineOfUnnamedMale)},
       0,
       5},
      {"table: female IDs short",
       "2 4\n21 22 23\n11 0.25 0.5 0 0.25\n12 0 0.25 0.5 0.5\n",
       2,
       {str(texts::kShortLineOfFemaleIds)},
       3,
       4},
      {"list: a kinship row short", "2 4\n11\n12\n21\n22\n23\n24\n0.25 0.5 0\n0 0.25 0.5 0.5\n", 8,
       male(11, texts::kShortLineOfKinshipTail), 3, 4},
      {"list: an empty male ID line",
       "2 4\n11\n\n21\n22\n23\n24\n1 2 3 4\n1 2 3 4\n",
       3,
       {str(texts::kShortLineOfMaleId)},
       0,
       1},
      {"header alone and one count short", "2", 1, {str(texts::kShortLineOfCounts)}, 1, 2},
  };
  for (const ShortReadCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = write("short.dat", c.content);
    const Outcome outcome = read(path);
    EXPECT_EQ(outcome.stop_status, 1);
    EXPECT_EQ(outcome.screen, short_read_line(path, c));
  }
}

TEST_F(DataFileTest, HugeLinesAndTokensStayLinearAndShortOnScreen) {
  const std::string kTenMegabytes(10 * 1024 * 1024, 'x');
  // A huge tail after a complete row is ignored like any other text.
  Outcome outcome = read(write("tail.dat", "2 4\n21 22 23 24\n11 0.25 0.5 0 0.25 " + kTenMegabytes +
                                               "\n12 0 0.25 0.5 0.5\n"));
  ASSERT_TRUE(outcome.data.has_value()) << outcome.screen.substr(0, 200);
  EXPECT_EQ(outcome.data->kinship, kExampleKinship);

  // A huge unreadable token is shown by its first 40 bytes.
  const std::string kRows = "11 4*0\n12 4*0\n";
  const std::string path = write("token.dat", "2 4\n21 22 " + kTenMegabytes + " 24\n" + kRows);
  outcome = read(path);
  EXPECT_EQ(outcome.screen,
            error_line(path, {"", "", 2, std::string(40, 'x'), texts::kExpectInteger}));

  // The cut never leaves half of a two-byte character.
  const std::string kSjisA = "\x82\xa0";
  const std::string path2 =
      write("sjis.dat", "2 4\n" + std::string(39, 'y') + kSjisA + "\n" + kRows);
  outcome = read(path2);
  EXPECT_EQ(outcome.screen,
            error_line(path2, {"", "", 2, std::string(39, 'y'), texts::kExpectInteger}));
}

TEST_F(DataFileTest, FilesThatCannotBeOpened) {
  const std::string missing = (dir_ / "missing.dat").string();
  const std::string folder = (dir_ / "folder.dat").string();
  fs::create_directory(folder);
  struct Case {
    std::string path;
    std::string_view reason;
  };
  for (const Case& c : {Case{missing, std::strerror(ENOENT)}, Case{folder, std::strerror(EISDIR)},
                        Case{"/dev/null", texts::kNotRegularFile}}) {
    SCOPED_TRACE(c.path);
    const Outcome outcome = read(c.path);
    EXPECT_EQ(outcome.stop_status, 1);
    EXPECT_EQ(outcome.screen, join({" ", texts::kDataFileIs, "\"", c.path, "\"", texts::kCannotOpen,
                                    c.reason, "\n"}));
  }
}

}  // namespace
}  // namespace planner
