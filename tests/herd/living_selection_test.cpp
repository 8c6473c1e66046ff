// Runs of the real herd-report that choose the living animals from the
// pedigree's own rows (--living-column, --born-from): the same files as with
// the hand-made list of the same animals, and refusals by their words.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

using planner::testing::read_bytes;
using planner::testing::write_bytes;
using ::testing::HasSubstr;

// Runs the real herd-report with the living animals chosen from the pedigree's own rows and checks
// the outcome against a run on a hand-made list, or against the exact refusal it prints. The
// fixture writes herd.csv and nobirth.csv before each test, and run() reads standard output and
// standard error back from files in dir_. SameAsTheList makes two runs per case and compares both
// streams. SelectionRefusal appends two output files to every case and checks that neither was
// created.
struct RunOutcome {
  int exit_status;
  std::string out, errors;
};

// E has no birth year; the status column is written in mixed case, as
// studbooks do, and once with a blank inside its quotes.
constexpr const char* kHerd =
    "id,sire,dam,sex,born,status\n"
    "S,0,0,M,1998,dead\n"
    "D,0,0,F,1999,\" Dead\"\n"
    "A,S,D,M,2004,alive\n"
    "B,S,0,F,2005,ALIVE\n"
    "C,A,B,F,2008,alive\n"
    "E,A,D,M,,alive\n"
    "G,S,D,F,2006,dead\n";

// Only the two pedigrees are written here; living.txt is written by each SameAsTheList case before
// its runs.
class LivingSelection : public ::testing::Test, protected planner::testing::ScratchFolder {
 protected:
  LivingSelection() : ScratchFolder("herd-living") {}
  void SetUp() override {
    write_bytes(dir_ / "herd.csv", kHerd);
    write_bytes(dir_ / "nobirth.csv", "id,sire,dam,status\nA,0,0,alive\n");
  }

  RunOutcome run(const std::string& arguments) {
    // The executable's path is single-quoted so that a path with blanks stays one word; the
    // arguments are pasted unquoted so the shell splits them into options.
    const int status = shell("'" HERD_REPORT_EXE "' " + arguments + " > out.txt 2> errors.txt");
    RunOutcome outcome{status, read_bytes(dir_ / "out.txt"), read_bytes(dir_ / "errors.txt")};
    // Both capture files are removed so that outputs() sees only what herd-report itself wrote,
    // and the next run starts without them.
    fs::remove(dir_ / "out.txt");
    fs::remove(dir_ / "errors.txt");
    return outcome;
  }

  // The files of the scratch folder other than the inputs.
  std::vector<std::string> outputs() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      // living.txt is not excluded, because outputs() is only checked by SelectionRefusal, which
      // never writes it.
      if (name != "herd.csv" && name != "nobirth.csv") names.push_back(name);
    }
    return names;
  }
};

struct Selection {
  const char* name;
  const char* options;  // choosing the living animals from herd.csv
  const char* listed;   // the same animals as a hand-made list
};

class SameAsTheList : public LivingSelection, public ::testing::WithParamInterface<Selection> {};

TEST_P(SameAsTheList, GivesTheFiguresOfTheHandMadeList) {
  const Selection& s = GetParam();
  write_bytes(dir_ / "living.txt", s.listed);
  // The chosen run goes first, with no --out, so its ranked table lands on standard output just as
  // the listed run's does.
  const RunOutcome chosen = run(std::string("herd.csv --gene-drop 0 ") + s.options);
  const RunOutcome listed = run("herd.csv --gene-drop 0 --living living.txt");
  ASSERT_EQ(listed.exit_status, 0) << listed.errors;
  ASSERT_EQ(chosen.exit_status, 0) << chosen.errors;
  EXPECT_EQ(chosen.out, listed.out);
  // Standard error holds the summary, so equal errors means the same counts and figures, not only
  // the same table.
  EXPECT_EQ(chosen.errors, listed.errors);
  EXPECT_THAT(chosen.out, HasSubstr("rank,id,sex,born,mean_kinship"));
}

// Values match without regard to case or surrounding blanks: Both takes status alive (A, B as
// ALIVE, C, E) and born 2005 or later (B, C, G), leaving B and C.
const Selection kSelections[] = {
    // The value and the column's name in any case.
    {"Column", "--living-column status=alive", "A\nB\nC\nE\n"},
    {"ColumnInAnotherCase", "--living-column STATUS=Alive", "A\nB\nC\nE\n"},
    // D's " Dead" is quoted with a blank before it.
    {"ValueWithinBlanks", "--living-column status=dead", "S\nD\nG\n"},
    // E, of no birth year, is not taken; G, dead, is.
    {"BornFrom", "--born-from 2005", "B\nC\nG\n"},
    {"BornFromTheFirstYear", "--born-from 1998", "S\nD\nA\nB\nC\nG\n"},
    {"Both", "--born-from 2005 --living-column status=alive", "B\nC\n"},
    {"BothOfOneAnimal", "--living-column status=dead --born-from 2006", "G\n"},
};

INSTANTIATE_TEST_SUITE_P(Choices, SameAsTheList, ::testing::ValuesIn(kSelections),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LivingSelection, ThePageNamesTheRule) {
  const RunOutcome outcome =
      run("herd.csv --gene-drop 0 --living-column status=alive --born-from 2005 --out r.csv "
          "--html herd.html");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  // The quotes around the value are written as the HTML entity &#39;.
  EXPECT_THAT(read_bytes(dir_ / "herd.html"),
              HasSubstr("the rows of herd.csv with status = &#39;alive&#39;, born 2005 or later"));
}

// Exit status 2 marks a bad command line, whose message ends with the pointer to --help; 1 marks a
// pedigree that yields no living animal or lacks the named column.
struct Refusal {
  const char* name;
  const char* arguments;
  int exit_status;
  const char* message;
};

class SelectionRefusal : public LivingSelection, public ::testing::WithParamInterface<Refusal> {};

TEST_P(SelectionRefusal, SaysWhatItLookedAtAndWritesNothing) {
  const Refusal& r = GetParam();
  // Every case gets --out r.csv and --html r.html appended, so an empty outputs() proves that a
  // refusal creates neither file.
  const RunOutcome outcome = run(std::string(r.arguments) + " --out r.csv --html r.html");
  EXPECT_EQ(outcome.exit_status, r.exit_status);
  // The whole message is compared, not a part of it, so the counts and value lists below must
  // match to the character.
  EXPECT_EQ(outcome.errors, r.message);
  EXPECT_EQ(outcome.out, "");
  EXPECT_TRUE(outputs().empty());
}

// In NoRowMeetsBoth, status = dead matches S, G and D's quoted " Dead" (3 rows), while only C is
// born 2007 or later (1 row), and no row is both. The value list still shows ' Dead' and 'ALIVE'
// apart from 'dead' and 'alive', as written in the file.
const Refusal kRefusals[] = {
    {"NoRowHoldsTheValue", "herd.csv --living-column status=living", 1,
     "error: herd.csv: no living animal: of its 7 rows, none with status = 'living'; column "
     "'status' holds 'alive' (3 rows), 'dead' (2 rows), ' Dead' (1 row), 'ALIVE' (1 row)\n"},
    {"NoBirthThatLate", "herd.csv --born-from 2009", 1,
     "error: herd.csv: no living animal: of its 7 rows, none born 2009 or later; birth years "
     "from 1998 to 2008, 1 row without one\n"},
    {"NoRowMeetsBoth", "herd.csv --living-column status=dead --born-from 2007", 1,
     "error: herd.csv: no living animal: of its 7 rows, 3 with status = 'dead', 1 born 2007 or "
     "later and none both; column 'status' holds 'alive' (3 rows), 'dead' (2 rows), ' Dead' (1 "
     "row), 'ALIVE' (1 row); birth years from 1998 to 2008, 1 row without one\n"},
    // Seven values, each once: the five first and a count of the others.
    {"ManyValues", "herd.csv --living-column born=1990", 1,
     "error: herd.csv: no living animal: of its 7 rows, none with born = '1990'; column 'born' "
     "holds '' (1 row), '1998' (1 row), '1999' (1 row), '2004' (1 row), '2005' (1 row) and 2 "
     "other values\n"},
    {"NoSuchColumn", "herd.csv --living-column state=alive", 1,
     "error: herd.csv:1: no column named 'state' (--living-column)\n"},
    {"NoBirthColumn", "nobirth.csv --born-from 2000", 1,
     "error: nobirth.csv:1: no birth column for --born-from (a header named born, birth, dob, "
     "yob, year...; or name it with --born-column)\n"},
    {"NoEqualsSign", "herd.csv --living-column status", 2,
     "herd-report: --living-column needs NAME=VALUE, a pedigree column and what it holds in a "
     "living animal's row (as target=1), not 'status'\n(herd-report --help shows the usage)\n"},
    {"NoColumnName", "herd.csv --living-column =alive", 2,
     "herd-report: --living-column needs NAME=VALUE, a pedigree column and what it holds in a "
     "living animal's row (as target=1), not '=alive'\n(herd-report --help shows the usage)\n"},
    {"YearNotANumber", "herd.csv --born-from 2k5", 2,
     "herd-report: --born-from needs a year, as 2008, not '2k5'\n(herd-report --help shows the "
     "usage)\n"},
    {"NegativeYear", "herd.csv --born-from -2005", 2,
     "herd-report: --born-from needs a year, as 2008, not '-2005'\n(herd-report --help shows the "
     "usage)\n"},
    {"BesideTheList", "herd.csv --living herd.csv --born-from 2005", 2,
     "herd-report: --living FILE lists the living animals: --living-column and --born-from, "
     "which choose them from the pedigree, go without it\n(herd-report --help shows the usage)\n"},
};

INSTANTIATE_TEST_SUITE_P(Refusals, SelectionRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
