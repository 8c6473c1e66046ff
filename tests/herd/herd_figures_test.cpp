// The herd's figures against hand-worked small herds (one per definition:
// stand-in founders, a living founder, a living ancestor of another living
// animal, inbreeding, the repairs of the checks) and against the dense
// tabular computation of dense_herd.h on those and on the two real
// pedigrees, to 1e-12 relative.
#include "herd/herd_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "herd/report_files.h"
#include "pedigree/checks.h"
#include "pedigree/pedigree_reader.h"
#include "pedigree/set_apart.h"
#include "tests/herd/dense_herd.h"
#include "tests/support/files.h"

namespace herd {
namespace {

using testing::dense_herd;
using testing::DenseHerd;

// Checks herd_figures against small herds worked out by hand and against the dense computation of
// dense_herd on those herds and on two real pedigrees. Each herd is built from CSV text by
// read_pedigree and then check_pedigree, so the figures see the pedigree only after the checks'
// repairs. Living IDs become pedigree indices in the order given, and that order is what breaks
// ties in the ranking. expect_dense_agrees is the shared oracle: it matches every animal, founder
// and summary figure and checks the rank order's rules. The real pedigrees are read from
// PEDIGREES_DIR, with the living animals chosen by a header column.
kinship::Pedigree pedigree_of(const std::string& text, kinship::Diagnostics& diagnostics) {
  kinship::Pedigree pedigree = kinship::check_pedigree(
      kinship::read_pedigree(text, "herd.csv", {}, diagnostics), diagnostics);
  EXPECT_TRUE(diagnostics.errors.empty()) << diagnostics.errors.front();
  return pedigree;
}

// Keeps the order of `ids`, since expect_dense_agrees requires tied animals to stay in this list
// order.
std::vector<std::int32_t> living_of(const kinship::Pedigree& pedigree,
                                    const std::vector<std::string>& ids) {
  std::vector<std::int32_t> living;
  for (const std::string& id : ids) living.push_back(pedigree.find(id));
  return living;
}

// No gene drop, living descendants counted, the default ranking.
HerdOptions with_descendants() {
  HerdOptions options;
  options.seed = 1;
  // Without this the founders' living_descendants counts are not asked for; the hand cases and
  // both descendant tests rely on it, while other tests pass default options.
  options.living_descendants = true;
  return options;
}

void expect_close(double expected, double actual, const std::string& what) {
  // The tolerance is relative to the larger magnitude, so when either side is 0 the other must be
  // within 1e-12 of its own size: expected 0 and actual 1e-20 fails, because the scale is 1e-20
  // and the gap is too.
  const double scale = std::max(std::fabs(expected), std::fabs(actual));
  EXPECT_LE(std::fabs(expected - actual), 1e-12 * scale)
      << what << ": expected " << expected << ", got " << actual;
}

// Every figure of `figures` against the dense computation.
void expect_dense_agrees(const kinship::Pedigree& pedigree, const std::vector<std::int32_t>& living,
                         const HerdFigures& figures) {
  // dense_herd's per-animal vectors follow the order of `living`, while figures.living is in rank
  // order, so `listed` maps each pedigree index back to its list position.
  const DenseHerd dense = dense_herd(pedigree, living);
  std::map<std::int32_t, std::size_t> listed;
  for (std::size_t k = 0; k < living.size(); ++k) listed[living[k]] = k;
  for (const AnimalFigures& a : figures.living) {
    const std::size_t k = listed.at(a.animal);
    const std::string id = pedigree.ids[a.animal];
    expect_close(dense.mean_kinship[k], a.mean_kinship, "mean kinship of " + id);
    expect_close(dense.inbreeding[k], a.inbreeding, "inbreeding of " + id);
    expect_close(dense.known_ancestry[k], a.known_ancestry, "known ancestry of " + id);
    expect_close(dense.equivalent_generations[k], a.equivalent_generations,
                 "equivalent generations of " + id);
    EXPECT_EQ(dense.offspring[k], a.offspring) << id;
  }
  ASSERT_EQ(dense.contribution.size(), figures.founders.size());
  for (const FounderFigures& f : figures.founders) {
    const std::string name = founder_name(pedigree, f);
    ASSERT_TRUE(dense.contribution.contains(name)) << name;
    expect_close(dense.contribution.at(name), f.contribution, "contribution of " + name);
  }
  const HerdSummary& s = figures.summary;
  expect_close(dense.founder_equivalents, s.founder_equivalents, "FE");
  expect_close(dense.founder_genome_equivalents, s.founder_genome_equivalents, "FGE");
  expect_close(dense.gene_diversity, s.gene_diversity, "GD");
  expect_close(dense.mean_kinship_of_herd, s.mean_kinship, "mean kinship");
  expect_close(dense.mean_inbreeding, s.mean_inbreeding, "mean inbreeding");
  // Ranked by mean kinship, the animals set apart after all others, ties in
  // list order sharing the rank of the first.
  ASSERT_FALSE(figures.living.empty());
  EXPECT_EQ(figures.living.front().rank, 1);
  for (std::size_t r = 1; r < figures.living.size(); ++r) {
    const AnimalFigures &before = figures.living[r - 1], &after = figures.living[r];
    const std::string id = pedigree.ids[after.animal];
    // 0.5 is the default minimum known ancestry, which holds here because every caller passes
    // options that leave the ranking at its default.
    EXPECT_EQ(after.set_apart, kinship::set_apart(after.known_ancestry, 0.5)) << id;
    // Only one switch is allowed, from kept animals to set-apart ones. The first set-apart animal
    // takes its own position as its rank even if its mean kinship equals the one before it: in
    // RepairsAsTheChecksMakeThem, B and C rank 1 and A ranks 3, all at 1/6.
    if (before.set_apart != after.set_apart) {
      EXPECT_TRUE(after.set_apart) << id;
      EXPECT_EQ(after.rank, static_cast<int>(r + 1)) << id;
      continue;
    }
    // Within each group, mean kinship ascends, and equal values keep the order of the living list.
    EXPECT_TRUE(before.mean_kinship < after.mean_kinship ||
                (before.mean_kinship == after.mean_kinship &&
                 listed.at(before.animal) < listed.at(after.animal)))
        << id;
    // Ranks are shared like sports placings: an animal either ranks at its position r + 1, which
    // needs a different mean kinship, or shares the rank of the animal before it. So the half sibs
    // A and B of the first hand case both rank 1.
    if (after.rank == static_cast<int>(r + 1)) {
      EXPECT_NE(before.mean_kinship, after.mean_kinship) << id;
    } else {
      EXPECT_EQ(after.rank, before.rank) << id;
      expect_close(before.mean_kinship, after.mean_kinship, "tie of " + id);
    }
  }
}

// One living animal's expected figures, in the order the hand cases list them in braces.
struct Expected {
  std::string id;
  double mean_kinship, inbreeding, known_ancestry, equivalent_generations;
  std::int64_t offspring;
  int rank;
};

struct HandCase {
  const char* name;
  const char* pedigree;
  std::vector<std::string> living;
  std::vector<Expected> animals;
  std::map<std::string, double> contributions;
  double founder_equivalents, founder_genome_equivalents, mean_kinship;
  std::int64_t founders, stand_in_founders;
};

// The founder equivalents here equal 1 over the sum of squared contributions, and the founder
// genome equivalents equal 1 over twice the herd's mean kinship. In the first case, 1 / (0.25 +
// 0.0625 + 0.0625) = 8/3 and 1 / 0.625 = 1.6. An animal's mean kinship averages its kinships with
// every listed animal, itself included, so for A it is (1/2 + 1/8) / 2 = 0.3125.
const HandCase kHandCases[] = {
    {"HalfKnownParentsGetStandInFounders",
     "id,sire,dam\nS,0,0\nA,S,0\nB,S,0\n",
     {"A", "B"},
     // Half sibs: f(A, B) = 1/8, f(A, A) = 1/2; a tie shares its rank.
     {{"A", 0.3125, 0, 0.5, 0.5, 0, 1}, {"B", 0.3125, 0, 0.5, 0.5, 0, 1}},
     {{"S", 0.5}, {"unknown dam of A", 0.25}, {"unknown dam of B", 0.25}},
     8.0 / 3,
     1.6,
     0.3125,
     1,
     2},
    {"LivingFounderAndItsLivingOffspring",
     "id,sire,dam\nF1,0,0\nF2,0,0\nC,F1,F2\n",
     {"F1", "C"},
     // f(F1, C) = 1/4: both 3/8, a tie sharing its rank.
     {{"F1", 0.375, 0, 1, 0, 1, 1}, {"C", 0.375, 0, 1, 1, 0, 1}},
     {{"F1", 0.75}, {"F2", 0.25}},
     1.6,
     4.0 / 3,
     0.375,
     2,
     0},
    {"FullSibMating",
     "id,sire,dam\nS,0,0\nD,0,0\nX,S,D\nY,S,D\nZ,X,Y\n",
     {"Z"},
     // F = 1/4, f(Z, Z) = 5/8.
     {{"Z", 0.625, 0.25, 1, 2, 0, 1}},
     {{"S", 0.5}, {"D", 0.5}},
     2,
     0.8,
     0.625,
     2,
     0},
    {"RepairsAsTheChecksMakeThem",
     // A is its own sire (taken as unknown); Late has no row (a founder);
     // C is born before both its parents (both links left out). All three
     // tie at 1/6, but A, of known ancestry 1/2, is ranked after B and C.
     "id,sire,dam,born\nP,0,0,2000\nQ,0,0,2001\nA,A,Q,2002\nB,P,Late,2003\nC,P,A,1999\n",
     {"A", "B", "C"},
     {{"A", 1.0 / 6, 0, 0.5, 0.5, 0, 3},
      {"B", 1.0 / 6, 0, 1, 1, 0, 1},
      {"C", 1.0 / 6, 0, 1, 0, 0, 1}},
     {{"Q", 1.0 / 6},
      {"unknown sire of A", 1.0 / 6},
      {"P", 1.0 / 6},
      {"Late", 1.0 / 6},
      {"C", 1.0 / 3}},
     4.5,
     3,
     1.0 / 6,
     4,
     1},
    {"UnknownAncestryRankedLast",
     // A, a quarter of its ancestry known, ties with B at 1/4 but is set
     // apart; S is its only known founder, beside two stand-ins.
     "id,sire,dam\nS,0,0\nW,S,0\nA,W,0\nF1,0,0\nF2,0,0\nB,F1,F2\n",
     {"A", "B"},
     {{"A", 0.25, 0, 0.25, 0.75, 0, 2}, {"B", 0.25, 0, 1, 1, 0, 1}},
     {{"S", 0.125},
      {"unknown dam of W", 0.125},
      {"unknown dam of A", 0.25},
      {"F1", 0.25},
      {"F2", 0.25}},
     32.0 / 7,
     2,
     0.25,
     3,
     2},
};

class HandWorked : public ::testing::TestWithParam<HandCase> {};

TEST_P(HandWorked, GivesTheFiguresWorkedOutByHand) {
  const HandCase& c = GetParam();
  kinship::Diagnostics diagnostics;
  const kinship::Pedigree pedigree = pedigree_of(c.pedigree, diagnostics);
  const std::vector<std::int32_t> living = living_of(pedigree, c.living);
  const HerdFigures figures = herd_figures(pedigree, living, with_descendants());
  ASSERT_EQ(figures.living.size(), c.animals.size());
  for (const Expected& e : c.animals) {
    // The search is by ID because figures.living comes back in rank order, not in the order of
    // c.living.
    const auto it =
        std::find_if(figures.living.begin(), figures.living.end(),
                     [&](const AnimalFigures& a) { return pedigree.ids[a.animal] == e.id; });
    ASSERT_NE(it, figures.living.end()) << e.id;
    expect_close(e.mean_kinship, it->mean_kinship, "mean kinship of " + e.id);
    // These comparisons are exact because every hand value here is a sum of powers of two; only
    // mean kinship, which can be 1/6, is compared with a tolerance.
    EXPECT_EQ(e.inbreeding, it->inbreeding) << e.id;
    EXPECT_EQ(e.known_ancestry, it->known_ancestry) << e.id;
    EXPECT_EQ(e.equivalent_generations, it->equivalent_generations) << e.id;
    EXPECT_EQ(e.offspring, it->offspring) << e.id;
    EXPECT_EQ(e.rank, it->rank) << e.id;
    // Only with_descendants is used, and it leaves out the gene drop, so no animal gets a genome
    // uniqueness value.
    EXPECT_FALSE(it->genome_uniqueness.has_value());
  }
  ASSERT_EQ(figures.founders.size(), c.contributions.size());
  for (const FounderFigures& f : figures.founders) {
    const std::string name = founder_name(pedigree, f);
    ASSERT_TRUE(c.contributions.contains(name)) << name;
    expect_close(c.contributions.at(name), f.contribution, "contribution of " + name);
  }
  EXPECT_EQ(figures.summary.founders, c.founders);
  EXPECT_EQ(figures.summary.stand_in_founders, c.stand_in_founders);
  expect_close(c.founder_equivalents, figures.summary.founder_equivalents, "FE");
  expect_close(c.founder_genome_equivalents, figures.summary.founder_genome_equivalents, "FGE");
  expect_close(c.mean_kinship, figures.summary.mean_kinship, "mean kinship");
  // Gene diversity must be exactly 1 minus the herd's mean kinship, as worked from each case's
  // mean kinship.
  expect_close(1 - c.mean_kinship, figures.summary.gene_diversity, "GD");
  expect_dense_agrees(pedigree, living, figures);
}

INSTANTIATE_TEST_SUITE_P(Herds, HandWorked, ::testing::ValuesIn(kHandCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HerdFigures, EqualMeanKinshipsHaveZScoresOfZero) {
  kinship::Diagnostics diagnostics;
  const kinship::Pedigree pedigree = pedigree_of("id,sire,dam\nA,0,0\nB,0,0\n", diagnostics);
  // Two unrelated founders each have mean kinship (1/2 + 0) / 2 = 0.25. B is given first and must
  // stay first, because ties keep list order.
  const HerdFigures figures = herd_figures(pedigree, living_of(pedigree, {"B", "A"}), {});
  ASSERT_EQ(figures.living.size(), 2u);
  EXPECT_EQ(pedigree.ids[figures.living[0].animal], "B");
  for (const AnimalFigures& a : figures.living) {
    EXPECT_EQ(a.mean_kinship, 0.25);
    // With every mean kinship equal there is no spread, and the z-score must then come out as 0.
    EXPECT_EQ(a.mean_kinship_z, 0.0);
  }
}

TEST(HerdFigures, LivingDescendantsCountEachFoundersLivingLine) {
  kinship::Diagnostics diagnostics;
  const kinship::Pedigree pedigree =
      pedigree_of("id,sire,dam\nF1,0,0\nF2,0,0\nF3,0,0\nC,F1,F2\nD,F1,0\nE,C,F3\n", diagnostics);
  const HerdFigures figures =
      herd_figures(pedigree, living_of(pedigree, {"F1", "D", "E"}), with_descendants());
  std::map<std::string, std::int64_t> descendants;
  for (const FounderFigures& f : figures.founders) {
    descendants[founder_name(pedigree, f)] = f.living_descendants;
  }
  const std::map<std::string, std::int64_t> expected = {
      {"F1", 3}, {"F2", 1}, {"F3", 1}, {"unknown dam of D", 1}};
  EXPECT_EQ(descendants, expected);
}

// Living descendants are counted 64 founders to a pass: a herd of about a
// hundred founders and stand-ins, each founder's count against a direct one
// (the living animals with it among their ancestors, themselves included).
TEST(HerdFigures, LivingDescendantsOfMoreThan64FoundersAgreeWithADirectCount) {
  std::string text = "id,sire,dam\n";
  for (int f = 0; f < 100; ++f) text += "F" + std::to_string(f) + ",0,0\n";
  // Sires from F0-F49, dams from F50-F99; every ninth dam unknown.
  for (int k = 0; k < 90; ++k) {
    text += "G" + std::to_string(k) + ",F" + std::to_string(k % 50) + "," +
            (k % 9 == 0 ? "0" : "F" + std::to_string(50 + (7 * k) % 50)) + "\n";
  }
  // F99 is a living founder, so its own count includes itself. The G animals and the seventy H
  // grandchildren spread each founder's line over many living animals.
  std::vector<std::string> living_ids = {"F99", "G80", "G81", "G85", "G89"};
  for (int j = 0; j < 70; ++j) {
    const std::string id = "H" + std::to_string(j);
    // Sires are drawn from G0-G39 and dams from G40-G79, so each H has two separate sets of
    // grandparents.
    text +=
        id + ",G" + std::to_string((3 * j) % 40) + ",G" + std::to_string(40 + (11 * j) % 40) + "\n";
    living_ids.push_back(id);
  }
  kinship::Diagnostics diagnostics;
  const kinship::Pedigree pedigree = pedigree_of(text, diagnostics);
  const std::vector<std::int32_t> living = living_of(pedigree, living_ids);
  const HerdFigures figures = herd_figures(pedigree, living, with_descendants());
  // More than 64 founders makes the count cross at least one pass boundary.
  ASSERT_GT(figures.summary.founders, 64);
  ASSERT_GT(figures.summary.stand_in_founders, 0);
  // Each living animal's ancestors, itself included.
  std::vector<std::vector<bool>> ancestors;
  for (const std::int32_t a : living) {
    // A depth-first walk up sire and dam links. It stops at kUnknown or at an animal already
    // marked, so an ancestor reached by two paths is visited once.
    std::vector<bool> above(static_cast<std::size_t>(pedigree.size()), false);
    std::vector<std::int32_t> stack = {a};
    while (!stack.empty()) {
      const std::int32_t x = stack.back();
      stack.pop_back();
      if (x == kinship::Pedigree::kUnknown || above[x]) continue;
      above[x] = true;
      stack.push_back(pedigree.sire[x]);
      stack.push_back(pedigree.dam[x]);
    }
    ancestors.push_back(std::move(above));
  }
  for (const FounderFigures& f : figures.founders) {
    std::int64_t direct = 0;
    // The direct count is the number of living animals whose marked ancestors, themselves
    // included, contain f.animal.
    for (const std::vector<bool>& above : ancestors) direct += above[f.animal];
    EXPECT_EQ(f.living_descendants, direct) << founder_name(pedigree, f);
  }
}

// A real pedigree with its living animals chosen by a column.
struct RealHerd {
  kinship::Pedigree pedigree;
  std::vector<std::int32_t> living;
};

RealHerd real_herd(const std::string& file, const std::string& column,
                   bool (*is_living)(const std::string&)) {
  const std::string text = planner::testing::read_bytes(std::string(PEDIGREES_DIR) + "/" + file);
  kinship::Diagnostics diagnostics;
  RealHerd herd{pedigree_of(text, diagnostics), {}};
  // The column is read here from the header, as the living list would be made.
  std::istringstream lines(text);
  std::string header, line;
  std::getline(lines, header);
  std::vector<std::string> names;
  {
    std::stringstream fields(header);
    for (std::string field; std::getline(fields, field, ',');) {
      // Strips one pair of surrounding quotes from a field; the fields are split on every comma.
      if (field.size() >= 2 && field.front() == '"') field = field.substr(1, field.size() - 2);
      names.push_back(field);
    }
  }
  const auto at = std::find(names.begin(), names.end(), column) - names.begin();
  // The ID is always taken from the first field of each row.
  const auto id_at = 0;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::stringstream row(line);
    for (std::string field; std::getline(row, field, ',');) {
      if (field.size() >= 2 && field.front() == '"') field = field.substr(1, field.size() - 2);
      fields.push_back(field);
    }
    // Rows too short to reach the column are skipped rather than read past their end.
    if (static_cast<std::size_t>(at) < fields.size() && is_living(fields[at])) {
      herd.living.push_back(herd.pedigree.find(fields[id_at]));
    }
  }
  return herd;
}

TEST(RealPedigrees, GazelleTargetAnimalsAgreeWithTheDenseComputation) {
  const RealHerd herd = real_herd("dama_gazelle_pedigree.csv", "target",
                                  [](const std::string& v) { return v == "1"; });
  // The expected count pins the chosen set, so a change in how the column is read fails here
  // before any figure is compared.
  ASSERT_EQ(herd.living.size(), 251u);
  expect_dense_agrees(herd.pedigree, herd.living, herd_figures(herd.pedigree, herd.living, {}));
}

TEST(RealPedigrees, CattleBornFrom2006AgreeWithTheDenseComputation) {
  const RealHerd herd = real_herd("hinterwald_pedigree.csv", "Born", [](const std::string& v) {
    // Empty birth years are skipped before std::stoi, which would throw on them.
    return !v.empty() && std::stoi(v) >= 2006;
  });
  ASSERT_EQ(herd.living.size(), 1065u);
  expect_dense_agrees(herd.pedigree, herd.living, herd_figures(herd.pedigree, herd.living, {}));
}

}  // namespace
}  // namespace herd
