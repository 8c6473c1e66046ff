// The order warnings are shown in: those about the candidates or their
// ancestors first, in full and marked; the rest one line per kind.
#include "kinship/warnings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pedigree/pedigree_reader.h"

namespace kinship {
namespace {

struct Checked {
  Pedigree pedigree;
  Diagnostics diagnostics;
};

Checked check(const std::string& bytes) {
  Checked checked;
  checked.pedigree =
      check_pedigree(read_pedigree(bytes, "ped.csv", {}, checked.diagnostics), checked.diagnostics);
  return checked;
}

Candidates candidates_of(const Pedigree& pedigree, std::vector<std::string> males,
                         std::vector<std::string> females) {
  Candidates candidates;
  for (const std::string& id : males) candidates.males.push_back(pedigree.find(id));
  for (const std::string& id : females) candidates.females.push_back(pedigree.find(id));
  return candidates;
}

// Candidates m and f; m's sire s has no row, as have the sires of the
// unrelated x1..x3; f's dam g is recorded as a male; y is its own sire.
const char* const kPedigree =
    "id,sire,dam,sex,born\n"
    "g,,,M,1990\n"
    "m,s,,M,2000\n"
    "f,,g,F,2001\n"
    "x1,p1,,,2000\n"
    "x2,p2,,,2000\n"
    "x3,p3,,,14/07/05\n"
    "y,y,,,2000\n";

TEST(OrderedWarnings, AncestryFirstInFullTheRestCountedByKind) {
  const Checked c = check(kPedigree);
  const Candidates candidates = candidates_of(c.pedigree, {"m"}, {"f"});
  EXPECT_THAT(
      ordered_warnings(c.diagnostics.warnings, c.pedigree, candidates),
      ::testing::ElementsAre(
          "in the candidates' ancestry: ped.csv:3: sire 's' of 'm' has no row of its own: added "
          "as a founder",
          "in the candidates' ancestry: ped.csv:4: 'g' (line 2), recorded male, is the dam of 'f'",
          "ped.csv: 1 birth fields without a four-digit year outside the candidates' ancestry "
          "(not listed: they change nothing in the table; herd-report --problems FILE lists each)",
          "ped.csv: 1 animals recorded as own parent outside the candidates' ancestry (not "
          "listed: they change nothing in the table; herd-report --problems FILE lists each)",
          "ped.csv: 3 parents without a row outside the candidates' ancestry (not listed: they "
          "change nothing in the table; herd-report --problems FILE lists each)"));
}

TEST(OrderedWarnings, AWarningAboutNoAnimalIsAboutTheCandidates) {
  const Checked c = check(kPedigree);
  std::vector<Warning> warnings{{"rounded tables", "ped.csv", "ped.csv: rounded", {}}};
  EXPECT_THAT(ordered_warnings(warnings, c.pedigree, candidates_of(c.pedigree, {"m"}, {"f"})),
              ::testing::ElementsAre("in the candidates' ancestry: ped.csv: rounded"));
}

TEST(OrderedWarnings, LongListsStopAfterTwentyWithTheCount) {
  std::string bytes = "id,sire,dam\nc,,\n";
  for (int k = 0; k < 25; ++k) bytes += "x" + std::to_string(k) + ",s" + std::to_string(k) + ",\n";
  const Checked c = check(bytes);
  // Every x is a candidate: all 25 warnings touch the ancestry.
  std::vector<std::string> males;
  for (int k = 0; k < 25; ++k) males.push_back("x" + std::to_string(k));
  const std::vector<std::string> lines =
      ordered_warnings(c.diagnostics.warnings, c.pedigree, candidates_of(c.pedigree, males, {"c"}));
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines.back(),
            "ped.csv: ... and 5 more parents without a row in the candidates' ancestry");
}

TEST(CandidatesAndAncestors, FollowsTheLinksUpOnly) {
  const Checked c = check("id,sire,dam\na,,\nb,a,\nc,b,\nd,b,\ne,,\n");
  const std::vector<bool> near =
      candidates_and_ancestors(c.pedigree, candidates_of(c.pedigree, {"c"}, {}));
  for (const auto& [id, expected] :
       {std::pair{"a", true}, {"b", true}, {"c", true}, {"d", false}, {"e", false}}) {
    EXPECT_EQ(near[c.pedigree.find(id)], expected) << id;
  }
}

}  // namespace
}  // namespace kinship
