// The relationship product against a dense kinship matrix from the exact
// tabular recursion: hand-made pedigrees with inbreeding, selfing and unknown
// parents, and random ones.
#include "pedigree/relationship_product.h"

#include <gtest/gtest.h>

#include <cmath>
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
  // Selfing and parents of either sex are errors for kinship-table only.
  for (const std::string& error : diagnostics.errors) {
    EXPECT_NE(error.find("both"), std::string::npos) << error;
  }
  return pedigree;
}

ExactKinship exact_of(const Pedigree& pedigree) {
  std::vector<std::pair<int, int>> parents;
  for (std::int32_t a = 0; a < pedigree.size(); ++a)
    parents.emplace_back(pedigree.sire[a], pedigree.dam[a]);
  return ExactKinship(parents);
}

// f x over `animals` from the dense matrix, and the product's, for a few
// vectors with exact zeros, ties, negatives and one animal alone.
void expect_dense_product(const Pedigree& pedigree, const std::vector<std::int32_t>& animals,
                          std::mt19937& random) {
  ExactKinship exact = exact_of(pedigree);
  const RelationshipProduct product(pedigree, animals);
  ASSERT_EQ(product.size(), animals.size());
  const std::size_t n = animals.size();
  std::vector<std::vector<double>> vectors;
  vectors.push_back(std::vector<double>(n, 1.0));
  vectors.push_back(std::vector<double>(n, 0.0));
  std::vector<double> one(n, 0.0);
  one[n / 2] = 1.0;
  vectors.push_back(one);
  std::uniform_int_distribution<int> pick(-2, 3);
  std::vector<double> mixed(n);
  for (double& v : mixed) v = std::max(0, pick(random)) * 0.125 - (pick(random) == -2 ? 0.5 : 0.0);
  vectors.push_back(mixed);
  for (const std::vector<double>& x : vectors) {
    std::vector<double> out(n, -7.0);
    product.kinship_times(x, out);
    for (std::size_t k = 0; k < n; ++k) {
      double expected = 0.0, scale = 0.0;
      for (std::size_t j = 0; j < n; ++j) {
        const double f = exact.kinship(animals[k], animals[j]);
        expected += f * x[j];
        scale += std::abs(f * x[j]);
      }
      EXPECT_NEAR(out[k], expected, 1e-14 * (1.0 + scale))
          << "animal " << pedigree.ids[animals[k]] << " of " << n;
    }
  }
  for (std::size_t k = 0; k < n; ++k) {
    EXPECT_EQ(product.inbreeding()[k], exact.inbreeding(animals[k])) << pedigree.ids[animals[k]];
  }
}

std::vector<std::int32_t> animals_of(const Pedigree& pedigree,
                                     const std::vector<std::string>& ids) {
  std::vector<std::int32_t> animals;
  for (const std::string& id : ids) animals.push_back(pedigree.find(id));
  return animals;
}

// Founders s, t, d, e; full sibs b1, c1 and their inbred offspring i1, i2;
// s selfed (u) and u selfed again (v); one parent unknown (h1, sire s; k1,
// dam d); v x i1 (z) mixes both lines.
const char* const kFamily =
    "id,sire,dam\n"
    "s,,\nt,,\nd,,\ne,,\n"
    "b1,s,d\nc1,s,d\nh1,s,\nk1,,d\n"
    "i1,b1,c1\ni2,b1,c1\nu,s,s\nv,u,u\nz,v,i1\n";

TEST(RelationshipProduct, HandMadeFamilyInAnyOrder) {
  const Pedigree pedigree = pedigree_of(kFamily);
  std::mt19937 random(5);
  const std::vector<std::vector<std::string>> sets{
      {"i1", "i2", "u", "v", "z", "h1", "k1"},
      {"z", "s", "v"},          // an animal with its ancestors among the animals
      {"t"},                    // a founder alone
      {"k1", "h1", "e", "c1"},  // one parent unknown, founders
  };
  for (const auto& ids : sets) expect_dense_product(pedigree, animals_of(pedigree, ids), random);
}

TEST(RelationshipProduct, SelfingGivesBothHalves) {
  // u = s x s: f(u, u) = (1 + F_u) / 2 with F_u = f(s, s) = 1/2; v = u x u:
  // F_v = (1 + 1/2) / 2.
  const Pedigree pedigree = pedigree_of(kFamily);
  const RelationshipProduct product(pedigree, animals_of(pedigree, {"u", "v", "s"}));
  EXPECT_EQ(product.inbreeding(), (std::vector<double>{0.5, 0.75, 0.0}));
  std::vector<double> out(3);
  product.kinship_times(std::vector<double>{1, 0, 0}, out);
  EXPECT_EQ(out, (std::vector<double>{0.75, 0.75, 0.5}));
}

TEST(RelationshipProduct, RandomPedigreesWithSelfingAndUnknownParents) {
  std::mt19937 random(20261215);
  for (int round = 0; round < 12; ++round) {
    const int n = 20 + round * 5;
    std::string bytes = "id,sire,dam\n";
    for (int i = 0; i < n; ++i) {
      std::string sire, dam;
      if (i >= 4) {
        std::uniform_int_distribution<int> parent(-2, i - 1);  // -2, -1: unknown
        const int s = parent(random), d = round % 3 == 0 ? s : parent(random);
        if (s >= 0) sire = "a" + std::to_string(s);
        if (d >= 0) dam = "a" + std::to_string(d);
      }
      bytes += "a" + std::to_string(i) + "," + sire + "," + dam + "\n";
    }
    const Pedigree pedigree = pedigree_of(bytes);
    std::vector<std::int32_t> animals;
    for (std::int32_t a = pedigree.size() - 1; a >= 0; a -= 1 + round % 3) animals.push_back(a);
    std::shuffle(animals.begin(), animals.end(), random);
    expect_dense_product(pedigree, animals, random);
  }
}

TEST(RelationshipProduct, RefusesWrongSizesAndRepeatedAnimals) {
  const Pedigree pedigree = pedigree_of(kFamily);
  EXPECT_THROW(RelationshipProduct(pedigree, animals_of(pedigree, {"u", "s", "u"})),
               std::invalid_argument);
  const RelationshipProduct product(pedigree, animals_of(pedigree, {"u", "s"}));
  std::vector<double> out(3);
  EXPECT_THROW(product.kinship_times(std::vector<double>{1, 0}, out), std::invalid_argument);
}

}  // namespace
}  // namespace kinship
