// Kinship values: textbook relationships, random pedigrees against an exact
// computation, equivalent generations, and deep pedigrees.
#include "pedigree/kinship.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pedigree/pedigree_reader.h"
#include "tests/pedigree/exact_kinship.h"

namespace kinship {
namespace {

using testing::ExactKinship;

Pedigree pedigree_of(const std::string& bytes) {
  Diagnostics diagnostics;
  const PedigreeTable table = read_pedigree(bytes, "ped.csv", {}, diagnostics);
  Pedigree pedigree = check_pedigree(table, diagnostics);
  // The computation holds for any pedigree without loops. kinship-table
  // refuses an animal used both as a sire and as a dam, which these
  // pedigrees have (selfing, parents drawn without regard to sex).
  for (const std::string& error : diagnostics.errors) {
    EXPECT_NE(error.find("both"), std::string::npos) << error;
  }
  return pedigree;
}

Candidates candidates_of(const Pedigree& pedigree, const std::vector<std::string>& males,
                         const std::vector<std::string>& females) {
  Candidates candidates;
  for (const std::string& m : males) candidates.males.push_back(pedigree.find(m));
  for (const std::string& f : females) candidates.females.push_back(pedigree.find(f));
  return candidates;
}

// Founders s, t (sires), d, e (dams) and w; children of s x d (b1, c1 full
// sibs), s x e (h1), t x d (k1), b1 x c1 (i1 and i2, inbred), k1 x e (n1) and
// s x s (u, selfed).
const char* const kFamily =
    "id,sire,dam\n"
    "s,,\nt,,\nd,,\ne,,\nw,,\n"
    "b1,s,d\nc1,s,d\nh1,s,e\nk1,t,d\n"
    "i1,b1,c1\ni2,b1,c1\nn1,k1,e\nu,s,s\n";

struct Pair {
  const char* male;
  const char* female;
  double kinship;
};

TEST(ComputeKinship, TextbookRelationships) {
  const Pedigree pedigree = pedigree_of(kFamily);
  const std::vector<Pair> pairs{
      {"s", "d", 0.0},      // unrelated founders
      {"s", "b1", 0.25},    // parent and offspring
      {"b1", "c1", 0.25},   // full sibs
      {"b1", "h1", 0.125},  // half sibs
      {"s", "i1", 0.25},    // grandparent through both parents
      {"i1", "i2", 0.375},  // full sibs whose parents are full sibs
      {"b1", "k1", 0.125},  // maternal half sibs
      {"h1", "n1", 0.125},  // maternal half sibs (e)
      {"u", "s", 0.5},      // selfed offspring and its one parent
      {"w", "i1", 0.0},
  };
  // One pair at a time: a list may not name an animal twice.
  for (const Pair& p : pairs) {
    const KinshipTable table =
        compute_kinship(pedigree, candidates_of(pedigree, {p.male}, {p.female}));
    ASSERT_EQ(table.kinship.size(), 1u);
    EXPECT_EQ(table.kinship[0], p.kinship) << p.male << " " << p.female;
  }
}

TEST(ComputeKinship, InbreedingAndEquivalentGenerations) {
  const Pedigree pedigree = pedigree_of(kFamily);
  const KinshipTable table =
      compute_kinship(pedigree, candidates_of(pedigree, {"i1", "u", "n1"}, {"b1", "w", "i2"}));
  // F: i1 from full sibs 1/4, u selfed 1/2, n1 none; b1, w none, i2 1/4.
  EXPECT_EQ(table.inbreeding, (std::vector<double>{0.25, 0.5, 0.0, 0.0, 0.0, 0.25}));
  // Two parents and four grandparents known: 2 * 1/2 + 4 * 1/4 = 2; u: s
  // twice; n1: k1, e and k1's two parents.
  EXPECT_EQ(table.equivalent_generations, (std::vector<double>{2.0, 1.0, 1.5, 1.0, 0.0, 2.0}));
  EXPECT_EQ(table.generations, 2);
  EXPECT_FALSE(table.rounded);
}

// One pool of parents, read as such: b is the dam of s and the sire of x,
// u is s selfed and v is u selfed, w is u x b. By the tabular method:
// F_u = f(s, s) = 1/2, F_v = f(u, u) = (1 + 1/2)/2 = 3/4,
// F_w = f(u, b) = f(s, b) = (f(a, b) + f(b, b))/2 = 1/4, F_x = f(b, a) = 0;
// f(u, v) = f(u, u) = 3/4, f(u, w) = (f(u, u) + f(u, b))/2 = 1/2,
// f(x, v) = f(x, u) = f(x, s) = 1/4 (full sibs, parents' places swapped),
// f(x, w) = (f(x, u) + f(x, b))/2 = (1/4 + 1/4)/2 = 1/4.
TEST(ComputeKinship, OnePoolWithSelfingByTheTabularMethod) {
  Diagnostics diagnostics;
  ReadOptions one_pool;
  one_pool.no_sexes = true;
  const Pedigree pedigree =
      check_pedigree(read_pedigree("id,sire,dam\na,,\nb,,\ns,a,b\nx,b,a\nu,s,s\nv,u,u\nw,u,b\n",
                                   "ped.csv", one_pool, diagnostics),
                     diagnostics);
  ASSERT_TRUE(diagnostics.errors.empty()) << diagnostics.errors.front();
  const KinshipTable table =
      compute_kinship(pedigree, candidates_of(pedigree, {"u", "x"}, {"v", "w"}));
  EXPECT_EQ(std::vector<double>(table.kinship.begin(), table.kinship.end()),
            (std::vector<double>{0.75, 0.5, 0.25, 0.25}));
  EXPECT_EQ(table.inbreeding, (std::vector<double>{0.5, 0.0, 0.75, 0.25}));
  // u: s in both places (1/2 + 1/2), a and b twice each behind them (4 x 1/4).
  EXPECT_EQ(table.equivalent_generations, (std::vector<double>{2.0, 1.0, 3.0, 2.0}));
  const AncestryInbreeding ancestry = compute_inbreeding(pedigree, {pedigree.find("v")});
  for (const auto& [id, inbreeding] : {std::pair{"s", 0.0}, {"u", 0.5}, {"v", 0.75}, {"a", 0.0}}) {
    EXPECT_EQ(ancestry.inbreeding[pedigree.find(id)], inbreeding) << id;
  }
}

// Random pedigrees of 15 overlapping generations, unknown parents, few sires
// and some selfing: every pair and every inbreeding against the exact method.
TEST(ComputeKinship, RandomPedigreesMatchTheExactMethod) {
  std::mt19937 random(20261213);
  constexpr int kGeneration = 20, kGenerations = 15;
  for (int trial = 0; trial < 20; ++trial) {
    std::string bytes = "id,sire,dam\n";
    std::vector<std::pair<int, int>> parents;
    const int n = kGeneration * kGenerations;
    for (int i = 0; i < n; ++i) {
      int s = -1, d = -1;
      const int generation = i / kGeneration;
      if (generation > 0) {
        // Sires: the first few of the generation before; dams: any of the two before.
        const int before = (generation - 1) * kGeneration;
        const int from = generation > 1 ? before - kGeneration : before;
        if (random() % 10 != 0) s = before + static_cast<int>(random() % (2 + trial % 4));
        if (random() % 10 != 0)
          d = from + static_cast<int>(random() % (before + kGeneration - from));
      }
      parents.push_back({s, d});
      bytes += "a" + std::to_string(i) + "," + (s < 0 ? "" : "a" + std::to_string(s)) + "," +
               (d < 0 ? "" : "a" + std::to_string(d)) + "\n";
    }
    const Pedigree pedigree = pedigree_of(bytes);
    std::vector<std::string> males, females;
    for (int k = 0; k < 10; ++k) males.push_back("a" + std::to_string(n - 1 - 2 * k));
    for (int k = 0; k < 30; ++k) females.push_back("a" + std::to_string(n - 2 - 2 * k));
    const Candidates candidates = candidates_of(pedigree, males, females);
    const KinshipTable table = compute_kinship(pedigree, candidates, 1);
    EXPECT_FALSE(table.rounded);
    // Blocks side by side give the very same values.
    for (int threads : {2, 3}) {
      const KinshipTable shared = compute_kinship(pedigree, candidates, threads);
      EXPECT_EQ(shared.kinship, table.kinship) << "trial " << trial << ", " << threads;
      EXPECT_EQ(shared.inbreeding, table.inbreeding) << "trial " << trial << ", " << threads;
      EXPECT_FALSE(shared.rounded);
    }
    ExactKinship exact(parents);
    for (int i = 0; i < 10; ++i) {
      for (int j = 0; j < 30; ++j) {
        ASSERT_EQ(table.kinship[i * 30 + j],
                  exact.kinship(pedigree.find(males[i]), pedigree.find(females[j])))
            << "trial " << trial << " " << males[i] << " " << females[j];
      }
      EXPECT_EQ(table.inbreeding[i], exact.inbreeding(pedigree.find(males[i])));
    }
    for (int j = 0; j < 30; ++j) {
      EXPECT_EQ(table.inbreeding[10 + j], exact.inbreeding(pedigree.find(females[j])));
    }
  }
}

// A line of full-sib matings `depth` generations deep, each generation also
// crossed with a new founder for a second line that is never inbred.
std::string sib_line(int depth) {
  std::string bytes = "id,sire,dam\nm0,,\nf0,,\no0,,\n";
  for (int g = 1; g <= depth; ++g) {
    const std::string sire = "m" + std::to_string(g - 1), dam = "f" + std::to_string(g - 1);
    bytes += "m" + std::to_string(g) + "," + sire + "," + dam + "\n";
    bytes += "f" + std::to_string(g) + "," + sire + "," + dam + "\n";
    bytes += "o" + std::to_string(g) + ",,\n";
    bytes += "x" + std::to_string(g) + "," + (g == 1 ? "o0" : "x" + std::to_string(g - 1)) + ",o" +
             std::to_string(g) + "\n";
  }
  return bytes;
}

std::vector<std::pair<int, int>> parents_of(const Pedigree& pedigree) {
  std::vector<std::pair<int, int>> parents;
  for (std::int32_t a = 0; a < pedigree.size(); ++a) {
    parents.push_back({pedigree.sire[a], pedigree.dam[a]});
  }
  return parents;
}

TEST(ComputeKinship, ValueBeyondDoublePrecisionIsReportedRounded) {
  // y and z share the sire o0, and y's dam descends from o0 through 60
  // generations: 1/8 + 2^-63 needs 61 bits.
  const Pedigree pedigree = pedigree_of(sib_line(60) + "q,,\ny,o0,x60\nz,o0,q\n");
  for (int threads : {1, 2}) {
    const KinshipTable table =
        compute_kinship(pedigree, candidates_of(pedigree, {"y"}, {"z"}), threads);
    EXPECT_EQ(table.generations, 61);
    EXPECT_TRUE(table.rounded) << threads;
    EXPECT_DOUBLE_EQ(table.kinship[0], 0.125);
  }
}

TEST(ComputeKinship, DeepButExactValuesAreNotReportedRounded) {
  // 40 generations of full-sib matings need only about 40 bits; o1, the dam
  // of x1, is 40 generations above x40 on a line never inbred.
  const Pedigree pedigree = pedigree_of(sib_line(40));
  ExactKinship exact(parents_of(pedigree));
  for (int threads : {1, 2}) {
    const KinshipTable table =
        compute_kinship(pedigree, candidates_of(pedigree, {"m40", "x40"}, {"f40", "o1"}), threads);
    EXPECT_EQ(table.generations, 40);
    EXPECT_FALSE(table.rounded) << threads;
    EXPECT_EQ(table.kinship[0], exact.kinship(pedigree.find("m40"), pedigree.find("f40")));
    EXPECT_EQ(table.kinship[3], std::ldexp(1.0, -41));
  }
}

TEST(ComputeKinship, ExactUpToTwentyFiveGenerations) {
  const Pedigree pedigree = pedigree_of(sib_line(25));
  const KinshipTable table = compute_kinship(pedigree, candidates_of(pedigree, {"m25"}, {"f25"}));
  ExactKinship exact(parents_of(pedigree));
  EXPECT_EQ(table.kinship[0], exact.kinship(pedigree.find("m25"), pedigree.find("f25")));
  EXPECT_FALSE(table.rounded);
}

}  // namespace
}  // namespace kinship
