// The checks of a pedigree and of the candidate lists: each error and each
// repair with its message.
#include "pedigree/checks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "pedigree/pedigree_reader.h"

namespace kinship {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Checked {
  Pedigree pedigree;
  Diagnostics diagnostics;
};

Checked check(const std::string& bytes) {
  Checked checked;
  const PedigreeTable table = read_pedigree(bytes, "ped.csv", {}, checked.diagnostics);
  checked.pedigree = check_pedigree(table, checked.diagnostics);
  return checked;
}

std::vector<std::string> texts(const std::vector<Warning>& warnings) {
  std::vector<std::string> out;
  for (const Warning& warning : warnings) out.push_back(warning.text);
  return out;
}

std::string parents(const Pedigree& pedigree, const std::string& id) {
  const std::int32_t a = pedigree.find(id);
  const auto name = [&](std::int32_t p) { return p == Pedigree::kUnknown ? "?" : pedigree.ids[p]; };
  return name(pedigree.sire[a]) + "," + name(pedigree.dam[a]);
}

TEST(CheckPedigree, ACleanPedigreeHasNoMessages) {
  const Checked c = check("id,sire,dam,sex,born\ns,,,M,2000\nd,,,F,2000\nx,s,d,F,2003\n");
  EXPECT_THAT(c.diagnostics.errors, IsEmpty());
  EXPECT_THAT(texts(c.diagnostics.warnings), IsEmpty());
  EXPECT_EQ(parents(c.pedigree, "x"), "s,d");
  EXPECT_EQ(c.pedigree.line[c.pedigree.find("x")], 4);
}

// Parents are looked up many rows ahead of the row at hand: over more rows
// than that, parents named before and after their own row, parents without
// a row (added once, in the order first named, whoever names them later),
// an animal named as its own parent and a repeated ID each resolve as in a
// short file.
TEST(CheckPedigree, ParentsResolveAlikeAllThroughALongFile) {
  std::string bytes = "id,sire,dam\n";
  constexpr int kRows = 70;
  for (int k = 0; k < kRows; ++k) {
    const std::string dam = k == 0       ? ""
                            : k % 5 == 0 ? "z" + std::to_string(k / 5 % 4)
                                         : "a" + std::to_string(k - 1);
    const std::string sire = k % 7 == 3 ? "a" + std::to_string(k) : "s" + std::to_string(k % 3);
    bytes += "a" + std::to_string(k) + "," + sire + "," + dam + "\n";
  }
  bytes += "a40,s9,s8\n";  // a repeated ID: left out, its parents never added
  for (int z = 0; z < 4; ++z) bytes += "z" + std::to_string(z) + ",,\n";
  const Checked c = check(bytes);
  ASSERT_EQ(c.pedigree.size(), kRows + 4 + 3);
  for (int k = 0; k < kRows; ++k) {
    const std::string id = "a" + std::to_string(k);
    const std::string sire = k % 7 == 3 ? "?" : "s" + std::to_string(k % 3);
    const std::string dam = k == 0       ? "?"
                            : k % 5 == 0 ? "z" + std::to_string(k / 5 % 4)
                                         : "a" + std::to_string(k - 1);
    EXPECT_EQ(parents(c.pedigree, id), sire + "," + dam) << id;
  }
  // The founders added for the rowless sires, in the order first named.
  EXPECT_THAT(std::vector<std::string>(c.pedigree.ids.begin() + kRows + 4, c.pedigree.ids.end()),
              ElementsAre("s0", "s1", "s2"));
  EXPECT_EQ(c.pedigree.find("s9"), Pedigree::kUnknown);
  EXPECT_THAT(c.diagnostics.errors,
              ElementsAre("ped.csv:72: duplicate ID 'a40' (also at line 42)"));
}

TEST(CheckPedigree, OwnParentIsTakenAsUnknown) {
  const Checked c = check("id,sire,dam\ns,,\nx,x,s\n");
  EXPECT_EQ(parents(c.pedigree, "x"), "?,s");
  EXPECT_THAT(texts(c.diagnostics.warnings),
              ElementsAre("ped.csv:3: 'x' is recorded as its own sire: that parent is taken as "
                          "unknown"));
}

// A parent without a row of two or more animals is warned about with the
// candidates it relates (check_candidates), not here.
TEST(CheckPedigree, ParentWithoutARowIsAddedAsAFounderOnce) {
  const Checked c = check("id,sire,dam\nx,s,d\ny,s,\nz,t,\n");
  EXPECT_EQ(parents(c.pedigree, "x"), "s,d");
  EXPECT_EQ(parents(c.pedigree, "y"), "s,?");
  EXPECT_EQ(parents(c.pedigree, "s"), "?,?");
  EXPECT_EQ(c.pedigree.line[c.pedigree.find("s")], 0);
  EXPECT_THAT(texts(c.diagnostics.warnings),
              ElementsAre("ped.csv:2: dam 'd' of 'x' has no row of its own: added as a founder",
                          "ped.csv:4: sire 't' of 'z' has no row of its own: added as a founder"));
}

TEST(CheckPedigree, ParentsUsedAgainstTheirRecordedSex) {
  const Checked c = check(
      "id,sire,dam,sex\nf,,,F\nm,,,M\nb,,,\n"
      "x,f,m,\ny,f,,\nz,b,,\nw,,b,\n");
  EXPECT_THAT(texts(c.diagnostics.warnings),
              ElementsAre("ped.csv:5: 'f' (line 2), recorded female, is the sire of 'x' and 1 more",
                          "ped.csv:5: 'm' (line 3), recorded male, is the dam of 'x'"));
  EXPECT_EQ(c.diagnostics.warnings[0].animals, std::vector<std::string>{"f"});
  // Both a sire and a dam: an error, with the likely cure.
  EXPECT_THAT(c.diagnostics.errors,
              ElementsAre("ped.csv:7: 'b' (line 4) is the sire of 'z' and the dam of 'w' (line "
                          "8): an animal cannot be both; if 'b' stands for an unknown parent, "
                          "give it with --unknown"));
}

// A code for unknown parents the reader does not know becomes one animal
// that is the sire and the dam of many: the error counts both.
TEST(CheckPedigree, UnknownCodeUsedAsSireAndDamIsAnErrorWithItsCounts) {
  const Checked c = check("id,sire,dam\na,NIL,NIL\nb,NIL,NIL\nc,a,NIL\n");
  EXPECT_THAT(c.diagnostics.errors,
              ElementsAre("ped.csv:2: 'NIL' (no row) is the sire of 'a' and 1 more and the dam "
                          "of 'a' (line 2) and 2 more: an animal cannot be both; if 'NIL' stands "
                          "for an unknown parent, give it with --unknown"));
}

TEST(CheckPedigree, ParentBornAfterItsOffspringIsLeftOut) {
  const Checked c = check("id,sire,dam,born\ns,,,2005\nd,,,1990\nx,s,d,2000\ny,s,d,2005\n");
  EXPECT_EQ(parents(c.pedigree, "x"), "?,d");
  EXPECT_EQ(parents(c.pedigree, "y"), "s,d");  // the same year is allowed
  EXPECT_THAT(texts(c.diagnostics.warnings),
              ElementsAre("ped.csv:4: sire 's' (line 2, born 2005) of 'x' (born 2000) is born "
                          "after its offspring: that parent is taken as unknown"));
}

TEST(CheckPedigree, LoopThroughABirthErrorIsRepairedNotRefused) {
  // x's recorded dam is its own granddaughter; her birth year gives it away.
  const Checked c = check("id,sire,dam,born\nx,,g,1976\nm,,x,1987\ng,,m,2004\n");
  EXPECT_THAT(c.diagnostics.errors, IsEmpty());
  EXPECT_EQ(parents(c.pedigree, "x"), "?,?");
}

TEST(CheckPedigree, DuplicateIdNamesBothLines) {
  const Checked c = check("id,sire,dam\na,,\nb,,\na,b,\n");
  EXPECT_THAT(c.diagnostics.errors, ElementsAre("ped.csv:4: duplicate ID 'a' (also at line 2)"));
}

TEST(CheckPedigree, ControlBytesOfIdsDoNotReachTheTerminal) {
  const Checked c = check("id,sire,dam\n\"a\x1b[2J\",,\n\"a\x1b[2J\",,\n");
  EXPECT_THAT(c.diagnostics.errors,
              ElementsAre("ped.csv:3: duplicate ID 'a?[2J' (also at line 2)"));
}

TEST(CheckPedigree, LoopsNameEveryAnimalOfTheCycle) {
  const Checked c = check("id,sire,dam\na,b,\nb,,c\nc,a,\nd,,e\ne,d,\nf,d,\n");
  EXPECT_THAT(c.diagnostics.errors,
              ElementsAre("ped.csv:2: a loop: 'a' is its own ancestor: 'a' has sire 'b' (line 3) "
                          "has dam 'c' (line 4) has sire 'a' (line 2)",
                          "ped.csv:5: a loop: 'd' is its own ancestor: 'd' has dam 'e' (line 6) "
                          "has sire 'd' (line 5)"));
}

TEST(CheckPedigree, EveryWarningNamesItsKindFileAndAnimals) {
  const Checked c = check("id,sire,dam,born\nx,x,s,2000\ns,,,2001\n");
  ASSERT_EQ(c.diagnostics.warnings.size(), 2u);
  const Warning& own = c.diagnostics.warnings[0];
  EXPECT_EQ(own.kind, "animals recorded as own parent");
  EXPECT_EQ(own.file_name, "ped.csv");
  EXPECT_EQ(own.animals, std::vector<std::string>{"x"});
  const Warning& born = c.diagnostics.warnings[1];
  EXPECT_EQ(born.kind, "parents born after offspring");
  EXPECT_EQ(born.animals, std::vector<std::string>{"x"});
}

CandidateList list(const std::string& file, std::vector<std::string> ids) {
  CandidateList out{file, std::move(ids), {}};
  for (std::size_t k = 0; k < out.ids.size(); ++k)
    out.lines.push_back(static_cast<long long>(k) + 1);
  return out;
}

std::vector<std::string> numbered(const char* prefix, int count) {
  std::vector<std::string> ids;
  for (int k = 1; k <= count; ++k) ids.push_back(prefix + std::to_string(k));
  return ids;
}

// The messages of candidates 1..count of `prefix` in `list`, none in ped.csv.
std::vector<std::string> not_in_pedigree(const std::string& list, const char* prefix, int count,
                                         std::vector<std::string> errors = {}) {
  for (int k = 1; k <= count; ++k) {
    errors.push_back(list + ":" + std::to_string(k) + ": candidate '" + prefix + std::to_string(k) +
                     "' is not in ped.csv");
  }
  return errors;
}

// A pedigree of founders m1..m200 (male), f1..f600 (female) and u1, u2 (sex
// unknown).
const Pedigree& founders() {
  static const Checked c = [] {
    std::string bytes = "id,sire,dam,sex\n";
    for (const std::string& m : numbered("m", 200)) bytes += m + ",,,M\n";
    for (const std::string& f : numbered("f", 600)) bytes += f + ",,,F\n";
    bytes += "u1,,,\nu2,,,?\n";
    return check(bytes);
  }();
  return c.pedigree;
}

struct CandidateCase {
  const char* name;
  std::vector<std::string> males, females;
  std::vector<std::string> errors, warnings;
  SexCheck sex_check = SexCheck::kError;
};

// Test names say what the case is; the bytes would say nothing.
void PrintTo(const CandidateCase& c, std::ostream* os) { *os << c.name; }

class CheckCandidates : public ::testing::TestWithParam<CandidateCase> {};

TEST_P(CheckCandidates, Messages) {
  Diagnostics diagnostics;
  const Candidates candidates =
      check_candidates(founders(), list("males.txt", GetParam().males),
                       list("females.txt", GetParam().females), GetParam().sex_check, diagnostics);
  EXPECT_EQ(diagnostics.errors, GetParam().errors);
  EXPECT_EQ(texts(diagnostics.warnings), GetParam().warnings);
  if (diagnostics.errors.empty()) {
    ASSERT_EQ(candidates.males.size(), GetParam().males.size());
    for (std::size_t k = 0; k < candidates.males.size(); ++k) {
      EXPECT_EQ(founders().ids[candidates.males[k]], GetParam().males[k]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Checks, CheckCandidates,
    ::testing::Values(
        CandidateCase{"Accepted", {"m2", "m1"}, {"f1", "f2", "f3", "f4"}, {}, {}},
        CandidateCase{"NotInPedigree",
                      {"m1"},
                      {"f1", "zz"},
                      {"females.txt:2: candidate 'zz' is not in ped.csv"},
                      {}},
        CandidateCase{"ListedTwice",
                      {"m1", "m2", "m1"},
                      {"f1", "f2", "f3"},
                      {"males.txt:3: candidate 'm1' is listed twice (also at line 1)"},
                      {}},
        CandidateCase{"InBothLists",
                      {"m1"},
                      {"f1", "m1"},
                      {"females.txt:2: candidate 'm1' is in both lists (also at males.txt line 1)"},
                      {}},
        CandidateCase{"WrongSex",
                      {"f9"},
                      {"m3"},
                      {"males.txt:1: candidate 'f9' is recorded female (ped.csv line 210) but "
                       "listed as a male (--ignore-sex lets it through)",
                       "females.txt:1: candidate 'm3' is recorded male (ped.csv line 4) but "
                       "listed as a female (--ignore-sex lets it through)"},
                      {}},
        CandidateCase{"WrongSexLetThrough",
                      {"f9"},
                      {"f1"},
                      {},
                      {"males.txt:1: candidate 'f9' is recorded female (ped.csv line 210) but "
                       "listed as a male"},
                      SexCheck::kWarning},
        CandidateCase{"UnknownSexIsNoContradiction", {"u1"}, {"u2"}, {}, {}},
        CandidateCase{"EachListLabelsItsOwnLongList",
                      numbered("x", 21),
                      numbered("y", 22),
                      [] {
                        auto errors = not_in_pedigree("males.txt", "x", 20);
                        errors.push_back("males.txt: ... and 1 more candidate not in the pedigree");
                        errors = not_in_pedigree("females.txt", "y", 20, errors);
                        errors.push_back(
                            "females.txt: ... and 2 more candidates not in the pedigree");
                        return errors;
                      }(),
                      {}},
        // Exactly as many as are shown: every one, and no count of the rest.
        CandidateCase{"ExactlyTheShownNumber",
                      numbered("x", 20),
                      {"f1"},
                      not_in_pedigree("males.txt", "x", 20),
                      {}},
        CandidateCase{"NoMales", {}, {"f1"}, {"males.txt: no male candidates"}, {}},
        CandidateCase{"NoFemales", {"m1"}, {}, {"females.txt: no female candidates"}, {}},
        // Counts the planner refuses are no error here: see PlannerCountWarnings.
        CandidateCase{"TooManyForThePlanner", numbered("m", 101), numbered("f", 505), {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A sex the pedigree does not give (no column, a blank, a code it does not
// know) contradicts neither list; a known one does, either way round.
TEST(CheckCandidates, OnlyARecordedSexContradictsTheList) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
      {"id,sire,dam\nm,,\nf,,\n", {}},
      {"id,sire,dam,sex\nm,,,\nf,,,x\n", {}},
      {"id,sire,dam,sex\nm,,,M\nf,,,F\n", {}},
      {"id,sire,dam,sex\nm,,,F\nf,,,\n",
       {"males.txt:1: candidate 'm' is recorded female (ped.csv line 2) but listed as a male"}},
      {"id,sire,dam,sex\nm,,,\nf,,,1\n",
       {"females.txt:1: candidate 'f' is recorded male (ped.csv line 3) but listed as a female"}},
  };
  for (const auto& [bytes, contradictions] : cases) {
    // With --ignore-sex a contradiction is a warning.
    Checked lenient = check(bytes);
    check_candidates(lenient.pedigree, list("males.txt", {"m"}), list("females.txt", {"f"}),
                     SexCheck::kWarning, lenient.diagnostics);
    EXPECT_THAT(lenient.diagnostics.errors, IsEmpty()) << bytes;
    EXPECT_EQ(texts(lenient.diagnostics.warnings), contradictions) << bytes;
    // Without it, the same contradictions are errors, with the cure.
    Checked strict = check(bytes);
    check_candidates(strict.pedigree, list("males.txt", {"m"}), list("females.txt", {"f"}),
                     SexCheck::kError, strict.diagnostics);
    std::vector<std::string> errors;
    for (const std::string& text : contradictions) {
      errors.push_back(text + " (--ignore-sex lets it through)");
    }
    EXPECT_EQ(strict.diagnostics.errors, errors) << bytes;
    EXPECT_THAT(texts(strict.diagnostics.warnings), IsEmpty()) << bytes;
  }
}

// One pool of parents (plants, trees, hermaphrodites): an animal that is
// the sire of some and the dam of others, or both parents of one, is no
// error and no sex is warned about; without it, each stays an error.
TEST(CheckPedigree, OnePoolTakesAnimalsAsSireAndDamAndSelfing) {
  struct Case {
    const char* bytes;
    const char* error_without;  // the error without one pool
  };
  const std::vector<Case> cases{
      {"id,sire,dam,sex\nb,,,M\nz,b,,\nw,,b,\n",
       "ped.csv:3: 'b' (line 2) is the sire of 'z' and the dam of 'w' (line 4): an animal cannot "
       "be both; if 'b' stands for an unknown parent, give it with --unknown"},
      {"id,sire,dam\ns,,\nu,s,s\n",
       "ped.csv:3: 's' (line 2) is the sire of 'u' and the dam of 'u' (line 3): an animal cannot "
       "be both; if 's' stands for an unknown parent, give it with --unknown"},
      // A selfed parent without a row links its one offspring once.
      {"id,sire,dam\nu,s,s\n",
       "ped.csv:2: 's' (no row) is the sire of 'u' and the dam of 'u' (line 2): an animal cannot "
       "be both; if 's' stands for an unknown parent, give it with --unknown"},
  };
  for (const Case& c : cases) {
    Diagnostics pooled;
    ReadOptions one_pool;
    one_pool.no_sexes = true;
    const Pedigree pedigree =
        check_pedigree(read_pedigree(c.bytes, "ped.csv", one_pool, pooled), pooled);
    EXPECT_THAT(pooled.errors, IsEmpty()) << c.bytes;
    for (const Warning& warning : pooled.warnings) {
      EXPECT_EQ(warning.kind, "parents without a row") << warning.text;
    }
    EXPECT_TRUE(pedigree.no_sexes);
    EXPECT_THAT(check(c.bytes).diagnostics.errors, ElementsAre(c.error_without)) << c.bytes;
  }
  // Sexes against the parent places are no warnings either; the parents stay as written.
  Diagnostics pooled;
  ReadOptions one_pool;
  one_pool.no_sexes = true;
  const Pedigree pedigree = check_pedigree(
      read_pedigree("id,sire,dam,sex\nf,,,F\nm,,,M\nx,f,m,\nu,f,f,\n", "ped.csv", one_pool, pooled),
      pooled);
  EXPECT_THAT(pooled.errors, IsEmpty());
  EXPECT_THAT(texts(pooled.warnings), IsEmpty());
  EXPECT_EQ(parents(pedigree, "x"), "f,m");
  EXPECT_EQ(parents(pedigree, "u"), "f,f");
  // A candidate in either list whatever its recorded sex.
  check_candidates(pedigree, list("males.txt", {"f"}), list("females.txt", {"m"}), SexCheck::kError,
                   pooled);
  EXPECT_THAT(pooled.errors, IsEmpty());
  EXPECT_THAT(texts(pooled.warnings), IsEmpty());
}

TEST(PlannerCountWarnings, EachReasonNamesItsListAndThePlanMatingsTable) {
  const std::string kFor = ": the table is written for plan-matings, which reads any counts";
  const std::vector<std::tuple<int, int, std::vector<std::string>>> cases{
      {1, 1, {}},
      {100, 500, {}},
      {7, 7, {}},
      {101,
       505,
       {"males.txt: 101 male candidates; the planner takes at most 100" + kFor,
        "females.txt: 505 female candidates; the planner takes at most 500" + kFor}},
      {2,
       3,
       {"females.txt: 3 female candidates are not a multiple of the 2 males (the planner gives "
        "every male the same number of females)" +
        kFor}},
      {200,
       20000,
       {"males.txt: 200 male candidates; the planner takes at most 100" + kFor,
        "females.txt: 20000 female candidates; the planner takes at most 500" + kFor}},
      {7,
       100,
       {"females.txt: 100 female candidates are not a multiple of the 7 males (the planner gives "
        "every male the same number of females)" +
        kFor}},
      {101, 101, {"males.txt: 101 male candidates; the planner takes at most 100" + kFor}},
      {3, 501, {"females.txt: 501 female candidates; the planner takes at most 500" + kFor}},
      // An empty list is an error of check_candidates, not a count to warn about.
      {0, 3, {}},
      {2, 0, {}},
  };
  for (const auto& [males, females, warnings] : cases) {
    EXPECT_EQ(planner_count_warnings(list("males.txt", numbered("m", males)),
                                     list("females.txt", numbered("f", females))),
              warnings)
        << males << " x " << females;
  }
}

}  // namespace
}  // namespace kinship
