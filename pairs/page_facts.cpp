/*
 * Gathers what the plan page shows from the data, the checked plan, its analysis and the CSV rows.
 * These are the animals' shown names, the table and the planner's model as equal least and most
 * loads per male with one mating per female. They also include the means, an optimality verdict
 * and each pair with its backup.
 */
#include "pairs/page_facts.h"

#include <string>

#include "pairs/analysis.h"

namespace pairs {

plan_page::PlanFacts page_facts(const datafile::KinshipData& data, const CheckedPlan& checked,
                                const plan::PlanAnalysis& analysis,
                                const std::vector<PairRow>& rows, const std::optional<IdMap>& map,
                                const std::optional<Generations>& generations) {
  plan_page::PlanFacts facts;
  // map->at throws for an ID the map lacks, so when a map is given it must hold every data-file
  // ID.
  auto shown = [&](std::int32_t id) { return map ? map->at(id) : std::to_string(id); };
  for (const std::int32_t id : data.male_ids) facts.male_names.push_back(shown(id));
  for (const std::int32_t id : data.female_ids) facts.female_names.push_back(shown(id));
  // Male generations are filled only when a generations table exists: one entry per male in file
  // order, empty for a male the table lacks.
  if (generations) {
    for (const std::int32_t id : data.male_ids) {
      const auto found = generations->find(id);
      facts.male_generations.push_back(
          found == generations->end() ? std::nullopt : std::optional<double>(found->second));
    }
  }
  facts.table = table_of(data);
  // Uses integer division: 12 females over 4 males gives a quota of 3 as both the least and the
  // most load, which holds every male to exactly 3.
  const int quota = data.females / data.males;
  facts.min_load.assign(static_cast<std::size_t>(data.males), quota);
  facts.max_load.assign(static_cast<std::size_t>(data.males), quota);
  facts.matings.assign(static_cast<std::size_t>(data.females), 1);
  facts.constraints = {"the planner's model: every female one mating, every male exactly " +
                       std::to_string(quota) + " (" + std::to_string(data.females) +
                       " females over " + std::to_string(data.males) +
                       " males), every pair allowed"};
  facts.plan_mean = analysis.plan_mean;
  facts.random_mean = plan::exact_mean(data.kinship);
  facts.females_free_to_move = analysis.females_free_to_move;
  // One male takes precedence over the other verdicts. An optimal plan with no female free to move
  // keeps whatever optimality PlanFacts starts with.
  if (data.males == 1) {
    facts.optimality = plan_page::Optimality::kNoOtherPlan;
  } else if (!analysis.plan_is_optimal) {
    facts.optimality = plan_page::Optimality::kNotOptimal;
    facts.best_mean = analysis.best_mean;
  } else if (analysis.females_free_to_move > 0) {
    facts.optimality = plan_page::Optimality::kOneOfSeveral;
  }
  facts.pairs.reserve(checked.pairs.size());
  for (std::size_t p = 0; p < checked.pairs.size(); ++p) {
    const Pair& pair = checked.pairs[p];
    const plan::Backup& backup = analysis.backups[static_cast<std::size_t>(pair.female)];
    // rows[p] must be the row of checked.pairs[p], because the changes text is taken from it by
    // position.
    facts.pairs.push_back({pair.male, pair.female, backup.male, backup.increase, rows[p].changes});
  }
  return facts;
}

}  // namespace pairs
