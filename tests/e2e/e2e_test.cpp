// Runs the real executable in a scratch folder with its answers on standard
// input and compares the result file and the screen with the expected bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "texts/texts.h"

namespace {

namespace fs = std::filesystem;

using planner::testing::read_bytes;
using planner::testing::write_bytes;

struct RunOutcome {
  int exit_status;
  std::string screen;
  std::string errors;  // standard error
};

class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("planner-e2e-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the planner in `folder` (the scratch folder when empty) with
  // `answers` as its console input and `arguments` on its command line.
  RunOutcome run(const std::string& answers, const fs::path& folder = {},
                 const std::string& arguments = "") {
    write_bytes(dir_ / "answers.txt", answers);
    const std::string command =
        "cd '" + (folder.empty() ? dir_ : folder).string() + "' && '" + PLANNER_EXE + "' " +
        arguments + " < '" + (dir_ / "answers.txt").string() + "' > '" +
        (dir_ / "screen.bin").string() + "' 2> '" + (dir_ / "errors.bin").string() + "'";
    const int status = std::system(command.c_str());
    return RunOutcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_bytes(dir_ / "screen.bin"),
                      read_bytes(dir_ / "errors.bin")};
  }

  fs::path dir_;
};

// Replaces the date and time of the two time lines by a marker after checking
// their layout: yyyy年mm月dd日hh時mm分ss.hh秒.
std::string mask_time_lines(const std::string& screen) {
  std::istringstream in(screen);
  std::string line, masked;
  const std::string units[] = {std::string(texts::kYear),   std::string(texts::kMonth),
                               std::string(texts::kDay),    std::string(texts::kHour),
                               std::string(texts::kMinute), std::string(texts::kSecond)};
  const int digits[] = {4, 2, 2, 2, 2, 5};
  while (std::getline(in, line)) {
    for (std::string_view label : {texts::kStartTimeLabel, texts::kEndTimeLabel}) {
      if (line.rfind(label, 0) != 0) continue;
      std::size_t pos = label.size();
      bool ok = true;
      for (int f = 0; f < 6 && ok; ++f) {
        for (int d = 0; d < digits[f]; ++d, ++pos) {
          const char c = pos < line.size() ? line[pos] : '\0';
          ok = ok && (f == 5 && d == 2 ? c == '.' : (c >= '0' && c <= '9'));
        }
        ok = ok && line.compare(pos, units[f].size(), units[f]) == 0;
        pos += units[f].size();
      }
      ok = ok && pos == line.size();
      EXPECT_TRUE(ok) << "time line out of layout: " << line;
      line = std::string(label) + "<time>";
    }
    masked += line + '\n';
  }
  return masked;
}

std::vector<std::string> example_names() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(EXAMPLES_DIR)) {
    if (entry.path().extension() == ".dat" &&
        fs::exists(fs::path(EXAMPLES_DIR) / (entry.path().stem().string() + ".expected.txt"))) {
      names.push_back(entry.path().stem().string());
    }
  }
  return names;
}

TEST_F(ScratchFolder, EveryExampleGivesItsExpectedReportAndScreen) {
  const std::vector<std::string> names = example_names();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const fs::path example = fs::path(EXAMPLES_DIR) / name;
    fs::copy_file(example.string() + ".dat", dir_ / (name + ".dat"),
                  fs::copy_options::overwrite_existing);
    fs::remove(dir_ / "result.txt");
    const RunOutcome r = run(name + ".dat\nresult.txt\n");
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(read_bytes(dir_ / "result.txt"), read_bytes(example.string() + ".expected.txt"));
    EXPECT_EQ(mask_time_lines(r.screen), read_bytes(example.string() + ".screen.txt"));
  }
}

// --help and --version answer on standard output and never start the
// dialogue; the first of them counts, any other argument is ignored.
TEST_F(ScratchFolder, HelpAndVersionAnswerWithoutTheDialogue) {
  const std::string usage(texts::kUsage);
  const std::string version = std::string(texts::kVersion) + "\n";
  struct Case {
    std::string arguments, expected;
  };
  const Case cases[] = {{"--help", usage},
                        {"--version", version},
                        {"-x --help --version", usage},
                        {"--version --help", version}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const RunOutcome r = run("", {}, c.arguments);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.screen, c.expected);
    EXPECT_EQ(r.errors, "");
  }
  // Any other argument is ignored: the dialogue starts.
  const RunOutcome r = run("", {}, "-h extra");
  EXPECT_EQ(r.exit_status, 1);
  std::string question = " ";
  question += texts::kAskDataFile;
  EXPECT_TRUE(r.screen.starts_with(question + '\n')) << r.screen;
}

TEST_F(ScratchFolder, VersionMatchesTheManPage) {
  const std::string man_page = read_bytes(MAN_PAGE);
  std::string quoted_version = "\"";
  quoted_version += texts::kVersion;
  quoted_version += '"';
  EXPECT_NE(man_page.find(quoted_version), std::string::npos)
      << "the man page's title line names another version";
}

// File names are typed whole: a slash separates folders. Each run reads the
// example from herd/ and writes its report exactly where the name says.
TEST_F(ScratchFolder, NamesWithFoldersAreTypedWhole) {
  const fs::path example = fs::path(EXAMPLES_DIR) / "report-example";
  fs::create_directories(dir_ / "herd");
  fs::create_directories(dir_ / "results");
  fs::create_directories(dir_ / "work");
  fs::copy_file(example.string() + ".dat", dir_ / "herd" / "data.dat");
  const std::string expected = read_bytes(example.string() + ".expected.txt");
  struct Case {
    const char* label;
    fs::path folder;
    std::string answers;
    fs::path report;
  };
  const Case cases[] = {
      {"relative", dir_, "herd/data.dat\nresults/plan.txt\n", dir_ / "results" / "plan.txt"},
      {"absolute", dir_ / "work",
       (dir_ / "herd" / "data.dat").string() + "\n" + (dir_ / "results" / "abs.txt").string() +
           "\n",
       dir_ / "results" / "abs.txt"},
      {"upward", dir_ / "work", "../herd/data.dat\n../results/up.txt\n",
       dir_ / "results" / "up.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const RunOutcome r = run(c.answers, c.folder);
    EXPECT_EQ(r.exit_status, 0) << r.screen;
    EXPECT_EQ(read_bytes(c.report), expected);
  }
  // Nothing was written beside the named files: no file named after a folder.
  EXPECT_TRUE(fs::is_directory(dir_ / "herd"));
  EXPECT_TRUE(fs::is_directory(dir_ / "results"));
  EXPECT_TRUE(fs::is_empty(dir_ / "work"));

  // A folder that does not exist: the report cannot be written, and the run
  // says so and fails rather than writing a file named after the folder.
  const RunOutcome r = run("herd/data.dat\nnodir/out.txt\n");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_FALSE(fs::exists(dir_ / "nodir"));
  EXPECT_NE(r.screen.find(std::string(texts::kResultFileIs) + "\"nodir/out.txt\""),
            std::string::npos);
}

// The data file named again as the result file, however written, is refused
// and asked for again: the herd's table is never overwritten.
TEST_F(ScratchFolder, ResultFileThatIsTheDataFileIsRefused) {
  const fs::path example = fs::path(EXAMPLES_DIR) / "report-example";
  fs::create_directories(dir_ / "herd");
  fs::copy_file(example.string() + ".dat", dir_ / "herd" / "data.dat");
  fs::create_symlink(dir_ / "herd" / "data.dat", dir_ / "link.dat");
  const std::string data = read_bytes(dir_ / "herd" / "data.dat");
  const std::string absolute = (dir_ / "herd" / "data.dat").string();
  const RunOutcome r =
      run("herd/data.dat\n./herd/../herd/data.dat\n" + absolute + "\nlink.dat\nplan.txt\n");
  EXPECT_EQ(r.exit_status, 0) << r.screen;
  EXPECT_EQ(read_bytes(dir_ / "herd" / "data.dat"), data);
  EXPECT_EQ(read_bytes(dir_ / "plan.txt"), read_bytes(example.string() + ".expected.txt"));
  // The screen up to the closing empty line of the dialogue: each refused
  // name asked again.
  const auto plain_line = [](std::string_view text) {
    std::string line(1, ' ');
    line.append(text);
    line += '\n';
    return line;
  };
  std::string expected_start = plain_line(texts::kAskDataFile);
  for (const std::string& name :
       {std::string("./herd/../herd/data.dat"), absolute, std::string("link.dat")}) {
    expected_start += plain_line(texts::kAskResultFile);
    std::string refusal(texts::kResultFileIs);
    refusal.append("\"").append(name).append("\"");
    refusal.append(texts::kCannotWrite).append(texts::kIsTheDataFile);
    expected_start += plain_line(refusal);
  }
  expected_start += plain_line(texts::kAskResultFile) + plain_line("");
  EXPECT_EQ(r.screen.substr(0, expected_start.size()), expected_start);
}

}  // namespace

namespace {

// --check tells in English what the planner reads from a hand-edited file,
// without the dialogue or a plan: status 0 when it would plan, 1 when it
// would refuse, nothing written.
TEST_F(ScratchFolder, CheckTellsWhatThePlannerReads) {
  struct Case {
    const char* what;
    std::string data;
    int status;
    std::string screen;  // after "data file: herd.dat\n"
  };
  const Case cases[] = {
      {"a clean table", "2 4\n21 22 23 24\n11 0 0.25 0.125 0.5\n12 0.25 0 0.5 0.125\n", 0,
       "layout: table (line 2 the female IDs, then one line per male: his ID and his values)\n"
       "counts: 2 males, 4 females\n"
       "values left unused: none\n"
       "repeated IDs: none\n"
       "values outside 0..1: none\n"
       "first row as read: line 3, male 11: 21=0 22=0.25 23=0.125 24=0.5\n"
       "the planner would plan this file\n"},
      {"decimal commas, a name, a repeated male, values outside 0..1",
       "2 4\n21 22 23 24\n11 0 0,25 0.125 0.5 Kibo\n11 0.25 0 0.5 25\n", 0,
       "layout: table (line 2 the female IDs, then one line per male: his ID and his values)\n"
       "counts: 2 males, 4 females\n"
       "values left unused (the planner ignores the rest of a line after the values a read "
       "needs; a comma separates values, so 0,25 is the two values 0 and 25):\n"
       "  line 3: 7 values, 5 read: \"11 0 0,25 0.125 0.5 Kibo\"\n"
       "repeated IDs (the planner takes them as they are):\n"
       "  male ID 11: males 1 and 2\n"
       "values outside 0..1 (taken as they are): 2, the first at line 3, male 11, female 23: 25\n"
       "first row as read: line 3, male 11: 21=0 22=0 23=25 24=0.125\n"
       "the planner would plan this file\n"},
      {"the list layout", "1 2\n11\n21\n22\n0.5 0\n", 0,
       "layout: list (one ID per line, males then females, then one line of values per male)\n"
       "counts: 1 males, 2 females\n"
       "values left unused: none\n"
       "repeated IDs: none\n"
       "values outside 0..1: none\n"
       "first row as read: line 5, male 11: 21=0.5 22=0\n"
       "the planner would plan this file\n"},
      {"counts the planner refuses", "2 3\n21 22 23\n11 0 0 0\n12 0 0 0\n", 1,
       "the planner would refuse it: the female count is not a multiple of the male count\n"},
      {"a word for a value", "1 1\n21\n11 low\n", 1,
       "the planner would refuse it: herd.dat line 3: cannot read \"low\": a number (a kinship "
       "coefficient) is expected\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_bytes(dir_ / "herd.dat", c.data);
    const RunOutcome outcome = run("", {}, "--check herd.dat");
    EXPECT_EQ(outcome.exit_status, c.status);
    EXPECT_EQ(outcome.screen, "data file: herd.dat\n" + c.screen);
    EXPECT_EQ(outcome.errors, "");
    EXPECT_EQ(read_bytes(dir_ / "herd.dat"), c.data);
  }
  const RunOutcome missing = run("", {}, "--check=none.dat");
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_EQ(missing.screen,
            "data file: none.dat\nthe planner would refuse it: none.dat: cannot be opened: No "
            "such file or directory\n");
}

}  // namespace
