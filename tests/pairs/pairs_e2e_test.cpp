// The real executables one after the other, as a breeder runs them: the
// planner on an example data file, then plan-pairs on its result file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using planner::testing::read_bytes;
using planner::testing::write_bytes;

class PlannerThenPairs : public ::testing::TestWithParam<const char*>,
                         protected planner::testing::ScratchFolder {
 protected:
  PlannerThenPairs() : ScratchFolder("plan-pairs-e2e") {}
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

// Runs plan-pairs on the gazelle example in a scratch folder of its own.
class PairsOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("plan-pairs-e2e-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy_file(EXAMPLES_DIR "/gazelle-20x100.dat", dir_ / "herd.dat");
    fs::copy_file(EXAMPLES_DIR "/gazelle-20x100.expected.txt", dir_ / "plan.txt");
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The exit status of plan-pairs on the example with `arguments`, after the
  // shell commands `setup`; its standard error goes to err.txt.
  int run(const std::string& arguments, const std::string& setup = "") {
    const std::string command = "cd '" + dir_.string() + "' && " + setup +
                                " '" PLAN_PAIRS_EXE "' herd.dat plan.txt " + arguments +
                                " 2> err.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

mode_t mode_of(const fs::path& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// The CSV is some 8 KB. A write that fails midway (the file-size limit with
// SIGXFSZ ignored, a full device) leaves an old file as it was and no new or
// temporary file, says so and ends with status 1.
TEST_F(PairsOutput, AWriteThatFailsMidwayLeavesNothing) {
  write_bytes(dir_ / "old.csv", "old\n");
  struct Case {
    std::string setup, arguments, error;
  };
  const std::string limit = "trap '' XFSZ; ulimit -f 4;";  // dash counts 512-byte blocks
  const Case cases[] = {
      {limit, "--out old.csv", "plan-pairs: old.csv: cannot be written: File too large\n"},
      {limit, "--out new.csv", "plan-pairs: new.csv: cannot be written: File too large\n"},
      {"", "--out /dev/full",
       "plan-pairs: /dev/full: cannot be written: No space left on device\n"},
      {"", "> /dev/full", "plan-pairs: standard output cannot be written\n"},
      {"", "--html page.html > /dev/full", "plan-pairs: standard output cannot be written\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.arguments, c.setup), 1) << c.arguments;
    EXPECT_EQ(read_bytes(dir_ / "err.txt"), c.error);
    EXPECT_EQ(read_bytes(dir_ / "old.csv"), "old\n");
    EXPECT_EQ(files(), (std::vector<std::string>{"err.txt", "herd.dat", "old.csv", "plan.txt"}));
  }
}

TEST_F(PairsOutput, ANewFileTakesTheUmaskAReplacedOneKeepsItsMode) {
  for (const char* mask : {"022", "077", "002"}) {
    const std::string name = std::string("p") + mask + ".csv";
    ASSERT_EQ(run("--out " + name, std::string("umask ") + mask + ";"), 0);
    EXPECT_EQ(mode_of(dir_ / name), 0666 & ~std::stoi(mask, nullptr, 8)) << mask;
  }
  fs::permissions(dir_ / "p022.csv", fs::perms(0600));
  ASSERT_EQ(run("--out p022.csv"), 0);
  EXPECT_EQ(mode_of(dir_ / "p022.csv"), 0600);
}

}  // namespace
