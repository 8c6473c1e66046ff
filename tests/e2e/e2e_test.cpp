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

  // Runs the planner in the scratch folder with `answers` as its console input.
  RunOutcome run(const std::string& answers) {
    write_bytes(dir_ / "answers.txt", answers);
    const std::string command =
        "cd '" + dir_.string() + "' && '" PLANNER_EXE "' < answers.txt > screen.bin 2> errors.bin";
    const int status = std::system(command.c_str());
    return RunOutcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                      read_bytes(dir_ / "screen.bin")};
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

}  // namespace
