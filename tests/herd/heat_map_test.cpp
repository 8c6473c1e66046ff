// The herd page's kinship map as values: which animals it shows, the order
// that keeps families together, and colour classes taken from the kinships
// between different animals.
#include "herd/heat_map.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace herd {
namespace {

struct OrderCase {
  const char* name;
  std::size_t n;
  std::vector<double> kinship;  // n x n, row by row
  std::vector<std::size_t> order;
};

TEST(FamilyOrder, KeepsFamiliesTogetherAndUnrelatedAnimalsInTheirOwnOrder) {
  const OrderCase cases[] = {
      {"nothing", 0, {}, {}},
      {"one animal", 1, {0.5}, {0}},
      // Every pair unrelated (exact zeros): the order stays as it is.
      {"unrelated", 4, {0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.5}, {0, 1, 2, 3}},
      // Two pairs of full sibs interleaved in rank order: each pair side by side.
      {"two families",
       4,
       {0.5, 0, 0.25, 0, 0, 0.5, 0, 0.25, 0.25, 0, 0.5, 0, 0, 0.25, 0, 0.5},
       {0, 2, 1, 3}},
      // Full sibs 1 and 3, their half sib 4, and 0 and 2 unrelated to them and
      // to each other: the family of three is one run, the closest pair in it
      // side by side, the unrelated animals after it in their order.
      {"nested families",
       5,
       {0.5, 0,     0,   0,     0,      //
        0,   0.5,   0,   0.25,  0.125,  //
        0,   0,     0.5, 0,     0,      //
        0,   0.25,  0,   0.5,   0.125,  //
        0,   0.125, 0,   0.125, 0.5},
       {0, 1, 3, 4, 2}},
      // Equal kinships are taken lower indices first.
      {"ties", 3, {0.5, 0.125, 0.125, 0.125, 0.5, 0.125, 0.125, 0.125, 0.5}, {0, 1, 2}},
  };
  for (const OrderCase& c : cases) {
    EXPECT_EQ(family_order(c.kinship, c.n), c.order) << c.name;
  }
}

// A family of six scattered over twelve ranks comes out as one run.
TEST(FamilyOrder, AFamilyScatteredOverTheRanksIsOneRun) {
  const std::size_t n = 12;
  std::vector<double> kinship(n * n, 0.0);
  const auto family = [](std::size_t i) { return i % 2 == 0; };
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      if (i == j) {
        kinship[i * n + j] = 0.5;
      } else if (family(i) && family(j)) {
        kinship[i * n + j] = 0.25;
      } else if (!family(i) && !family(j)) {
        kinship[i * n + j] = 0.0625;
      }
    }
  }
  const std::vector<std::size_t> order = family_order(kinship, n);
  ASSERT_EQ(order.size(), n);
  for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(family(order[k]), k < 6) << k;
}

TEST(KinshipClasses, TakenFromPairsOfDifferentAnimalsTheLightestHoldingTheLeastRelatedPair) {
  // Self-kinships of 0.5 to 0.625 and pairs from 0.0625 to 0.3125: the
  // classes span the pairs, not the diagonal.
  const std::size_t n = 4;
  const std::vector<double> kinship = {0.5,    0.0625, 0.125,  0.3125,  //
                                       0.0625, 0.625,  0.25,   0.125,   //
                                       0.125,  0.25,   0.5,    0.1875,  //
                                       0.3125, 0.125,  0.1875, 0.5625};
  const KinshipClasses classes = kinship_classes(kinship, n, 9);
  // Six pairs, 0.125 twice: five classes, each labelled by what it holds.
  EXPECT_EQ(classes.least, (std::vector<double>{0.0625, 0.125, 0.1875, 0.25, 0.3125}));
  EXPECT_EQ(classes.greatest, classes.least);
  EXPECT_EQ(classes.steps, (std::vector<int>{0, 2, 4, 6, 8}));
  EXPECT_EQ(classes.of(0.0625), 0u);  // the least related pair: the lightest
  EXPECT_EQ(classes.of(0.125), 1u);
  EXPECT_EQ(classes.of(0.3125), 4u);
  EXPECT_EQ(classes.of(0.625), 4u);  // an animal with itself: the darkest
}

TEST(KinshipClasses, RunsOfEqualKinshipsStayInOneClass) {
  // Ten animals: 36 unrelated pairs (exact zeros), 9 pairs of 1/32 to 9/32.
  const std::size_t n = 10;
  std::vector<double> kinship(n * n, 0.0);
  for (std::size_t i = 0; i < n; ++i) kinship[i * n + i] = 0.5;
  for (std::size_t j = 1; j < n; ++j) {
    kinship[j] = kinship[j * n] = static_cast<double>(j) / 32;
  }
  const KinshipClasses classes = kinship_classes(kinship, n, 9);
  ASSERT_FALSE(classes.least.empty());
  // The zeros are one class of their own, the rest share the other eight.
  EXPECT_EQ(classes.least.front(), 0.0);
  EXPECT_EQ(classes.greatest.front(), 0.0);
  EXPECT_EQ(classes.least.size(), 9u);
  EXPECT_EQ(classes.least[1], 1.0 / 32);
  EXPECT_EQ(classes.greatest.back(), 9.0 / 32);
  for (std::size_t c = 1; c < classes.least.size(); ++c) {
    EXPECT_GT(classes.least[c], classes.greatest[c - 1]) << c;
  }
}

TEST(HeatMapAnimals, EveryLivingAnimalUpToTheMostThenThoseOfMostKnownAncestry) {
  HerdFigures figures;
  for (const double known : {0.25, 1.0, 0.5, 1.0, 0.0, 0.75}) {
    AnimalFigures a;
    a.known_ancestry = known;
    figures.living.push_back(a);
  }
  EXPECT_EQ(heat_map_animals(figures, 6), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
  // The three of most known ancestry, in rank order; ties by rank.
  EXPECT_EQ(heat_map_animals(figures, 3), (std::vector<std::size_t>{1, 3, 5}));
  EXPECT_EQ(heat_map_animals(figures, 4), (std::vector<std::size_t>{1, 2, 3, 5}));
}

}  // namespace
}  // namespace herd
