// The companions run as processes in a scratch folder that holds a small
// herd the way a breeder's folder does: a pedigree, the living animals and
// the candidate lists, the
// table and ID map kinship-table wrote from them, the planner's report of
// that table and a constraint file of each kind in studbook IDs.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace companions::testing {

namespace fs = std::filesystem;
using planner::testing::read_bytes;
using planner::testing::write_bytes;

// Two founder pairs and their offspring: full sibs (0.25), half sibs
// (0.125) and unrelated pairs (0), one complete generation for everyone.
inline constexpr const char* kPedigree =
    "id,sire,dam,sex,born\n"
    "a,,,M,2000\nb,,,F,2000\nc,,,M,2000\nd,,,F,2000\n"
    "m1,a,b,M,2005\nm2,c,d,M,2005\n"
    "f1,a,b,F,2006\nf2,a,d,F,2006\nf3,c,b,F,2006\nf4,c,d,F,2006\n";
inline constexpr const char* kMales = "m1\nm2\n";
inline constexpr const char* kFemales = "f1\nf2\nf3\nf4\n";
inline constexpr const char* kLiving = "m1\nm2\nf1\nf2\nf3\nf4\n";
// f1 rests, f2 is mated with both males, m1 may not have f4 and m2 takes 3.
inline constexpr const char* kQuotas = "male,min,max\nm2,3,3\n";
inline constexpr const char* kMatings = "female,matings\nf1,0\nf2,2\n";
inline constexpr const char* kForbid = "male,female\nm1,f4\n";

struct Outcome {
  int status;
  std::string out, err;
};

class CompanionRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    dir_ = fs::temp_directory_path() / ("companions-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "herd");
    write_bytes(dir_ / "herd/pedigree.csv", kPedigree);
    write_bytes(dir_ / "herd/males.txt", kMales);
    write_bytes(dir_ / "herd/females.txt", kFemales);
    write_bytes(dir_ / "herd/living.txt", kLiving);
    write_bytes(dir_ / "herd/quotas.csv", kQuotas);
    write_bytes(dir_ / "herd/matings.csv", kMatings);
    write_bytes(dir_ / "herd/forbid.csv", kForbid);
    ASSERT_EQ(shell("'" KINSHIP_TABLE_EXE
                    "' pedigree.csv --males males.txt --females females.txt --out herd.dat "
                    "> /dev/null 2>&1"),
              0);
    ASSERT_EQ(shell("printf 'herd.dat\\nplan.txt\\n' | '" PLANNER_EXE "' > /dev/null 2>&1"), 0);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs `command` (shell words) in the herd's folder; its status.
  int shell(const std::string& command) {
    const int status = std::system(("cd '" + (dir_ / "herd").string() + "' && " + command).c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Runs `program` with `args` (shell words) in the herd's folder, after the
  // shell commands `setup`; standard output and error are kept beside it.
  Outcome run(const char* program, const std::string& args, const std::string& setup = "") {
    const fs::path out = dir_ / "stdout.txt", err = dir_ / "stderr.txt";
    const int status = shell(setup + " '" + program + "' " + args + " > '" + out.string() +
                             "' 2> '" + err.string() + "'");
    Outcome outcome{status, read_bytes(out), read_bytes(err)};
    fs::remove(out);
    fs::remove(err);
    return outcome;
  }

  // The names in the herd's folder, sorted.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ / "herd")) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Every name of the herd's folder with its bytes (a link as its target's;
  // none for a device or folder).
  std::vector<std::pair<std::string, std::string>> contents() const {
    std::vector<std::pair<std::string, std::string>> all;
    for (const std::string& name : files()) {
      const fs::path path = dir_ / "herd" / name;
      all.emplace_back(name, fs::is_regular_file(path) ? read_bytes(path) : "");
    }
    return all;
  }

  fs::path herd(const std::string& name) const { return dir_ / "herd" / name; }

  fs::path dir_;
};

inline const char* const kMatingsArgs =
    "herd.dat --ids herd.dat.ids.csv --male-quotas quotas.csv --female-matings matings.csv "
    "--forbid forbid.csv --quota 0:3";
inline const char* const kPairsArgs = "herd.dat plan.txt --ids herd.dat.ids.csv";
inline const char* const kTableArgs = "pedigree.csv --males males.txt --females females.txt";
inline const char* const kHerdArgs = "pedigree.csv --living living.txt --gene-drop 0";

}  // namespace companions::testing
