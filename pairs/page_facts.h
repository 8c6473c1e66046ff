// What plan-pairs hands to its page (--html): the planner's model (every
// female once, every male his quota, every pair allowed), the reported plan
// with each pair's backup, and whether the plan is optimal.
#pragma once

#include <optional>
#include <vector>

#include "datafile/data_file.h"
#include "pairs/plan_check.h"
#include "plan/backup.h"
#include "plan_page/plan_facts.h"
#include "planfiles/csv_writer.h"
#include "planfiles/id_map.h"

namespace pairs {

// `rows` are the CSV's rows of `checked`'s pairs, in its order; `map` the
// ID map and `generations` its equivalent generations, if any.
plan_page::PlanFacts page_facts(const datafile::KinshipData& data, const CheckedPlan& checked,
                                const plan::PlanAnalysis& analysis,
                                const std::vector<PairRow>& rows, const std::optional<IdMap>& map,
                                const std::optional<Generations>& generations);

}  // namespace pairs
