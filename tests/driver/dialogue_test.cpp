// The dialogue driven through string streams with a fake existence test, and
// the time lines.
#include "driver/dialogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/console.h"
#include "texts/texts.h"

namespace planner {
namespace {

// One text as a plain line: an opening blank, the text and a line feed, the shape every dialogue
// message has.
std::string line(std::string_view text) { return " " + std::string(text) + "\n"; }

const std::string kAskData = line(texts::kAskDataFile);
// A data file that is not found is reported, followed by the pause notice, before the name is
// asked again.
const std::string kNotFound = line(texts::kFileNotFound) + line(texts::kPauseNotice);
const std::string kAskResult = line(texts::kAskResultFile);
const std::string kOverwrite = line(texts::kAskOverwrite);
// An empty plain line that ends the screen of every case that gets both names; cases whose input
// runs out never reach it.
const std::string kClosing = " \n";

struct DialogueCase {
  const char* label;
  std::set<std::string> files;  // names the fake existence test knows
  bool interactive;
  std::string input;
  std::string screen;  // every byte written
  bool input_ends;     // ConsoleInputEnded expected instead of names
  FileNames names;
  std::vector<std::string> asked;  // names given to the existence test, in order
};

// Names at and one byte beyond the system's path limit.
const std::string kLongestName = std::string(kMaxFileNameBytes - 4, 'x') + "/d.x";
// With N standing for kMaxFileNameBytes, kLongestName has N-4 plus 4 bytes, exactly N, and
// kTooLongName has N-3 plus 4, one byte more.
const std::string kTooLongName = std::string(kMaxFileNameBytes - 3, 'x') + "/d.x";
// The refusal line puts the limit between its two texts with a blank on each side, as a PlainLine
// integer between texts would.
const std::string kNameTooLong = " " + std::string(texts::kNameTooLong) + " " +
                                 std::to_string(kMaxFileNameBytes) + " " +
                                 std::string(texts::kNameTooLongTail) + "\n";

// An empty name from a leading comma never reaches the existence test. For the data file it brings
// the not-found message; for the result file only the question again. An overwrite answer starting
// with N or n asks for a new name, while Y, y, yes, x and 1 all keep the existing file. In the
// too-long cases the file set holds a name the first N bytes would give, so a cut name would have
// been found; the asked lists show the long names are refused before any test.
const DialogueCase kCases[] = {
    {"missing data file, then found",
     {"b.dat"},
     false,
     "a.dat\nb.dat\nout.txt\n",
     kAskData + kNotFound + kAskData + kAskResult + kClosing,
     false,
     {"b.dat", "out.txt"},
     {"a.dat", "b.dat", "out.txt"}},
    {"interactive pause takes one line",
     {"b.dat"},
     true,
     "a.dat\ntyped at pause\nb.dat\nout\n",
     kAskData + kNotFound + kAskData + kAskResult + kClosing,
     false,
     {"b.dat", "out"},
     {"a.dat", "b.dat", "out"}},
    {"empty data file name names no file",
     {"d"},
     false,
     ",\nd\nout\n",
     kAskData + kNotFound + kAskData + kAskResult + kClosing,
     false,
     {"d", "out"},
     {"d", "out"}},
    {"overwrite N, then a new name",
     {"d", "old"},
     false,
     "d\nold\nN\nnew\n",
     kAskData + kAskResult + kOverwrite + kAskResult + kClosing,
     false,
     {"d", "new"},
     {"d", "old", "new"}},
    {"n asks again, existing again asks again",
     {"d", "old", "old2"},
     false,
     "d\nold\nno\nold2\nY\n",
     kAskData + kAskResult + kOverwrite + kAskResult + kOverwrite + kClosing,
     false,
     {"d", "old2"},
     {"d", "old", "old2"}},
    {"Y accepts",
     {"d", "old"},
     false,
     "d\nold\nY\n",
     kAskData + kAskResult + kOverwrite + kClosing,
     false,
     {"d", "old"},
     {"d", "old"}},
    {"y accepts",
     {"d", "old"},
     false,
     "d\nold\ny\n",
     kAskData + kAskResult + kOverwrite + kClosing,
     false,
     {"d", "old"},
     {"d", "old"}},
    {"yes accepts",
     {"d", "old"},
     false,
     "d\nold\nyes\n",
     kAskData + kAskResult + kOverwrite + kClosing,
     false,
     {"d", "old"},
     {"d", "old"}},
    {"x accepts",
     {"d", "old"},
     false,
     "d\nold\nx\n",
     kAskData + kAskResult + kOverwrite + kClosing,
     false,
     {"d", "old"},
     {"d", "old"}},
    {"1 accepts",
     {"d", "old"},
     false,
     "d\nold\n1\n",
     kAskData + kAskResult + kOverwrite + kClosing,
     false,
     {"d", "old"},
     {"d", "old"}},
    {"result may be the data file",
     {"d"},
     false,
     "d\nd\nY\n",
     kAskData + kAskResult + kOverwrite + kClosing,
     false,
     {"d", "d"},
     {"d", "d"}},
    {"empty result name asked again without message",
     {"d"},
     false,
     "d\n,\nout\n",
     kAskData + kAskResult + kAskResult + kClosing,
     false,
     {"d", "out"},
     {"d", "out"}},
    {"two words without quotes use the first",
     {"my"},
     false,
     "my data.dat\nout file\n",
     kAskData + kAskResult + kClosing,
     false,
     {"my", "out"},
     {"my", "out"}},
    {"quoted name keeps its blank",
     {"my data.dat"},
     false,
     "'my data.dat'\nout\n",
     kAskData + kAskResult + kClosing,
     false,
     {"my data.dat", "out"},
     {"my data.dat", "out"}},
    {"trailing blanks are not part of a name",
     {"d"},
     false,
     "'d  '\nout\n",
     kAskData + kAskResult + kClosing,
     false,
     {"d", "out"},
     {"d", "out"}},
    {"names with folders, relative, absolute and upward",
     {"../herd/list.dat", "/home/me/herd/list.dat"},
     false,
     "../herd/list.dat\n/home/me/herd/list.dat\nN\nnodir/out.txt\n",
     kAskData + kAskResult + kOverwrite + kAskResult + kClosing,
     false,
     {"../herd/list.dat", "nodir/out.txt"},
     {"../herd/list.dat", "/home/me/herd/list.dat", "nodir/out.txt"}},
    {"the longest name is taken whole",
     {kLongestName},
     false,
     kLongestName + "\n" + kLongestName + "\nY\n",
     kAskData + kAskResult + kOverwrite + kClosing,
     false,
     {kLongestName, kLongestName},
     {kLongestName, kLongestName}},
    {"a longer name is refused, never cut",
     {"d", kTooLongName.substr(0, kMaxFileNameBytes)},
     false,
     kTooLongName + "\nd\n" + kTooLongName + "\nout\n",
     kAskData + kNameTooLong + kAskData + kAskResult + kNameTooLong + kAskResult + kClosing,
     false,
     {"d", "out"},
     {"d", "out"}},
    {"a quoted name with a blank just past the limit is refused too",
     {"d", std::string(kMaxFileNameBytes, 'x')},
     false,
     "'" + std::string(kMaxFileNameBytes, 'x') + " y'\nd\nout\n",
     kAskData + kNameTooLong + kAskData + kAskResult + kClosing,
     false,
     {"d", "out"},
     {"d", "out"}},
    {"input ends at the first question", {}, false, "", kAskData, true, {}, {}},
    {"input ends after a missing file",
     {},
     false,
     "a\n",
     kAskData + kNotFound + kAskData,
     true,
     {},
     {"a"}},
    {"input ends at the result question",
     {"d"},
     false,
     "d\n",
     kAskData + kAskResult,
     true,
     {},
     {"d"}},
    {"input ends at the overwrite question",
     {"d", "old"},
     false,
     "d\nold\n",
     kAskData + kAskResult + kOverwrite,
     true,
     {},
     {"d", "old"}},
};

// The fake existence test records each name it is given and answers from the case's set.
// interactive decides whether the pause swallows a line, as "typed at pause" is swallowed in the
// second case.
TEST(Dialogue, ScreenNamesAndExistenceTests) {
  for (const DialogueCase& c : kCases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> asked;
    const DialogueEnvironment env{[&](const std::string& name) {
                                    asked.push_back(name);
                                    return c.files.count(name) > 0;
                                  },
                                  c.interactive};
    std::istringstream in(c.input);
    std::ostringstream out;
    // When input runs out, run_dialogue throws instead of returning names. The screen written up
    // to that question and the names already tested are still compared.
    if (c.input_ends) {
      EXPECT_THROW(run_dialogue(in, out, env), ConsoleInputEnded);
    } else {
      const FileNames names = run_dialogue(in, out, env);
      EXPECT_EQ(names.data_file, c.names.data_file);
      EXPECT_EQ(names.result_file, c.names.result_file);
    }
    EXPECT_EQ(out.str(), c.screen);
    EXPECT_EQ(asked, c.asked);
  }
}

// The overwrite answer is a word as before: a slash ends it, and only its
// first byte counts.
TEST(Dialogue, OverwriteAnswerCountsItsFirstByte) {
  // "n/y" and "No" start with n or N, so they refuse the existing file and lead to "new". In "/n"
  // the slash ends the answer before any byte, and that empty answer keeps "old".
  for (const char* answer : {"n/y", "No", "/n"}) {
    SCOPED_TRACE(answer);
    const DialogueEnvironment env{[](const std::string& name) { return name != "new"; }, false};
    std::istringstream in(std::string("d\nold\n") + answer + "\nnew\n");
    std::ostringstream out;
    const FileNames names = run_dialogue(in, out, env);
    EXPECT_EQ(names.result_file, std::string(answer) == "/n" ? "old" : "new");
  }
}

// A result name that stands for the data file is refused as a name that
// cannot be written, without the overwrite question, and asked again.
TEST(Dialogue, ResultFileThatIsTheDataFileIsAskedAgain) {
  const std::set<std::string> data_file_names{"d", "./d", "/herd/d"};
  // The third member is a same-file test; this one says any two names from the set are the same
  // file. With the two-member environments above, naming the data file again only brought the
  // overwrite question.
  const DialogueEnvironment env{[](const std::string& name) { return name != "new"; }, false,
                                [&](const std::string& a, const std::string& b) {
                                  return data_file_names.count(a) > 0 &&
                                         data_file_names.count(b) > 0;
                                }};
  // Traced: "d" becomes the data file. "./d" and the quoted "/herd/d" match it and are refused
  // without the overwrite question, although they exist. "old" is another file, so the question
  // comes and "n" refuses it. "new" does not exist and is taken.
  std::istringstream in("d\n./d\n'/herd/d'\nold\nn\nnew\n");
  std::ostringstream out;
  const FileNames names = run_dialogue(in, out, env);
  EXPECT_EQ(names.data_file, "d");
  EXPECT_EQ(names.result_file, "new");
  const auto refused = [](const std::string& name) {
    return " " + std::string(texts::kResultFileIs) + "\"" + name + "\"" +
           std::string(texts::kCannotWrite) + std::string(texts::kIsTheDataFile) + "\n";
  };
  EXPECT_EQ(out.str(), kAskData + kAskResult + refused("./d") + kAskResult +
                           refused("/herd/d") + kAskResult + kOverwrite + kAskResult + kClosing);
}

// Runs on the real file system. A path through sub/.., a symbolic link and a hard link all reach
// the same device and inode as d.dat, while another file and a missing one do not.
TEST(SameFile, SameDeviceAndInodeHoweverNamed) {
  // The process ID makes the folder name differ between test processes running at once.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("same-file-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "sub");
  std::ofstream(dir / "d.dat") << "x";
  std::ofstream(dir / "other.dat") << "x";
  std::filesystem::create_symlink(dir / "d.dat", dir / "link.dat");
  std::filesystem::create_hard_link(dir / "d.dat", dir / "hard.dat");
  const std::string d = (dir / "d.dat").string();
  EXPECT_TRUE(same_file(d, d));
  EXPECT_TRUE(same_file(d, (dir / "sub" / ".." / "d.dat").string()));
  EXPECT_TRUE(same_file(d, (dir / "link.dat").string()));
  EXPECT_TRUE(same_file(d, (dir / "hard.dat").string()));
  EXPECT_FALSE(same_file(d, (dir / "other.dat").string()));
  EXPECT_FALSE(same_file(d, (dir / "missing.dat").string()));
  std::filesystem::remove_all(dir);
}

TEST(FileExists, AnyKindOfEntryButNotTheEmptyName) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  // The temporary directory counts as existing, so file_exists accepts an entry that is not a
  // regular file; the empty name is reported as missing.
  EXPECT_TRUE(file_exists(dir.string()));
  EXPECT_FALSE(file_exists((dir / "driver_io_tests_no_such_file").string()));
  EXPECT_FALSE(file_exists(""));
}

// The date and time fields as they must appear after either label.
std::string fields(const char* year, const char* month, const char* day, const char* hour,
                   const char* minute, const char* seconds) {
  // The six fields follow one another with no separators, each closed by its unit text.
  return std::string(year) + std::string(texts::kYear) + month + std::string(texts::kMonth) + day +
         std::string(texts::kDay) + hour + std::string(texts::kHour) + minute +
         std::string(texts::kMinute) + seconds + std::string(texts::kSecond);
}

TEST(TimeLines, ZeroFilledFieldsAndHundredthsCutOff) {
  struct Case {
    LocalTime time;
    std::string fields;
  };
  // The last member is milliseconds, cut to hundredths without rounding: 999 gives 99, 5 gives 00
  // and 10 gives 01. Zero filling gives month, day, hour, minute and whole seconds two digits
  // each.
  const Case cases[] = {
      {{2024, 3, 1, 9, 5, 7, 999}, fields("2024", "03", "01", "09", "05", "07.99")},
      {{1999, 12, 31, 23, 59, 59, 5}, fields("1999", "12", "31", "23", "59", "59.00")},
      {{2030, 1, 9, 0, 0, 0, 10}, fields("2030", "01", "09", "00", "00", "00.01")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    const std::string start = start_time_line(c.time);
    const std::string end = end_time_line(c.time);
    EXPECT_EQ(start, std::string(texts::kStartTimeLabel) + c.fields);
    EXPECT_EQ(end, std::string(texts::kEndTimeLabel) + c.fields);
    // Fixed-width fields with a four-digit year make the length independent of the time. The two
    // lines differ by one byte, which is the difference between the start and end labels.
    EXPECT_EQ(start.size(), 47u);
    EXPECT_EQ(end.size(), 46u);
  }
}

// Checks a live clock reading: the year must keep four digits, and seconds may reach 60 for a leap
// second.
TEST(TimeLines, LocalTimeFieldsAreInRange) {
  const LocalTime t = local_time_now();
  EXPECT_GE(t.year, 2000);
  EXPECT_LE(t.year, 9999);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12);
  EXPECT_TRUE(t.day >= 1 && t.day <= 31);
  EXPECT_TRUE(t.hour >= 0 && t.hour <= 23);
  EXPECT_TRUE(t.minute >= 0 && t.minute <= 59);
  EXPECT_TRUE(t.second >= 0 && t.second <= 60);
  EXPECT_TRUE(t.millisecond >= 0 && t.millisecond <= 999);
}

}  // namespace
}  // namespace planner
