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
          "ped.csv: 1 birth field without a four-digit year outside the candidates' ancestry "
          "(not listed: it changes nothing in the table; herd-report --problems FILE lists each)",
          "ped.csv: 1 animal recorded as own parent outside the candidates' ancestry (not "
          "listed: it changes nothing in the table; herd-report --problems FILE lists each)",
          "ped.csv: 3 parents without a row outside the candidates' ancestry (not listed: they "
          "change nothing in the table; herd-report --problems FILE lists each)"));
}

TEST(OrderedWarnings, AWarningAboutNoAnimalIsAboutTheCandidates) {
  const Checked c = check(kPedigree);
  std::vector<Warning> warnings{{"rounded tables", "ped.csv", "ped.csv: rounded", {}}};
  EXPECT_THAT(ordered_warnings(warnings, c.pedigree, candidates_of(c.pedigree, {"m"}, {"f"})),
              ::testing::ElementsAre("in the candidates' ancestry: ped.csv: rounded"));
}

// A long list stops after 20 with the count of the rest, in the singular
// for one; the kinds outside the ancestry are counted alike.
TEST(OrderedWarnings, LongListsStopAfterTwentyWithTheCount) {
  struct Case {
    int near, far;
    std::vector<std::string> counts;  // the lines after the warnings shown
  };
  const std::string rest = " outside the candidates' ancestry (not listed: ";
  const std::string each = " nothing in the table; herd-report --problems FILE lists each)";
  const Case cases[] = {
      {20, 0, {}},
      {21,
       1,
       {"ped.csv: ... and 1 more parent without a row in the candidates' ancestry",
        "ped.csv: 1 parent without a row" + rest + "it changes" + each}},
      {25,
       2,
       {"ped.csv: ... and 5 more parents without a row in the candidates' ancestry",
        "ped.csv: 2 parents without a row" + rest + "they change" + each}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.near);
    std::string bytes = "id,sire,dam\nc,,\n";
    for (int k = 0; k < c.near + c.far; ++k) {
      bytes += "x" + std::to_string(k) + ",s" + std::to_string(k) + ",\n";
    }
    const Checked checked = check(bytes);
    // The first `near` x are candidates: their warnings touch the ancestry.
    std::vector<std::string> males;
    for (int k = 0; k < c.near; ++k) males.push_back("x" + std::to_string(k));
    const std::vector<std::string> lines =
        ordered_warnings(checked.diagnostics.warnings, checked.pedigree,
                         candidates_of(checked.pedigree, males, {"c"}));
    ASSERT_EQ(lines.size(), 20 + c.counts.size());
    EXPECT_EQ(lines[19],
              "in the candidates' ancestry: ped.csv:22: sire 's19' of 'x19' has no row "
              "of its own: added as a founder");
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 20, lines.end()), c.counts);
  }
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
