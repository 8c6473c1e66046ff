// What plan-pairs hands its page: which plan it is (the only one, one of
// several, not optimal), and the males' equivalent generations only where
// the ID map gives them.
#include "pairs/page_facts.h"

#include <gtest/gtest.h>

namespace pairs {
namespace {

// Two females per male; every female has a backup of no cost unless said.
struct Herd {
  datafile::KinshipData data;
  CheckedPlan checked;
  plan::PlanAnalysis analysis;
  std::vector<PairRow> rows;
};

Herd herd_of(int males) {
  Herd herd;
  herd.data.males = males;
  herd.data.females = 2 * males;
  for (int m = 0; m < males; ++m) herd.data.male_ids.push_back(11 + m);
  for (int f = 0; f < 2 * males; ++f) herd.data.female_ids.push_back(21 + f);
  herd.data.kinship.assign(static_cast<std::size_t>(2 * males * males), 0.0);
  for (int f = 0; f < 2 * males; ++f) {
    herd.checked.pairs.push_back({f / 2, f});
    herd.checked.male_of_female.push_back(f / 2);
    herd.analysis.backups.push_back({});
    herd.rows.push_back({});
  }
  return herd;
}

plan_page::PlanFacts facts_of(const Herd& herd,
                              const std::optional<Generations>& generations = {}) {
  return page_facts(herd.data, herd.checked, herd.analysis, herd.rows, std::nullopt, generations);
}

TEST(PairsPageFacts, WhichPlanItIs) {
  using plan_page::Optimality;
  EXPECT_EQ(facts_of(herd_of(1)).optimality, Optimality::kNoOtherPlan);
  Herd herd = herd_of(2);
  EXPECT_EQ(facts_of(herd).optimality, Optimality::kOnlyOptimal);
  herd.analysis.females_free_to_move = 1;
  EXPECT_EQ(facts_of(herd).optimality, Optimality::kOneOfSeveral);
  herd.analysis.plan_is_optimal = false;
  herd.analysis.best_mean = 0.125;
  const plan_page::PlanFacts changed = facts_of(herd);
  EXPECT_EQ(changed.optimality, Optimality::kNotOptimal);
  EXPECT_EQ(changed.best_mean, 0.125);
}

TEST(PairsPageFacts, GenerationsOnlyWhereTheMapGivesThem) {
  const Herd herd = herd_of(2);
  EXPECT_TRUE(facts_of(herd).male_generations.empty());
  const plan_page::PlanFacts facts = facts_of(herd, Generations{{11, 0.5}});
  ASSERT_EQ(facts.male_generations.size(), 2u);
  EXPECT_EQ(facts.male_generations[0], 0.5);
  EXPECT_FALSE(facts.male_generations[1].has_value());  // male 12 not in the map
}

}  // namespace
}  // namespace pairs
