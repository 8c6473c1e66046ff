// Genome uniqueness against an independent gene drop (another random source,
// alleles drawn animal by animal through the pedigree's own links) within
// sampling error, and exactly 1 for an animal whose founders no other living
// animal descends from.
#include "herd/gene_drop.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "herd/herd_figures.h"
#include "herd/population.h"
#include "pedigree/checks.h"
#include "pedigree/pedigree_reader.h"
#include "tests/support/files.h"

namespace herd {
namespace {

kinship::Pedigree pedigree_of(const std::string& text) {
  kinship::Diagnostics diagnostics;
  return kinship::check_pedigree(kinship::read_pedigree(text, "herd.csv", {}, diagnostics),
                                 diagnostics);
}

// The share of each living animal's alleles that no other living animal
// carries, by a gene drop of its own.
std::vector<double> independent_uniqueness(const kinship::Pedigree& pedigree,
                                           const std::vector<std::int32_t>& living, int iterations,
                                           std::uint64_t seed) {
  std::mt19937_64 random(seed);
  std::vector<double> unique(living.size(), 0.0);
  for (int it = 0; it < iterations; ++it) {
    // Alleles as (animal, side) of the animal or stand-in they started at.
    std::vector<std::array<std::int64_t, 2>> alleles(pedigree.size(), {-1, -1});
    std::vector<bool> done(pedigree.size(), false);
    std::function<void(std::int32_t)> drop = [&](std::int32_t a) {
      if (done[a]) return;
      for (int side = 0; side < 2; ++side) {
        const std::int32_t parent = side == 0 ? pedigree.sire[a] : pedigree.dam[a];
        if (parent < 0) {
          alleles[a][side] = 2 * static_cast<std::int64_t>(a) + side;
        } else {
          drop(parent);
          alleles[a][side] = alleles[parent][std::uniform_int_distribution<int>(0, 1)(random)];
        }
      }
      done[a] = true;
    };
    for (std::int32_t a : living) drop(a);
    std::map<std::int64_t, int> carriers;
    for (std::int32_t a : living) {
      for (std::int64_t allele : std::set<std::int64_t>{alleles[a][0], alleles[a][1]}) {
        ++carriers[allele];
      }
    }
    for (std::size_t k = 0; k < living.size(); ++k) {
      for (std::int64_t allele : alleles[living[k]]) {
        unique[k] += carriers[allele] == 1 ? 0.5 : 0.0;
      }
    }
  }
  for (double& u : unique) u /= iterations;
  return unique;
}

std::vector<std::int32_t> living_of(const kinship::Pedigree& pedigree,
                                    const std::vector<std::string>& ids) {
  std::vector<std::int32_t> living;
  for (const std::string& id : ids) living.push_back(pedigree.find(id));
  return living;
}

// Half sibs, full sibs, an inbred animal, a living parent of a living
// offspring, a lineage of its own and an inbred animal of its own lineage.
constexpr const char* kHerd =
    "id,sire,dam\n"
    "S,0,0\nD,0,0\nE,0,0\nF,0,0\nG,0,0\nH,0,0\nM,0,0\nN,0,0\n"
    "A,S,D\nB,S,D\nC,S,E\nI,A,B\nJ,C,0\nK,G,H\nP,M,N\nQ,M,N\nL,P,Q\n";

TEST(GeneDrop, AgreesWithAnIndependentGeneDropWithinSamplingError) {
  const kinship::Pedigree pedigree = pedigree_of(kHerd);
  const std::vector<std::int32_t> living = living_of(pedigree, {"A", "C", "I", "J", "F", "K", "L"});
  const int iterations = 20000;
  const std::vector<double> ours =
      genome_uniqueness(living_population(pedigree, living), iterations, kDefaultSeed);
  const std::vector<double> theirs = independent_uniqueness(pedigree, living, iterations, 7);
  // Each iteration gives 0, 1/2 or 1 (variance at most 1/4): five standard
  // errors of the difference of two means.
  const double tolerance = 5 * std::sqrt(2 * 0.25 / iterations);
  for (std::size_t k = 0; k < living.size(); ++k) {
    EXPECT_NEAR(ours[k], theirs[k], tolerance) << pedigree.ids[living[k]];
  }
  // F, K and L share no founder with anyone living. L, of full sibs, carries
  // one allele twice in a quarter of the drops: still its own.
  EXPECT_EQ(ours[4], 1.0);
  EXPECT_EQ(ours[5], 1.0);
  EXPECT_EQ(ours[6], 1.0);
  // J's unknown dam is a stand-in of its own: at least half of J is unique.
  EXPECT_GE(ours[3], 0.5);
}

TEST(GeneDrop, SameSeedSameFiguresAnotherSeedOthers) {
  const kinship::Pedigree pedigree = pedigree_of(kHerd);
  const Population population =
      living_population(pedigree, living_of(pedigree, {"A", "C", "I", "J"}));
  EXPECT_EQ(genome_uniqueness(population, 100, 5), genome_uniqueness(population, 100, 5));
  EXPECT_NE(genome_uniqueness(population, 100, 5), genome_uniqueness(population, 100, 6));
}

// Iterations run in batches shared by the threads: any number of threads,
// and iteration counts that end in a part batch, give the same figures.
TEST(GeneDrop, SameFiguresWhateverTheThreads) {
  const kinship::Pedigree pedigree = pedigree_of(kHerd);
  const Population population =
      living_population(pedigree, living_of(pedigree, {"A", "C", "I", "J", "L"}));
  for (const std::int64_t iterations : {1, 15, 16, 17, 100, 1000}) {
    const std::vector<double> one = genome_uniqueness(population, iterations, 5, 1);
    for (const int threads : {0, 2, 3, 8}) {
      EXPECT_EQ(genome_uniqueness(population, iterations, 5, threads), one)
          << iterations << " iterations, " << threads << " threads";
    }
  }
}

// A batch's first iterations are those of a shorter run: 17 iterations are
// 16 of them and one more, each figure a multiple of 1/(2 * iterations).
TEST(GeneDrop, FiguresCountWholeAlleles) {
  const kinship::Pedigree pedigree = pedigree_of(kHerd);
  const Population population =
      living_population(pedigree, living_of(pedigree, {"A", "C", "I", "J"}));
  const std::vector<double> sixteen = genome_uniqueness(population, 16, 9, 1);
  const std::vector<double> seventeen = genome_uniqueness(population, 17, 9, 1);
  for (std::size_t k = 0; k < sixteen.size(); ++k) {
    const double alleles16 = sixteen[k] * 32, alleles17 = seventeen[k] * 34;
    EXPECT_EQ(alleles16, std::round(alleles16)) << k;
    EXPECT_EQ(alleles17, std::round(alleles17)) << k;
    EXPECT_GE(alleles17 - alleles16, 0.0) << k;
    EXPECT_LE(alleles17 - alleles16, 2.0) << k;
  }
}

// Over 65 536 founder alleles take rows of 32-bit alleles instead of 16:
// 33 000 unrelated living founders are each wholly unique, the offspring of
// two living founders never, and those parents by exactly half (the child
// has one of each parent's alleles in every iteration).
TEST(GeneDrop, ManyFoundersAlleleRowsOfThirtyTwoBits) {
  std::string text = "id,sire,dam\n";
  constexpr int kFounders = 33000;
  for (int k = 0; k < kFounders; ++k) text += "f" + std::to_string(k) + ",,\n";
  text += "child,f0,f1\n";
  const kinship::Pedigree pedigree = pedigree_of(text);
  std::vector<std::int32_t> living(pedigree.size());
  for (std::int32_t a = 0; a < pedigree.size(); ++a) living[a] = a;
  const std::vector<double> gu =
      genome_uniqueness(living_population(pedigree, living), 40, kDefaultSeed);
  EXPECT_EQ(gu[0], 0.5);
  EXPECT_EQ(gu[1], 0.5);
  for (int k = 2; k < kFounders; ++k) ASSERT_EQ(gu[k], 1.0) << pedigree.ids[k];
  EXPECT_EQ(gu[kFounders], 0.0);
}

TEST(GeneDrop, CattleAgreesWithAnIndependentGeneDrop) {
  const kinship::Pedigree pedigree = pedigree_of(
      planner::testing::read_bytes(std::string(PEDIGREES_DIR) + "/hinterwald_pedigree.csv"));
  std::vector<std::int32_t> living;
  for (std::int32_t a = 0; a < pedigree.size(); ++a) {
    if (pedigree.born[a] >= 2008) living.push_back(a);
  }
  ASSERT_EQ(living.size(), 204u);
  const int iterations = 2000;
  const std::vector<double> ours =
      genome_uniqueness(living_population(pedigree, living), iterations, kDefaultSeed);
  const std::vector<double> theirs = independent_uniqueness(pedigree, living, iterations, 11);
  const double tolerance = 5 * std::sqrt(2 * 0.25 / iterations);
  for (std::size_t k = 0; k < living.size(); ++k) {
    EXPECT_NEAR(ours[k], theirs[k], tolerance) << pedigree.ids[living[k]];
  }
}

}  // namespace
}  // namespace herd
