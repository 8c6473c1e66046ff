// The writer: planner IDs, the two files' contents, and both files written
// whole or not at all.
#include "kinship/table_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/shortest_decimal.h"
#include "pedigree/pedigree_reader.h"
#include "tests/support/files.h"

namespace kinship {
namespace {

namespace fs = std::filesystem;

struct IdCase {
  std::vector<std::string> candidates, expected;
};

TEST(PlannerIds, OwnIdsOnlyWhenAllArePlainNumbersInRange) {
  const std::vector<IdCase> cases{
      {{"1", "2147483647", "30"}, {"1", "2147483647", "30"}},
      {{"1", "2147483648"}, {"1", "2"}},  // beyond 2^31 - 1
      {{"12", "0"}, {"1", "2"}},          // 0 is not a planner ID
      {{"12", "007"}, {"1", "2"}},        // would read as 7
      {{"12", "-3"}, {"1", "2"}},
      {{"12", "+3"}, {"1", "2"}},
      {{"276000810332898", "5"}, {"1", "2"}},
      {{"DE01", "5", "6"}, {"1", "2", "3"}},
  };
  for (const IdCase& c : cases) EXPECT_EQ(planner_ids(c.candidates), c.expected);
}

Pedigree pedigree_of(const std::string& bytes) {
  Diagnostics diagnostics;
  return check_pedigree(read_pedigree(bytes, "ped.csv", {}, diagnostics), diagnostics);
}

TEST(TableText, PlannerTableLayoutAndIdMap) {
  const Pedigree pedigree = pedigree_of(
      "id,sire,dam,sex,born\ns,,,M,1990\nd,,,F,\n\"a,1\",s,d,F,2000\n\"b \"\"x\"\"\",s,d,,\n");
  Candidates candidates;
  candidates.males = {pedigree.find("s")};
  candidates.females = {pedigree.find("a,1"), pedigree.find("b \"x\"")};
  const KinshipTable table = compute_kinship(pedigree, candidates);
  const std::vector<std::string> ids = planner_ids({"s", "a,1", "b \"x\""});
  EXPECT_EQ(table_text(table, ids), "1 2\n2 3\n1 0.25 0.25\n");
  EXPECT_EQ(id_map_text(pedigree, candidates, table, ids, "fnv1a64-0123456789abcdef"),
            "planner_id,pedigree_id,role,sex,born,inbreeding,equivalent_generations,table_digest\n"
            "1,s,male,male,1990,0,0.0000,fnv1a64-0123456789abcdef\n"
            "2,\"a,1\",female,female,2000,0,1.0000,fnv1a64-0123456789abcdef\n"
            "3,\"b \"\"x\"\"\",female,,,0,1.0000,fnv1a64-0123456789abcdef\n");
}

// Lines formatted in parts side by side join into the same text, whatever
// the number of parts, including more parts than males.
TEST(TableText, PartsJoinIntoTheSameText) {
  KinshipTable table;
  table.males = 7;
  table.females = 5;
  // Zeros, repeats, a value written with an exponent and one of 17 digits.
  const std::vector<double> values{
      0.0, 0.25, 0.25, 0.0625, std::ldexp(1.0, -30), 0.27947187423706055, 0.0, 0.5, 0.125, 0.25};
  for (int k = 0; k < table.males * table.females; ++k) table.kinship.push_back(values[k % 10]);
  std::vector<std::string> ids;
  for (int k = 1; k <= table.males + table.females; ++k) ids.push_back(std::to_string(k * 10));
  std::string expected = "7 5\n80 90 100 110 120\n";
  for (int i = 0; i < table.males; ++i) {
    expected += ids[i];
    for (int j = 0; j < table.females; ++j) {
      expected += " " + common::shortest_decimal(table.kinship[i * table.females + j]);
    }
    expected += "\n";
  }
  const std::string first_lines =
      "7 5\n80 90 100 110 120\n10 0 0.25 0.25 0.0625 9.313225746154785e-10\n"
      "20 0.27947187423706055 0 0.5 0.125 0.25\n";
  EXPECT_EQ(expected.substr(0, first_lines.size()), first_lines);
  for (int threads : {0, 1, 2, 3, 7, 10}) {
    EXPECT_EQ(std::string_view(table_text(table, ids, threads)), expected) << threads << " threads";
  }
}

class WriteTableFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("kinship-writer-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir_)) out.push_back(entry.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir_;
};

TEST_F(WriteTableFiles, BothFilesReplaceOldOnes) {
  planner::testing::write_bytes(dir_ / "out.dat", "old");
  planner::testing::write_bytes(dir_ / "out.dat.ids.csv", "old map");
  write_table_files((dir_ / "out.dat").string(), "table\n", "map\n");
  EXPECT_EQ(planner::testing::read_bytes(dir_ / "out.dat"), "table\n");
  EXPECT_EQ(planner::testing::read_bytes(dir_ / "out.dat.ids.csv"), "map\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"out.dat", "out.dat.ids.csv"}));
}

TEST_F(WriteTableFiles, NothingIsLeftWhenATargetCannotBeWritten) {
  // The data file's name is taken by a folder: the rename fails at the end.
  fs::create_directories(dir_ / "out.dat" / "inside");
  EXPECT_THROW(write_table_files((dir_ / "out.dat").string(), "table\n", "map\n"), OutputError);
  EXPECT_EQ(names(), std::vector<std::string>{"out.dat"});
  // A folder that does not exist.
  EXPECT_THROW(write_table_files((dir_ / "none" / "out.dat").string(), "t", "m"), OutputError);
  EXPECT_EQ(names(), std::vector<std::string>{"out.dat"});
}

// The map is renamed over its target first, then the table. When the
// system refuses the table's rename (a folder with the sticky bit and a
// table owned by another user), the map goes back to what it was: the old
// map beside the old table, or no map where there was none.
TEST_F(WriteTableFiles, ATableRenameRefusedAfterItsMapPutsTheOldMapBack) {
  struct Case {
    const char* what;
    std::optional<std::string> old_table, old_map;
  };
  const Case cases[] = {
      {"both files there", "old table\n", "old map\n"},
      {"neither there", std::nullopt, std::nullopt},
      {"a table without its map", "old table\n", std::nullopt},
      {"a map without its table", std::nullopt, "old map\n"},
  };
  const std::string table = (dir_ / "out.dat").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::vector<std::string> before;
    if (c.old_table) {
      planner::testing::write_bytes(table, *c.old_table);
      before.push_back("out.dat");
    }
    if (c.old_map) {
      planner::testing::write_bytes(table + ".ids.csv", *c.old_map);
      before.push_back("out.dat.ids.csv");
    }
    std::vector<std::string> renamed;
    const common::ReplaceStep refuse_the_second = [&](const std::string& from,
                                                      const std::string& to) {
      renamed.push_back(fs::path(to).filename());
      return renamed.size() == 2 ? EPERM : common::replace_by_rename(from, to);
    };
    try {
      write_table_files(table, "table\n", "map\n", refuse_the_second);
      ADD_FAILURE() << "no error";
    } catch (const OutputError& error) {
      EXPECT_EQ(std::string(error.what()), table + ": cannot write: Operation not permitted");
    }
    EXPECT_EQ(renamed, (std::vector<std::string>{"out.dat.ids.csv", "out.dat"}));
    EXPECT_EQ(names(), before);
    EXPECT_EQ(planner::testing::read_bytes(table), c.old_table.value_or(""));
    EXPECT_EQ(planner::testing::read_bytes(table + ".ids.csv"), c.old_map.value_or(""));
  }
}

}  // namespace
}  // namespace kinship
