// The real executables one after the other, as a breeder runs them: the
// planner on an example data file, then plan-pairs on its result file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using planner::testing::read_bytes;
using planner::testing::write_bytes;

class PlannerThenPairs : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("plan-pairs-e2e-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  int shell(const std::string& command) {
    const int status = std::system(("cd '" + dir_.string() + "' && " + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
};

TEST_P(PlannerThenPairs, CsvAndSummaryOfThePlannersPlan) {
  const std::string name = GetParam();
  fs::copy_file(EXAMPLES_DIR "/" + name + ".dat", dir_ / "herd.dat");
  write_bytes(dir_ / "answers.txt", "herd.dat\nplan.txt\n");
  ASSERT_EQ(shell("'" PLANNER_EXE "' < answers.txt > screen.txt"), 0);
  ASSERT_EQ(read_bytes(dir_ / "plan.txt"), read_bytes(EXAMPLES_DIR "/" + name + ".expected.txt"));

  ASSERT_EQ(shell("'" PLAN_PAIRS_EXE "' herd.dat plan.txt --out pairs.csv 2> summary.txt"), 0);
  EXPECT_EQ(read_bytes(dir_ / "pairs.csv"), read_bytes(PAIRS_DATA_DIR "/" + name + ".pairs.csv"));
  EXPECT_EQ(read_bytes(dir_ / "summary.txt"),
            read_bytes(PAIRS_DATA_DIR "/" + name + ".summary.txt"));

  // Without --out the CSV goes to standard output, the summary stays apart.
  ASSERT_EQ(shell("'" PLAN_PAIRS_EXE "' herd.dat plan.txt > stdout.csv 2> /dev/null"), 0);
  EXPECT_EQ(read_bytes(dir_ / "stdout.csv"), read_bytes(dir_ / "pairs.csv"));
}

INSTANTIATE_TEST_SUITE_P(Examples, PlannerThenPairs,
                         ::testing::Values("small-table", "gazelle-20x100"), [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name) c = (c == '-') ? '_' : c;
                           return name;
                         });

TEST(PairsExecutable, RefusalLeavesNoOutputFile) {
  const fs::path dir =
      fs::temp_directory_path() / ("plan-pairs-e2e-refusal-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  write_bytes(dir / "cut.txt", read_bytes(EXAMPLES_DIR "/small-table.expected.txt").substr(0, 150));
  const std::string command = "cd '" + dir.string() +
                              "' && '" PLAN_PAIRS_EXE "' '" EXAMPLES_DIR
                              "/small-table.dat' cut.txt --out p.csv 2> err.txt";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 1);
  EXPECT_FALSE(fs::exists(dir / "p.csv"));
  EXPECT_NE(read_bytes(dir / "err.txt").find("cut short"), std::string::npos);
  fs::remove_all(dir);
}

}  // namespace
