// The page of a 200 x 20 000 plan: at most 10 MB, grouped into columns,
// with every planned pair marked. The table is made here (values with all
// their digits, as kinship-table writes them, exact zeros and ties among
// them, studbook-like IDs, backups that move other females), so that the
// page is as large as a real one; how fast it opens in Chromium is measured
// in bench/matings_bench.sh.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "plan_page/plan_page.h"
#include "tests/support/page_pairs.h"

namespace {

TEST(LargePlanPage, TwoHundredByTwentyThousandIsAtMostTenMegabytes) {
  constexpr int kMales = 200, kFemales = 20'000;
  std::mt19937_64 random(20261214);
  std::uniform_real_distribution<double> kinship(0.0, 0.3);
  std::vector<double> values(static_cast<std::size_t>(kMales) * kFemales);
  for (double& value : values) {
    const auto draw = random() % 10;
    value = draw < 2 ? 0.0 : draw < 3 ? 0.125 : kinship(random);
  }
  plan_page::PlanFacts facts;
  facts.program = "plan-matings";
  facts.data_file = "herd-200x20000.dat";
  facts.id_map_file = "herd-200x20000.dat.ids.csv";
  facts.date = "2026-12-14";
  facts.table = {kMales, kFemales, values};
  for (int m = 0; m < kMales; ++m) facts.male_names.push_back("DE0" + std::to_string(9300000 + m));
  for (int f = 0; f < kFemales; ++f) {
    facts.female_names.push_back("DE0" + std::to_string(9400000 + f));
  }
  facts.min_load.assign(kMales, 100);
  facts.max_load.assign(kMales, 100);
  facts.matings.assign(kFemales, 1);
  facts.male_generations.assign(kMales, 5.4321);
  facts.constraints = {"every male exactly 100 matings, as even as possible"};
  facts.plan_mean = 0.0412345678901234;
  facts.random_mean = 0.1234567890123456;
  // Backups that move some twenty other females each, as a real plan of
  // this size has them: a CSV of some 17 MB.
  for (int f = 0; f < kFemales; ++f) {
    const int male = f % kMales, backup = (f + 1) % kMales;
    std::string changes;
    for (int move = 1; move <= 19; ++move) {
      const auto name = [&](int m) {
        return facts.male_names[static_cast<std::size_t>(m % kMales)];
      };
      changes += (move == 1 ? "" : " ") +
                 facts.female_names[static_cast<std::size_t>((f + 7 * move) % kFemales)] + ':' +
                 name(backup + move) + '>' + name(male + move);
    }
    facts.pairs.push_back({male, f, backup, 1.2345678901234567e-06, changes});
  }
  const std::string page = plan_page::plan_page_html(facts);
  EXPECT_LE(page.size(), 10'000'000u);
  EXPECT_NE(page.find("each column is a group of 80 females"), std::string::npos);
  EXPECT_NE(page.find("with the number of other females each backup moves in place of their list"),
            std::string::npos);
  EXPECT_NE(page.find("<td>19 females</td>"), std::string::npos);

  // Every planned pair marked once (the browser opens pages of this size
  // in bench/matings_bench.sh, which times it).
  EXPECT_EQ(planner::testing::marked_pairs(page).size(), 20'000u);
  // The table holds the first 2000; the rest stay marked in a folded list.
  EXPECT_NE(page.find("The first 2000 of 20000 planned pairs in the CSV&#39;s order are shown; the "
                      "CSV has them all."),
            std::string::npos);
  const std::size_t list = page.find(
      "<details class=\"folded\"><summary>The other 18000 planned "
      "pairs, male \u00d7 female (the CSV has their figures)");
  ASSERT_NE(list, std::string::npos);
  EXPECT_EQ(planner::testing::marked_pairs(page.substr(0, list)).size(), 2000u);
  EXPECT_NE(page.find("<li data-male=\"DE09300000\" data-female=\"DE09402000\">DE09300000 "
                      "\u00d7 DE09402000</li>"),
            std::string::npos);
}

}  // namespace
