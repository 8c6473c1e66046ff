/*
 * Gathers what the HTML page shows: names, each male's range as asked, a state per pair, the
 * constraints as sentences, the means, and whether the plan is the only optimal one. page_facts is
 * the one function outside the anonymous namespace. pair_states and constraint_words read the same
 * pair layout and option values that build_model used, so the page marks the same pairs the model
 * excludes.
 */
#include "matings/page_facts.h"

#include <algorithm>
#include <set>
#include <utility>

#include "common/counted.h"
#include "common/shortest_decimal.h"

namespace matings {
namespace {

using plan_page::PairState;

constexpr std::size_t kListedRanges = 20;  // own ranges named one by one, then a count

// Worked cases: (2, 2) reads as exactly 2 matings, (0, none) as any number, (3, none) as 3 or
// more, (0, 4) as up to 4, and (1, 3) as 1 to 3. The equal case is tested first, so 0..0 reads as
// exactly 0, not as up to 0.
std::string range_words(int min, const std::optional<int>& max) {
  if (max && *max == min) return "exactly " + common::counted(min, "mating");
  if (!max) return min == 0 ? "any number of matings" : std::to_string(min) + " or more matings";
  if (min == 0) return "up to " + common::counted(*max, "mating");
  return std::to_string(min) + " to " + std::to_string(*max) + " matings";
}

// Each male's range as asked for: his own, else --quota, else as even as
// possible; no maximum where none was asked for.
std::optional<Range> own_range(const Requests& requests, int male) {
  // Returns only the male's own entry. It is nullopt both when --male-quotas was not given and
  // when the file left this male out, and the callers supply the fallback.
  if (requests.male_ranges.empty()) return std::nullopt;
  return requests.male_ranges[static_cast<std::size_t>(male)];
}

std::vector<PairState> pair_states(const plan::MatingModel& model, const Requests& requests) {
  // Empty when the model excludes no pair, matching an empty model.allowed.
  if (model.allowed.empty()) return {};
  std::vector<PairState> states(model.table.kinship.size(), PairState::kAllowed);
  if (requests.max_kinship) {
    for (std::size_t e = 0; e < states.size(); ++e) {
      if (model.table.kinship[e] > *requests.max_kinship) states[e] = PairState::kAboveCap;
    }
  }
  // Forbidden pairs are marked after the cap, so a pair that is both shows as forbidden.
  for (const auto& [male, female] : requests.forbidden) {
    states[static_cast<std::size_t>(male) +
           static_cast<std::size_t>(female) * static_cast<std::size_t>(model.table.males)] =
        PairState::kForbidden;
  }
  return states;
}

std::vector<std::string> constraint_words(const plan::MatingModel& model, const Requests& requests,
                                          const ConstraintSources& sources,
                                          const AnimalIndex& animals) {
  std::vector<std::string> words;
  const long long total = model.total_matings();
  if (requests.quota) {
    words.push_back("every male " + range_words(requests.quota->min, requests.quota->max) +
                    " (--quota " + sources.quota.value_or("") + ")");
  } else {
    // Uses the same floor and ceiling of T / males that build_model uses for the even split.
    words.push_back(
        "every male " +
        range_words(static_cast<int>(total / model.table.males),
                    static_cast<int>((total + model.table.males - 1) / model.table.males)) +
        ", as even as possible");
  }
  std::vector<std::string> own;
  for (int m = 0; m < model.table.males; ++m) {
    if (const auto range = own_range(requests, m)) {
      own.push_back("male " + animals.male_name(m) + ": " + range_words(range->min, range->max));
    }
  }
  if (!own.empty()) {
    std::string line = "own ranges (" + sources.male_quotas_file.value_or("") + "): ";
    // At most kListedRanges males are named: with 23 own ranges the line names 20 and ends with
    // "and 3 more".
    for (std::size_t n = 0; n < own.size() && n < kListedRanges; ++n) {
      line += (n == 0 ? "" : "; ") + own[n];
    }
    if (own.size() > kListedRanges) {
      line += "; and " + std::to_string(own.size() - kListedRanges) + " more";
    }
    words.push_back(line);
  }
  if (sources.female_matings_file) {
    // Counts come from the model's per-female matings: 0 means left out, and above 1 means mated
    // more than once.
    const auto left_out = std::count(model.matings.begin(), model.matings.end(), 0);
    const auto more =
        std::count_if(model.matings.begin(), model.matings.end(), [](int m) { return m > 1; });
    words.push_back("female matings (" + *sources.female_matings_file + "): " +
                    common::counted(left_out, "female") + " left out, " + std::to_string(more) +
                    " mated more than once, " + common::counted(total, "mating") + " in all");
  } else {
    words.push_back("every female one mating");
  }
  if (sources.forbid_file) {
    // A pair listed twice in the forbid file counts once.
    const std::set<std::pair<int, int>> distinct(requests.forbidden.begin(),
                                                 requests.forbidden.end());
    words.push_back(common::counted(static_cast<long long>(distinct.size()), "pair") +
                    " forbidden (" + *sources.forbid_file + ")");
  }
  if (requests.max_kinship) {
    const auto above = std::count_if(model.table.kinship.begin(), model.table.kinship.end(),
                                     [&](double k) { return k > *requests.max_kinship; });
    words.push_back("no pair above kinship " + common::shortest_decimal(*requests.max_kinship) +
                    " (--max-kinship): " + common::counted(above, "pair") + " above it");
  }
  words.push_back("pairs the constraints exclude: " + std::to_string(excluded_pairs(model)) +
                  " of " +
                  std::to_string(static_cast<long long>(model.table.males) * model.table.females));
  return words;
}

}  // namespace

plan_page::PlanFacts page_facts(const plan::MatingModel& model, const Requests& requests,
                                const ConstraintSources& sources, const AnimalIndex& animals,
                                const plan::PlanAnalysis& analysis,
                                std::vector<plan_page::PlannedPair> pairs) {
  plan_page::PlanFacts facts;
  facts.table = model.table;
  for (int m = 0; m < model.table.males; ++m) {
    facts.male_names.push_back(animals.male_name(m));
    // The range as asked: his own, else --quota, else the model's bounds, which always carry a
    // maximum.
    const Range asked =
        own_range(requests, m)
            .value_or(requests.quota.value_or(Range{model.min_load[static_cast<std::size_t>(m)],
                                                    model.max_load[static_cast<std::size_t>(m)]}));
    facts.min_load.push_back(model.min_load[static_cast<std::size_t>(m)]);
    // The page shows a maximum only where the asked range had one. A male under --quota 2: gets
    // none on the page, even though the model caps him at no_limit.
    facts.max_load.push_back(
        asked.max ? std::optional<int>(model.max_load[static_cast<std::size_t>(m)]) : std::nullopt);
  }
  for (int f = 0; f < model.table.females; ++f)
    facts.female_names.push_back(animals.female_name(f));
  facts.pair_states = pair_states(model, requests);
  facts.matings = model.matings;
  facts.constraints = constraint_words(model, requests, sources, animals);
  facts.plan_mean = analysis.plan_mean;
  facts.random_mean = plan::exact_mean(model.table.kinship);
  facts.females_free_to_move = analysis.females_free_to_move;
  // More than one optimal plan exists exactly when some female could move at no cost; the summary
  // on standard error uses the same test.
  facts.optimality = analysis.females_free_to_move > 0 ? plan_page::Optimality::kOneOfSeveral
                                                       : plan_page::Optimality::kOnlyOptimal;
  facts.pairs = std::move(pairs);
  return facts;
}

}  // namespace matings
