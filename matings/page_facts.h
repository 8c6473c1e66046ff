// What plan-matings hands to its page (--html): the plan and its backups,
// the table with the pairs the constraints exclude, each male's range as
// asked for, and the constraints in words.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "matings/constraints.h"
#include "matings/model.h"
#include "plan/backup.h"
#include "plan_page/plan_facts.h"

namespace matings {

// The files and option values the constraints came from, as the command
// line named them.
struct ConstraintSources {
  std::optional<std::string> quota, male_quotas_file, female_matings_file, forbid_file, max_kinship;
};

// `pairs` in the CSV's order, each with its backup (plan_page::PlannedPair);
// the rest of the facts from the model and what was asked for.
plan_page::PlanFacts page_facts(const plan::MatingModel& model, const Requests& requests,
                                const ConstraintSources& sources, const AnimalIndex& animals,
                                const plan::PlanAnalysis& analysis,
                                std::vector<plan_page::PlannedPair> pairs);

}  // namespace matings
