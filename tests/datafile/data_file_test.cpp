// The data-file library on files written into a temporary directory: both
// layouts, the free-form value rules, every fault as a structured error (what
// and where), the values a read leaves unused, and no limit on the counts.
#include "datafile/data_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace datafile {

// Test failures show the unused values field by field.
void PrintTo(const UnusedValues& u, std::ostream* out) {
  *out << "{subject " << static_cast<int>(u.subject) << ", line " << u.line << ", male " << u.male
       << ", id " << (u.male_id ? std::to_string(*u.male_id) : "none") << ", on line " << u.on_line
       << ", read " << u.read << ", numbers left " << u.numbers_left << " \"" << u.numbers_text
       << "\"}";
}

namespace {

namespace fs = std::filesystem;

// The example of 2 males and 4 females in both layouts.
const std::string kListExample = "2 4\n11\n12\n21\n22\n23\n24\n0.25 0.5 0 0.25\n0 0.25 0.5 0.5\n";
// The same data in table layout: the header, a line of female IDs, then one line per male holding
// his ID and his kinship to each female in order.
const std::string kTableExample = "2 4\n21 22 23 24\n11 0.25 0.5 0 0.25\n12 0 0.25 0.5 0.5\n";
// Column by column: (1,1), (2,1), (1,2), (2,2), ...
const std::vector<double> kExampleKinship = {0.25, 0, 0.5, 0.25, 0, 0.5, 0.25, 0.5};
const std::vector<std::int32_t> kMales = {11, 12};
const std::vector<std::int32_t> kFemales = {21, 22, 23, 24};
// Header and female IDs of the table layout, shared by cases that vary only the male rows.
const std::string kHead = "2 4\n21 22 23 24\n";
// Male 12's row as in the example, placed after a varied first row.
const std::string kMale2 = "12 0 0.25 0.5 0.5\n";

// Each test gets its own directory, removed afterwards. The pid and a process-wide counter keep
// the directories of concurrent processes and of successive tests apart.
class DataFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // A single counter for the whole process, so each fixture instance takes the next number.
    static std::atomic<int> serial{0};
    dir_ = fs::temp_directory_path() /
           ("datafile_tests_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    // The error_code overload reports a failure instead of throwing, so a leftover directory
    // cannot fail the test.
    fs::remove_all(dir_, ignored);
  }

  std::string write(const std::string& name, const std::string& content) {
    const std::string path = (dir_ / name).string();
    // Binary mode writes the bytes as given, so CR LF and odd bytes reach the reader unchanged.
    // The temporary stream is closed, flushing the file, before the path is returned.
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  Result<DataFile> read(const std::string& content) {
    // Every case reuses case.dat, overwriting the one before.
    return read_data_file(write("case.dat", content));
  }

  fs::path dir_;
};

TEST_F(DataFileTest, BothLayoutsOfTheExampleGiveTheSameData) {
  for (const auto& [content, layout] :
       {std::pair{kListExample, Layout::kList}, std::pair{kTableExample, Layout::kTable}}) {
    SCOPED_TRACE(content);
    const Result<DataFile> file = read(content);
    ASSERT_TRUE(file.ok());
    const KinshipData& data = file.value().data;
    EXPECT_EQ(file.value().layout, layout);
    EXPECT_EQ(data.males, 2);
    EXPECT_EQ(data.females, 4);
    EXPECT_EQ(data.male_ids, kMales);
    EXPECT_EQ(data.female_ids, kFemales);
    EXPECT_EQ(data.kinship, kExampleKinship);
    // k takes 1-based male and female numbers: k(2, 3) is male 12's third value, 0.5, and k(1, 4)
    // is male 11's fourth, 0.25.
    EXPECT_EQ(data.k(2, 3), 0.5);
    EXPECT_EQ(data.k(1, 4), 0.25);
    EXPECT_TRUE(file.value().unused.empty());
  }
}

struct ReadCase {
  const char* label;
  std::string content;
  std::vector<std::int32_t> male_ids, female_ids;
  std::vector<double> kinship;  // column by column
};

TEST_F(DataFileTest, FreeFormValueRules) {
  // The expected values show several reading rules. A null reads as 0. A slash ends a read and
  // leaves the rest 0. A repeat factor r*v supplies r values and can run across the ID into the
  // row. A repeat longer than the row stops at what is needed. IDs may repeat, and any number form
  // the library reads can be an ID or a kinship.
  const ReadCase cases[] = {
      {"repeat factors",
       kHead + "11 4*0.25\n12 2*0 2*0.5\n",
       kMales,
       kFemales,
       {0.25, 0, 0.25, 0, 0.25, 0.5, 0.25, 0.5}},
      {"huge repeat factor takes only what is needed",
       kHead + "11 1000000000*0.1 9\n" + kMale2,
       kMales,
       kFemales,
       {0.1, 0, 0.1, 0.25, 0.1, 0.5, 0.1, 0.5}},
      {"repeat factor spans the ID and the row",
       kHead + "5*11\n" + kMale2,
       kMales,
       kFemales,
       {11, 0, 11, 0.25, 11, 0.5, 11, 0.5}},
      {"r* alone gives r nulls",
       kHead + "11 2* 0.5 0.25\n" + kMale2,
       kMales,
       kFemales,
       {0, 0, 0, 0.25, 0.5, 0.5, 0.25, 0.5}},
      {"slash ends the read",
       kHead + "11 0.25 / 0.5 0.5\n" + kMale2,
       kMales,
       kFemales,
       {0.25, 0, 0, 0.25, 0, 0.5, 0, 0.5}},
      {"slash right after the ID",
       kHead + "11/\n" + kMale2,
       kMales,
       kFemales,
       {0, 0, 0, 0.25, 0, 0.5, 0, 0.5}},
      {"null values between commas",
       kHead + "11,,0.5, ,0.25\n" + kMale2,
       kMales,
       kFemales,
       {0, 0, 0.5, 0.25, 0, 0.5, 0.25, 0.5}},
      {"comma at the start of a read is a null",
       "2 4\n,22 23 24\n" + std::string("11 4*1\n") + kMale2,
       kMales,
       {0, 22, 23, 24},
       {1, 0, 1, 0.25, 1, 0.5, 1, 0.5}},
      {"commas and tabs with blanks around are one separator",
       kHead + "11 ,\t0.25 , 0.5,0\t0.25\n" + kMale2, kMales, kFemales, kExampleKinship},
      {"number forms",
       kHead + "+11 1.5e-1 2.5D-1 -.5 +1E+0\n-12 5. 1d0 0.0 1e-999\n",
       {11, -12},
       kFemales,
       {0.15, 5, 0.25, 1, -0.5, 0, 1, 0}},
      {"the nearest double, however many digits",
       kHead + "11 0.1000000000000000055511151231257827 1e-320 -0 2.5e-1\n" + kMale2,
       kMales,
       kFemales,
       {0.1, 0, 1e-320, 0.25, -0.0, 0.5, 0.25, 0.5}},
      {"1e300 is the largest magnitude read, in either exponent letter",
       kHead + "11 1e300 -1e300 1D300 0\n" + kMale2,
       kMales,
       kFemales,
       {1e300, 0, -1e300, 0.25, 1e300, 0.5, 0, 0.5}},
      {"text after the counts and after a row",
       "2 4 two males, four females\n21 22 23 24 ids\n"
       "11 0.25 0.5 0 0.25 first\n12 0 0.25 0.5 0.5 second\n",
       kMales, kFemales, kExampleKinship},
      {"text after an ID in the list layout",
       "2 4\n11 Taro\n12 Jiro\n21\n22\n23\n24\n0.25 0.5 0 0.25\n0 0.25 0.5 0.5\n", kMales, kFemales,
       kExampleKinship},
      {"CR LF line ends",
       "2 4\r\n11\r\n12\r\n21\r\n22\r\n23\r\n24\r\n0.25 0.5 0 0.25\r\n0 0.25 0.5 0.5\r\n", kMales,
       kFemales, kExampleKinship},
      {"byte order mark", "\xEF\xBB\xBF" + kTableExample, kMales, kFemales, kExampleKinship},
      {"last line without line end", kTableExample.substr(0, kTableExample.size() - 1), kMales,
       kFemales, kExampleKinship},
      {"32-bit extremes as IDs",
       "1 1\n-2147483648\n2147483647\n0.5\n",
       {-2147483648},
       {2147483647},
       {0.5}},
      {"1 male and 3 females, list layout", "1 3\n5\n6\n7\n8\n1 2 3\n", {5}, {6, 7, 8}, {1, 2, 3}},
      {"1 male and 3 females, table layout", "1 3\n6 7 8\n5 1 2 3\n", {5}, {6, 7, 8}, {1, 2, 3}},
      // The library sets no quota rule: that is the planner's.
      {"4 males and 6 females",
       "4 6\n6*7\n1 6*0.5\n2 6*0.5\n3 6*0.5\n4 6*0.5\n",
       {1, 2, 3, 4},
       std::vector<std::int32_t>(6, 7),
       std::vector<double>(24, 0.5)},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Result<DataFile> file = read(c.content);
    // On failure, prints the fault's enumerator value and its line.
    ASSERT_TRUE(file.ok()) << static_cast<int>(file.error().fault) << " line " << file.error().line;
    EXPECT_EQ(file.value().data.male_ids, c.male_ids);
    EXPECT_EQ(file.value().data.female_ids, c.female_ids);
    EXPECT_EQ(file.value().data.kinship, c.kinship);
  }
}

// The library knows no capacity: 150 males and 1200 females read as any other.
TEST_F(DataFileTest, CountsBeyondThePlannersCapacitiesRead) {
  // One repeat gives every female the ID 7, since duplicates are accepted. Each male row is a
  // single repeat of 1200 values.
  std::string content = "150 1200\n1200*7\n";
  for (int i = 1; i <= 150; ++i) content += std::to_string(i) + " 1200*0.125\n";
  const Result<DataFile> file = read(content);
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.value().data.males, 150);
  EXPECT_EQ(file.value().data.females, 1200);
  EXPECT_EQ(file.value().data.male_ids.back(), 150);
  // 150 * 1200 = 180000 entries.
  EXPECT_EQ(file.value().data.kinship.size(), 180000u);
  // The last entry: male 150 with female 1200.
  EXPECT_EQ(file.value().data.k(150, 1200), 0.125);
}

struct HeaderCase {
  const char* label;
  std::string content;
  DataFileFault fault;
  Counts counts;
  long long lines_after_header;  // kLineCountFitsNoLayout
};

TEST_F(DataFileTest, HeaderFaultsAreErrorsWithTheCounts) {
  // Non-positive or null counts fail with kCountsNotPositive. Otherwise the lines after the header
  // must fit a layout. For 2 males and 4 females that means 2 + 4 + 2 = 8 lines as a list or 1 + 2
  // = 3 as a table, so 9, 2 or 0 lines fit neither.
  const HeaderCase cases[] = {
      {"0 males", "0 4\n", DataFileFault::kCountsNotPositive, {0, 4}, 0},
      {"negative males", "-2 4\n", DataFileFault::kCountsNotPositive, {-2, 4}, 0},
      {"0 females", "2 0\n", DataFileFault::kCountsNotPositive, {2, 0}, 0},
      {"counts left null", ", ,\n", DataFileFault::kCountsNotPositive, {0, 0}, 0},
      {"counts cut off by a slash", "/ 2 4\n", DataFileFault::kCountsNotPositive, {0, 0}, 0},
      {"empty last line counts",
       kListExample + "\n",
       DataFileFault::kLineCountFitsNoLayout,
       {2, 4},
       9},
      {"header only", "2 4\n", DataFileFault::kLineCountFitsNoLayout, {2, 4}, 0},
      {"kinship row split over two lines",
       "2 4\n11\n12\n21\n22\n23\n24\n0.25 0.5\n0 0.25\n0 0.25 0.5 0.5\n",
       DataFileFault::kLineCountFitsNoLayout,
       {2, 4},
       9},
      // The lines are counted after those the header read took.
      {"counts on two lines",
       "2\n4\n21 22 23 24\n11 4*0\n",
       DataFileFault::kLineCountFitsNoLayout,
       {2, 4},
       2},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = write("header.dat", c.content);
    const Result<DataFile> file = read_data_file(path);
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().fault, c.fault);
    EXPECT_EQ(file.error().file_name, path);
    EXPECT_EQ(file.error().line, 1);
    EXPECT_EQ(file.error().counts.males, c.counts.males);
    EXPECT_EQ(file.error().counts.females, c.counts.females);
    EXPECT_EQ(file.error().lines_after_header, c.lines_after_header);
  }
}

// The header read may go on into line 2; the values are read from line 2 on
// all the same, as the layout's line count assumes a header of one line.
TEST_F(DataFileTest, CountsOnTwoLinesAreReadFromLineTwoAgain) {
  const Result<DataFile> file = read("2\n4\n21 22 23 24\n11 4*0\n12 4*0\n");
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.value().data.female_ids, (std::vector<std::int32_t>{4, 21, 22, 23}));
  // The female IDs' read went on into line 3 and left 24 there.
  ASSERT_EQ(file.value().unused.size(), 1u);
  const UnusedValues& unused = file.value().unused[0];
  EXPECT_EQ(unused.subject, ReadSubject::kFemaleIds);
  EXPECT_EQ(unused.line, 3);
  EXPECT_EQ(unused.on_line, 4u);
  EXPECT_EQ(unused.read, 3u);
}

struct ErrorCase {
  const char* label;
  std::string content;
  DataFileFault fault;
  long long line;
  std::string text;
  ExpectedValue expected;
};

TEST_F(DataFileTest, UnreadableValuesAndEarlyEndsSayWhatAndWhere) {
  const auto with_row1 = [&](const std::string& row) {
    return kHead + "11 " + row + "\n" + kMale2;
  };
  const auto unreadable = DataFileFault::kUnreadableValue;
  const ErrorCase cases[] = {
      {"text in an ID", "2 4\n11\nabc\n21\n22\n23\n24\n1 2 3 4\n1 2 3 4\n", unreadable, 3, "abc",
       ExpectedValue::kInteger},
      {"decimal point in an ID", "2 4\n11.0 Taro\n12\n21\n22\n23\n24\n1 2 3 4\n1 2 3 4\n",
       unreadable, 2, "11.0", ExpectedValue::kInteger},
      {"ID beyond 32 bits", "2 4\n21 22 99999999999 24\n11 4*0\n12 4*0\n", unreadable, 2,
       "99999999999", ExpectedValue::kInteger},
      {"text in a count", "two 4\n", unreadable, 1, "two", ExpectedValue::kInteger},
      {"two signs in a count", "2 +-4\n", unreadable, 1, "+-4", ExpectedValue::kInteger},
      {"two signs in a kinship", with_row1("0 +-1 0 0"), unreadable, 3, "+-1",
       ExpectedValue::kReal},
      {"nan", with_row1("0.25 nan 0 0"), unreadable, 3, "nan", ExpectedValue::kReal},
      {"inf", with_row1("0.25 0.5 inf 0"), unreadable, 3, "inf", ExpectedValue::kReal},
      {"hexadecimal", with_row1("0x1p-2 0 0 0"), unreadable, 3, "0x1p-2", ExpectedValue::kReal},
      {"1e999", with_row1("1e999 0 0 0"), unreadable, 3, "1e999", ExpectedValue::kReal},
      {"beyond 1e300", with_row1("1.0000001e300 0 0 0"), unreadable, 3, "1.0000001e300",
       ExpectedValue::kReal},
      {"0.1.2", with_row1("0.1.2 0 0 0"), unreadable, 3, "0.1.2", ExpectedValue::kReal},
      {"exponent without digits", with_row1("1e 0 0 0"), unreadable, 3, "1e", ExpectedValue::kReal},
      {"repeat factor 0", with_row1("0*0.5 4*0"), unreadable, 3, "0*0.5", ExpectedValue::kRepeat},
      {"repeat factor -1", with_row1("-1*0.5 4*0"), unreadable, 3, "-1*0.5",
       ExpectedValue::kRepeat},
      {"repeated value unreadable", with_row1("4*abc"), unreadable, 3, "4*abc",
       ExpectedValue::kReal},
      {"binary bytes kept raw",
       kHead + "11 0.5 " + std::string("\x01\0\x7f", 3) + " 0 0\n" + kMale2, unreadable, 3,
       std::string("\x01\0\x7f", 3), ExpectedValue::kReal},
      {"empty file", "", DataFileFault::kUnexpectedEnd, 1, "", ExpectedValue::kInteger},
      {"female IDs run out", "2 4\n21 22\n\n\n", DataFileFault::kUnexpectedEnd, 5, "",
       ExpectedValue::kInteger},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = write("bad.dat", c.content);
    const Result<DataFile> file = read_data_file(path);
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().fault, c.fault);
    EXPECT_EQ(file.error().file_name, path);
    EXPECT_EQ(file.error().line, c.line);
    // The text is compared byte for byte, embedded NUL included.
    EXPECT_EQ(file.error().text, c.text);
    EXPECT_EQ(file.error().expected, c.expected);
  }
}

// Where a read ran out: the read's subject and line, the values found on that line, the values it
// needed, and the male it belonged to, if any.
struct ShortReadCase {
  const char* label;
  std::string content;
  ReadSubject subject;
  long long line;
  std::size_t on_line, needed;
  std::optional<std::int32_t> male_id;
};

// When the file ends before the last read has its values, the error names the
// first read that had to go on past its own line: in a file that fits its
// layout, that is where a value is missing.
TEST_F(DataFileTest, AnEarlyEndNamesTheFirstReadThatRanShort) {
  // A table male needs 5 values (his ID and 4 kinships), a female-ID read 4, a list kinship row 4,
  // a male ID 1 and the counts 2. Repeats count as the values they stand for, so 11 3*0.25 gives
  // 4. An empty line gives 0 values on the line and no male ID.
  const ShortReadCase cases[] = {
      {"table: a male one value short", "2 4\n21 22 23 24\n11 0.25 0.5 0\n12 0 0.25 0.5 0.5\n",
       ReadSubject::kTableMale, 3, 4, 5, 11},
      {"table: the last male short", "2 4\n21 22 23 24\n11 0.25 0.5 0 0.25\n12 0 0.25 0.5\n",
       ReadSubject::kTableMale, 4, 4, 5, 12},
      {"table: repeated values count one by one", "2 4\n21 22 23 24\n11 3*0.25\n12 4*0\n",
       ReadSubject::kTableMale, 3, 4, 5, 11},
      {"table: two males short, the first named",
       "4 4\n21 22 23 24\n11 0.25 0.5 0\n12 0 0.25 0.5 0.5\n13 0 0\n14 0 0 0 0\n",
       ReadSubject::kTableMale, 3, 4, 5, 11},
      {"table: an empty male line names no ID", "2 4\n21 22 23 24\n\n12 0 0.25 0.5 0.5\n",
       ReadSubject::kTableMale, 3, 0, 5, std::nullopt},
      {"table: female IDs short", "2 4\n21 22 23\n11 0.25 0.5 0 0.25\n12 0 0.25 0.5 0.5\n",
       ReadSubject::kFemaleIds, 2, 3, 4, std::nullopt},
      {"list: a kinship row short", "2 4\n11\n12\n21\n22\n23\n24\n0.25 0.5 0\n0 0.25 0.5 0.5\n",
       ReadSubject::kKinshipRow, 8, 3, 4, 11},
      {"list: an empty male ID line", "2 4\n11\n\n21\n22\n23\n24\n1 2 3 4\n1 2 3 4\n",
       ReadSubject::kMaleId, 3, 0, 1, std::nullopt},
      {"header alone and one count short", "2", ReadSubject::kCounts, 1, 1, 2, std::nullopt},
  };
  for (const ShortReadCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Result<DataFile> file = read(c.content);
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().fault, DataFileFault::kUnexpectedEnd);
    // Every case must carry the short read, not just the fault.
    ASSERT_TRUE(file.error().short_read.has_value());
    const ShortRead& read = *file.error().short_read;
    EXPECT_EQ(read.subject, c.subject);
    EXPECT_EQ(read.line, c.line);
    EXPECT_EQ(read.on_line, c.on_line);
    EXPECT_EQ(read.needed, c.needed);
    EXPECT_EQ(read.male_id, c.male_id);
  }
}

struct UnusedCase {
  const char* label;
  std::string content;
  std::vector<UnusedValues> unused;
};

// Values left on a read's last line are ignored by reading, and reported so
// that a program can refuse a row with more values than there are females:
// the numbers before the first word apart from a name or a note after them.
TEST_F(DataFileTest, ValuesLeftOnALineAreReported) {
  const auto kTable = ReadSubject::kTableMale;
  const auto kIds = ReadSubject::kFemaleIds;
  // Everything left on the read's last line is counted. Only the numbers before the first word
  // that is not a number are kept, with their text as written. With decimal commas, 11 0,25 0,5 0
  // 0,25 splits into eight values; five are read and 0 0,25 is left as three numbers. A lone
  // comma, a slash or trailing blanks leave nothing to report, but two commas make a null.
  const UnusedCase cases[] = {
      {"decimal commas",
       kHead + "11 0,25 0,5 0 0,25\n" + kMale2,
       {{kTable, 3, 1, 11, 8, 5, 3, "0 0,25"}}},
      {"one value too many on the last male",
       kHead + "11 0.25 0.5 0 0.25\n12 0 0.25 0.5 0.5 0.125\n",
       {{kTable, 4, 2, 12, 6, 5, 1, "0.125"}}},
      {"a repeat beyond the row",
       kHead + "11 5*0.25\n" + kMale2,
       {{kTable, 3, 1, 11, 6, 5, 1, ""}}},
      {"names after the IDs of the list layout",
       "2 4\n11 Taro\n12\n21\n22\n23\n24 Hanako\n0.25 0.5 0 0.25\n0 0.25 0.5 0.5 0\n",
       {{ReadSubject::kMaleId, 2, 0, std::nullopt, 2, 1, 0, ""},
        {kIds, 7, 0, std::nullopt, 2, 1, 0, ""},
        {ReadSubject::kKinshipRow, 9, 2, 12, 5, 4, 1, "0"}}},
      {"text after the counts",
       "2 4 herd\n21 22 23 24\n11 4*0\n12 4*0\n",
       {{ReadSubject::kCounts, 1, 0, std::nullopt, 3, 2, 0, ""}}},
      {"a null repeat beyond the row",
       kHead + "11 0.25 0.5 3*\n" + kMale2,
       {{kTable, 3, 1, 11, 6, 5, 0, ""}}},
      {"two commas after the row are one null, no number",
       kHead + "11 4*0,,\n" + kMale2,
       {{kTable, 3, 1, 11, 6, 5, 0, ""}}},
      {"one comma after the row is a separator", kHead + "11 4*0,\n" + kMale2, {}},
      {"a slash ends the line's values", kHead + "11 4*0 / 9 9\n" + kMale2, {}},
      {"trailing blanks", kHead + "11 4*0 \t \n" + kMale2, {}},
      {"a name after a row",
       kHead + "11 0.25 0.5 0 0.25 old bull\n" + kMale2,
       {{kTable, 3, 1, 11, 7, 5, 0, ""}}},
      {"a name with digits inside, then a number",
       kHead + "11 4*0 bull2 2019\n" + kMale2,
       {{kTable, 3, 1, 11, 7, 5, 0, ""}}},
      {"a word of signs and points",
       kHead + "11 4*0 - . +x nan\n" + kMale2,
       {{kTable, 3, 1, 11, 9, 5, 0, ""}}},
      {"nulls and null repeats before a name",
       kHead + "11 4*0,, 2* Taro\n" + kMale2,
       {{kTable, 3, 1, 11, 9, 5, 0, ""}}},
      {"a note after decimal commas",
       kHead + "11 0,25 0,5 0 0,25 note\n" + kMale2,
       {{kTable, 3, 1, 11, 9, 5, 3, "0 0,25"}}},
      {"numbers start with a sign, a point or a digit",
       kHead + "11 4*0 -.5 +1 2bull Taro 7\n" + kMale2,
       {{kTable, 3, 1, 11, 10, 5, 3, "-.5 +1 2bull"}}},
      {"a female ID beyond the count, then a name",
       "2 4\n21 22 23 24 25 Hanako\n11 4*0\n12 4*0\n",
       {{kIds, 2, 0, std::nullopt, 6, 4, 1, "25"}}},
  };
  for (const UnusedCase& c : cases) {
    SCOPED_TRACE(c.label);
    const Result<DataFile> file = read(c.content);
    ASSERT_TRUE(file.ok());
    // The whole list is compared, so a case with {} demands no report at all. PrintTo above shows
    // each field on failure.
    EXPECT_EQ(file.value().unused, c.unused);
  }
}

TEST_F(DataFileTest, HugeLinesAndTokensStayLinear) {
  // Ten mebibytes of one byte, used both as a tail after a complete row and as a single token.
  const std::string kTenMegabytes(10 * 1024 * 1024, 'x');
  // A huge tail after a complete row is ignored like any other text.
  Result<DataFile> file =
      read(kHead + "11 0.25 0.5 0 0.25 " + kTenMegabytes + "\n12 0 0.25 0.5 0.5\n");
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.value().data.kinship, kExampleKinship);
  // A huge unreadable token is kept by its first bytes.
  file = read("2 4\n21 22 " + kTenMegabytes + " 24\n11 4*0\n12 4*0\n");
  ASSERT_FALSE(file.ok());
  // Only the first kErrorTextBytes bytes of the token are kept in the error.
  EXPECT_EQ(file.error().text, std::string(kErrorTextBytes, 'x'));
}

TEST_F(DataFileTest, FilesThatCannotBeOpened) {
  // missing.dat is never created, and folder.dat is made a directory just below.
  const std::string missing = (dir_ / "missing.dat").string();
  const std::string folder = (dir_ / "folder.dat").string();
  fs::create_directory(folder);
  struct Case {
    std::string path;
    DataFileFault fault;
    std::string reason;
  };
  // Open failures carry the system's message for the errno: ENOENT for a missing path, EISDIR for
  // a directory. /dev/null is refused with kNotRegularFile.
  for (const Case& c : {Case{missing, DataFileFault::kCannotOpen, std::strerror(ENOENT)},
                        Case{folder, DataFileFault::kCannotOpen, std::strerror(EISDIR)},
                        Case{"/dev/null", DataFileFault::kNotRegularFile, "not a regular file"}}) {
    SCOPED_TRACE(c.path);
    const Result<DataFile> file = read_data_file(c.path);
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error().fault, c.fault);
    EXPECT_EQ(file.error().file_name, c.path);
    EXPECT_EQ(file.error().line, 0);
    EXPECT_EQ(file.error().reason, c.reason);
  }
}

// A program checks the counts before the table is allocated: a header may ask
// for more than memory holds.
TEST_F(DataFileTest, StepsLetAProgramRefuseCountsBeforeTheTable) {
  // The reader returns counts of two billion each as read, leaving the program to refuse them
  // before any values are read.
  std::istringstream in("2000000000 2000000000\n1*0\n");
  DataFileReader reader(in, "huge.dat");
  const Result<Counts> counts = reader.read_counts();
  ASSERT_TRUE(counts.ok());
  EXPECT_EQ(counts.value().males, 2000000000);
  EXPECT_EQ(counts.value().females, 2000000000);

  std::istringstream example(kTableExample);
  // The three steps run in order: the counts, then the layout chosen for them, then the values
  // read with both.
  DataFileReader steps(example, "example.dat");
  const Result<Counts> example_counts = steps.read_counts();
  ASSERT_TRUE(example_counts.ok());
  const Result<Layout> layout = steps.choose_layout(example_counts.value());
  ASSERT_TRUE(layout.ok());
  EXPECT_EQ(layout.value(), Layout::kTable);
  const Result<DataFile> file = steps.read_values(example_counts.value(), layout.value());
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.value().data.kinship, kExampleKinship);
}

}  // namespace
}  // namespace datafile
