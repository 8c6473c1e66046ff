// The plan page's values (histogram bins, each male's load, the heat map's
// cells, grouped past the size limit) on small tables full of exact zeros
// and ties, and the page's text: the planned pairs as the only elements with
// data-male and data-female, IDs escaped, the grouped map said in words.
#include "plan_page/plan_page.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "plan_page/plan_views.h"

namespace {

using plan_page::PairState;
using plan_page::PlanFacts;

// Males in rows of `values` (one row per male), females in columns.
struct Table {
  int males, females;
  std::vector<double> by_female;  // male + female * males
};
Table table_of(const std::vector<std::vector<double>>& rows) {
  Table table{static_cast<int>(rows.size()), static_cast<int>(rows[0].size()), {}};
  for (int f = 0; f < table.females; ++f) {
    for (int m = 0; m < table.males; ++m) table.by_female.push_back(rows[m][f]);
  }
  return table;
}

// Planned pairs (male, female) without backups.
std::vector<plan_page::PlannedPair> planned(const std::vector<std::pair<int, int>>& pairs) {
  std::vector<plan_page::PlannedPair> out;
  for (const auto& [male, female] : pairs) out.push_back({male, female, -1, 0.0, ""});
  return out;
}

PlanFacts facts_of(const Table& table) {
  PlanFacts facts;
  facts.program = "plan-matings";
  facts.data_file = "herd.dat";
  facts.date = "2026-12-14";
  facts.table = {table.males, table.females, table.by_female};
  for (int m = 0; m < table.males; ++m) facts.male_names.push_back("M" + std::to_string(m));
  for (int f = 0; f < table.females; ++f) facts.female_names.push_back("F" + std::to_string(f));
  facts.min_load.assign(table.males, 0);
  facts.max_load.assign(table.males, std::nullopt);
  facts.matings.assign(table.females, 1);
  return facts;
}

TEST(PlanViews, TheHistogramCountsTheAllowedPairsAndThePlansOnOneBinning) {
  const Table table = table_of({{0, 0, 0.25, 0.5}, {0.25, 0.25, 0, 0.5}});
  PlanFacts facts = facts_of(table);
  facts.pair_states.assign(8, PairState::kAllowed);
  facts.pair_states[1 + 3 * 2] = PairState::kForbidden;     // M1 x F3: 0.5
  facts.pairs = planned({{0, 0}, {1, 1}, {1, 2}, {0, 3}});  // 0, 0.25, 0, 0.5
  const plan_page::KinshipHistogram histogram = plan_page::kinship_histogram(facts, 2);
  EXPECT_EQ(histogram.allowed.low, 0.0);
  EXPECT_EQ(histogram.allowed.high, 0.5);
  EXPECT_EQ(histogram.allowed.counts, (std::vector<long long>{3, 4}));
  EXPECT_EQ(histogram.planned.counts, (std::vector<long long>{2, 2}));
  EXPECT_EQ(histogram.planned.low, 0.0);
  EXPECT_EQ(histogram.planned.high, 0.5);
}

TEST(PlanViews, EachMaleHasHisLoadRangeMeanAndAFlagUnderOneGeneration) {
  const Table table = table_of({{0, 0.5, 0.25}, {0.125, 0.125, 0}, {0, 0, 0}});
  PlanFacts facts = facts_of(table);
  facts.min_load = {1, 0, 0};
  facts.max_load = {2, 3, std::nullopt};
  facts.male_generations = {1.0, 0.99, std::nullopt};
  facts.pairs = planned({{0, 0}, {0, 1}, {1, 2}});
  const std::vector<plan_page::MaleLoad> loads = plan_page::male_loads(facts);
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_EQ(loads[0].matings, 2);
  EXPECT_EQ(loads[0].mean_kinship, 0.25);
  EXPECT_FALSE(loads[0].unknown_ancestry);  // exactly 1 generation
  EXPECT_EQ(loads[1].matings, 1);
  EXPECT_EQ(loads[1].mean_kinship, 0.0);  // an exact zero is a mean
  EXPECT_TRUE(loads[1].unknown_ancestry);
  EXPECT_EQ(loads[1].max, 3);
  EXPECT_EQ(loads[2].matings, 0);
  EXPECT_FALSE(loads[2].mean_kinship.has_value());
  EXPECT_FALSE(loads[2].max.has_value());
  EXPECT_FALSE(loads[2].unknown_ancestry);  // no ID map entry: nothing to flag
}

TEST(PlanViews, ASmallTableIsDrawnPairByPair) {
  const Table table = table_of({{0, 0.25, 0.5}, {0.5, 0, 0.125}});
  PlanFacts facts = facts_of(table);
  facts.pair_states.assign(6, PairState::kAllowed);
  facts.pair_states[0 + 2 * 2] = PairState::kAboveCap;   // M0 x F2
  facts.pair_states[1 + 0 * 2] = PairState::kForbidden;  // M1 x F0
  facts.pairs = planned({{0, 0}, {1, 1}, {1, 2}});
  const plan_page::HeatMap map = plan_page::heat_map(facts, 6, 10);
  EXPECT_FALSE(map.grouped());
  EXPECT_EQ(map.rows, 2);
  EXPECT_EQ(map.columns, 3);
  EXPECT_EQ(map.low, 0.0);
  EXPECT_EQ(map.high, 0.25);  // of the allowed pairs: the two 0.5 are excluded
  EXPECT_EQ(map.at(0, 1).mean, 0.25);
  EXPECT_EQ(map.at(0, 2).above_cap, 1);
  EXPECT_EQ(map.at(0, 2).mean, 0.5);  // an excluded pair keeps its value for the tip
  EXPECT_EQ(map.at(1, 0).forbidden, 1);
  EXPECT_EQ(map.at(0, 0).planned_pair, 0);
  EXPECT_EQ(map.at(1, 2).planned_pair, 2);
  EXPECT_EQ(map.at(0, 1).planned_pair, -1);
}

TEST(PlanViews, PastTheLimitFemalesAreGroupedIntoColumnsAndMalesIntoRows) {
  // 3 males x 10 females, at most 6 cells: 2 columns of 5 females.
  std::vector<std::vector<double>> rows(3, std::vector<double>(10, 0.0));
  rows[0] = {0.5, 0.5, 0.5, 0.5, 0.5, 0, 0, 0, 0, 0.25};
  const Table table = table_of(rows);
  PlanFacts facts = facts_of(table);
  facts.pair_states.assign(30, PairState::kAllowed);
  for (int f = 0; f < 5; ++f) facts.pair_states[0 + f * 3] = PairState::kAboveCap;
  facts.pair_states[0 + 9 * 3] = PairState::kForbidden;
  facts.pairs = planned({{1, 0}, {1, 1}, {2, 7}});
  const plan_page::HeatMap map = plan_page::heat_map(facts, 6, 10);
  EXPECT_TRUE(map.grouped());
  EXPECT_EQ(map.females_per_column, 5);
  EXPECT_EQ(map.males_per_row, 1);
  EXPECT_EQ(map.columns, 2);
  // Every pair of the cell above the cap: the mean of them all.
  EXPECT_EQ(map.at(0, 0).above_cap, 5);
  EXPECT_EQ(map.at(0, 0).mean, 0.5);
  // The mean of the allowed pairs only: 0.25 is forbidden.
  EXPECT_EQ(map.at(0, 1).mean, 0.0);
  EXPECT_EQ(map.at(0, 1).low, 0.0);
  EXPECT_EQ(map.at(0, 1).high, 0.25);
  EXPECT_EQ(map.at(1, 0).planned, 2);
  EXPECT_EQ(map.at(1, 0).planned_pair, -1);
  EXPECT_EQ(map.at(2, 1).planned, 1);
  // The colours span the drawn means: excluded pairs (0.5, 0.25) and the
  // all-excluded cell stretch nothing.
  EXPECT_EQ(map.low, 0.0);
  EXPECT_EQ(map.high, 0.0);

  // 5 males at most 2 rows: 3 males a row, the last row holding 2.
  const Table tall = table_of(std::vector<std::vector<double>>(5, std::vector<double>(4, 0.125)));
  const plan_page::HeatMap grouped = plan_page::heat_map(facts_of(tall), 4, 2);
  EXPECT_EQ(grouped.males_per_row, 3);
  EXPECT_EQ(grouped.rows, 2);
  EXPECT_EQ(grouped.females_per_column, 2);
  EXPECT_EQ(grouped.at(1, 1).pairs, 4);
  EXPECT_EQ(grouped.at(1, 1).mean, 0.125);
}

TEST(PlanPage, OnlyThePlannedPairsCarryBothIdsAndEveryIdIsEscaped) {
  const Table table = table_of({{0, 0.25}, {0.25, 0}});
  PlanFacts facts = facts_of(table);
  facts.male_names = {"<M&0>", "雄\"1"};
  facts.female_names = {"F'0", "F1"};
  facts.min_load = {1, 1};
  facts.max_load = {1, 1};
  facts.constraints = {"every male exactly 1 mating"};
  facts.pairs = {{0, 0, 1, 0.25, "F1:雄\"1><M&0>"}, {1, 1, 0, 0.25, "F'0:<M&0>>雄\"1"}};
  const std::string page = plan_page::plan_page_html(facts);
  const std::regex both("<[^>]*data-male=\"([^\"]*)\"[^>]*data-female=\"([^\"]*)\"");
  std::vector<std::string> marked;
  for (auto it = std::sregex_iterator(page.begin(), page.end(), both); it != std::sregex_iterator();
       ++it) {
    marked.push_back((*it)[1].str() + " x " + (*it)[2].str());
  }
  EXPECT_EQ(marked, (std::vector<std::string>{"&lt;M&amp;0&gt; x F&#39;0", "雄&quot;1 x F1"}));
  EXPECT_EQ(page.find("<M&0>"), std::string::npos);
  EXPECT_NE(page.find("F1:雄&quot;1&gt;&lt;M&amp;0&gt;"), std::string::npos);
  EXPECT_NE(page.find("every male exactly 1 mating"), std::string::npos);
  EXPECT_EQ(page.find("each column is a group"), std::string::npos);
}

// Each male's range in words, and the largest pair: the first in plan order
// among equal kinships.
TEST(PlanPage, RangesInWordsAndTheFirstOfTheLargestPairs) {
  const Table table =
      table_of({{0.5, 0, 0, 0}, {0, 0.5, 0.25, 0}, {0, 0, 0, 0.5}, {0.25, 0.25, 0.25, 0.25}});
  PlanFacts facts = facts_of(table);
  facts.min_load = {1, 2, 0, 1};
  facts.max_load = {1, std::nullopt, 3, 2};
  facts.pairs = planned({{1, 2}, {0, 0}, {1, 1}, {2, 3}});
  const std::string page = plan_page::plan_page_html(facts);
  for (const char* range : {"exactly 1", "2 or more", "up to 3", "1 to 2"}) {
    EXPECT_NE(page.find("<td>" + std::string(range) + "</td>"), std::string::npos) << range;
  }
  EXPECT_NE(page.find("male M0 with female F0: the most related pair"), std::string::npos);
}

// The figures, the pairs table and the cells' tips say the plan's values:
// the mean against random mating, each pair's backup (male 0 among them)
// with its kinship, and the excluded pairs by why.
TEST(PlanPage, FiguresPairsAndTipsSayThePlansValues) {
  const Table table = table_of({{0, 0.25, 0.5}, {0.25, 0.5, 0}});
  PlanFacts facts = facts_of(table);
  facts.pair_states.assign(6, PairState::kAllowed);
  facts.pair_states[0 + 2 * 2] = PairState::kAboveCap;   // M0 x F2
  facts.pair_states[1 + 1 * 2] = PairState::kForbidden;  // M1 x F1
  facts.plan_mean = 0.125;
  facts.random_mean = 0.25;
  facts.pairs = {{0, 0, 1, 0.25, ""}, {0, 1, -1, 0.0, ""}, {1, 2, 0, 0.5, "F0:M0>M1"}};
  const std::string page = plan_page::plan_page_html(facts);
  for (const char* text : {
           "The plan is 50.0% below it.",
           "<td>M1</td><td>F2</td><td>0</td><td>M0</td><td>0.5</td><td>0.5</td>",
           "planned pair; backup male M0 (kinship 0.5), increase 0.5; moves F0:M0\\u003eM1",
           "planned pair; backup male M1 (kinship 0.25), increase 0.25",
           "planned pair; no backup: no plan keeps every constraint without it",
           "\"above the kinship cap\"",
           "\"forbidden pair\"",
       }) {
    EXPECT_NE(page.find(text), std::string::npos) << text;
  }
}

TEST(PlanPage, ALargeTableIsGroupedAndThePageSaysSo) {
  // 59 980 pairs: past the limit; groups of 2 females, the last of one.
  const int males = 20, females = 2999;
  Table table{males, females, std::vector<double>(males * females, 0.0)};
  for (std::size_t e = 0; e < table.by_female.size(); e += 7) table.by_female[e] = 0.125;
  PlanFacts facts = facts_of(table);
  for (int f = 0; f < females; ++f) facts.pairs.push_back({f % males, f, -1, 0.0, ""});
  // One pair of a group above the cap: the group is still coloured by its
  // allowed pairs, not hatched; the legend's swatch is the only hatching.
  facts.pair_states.assign(males * females, PairState::kAllowed);
  facts.pair_states[0 + 1 * males] = PairState::kAboveCap;
  const std::string page = plan_page::plan_page_html(facts);
  const std::size_t swatch = page.find("class=\"capped\"");
  EXPECT_NE(swatch, std::string::npos);
  EXPECT_EQ(page.find("class=\"capped\"", swatch + 1), std::string::npos);
  EXPECT_NE(page.find("The table has 20 x 2999 pairs, too many to draw one by one: each column is "
                      "a group of 2 females in data-file order"),
            std::string::npos);
  EXPECT_NE(page.find("\"F2996 to F2997 (2)\",\"F2998\"]"), std::string::npos);
  std::size_t marked = 0;
  for (std::size_t at = page.find("data-male="); at != std::string::npos;
       at = page.find("data-male=", at + 1)) {
    ++marked;
  }
  EXPECT_EQ(marked, 2999u);
  // Drawn on a canvas: 20 rows of 1500 groups, one class each, and no cell
  // as an SVG element.
  const std::string key = "data-classes=\"";
  const std::size_t at = page.find(key);
  ASSERT_NE(at, std::string::npos);
  const std::string classes =
      page.substr(at + key.size(), page.find('"', at + key.size()) - at - key.size());
  EXPECT_EQ(classes.size(), 20u * 1500u);
  EXPECT_EQ(classes.find_first_not_of("012345678xy"), std::string::npos);
  EXPECT_EQ(page.find("<rect x=\"24\""), std::string::npos);
}

}  // namespace
