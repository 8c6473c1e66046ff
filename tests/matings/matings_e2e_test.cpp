// plan-matings as a process, as a breeder runs it: the gazelle example under
// constraints, a refusal that leaves nothing behind, and the man page.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/files.h"

namespace {

namespace fs = std::filesystem;
using planner::testing::read_bytes;
using planner::testing::write_bytes;

class PlanMatingsExecutable : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("plan-matings-e2e-" + std::to_string(::getpid()));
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

TEST_F(PlanMatingsExecutable, GazelleSeasonWithConstraints) {
  write_bytes(dir_ / "quotas.csv", "male,min,max\n1276,,3\n");
  write_bytes(dir_ / "forbid.csv", "male,female\n1276,1214\n1284,1249\n");
  ASSERT_EQ(shell("'" PLAN_MATINGS_EXE "' '" EXAMPLES_DIR "/gazelle-20x100.dat' --quota 4: "
                  "--male-quotas quotas.csv --forbid forbid.csv --max-kinship 0.285 "
                  "--out plan.csv 2> summary.txt"),
            0)
      << read_bytes(dir_ / "summary.txt");
  const std::string csv = read_bytes(dir_ / "plan.csv");
  EXPECT_TRUE(csv.starts_with("male,female,kinship,backup_male,backup_kinship,increase,changes\n"));
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 101);
  EXPECT_EQ(csv.find("\n1276,1214,"), std::string::npos);
  EXPECT_EQ(csv.find("\n1284,1249,"), std::string::npos);
  // The old male 1276 at most 3, every other male at least 4.
  std::map<std::string, int> load;
  std::istringstream rows(csv.substr(csv.find('\n') + 1));
  for (std::string row; std::getline(rows, row);) ++load[row.substr(0, row.find(','))];
  for (const auto& [male, count] : load) {
    if (male == "1276") {
      EXPECT_LE(count, 3);
    } else {
      EXPECT_GE(count, 4) << male;
    }
  }
  EXPECT_NE(read_bytes(dir_ / "summary.txt").find("matings: 100 (100 females, 0 left out)"),
            std::string::npos);

  // Without --out the CSV goes to standard output, the summary stays apart.
  ASSERT_EQ(shell("'" PLAN_MATINGS_EXE "' '" EXAMPLES_DIR "/gazelle-20x100.dat' --quota 4: "
                  "--male-quotas quotas.csv --forbid forbid.csv --max-kinship 0.285 "
                  "> stdout.csv 2> /dev/null"),
            0);
  EXPECT_EQ(read_bytes(dir_ / "stdout.csv"), csv);
}

TEST_F(PlanMatingsExecutable, RefusalLeavesAnExistingOutputAsItWas) {
  write_bytes(dir_ / "plan.csv", "last season\n");
  EXPECT_EQ(shell("'" PLAN_MATINGS_EXE "' '" EXAMPLES_DIR
                  "/gazelle-20x100.dat' --quota :4 --out plan.csv 2> err.txt"),
            1);
  EXPECT_EQ(read_bytes(dir_ / "plan.csv"), "last season\n");
  EXPECT_EQ(read_bytes(dir_ / "err.txt"),
            "plan-matings: no plan is possible: the females are to have 100 matings, but the "
            "males' maxima add up to only 80\n");
}

TEST_F(PlanMatingsExecutable, ManPageNamesEveryOption) {
  const std::string page = read_bytes(MAN_PAGE);
  for (const char* option :
       {"\\-\\-ids", "\\-\\-quota", "\\-\\-male\\-quotas", "\\-\\-female\\-matings", "\\-\\-forbid",
        "\\-\\-max\\-kinship", "\\-\\-out", "changes"}) {
    EXPECT_NE(page.find(option), std::string::npos) << option;
  }
}

}  // namespace
