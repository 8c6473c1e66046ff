// Runs of herd-report on small herds made to show what a figure rests on:
// unknown ancestry ranked after the others, ties sharing a rank, a repair
// named on the repaired animal and its living descendants, the parent
// without a row that links several animals, and the herd over time
// (generation interval, realized Ne, gene diversity ahead) against values
// worked out by hand.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/browse_page.h"
#include "tests/support/files.h"
#include "tests/support/scratch_folder.h"

namespace {

using planner::testing::read_bytes;
using planner::testing::write_bytes;
using ::testing::HasSubstr;
using ::testing::Not;

struct RunOutcome {
  int exit_status;
  std::string out, errors;
};

class HerdCautions : public ::testing::Test, protected planner::testing::ScratchFolder {
 protected:
  HerdCautions() : ScratchFolder("herd-cautions") {}

  RunOutcome run(const std::string& pedigree, const std::string& living,
                 const std::string& arguments) {
    write_bytes(dir_ / "herd.csv", pedigree);
    write_bytes(dir_ / "living.txt", living);
    const int status = shell("'" HERD_REPORT_EXE "' herd.csv --living living.txt --gene-drop 0 " +
                             arguments + " > out.txt 2> errors.txt");
    return {status, read_bytes(dir_ / "out.txt"), read_bytes(dir_ / "errors.txt")};
  }
};

// "rank id: caution" for each row of the ranked table (no ID or caution
// here holds a comma or a quote).
std::vector<std::string> ranks_and_cautions(const std::string& table) {
  std::istringstream lines(table);
  std::string line;
  std::getline(lines, line);
  EXPECT_THAT(line, ::testing::EndsWith(",genome_uniqueness,caution"));
  std::vector<std::string> rows;
  while (std::getline(lines, line)) {
    const auto first = line.find(','), second = line.find(',', first + 1);
    rows.push_back(line.substr(0, first) + " " + line.substr(first + 1, second - first - 1) + ": " +
                   line.substr(line.rfind(',') + 1));
  }
  return rows;
}

// X1-X3 full sibs; U1 and U2 each the offspring of a founder's offspring
// by unknown parents twice over (known ancestry 1/4); L a living founder.
// Among the six, MK is (1/2 + 2/4) / 6 = 1/6 for each sib and (1/2) / 6 =
// 1/12 for U1, U2 and L.
constexpr const char* kUnknownAncestryHerd =
    "id,sire,dam,sex\n"
    "S1,0,0,M\nD1,0,0,F\nS2,0,0,M\nD2,0,0,F\nL,0,0,M\nW1,S2,0,M\nW2,0,D2,F\n"
    "X1,S1,D1,M\nX2,S1,D1,F\nX3,S1,D1,F\nU1,W1,0,M\nU2,0,W2,F\n";
constexpr const char* kUnknownAncestryLiving = "X1\nX2\nX3\nU1\nU2\nL\n";

struct RankingCase {
  const char* name;
  const char* arguments;
  std::vector<std::string> rows;
};

class Ranking : public HerdCautions, public ::testing::WithParamInterface<RankingCase> {};

TEST_P(Ranking, PutsUnknownAncestryLastAndTiesShareARank) {
  const RunOutcome outcome =
      run(kUnknownAncestryHerd, kUnknownAncestryLiving, GetParam().arguments);
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  EXPECT_EQ(ranks_and_cautions(outcome.out), GetParam().rows);
}

// The living founder has no equivalent complete generation: its caution
// says so, but its whole genome is traced, so it keeps its place.
const RankingCase kRankingCases[] = {
    {"ByDefault",
     "",
     {"1 L: unknown ancestry", "2 X1: ", "2 X2: ", "2 X3: ", "5 U1: unknown ancestry",
      "5 U2: unknown ancestry"}},
    {"ByMeanKinshipAlone",
     "--min-known-ancestry 0",
     {"1 U1: unknown ancestry", "1 U2: unknown ancestry", "1 L: unknown ancestry",
      "4 X1: ", "4 X2: ", "4 X3: "}},
    // The line is drawn at the share itself: known ancestry 1/4 is set
    // apart at 0.25, kept in its place just below.
    {"UnderALowerMinimum",
     "--min-known-ancestry 0.25",
     {"1 L: unknown ancestry", "2 X1: ", "2 X2: ", "2 X3: ", "5 U1: unknown ancestry",
      "5 U2: unknown ancestry"}},
    {"JustBelowTheirKnownAncestry",
     "--min-known-ancestry 0.24",
     {"1 U1: unknown ancestry", "1 U2: unknown ancestry", "1 L: unknown ancestry",
      "4 X1: ", "4 X2: ", "4 X3: "}},
    // Complete known ancestry is never set apart, even at 1: the sibs and
    // the founder keep their places.
    {"AtTheWholeShare",
     "--min-known-ancestry 1",
     {"1 L: unknown ancestry", "2 X1: ", "2 X2: ", "2 X3: ", "5 U1: unknown ancestry",
      "5 U2: unknown ancestry"}},
};

INSTANTIATE_TEST_SUITE_P(HerdCautions, Ranking, ::testing::ValuesIn(kRankingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A and B half sibs, B a founder's offspring by an unknown dam (known
// ancestry exactly 1/2), C their offspring (3/4): MK 15/48, 15/48, 19/48.
constexpr const char* kHalfKnownHerd =
    "id,sire,dam,sex\nS,0,0,M\nD,0,0,F\nA,S,D,M\nB,S,0,F\nC,A,B,F\n";

class RankingAtTheLine : public HerdCautions, public ::testing::WithParamInterface<RankingCase> {};

TEST_P(RankingAtTheLine, SetsApartAtOrBelowTheShareNeverCompleteAncestry) {
  const RunOutcome outcome = run(kHalfKnownHerd, "A\nB\nC\n", GetParam().arguments);
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  EXPECT_EQ(ranks_and_cautions(outcome.out), GetParam().rows);
}

const RankingCase kAtTheLineCases[] = {
    // Known ancestry 1/2 is at the default line: B goes after C.
    {"ByDefault", "", {"1 A: ", "2 C: ", "3 B: unknown ancestry"}},
    {"ByMeanKinshipAlone", "--min-known-ancestry 0", {"1 A: ", "1 B: unknown ancestry", "3 C: "}},
    // At 1 every animal of incomplete ancestry goes after A, which never
    // does.
    {"AtTheWholeShare",
     "--min-known-ancestry 1",
     {"1 A: ", "2 B: unknown ancestry", "3 C: unknown ancestry"}},
};

INSTANTIATE_TEST_SUITE_P(HerdCautions, RankingAtTheLine, ::testing::ValuesIn(kAtTheLineCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HerdCautions, ThePageMarksTheRowsAndSaysHowMany) {
  const RunOutcome outcome =
      run(kUnknownAncestryHerd, kUnknownAncestryLiving, "--out ranked.csv --html herd.html");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  const std::string page = read_bytes(dir_ / "herd.html");
  EXPECT_THAT(page, HasSubstr("3 living animals of 6 have a caution"));
  EXPECT_THAT(page, HasSubstr("2 animals with known ancestry 0.5 or less are ranked after all "
                              "others (--min-known-ancestry)"));
  EXPECT_EQ(planner::testing::occurrences(page, "data-caution=\"ranked last\""), 2u);
  EXPECT_EQ(planner::testing::occurrences(page, "data-caution=\"marked\""), 1u);
}

TEST_F(HerdCautions, OptionOutOfRangeIsAUsageError) {
  for (const char* value : {"-0.1", "1.5", "half", "nan", "0.5x"}) {
    const RunOutcome outcome = run(kUnknownAncestryHerd, kUnknownAncestryLiving,
                                   std::string("--min-known-ancestry '") + value + "'");
    EXPECT_EQ(outcome.exit_status, 2) << value;
    EXPECT_THAT(outcome.errors, HasSubstr("herd-report: --min-known-ancestry needs a number from "
                                          "0 to 1 such as 0.5, not '" +
                                          std::string(value) + "'"))
        << value;
    EXPECT_EQ(outcome.out, "") << value;
  }
}

// D is recorded born 2006, two years after her daughter K: the link is
// dropped, and K and her living son K1 say so; D's other son E does not.
TEST_F(HerdCautions, ARepairedBirthYearNamesTheAnimalOnItAndItsLivingDescendants) {
  const RunOutcome outcome =
      run("id,sire,dam,sex,born\n"
          "G,0,0,M,1998\nD,0,0,F,2006\nK,G,D,F,2004\nE,G,D,M,2008\nK1,E,K,M,2010\n",
          "K\nK1\nE\n", "--out ranked.csv --problems problems.csv --html herd.html");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  // K and E, half sibs, tie (each 1/2 + 1/8 + 5/16 over 3), K1 19/48; K,
  // half her ancestry lost with her dam, says so too and is ranked after
  // the others.
  EXPECT_EQ(ranks_and_cautions(read_bytes(dir_ / "ranked.csv")),
            (std::vector<std::string>{
                "1 E: ", "2 K1: repaired at K: parent born after offspring",
                "3 K: unknown ancestry; repaired at K: parent born after offspring"}));
  EXPECT_THAT(read_bytes(dir_ / "problems.csv"),
              HasSubstr("\n4,K,parents born after offspring,\"dam 'D' (line 3, born 2006) of 'K' "
                        "(born 2004) is born after its offspring: that parent is taken as "
                        "unknown\"\n"));
  // The page's problems: one repair, touching K and K1.
  const std::string page = read_bytes(dir_ / "herd.html");
  EXPECT_THAT(page, HasSubstr("Problems touching the living animals"));
  EXPECT_THAT(page, HasSubstr("<td>parents born after offspring</td><td>1</td><td>2</td>"));
}

// R has no row yet sires A and B: the problems file and the screen say so
// in full, both rows carry it, and R, living, is a male by its role.
TEST_F(HerdCautions, AParentWithoutARowThatLinksAnimalsIsListedShownAndNamed) {
  const RunOutcome outcome =
      run("id,sire,dam,sex\nD1,0,0,F\nD2,0,0,F\nA,R,D1,M\nB,R,D2,F\nC,0,D2,F\n", "A\nB\nC\nR\n",
          "--out ranked.csv --problems problems.csv");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  const std::string warning =
      "herd.csv:4: sire 'R' has no row of its own yet links 2 animals as their sire (the first "
      "'A'): added as one founder, it changes the kinship of the living animals 'A', 'B'; "
      "if 'R' stands for an unknown parent, give it with --unknown";
  EXPECT_THAT(read_bytes(dir_ / "problems.csv"),
              HasSubstr("\n4,R,parents without a row that link two or more animals,\"" +
                        warning.substr(std::string("herd.csv:4: ").size()) + "\"\n"));
  EXPECT_THAT(outcome.errors, HasSubstr("warning: " + warning + "\n"));
  const std::string ranked = read_bytes(dir_ / "ranked.csv");
  for (const char* id : {"A", "B"}) {
    EXPECT_THAT(ranks_and_cautions(ranked),
                ::testing::Contains(
                    ::testing::EndsWith(std::string(" ") + id +
                                        ": parent without a row R: may stand for an unknown "
                                        "parent")));
  }
  EXPECT_THAT(ranked, HasSubstr(",R,male,"));
}

// Seventy parents without a row (past one pass of 64), each the sire of two
// living animals, and one more whose second line has no living animal: each
// relates its own pair, the last none.
TEST_F(HerdCautions, EachParentWithoutARowRelatesItsOwnLivingDescendants) {
  std::string pedigree = "id,sire,dam\nD,0,0\n";
  std::string living;
  for (int k = 0; k < 70; ++k) {
    const std::string r = "R" + std::to_string(k);
    pedigree += r + "a," + r + ",D\n" + r + "b," + r + ",0\n";
    living += r + "a\n" + r + "b\n";
  }
  pedigree += "Xa,X,0\nXb,X,0\nXc,Xa,0\n";
  living += "Xc\n";
  const RunOutcome outcome = run(pedigree, living, "--out ranked.csv --problems problems.csv");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  const std::string problems = read_bytes(dir_ / "problems.csv");
  for (const int k : {0, 63, 64, 69}) {
    const std::string r = "R" + std::to_string(k);
    EXPECT_THAT(problems, HasSubstr("it changes the kinship of the living animals '" + r + "a', '" +
                                    r + "b'; if '" + r + "'"))
        << r;
  }
  EXPECT_THAT(problems,
              HasSubstr("(the first 'Xa'): added as one founder, it changes the kinship of no "
                        "living animals; if 'X'"));
  // Its descendant's caution still names it: X may be a code.
  EXPECT_THAT(read_bytes(dir_ / "ranked.csv"),
              HasSubstr(",0.25,0.75,0,,unknown ancestry; parent without a row X: may stand for "
                        "an unknown parent\n"));
}

// The value of the summary line `name: value`.
std::string summary_value(const std::string& summary, const std::string& name) {
  const std::string prefix = "\n" + name + ": ";
  const auto at = summary.find(prefix);
  if (at == std::string::npos) return "(no line " + name + ")";
  const auto from = at + prefix.size();
  return summary.substr(from, summary.find('\n', from) - from);
}

// The screen shows four significant digits: within half of the fourth.
void expect_close(double expected, const std::string& printed, const std::string& what) {
  const double value = std::stod(printed);
  EXPECT_LE(std::fabs(value - expected), 5e-4 * std::fabs(expected))
      << what << ": expected " << expected << ", got " << printed;
}

// A x B (2000) gave C and D (2003), full sibs; E a founder of 2001. Six
// living of C x D (2006): F = 1/4 over t = 2 generations, dF = 1/4; four of
// C x E: F = 0 over t = 3/2, dF = 0. mean dF = 3/20, Ne = 10/3; the dF's
// variance (n - 1) is 1/60. Parents' ages: 12 of 3 years, 4 of 3 and 4 of 5:
// 68 / 20 = 3.4.
TEST_F(HerdCautions, TheHerdOverTimeAsWorkedOutByHand) {
  std::string pedigree =
      "id,sire,dam,sex,born\nA,0,0,M,2000\nB,0,0,F,2000\nE,0,0,F,2001\n"
      "C,A,B,M,2003\nD,A,B,F,2003\n";
  std::string living;
  for (int k = 1; k <= 10; ++k) {
    const std::string id = "L" + std::to_string(k);
    pedigree += id + (k <= 6 ? ",C,D," : ",C,E,") + (k % 2 ? "M" : "F") + ",2006\n";
    living += id + "\n";
  }
  const RunOutcome outcome = run(pedigree, living, "--out ranked.csv --html herd.html");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  const std::string summary = "\n" + outcome.errors;
  const double ne = 10.0 / 3;
  expect_close(3.4, summary_value(summary, "generation interval"), "generation interval");
  expect_close(ne, summary_value(summary, "effective population size"), "Ne");
  expect_close(2 * ne * ne * std::sqrt(1.0 / 60) / std::sqrt(10.0),
               summary_value(summary, "effective population size standard error"), "its error");
  // MK: of each of the six (5/8 + 5 x 3/8 + 4 x 3/16) / 10 = 13/40, of each
  // of the four (1/2 + 3 x 1/4 + 6 x 3/16) / 10 = 19/80; the herd's 29/100.
  const double gd = 1 - 29.0 / 100;
  expect_close(gd, summary_value(summary, "gene diversity"), "GD");
  expect_close(gd * std::pow(1 - 1 / (2 * ne), 100 / 3.4),
               summary_value(summary, "gene diversity in 100 years"), "the projection");
  const std::string page = read_bytes(dir_ / "herd.html");
  for (const char* card :
       {"generation interval", "effective population size", "gene diversity in 100 years"}) {
    EXPECT_THAT(page, HasSubstr(std::string(">") + card + "<")) << card;
  }
  EXPECT_THAT(page, HasSubstr("it assumes the herd keeps its effective population size"));
}

struct NoFigureCase {
  const char* name;
  const char* pedigree;
  const char* living;
  const char *generation_interval, *effective_size, *ahead;
};

class NoFigure : public HerdCautions, public ::testing::WithParamInterface<NoFigureCase> {};

TEST_P(NoFigure, IsEmptyWithItsReason) {
  const NoFigureCase& c = GetParam();
  const RunOutcome outcome = run(c.pedigree, c.living, "--out ranked.csv");
  ASSERT_EQ(outcome.exit_status, 0) << outcome.errors;
  const std::string summary = "\n" + outcome.errors;
  EXPECT_EQ(summary_value(summary, "generation interval"), c.generation_interval);
  EXPECT_EQ(summary_value(summary, "effective population size"), c.effective_size);
  EXPECT_EQ(summary_value(summary, "gene diversity in 100 years"), c.ahead);
  EXPECT_THAT(summary, Not(HasSubstr("standard error")));
}

const NoFigureCase kNoFigureCases[] = {
    {"FoundersOnlyACountOfZero", "id,sire,dam\nA,0,0\nB,0,0\n", "A\nB\n",
     "(no living animal with a birth year has a parent with one)",
     "(only 0 living animals with more than 1 equivalent complete generation, 10 needed)",
     "(no effective population size)"},
    {"OneQualifies",
     "id,sire,dam,born\nA,0,0,2000\nB,0,0,2000\nC,A,B,2002\nD,A,B,2002\nX,C,D,2005\n", "X\n", "3",
     "(only 1 living animal with more than 1 equivalent complete generation, 10 needed)",
     "(no effective population size)"},
    // Ten grandchildren of four founders, none inbred.
    {"NoInbreeding",
     "id,sire,dam\nA,0,0\nB,0,0\nC,0,0\nD,0,0\nP,A,B\nQ,C,D\nL1,P,Q\nL2,P,Q\nL3,P,Q\nL4,P,Q\n"
     "L5,P,Q\nL6,P,Q\nL7,P,Q\nL8,P,Q\nL9,P,Q\nL10,P,Q\n",
     "L1\nL2\nL3\nL4\nL5\nL6\nL7\nL8\nL9\nL10\n",
     "(no living animal with a birth year has a parent with one)",
     "(no increase in inbreeding in the 10 living animals with more than 1 equivalent complete "
     "generation)",
     "(no effective population size)"},
};

INSTANTIATE_TEST_SUITE_P(HerdCautions, NoFigure, ::testing::ValuesIn(kNoFigureCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
