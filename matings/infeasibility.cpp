/*
 * Explains in words why a mating model cannot be planned. explain_infeasibility runs a series of
 * checks and returns the first one that finds a reason. The simple counting checks come first,
 * then two checks that build a flow network with LEMON and read its minimum cut to name the
 * animals that conflict. bound_lines groups the males involved by where each bound came from, so
 * the message names the option that changes it. If no check fires, a general sentence is returned.
 */
#include "matings/infeasibility.h"

#include <lemon/preflow.h>
#include <lemon/smart_graph.h>

#include <optional>
#include <vector>

#include "common/counted.h"

namespace matings {
namespace {

using Graph = lemon::SmartDigraph;

std::size_t index(int i) { return static_cast<std::size_t>(i); }

// How many animals a list shows before it says how many more there are.
constexpr std::size_t kShownAnimals = 20;

// At most kShownAnimals names are shown, comma-separated. For 23 names the text is the first 20
// and then " and 3 more".
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t n = 0; n < names.size() && n < kShownAnimals; ++n) {
    text += (n == 0 ? "" : ", ") + names[n];
  }
  if (names.size() > kShownAnimals) {
    text += " and " + std::to_string(names.size() - kShownAnimals) + " more";
  }
  return text;
}

// A pair may carry a mating: allowed, and the male may have any.
bool usable(const plan::MatingModel& model, int male, int female) {
  // A male whose maximum is 0 can take no mating, so none of his pairs is usable.
  return model.max_load[index(male)] > 0 && model.is_allowed(male, female);
}

enum class Bound { kMin, kMax };

// The males of `males` grouped by where their bound comes from, one line a
// group: the bound and the option that changes it, then the males (20
// shown).
std::string bound_lines(const plan::MatingModel& model, const AnimalNames& names,
                        const BoundOrigins& origins, const std::vector<int>& males, Bound bound) {
  // The groups are written in a fixed order: even split, --quota, then the male quotas file. A
  // male whose origin is none of these three is not listed. Within a group, `value` ends as the
  // bound of the group's last male, and that one number is printed for the whole group; male-quota
  // entries also carry their own bound beside the name.
  const bool is_max = bound == Bound::kMax;
  const std::vector<int>& load = is_max ? model.max_load : model.min_load;
  const std::vector<BoundOrigin>& origin = is_max ? origins.max : origins.min;
  const char* word = is_max ? "maximum" : "minimum";
  std::string text;
  for (const BoundOrigin group :
       {BoundOrigin::kEvenSplit, BoundOrigin::kQuota, BoundOrigin::kMaleQuotas}) {
    std::vector<std::string> listed_males;
    int value = 0;
    for (const int i : males) {
      if (origin[index(i)] != group) continue;
      value = load[index(i)];
      listed_males.push_back(group == BoundOrigin::kMaleQuotas
                                 ? names.male(i) + " (" + (is_max ? "at most " : "at least ") +
                                       std::to_string(value) + ")"
                                 : names.male(i));
    }
    if (listed_males.empty()) continue;
    const std::string count = common::counted(static_cast<long long>(listed_males.size()), "male");
    const std::string change = is_max ? "raise" : "lower";
    text += "\n  " + count + " at ";
    switch (group) {
      case BoundOrigin::kEvenSplit:
        text += std::string("the even split's ") + word + " of " + std::to_string(value) + " (" +
                change + " it for every male with --quota " + (is_max ? ":MAX" : "MIN:") + ")";
        break;
      case BoundOrigin::kQuota:
        text += std::string("--quota's ") + word + " of " + std::to_string(value) + " (" + change +
                " it with --quota MIN:MAX)";
        break;
      case BoundOrigin::kMaleQuotas:
        text += (listed_males.size() == 1
                     ? std::string("his ") + word
                     : std::string("their own ") + (is_max ? "maxima" : "minima")) +
                " from " + origins.male_quotas_file + " (" + change +
                (listed_males.size() == 1 ? " it" : " them") + " there, --male-quotas)";
        break;
    }
    text += ": " + listed(listed_males);
  }
  return text;
}

// For minima only males with a positive minimum are listed, since a zero minimum adds nothing to
// the sum being explained; for maxima every male is listed.
std::vector<int> every_male(const plan::MatingModel& model, Bound bound) {
  std::vector<int> males;
  for (int i = 0; i < model.table.males; ++i) {
    if (bound == Bound::kMax || model.min_load[index(i)] > 0) males.push_back(i);
  }
  return males;
}

// Each mating goes to one male, so the total must lie between the sums of the minima and the
// maxima. For example, a total of 10 against minima summing to 12 reports the minima. The minima
// are checked first.
std::optional<std::string> total_outside_ranges(const plan::MatingModel& model,
                                                const AnimalNames& names,
                                                const BoundOrigins& origins) {
  const long long total = model.total_matings();
  long long minima = 0, maxima = 0;
  for (int i = 0; i < model.table.males; ++i) {
    minima += model.min_load[index(i)];
    maxima += model.max_load[index(i)];
  }
  if (total < minima) {
    return "the females are to have " + common::counted(total, "mating") +
           ", but the males' minima add up to " + std::to_string(minima) +
           bound_lines(model, names, origins, every_male(model, Bound::kMin), Bound::kMin);
  }
  if (total > maxima) {
    return "the females are to have " + common::counted(total, "mating") +
           ", but the males' maxima add up to only " + std::to_string(maxima) +
           bound_lines(model, names, origins, every_male(model, Bound::kMax), Bound::kMax);
  }
  return std::nullopt;
}

// Each of a female's matings must go to a different male, so she needs at least as many usable
// males as matings. For example, need 3 with 2 usable males gives "only 2 males". Only the first
// such female is reported.
std::optional<std::string> female_short_of_males(const plan::MatingModel& model,
                                                 const AnimalNames& names) {
  for (int f = 0; f < model.table.females; ++f) {
    const int need = model.matings[index(f)];
    if (need == 0) continue;
    int allowed = 0;
    for (int i = 0; i < model.table.males; ++i) allowed += usable(model, i, f) ? 1 : 0;
    if (allowed < need) {
      return "female " + names.female(f) + " is to have " + std::to_string(need) +
             (need == 1 ? " mating" : " matings, each with another male") + ", but " +
             (allowed == 0 ? "no male" : "only " + common::counted(allowed, "male")) +
             " may be paired with her";
    }
  }
  return std::nullopt;
}

std::optional<std::string> male_short_of_females(const plan::MatingModel& model,
                                                 const AnimalNames& names,
                                                 const BoundOrigins& origins) {
  // A pair carries at most one mating, so a male's minimum needs that many distinct allowed
  // females who have any matings. Only the first such male is reported.
  for (int i = 0; i < model.table.males; ++i) {
    const int need = model.min_load[index(i)];
    if (need == 0) continue;
    int allowed = 0;
    for (int f = 0; f < model.table.females; ++f) {
      allowed += model.matings[index(f)] > 0 && model.is_allowed(i, f) ? 1 : 0;
    }
    if (allowed < need) {
      return "male " + names.male(i) + " is to have at least " + common::counted(need, "mating") +
             ", but " +
             (allowed == 0 ? "no female" : "only " + common::counted(allowed, "female")) +
             " may be paired with him" + bound_lines(model, names, origins, {i}, Bound::kMin);
    }
  }
  return std::nullopt;
}

// The maximum flow from a source through one side's animals (capacities
// `first_capacity`) and the usable pairs (capacity 1) to the other side's
// animals and a sink (capacities `second_capacity`), and its minimum cut.
struct Cut {
  long long flow = 0;
  // One flag per node of each side, true when the node lies on the source side of the minimum cut.
  std::vector<bool> first_in_source_side, second_in_source_side;
};

Cut minimum_cut(const plan::MatingModel& model, bool females_first,
                const std::vector<int>& first_capacity, const std::vector<int>& second_capacity) {
  // Only pairs that are usable, with a female who has matings, get an arc of capacity 1, so a pair
  // is used at most once. `females_first` sets which side holds the females, and the capacity
  // vectors must be indexed the same way.
  Graph graph;
  const Graph::Node source = graph.addNode(), sink = graph.addNode();
  std::vector<Graph::Node> first, second;
  for (std::size_t a = 0; a < first_capacity.size(); ++a) first.push_back(graph.addNode());
  for (std::size_t b = 0; b < second_capacity.size(); ++b) second.push_back(graph.addNode());
  Graph::ArcMap<int> capacity(graph);
  auto arc = [&](Graph::Node from, Graph::Node to, int c) {
    capacity.set(graph.addArc(from, to), c);
  };
  for (std::size_t a = 0; a < first.size(); ++a) arc(source, first[a], first_capacity[a]);
  for (std::size_t b = 0; b < second.size(); ++b) arc(second[b], sink, second_capacity[b]);
  for (int f = 0; f < model.table.females; ++f) {
    for (int i = 0; i < model.table.males; ++i) {
      if (!usable(model, i, f) || model.matings[index(f)] == 0) continue;
      if (females_first) {
        arc(first[index(f)], second[index(i)], 1);
      } else {
        arc(first[index(i)], second[index(f)], 1);
      }
    }
  }
  // Preflow computes the maximum flow; minCut(node) afterwards tells whether a node lies on the
  // source side of a minimum cut.
  lemon::Preflow<Graph, Graph::ArcMap<int>> preflow(graph, capacity, source, sink);
  preflow.run();
  Cut cut;
  cut.flow = preflow.flowValue();
  for (const Graph::Node node : first) cut.first_in_source_side.push_back(preflow.minCut(node));
  for (const Graph::Node node : second) cut.second_in_source_side.push_back(preflow.minCut(node));
  return cut;
}

// Females that need more matings than the males they may go to can take:
// the source side of a minimum cut holds them and the males whose maxima
// are the bottleneck; pairs with the other males carry one mating each.
std::optional<std::string> females_beyond_maxima(const plan::MatingModel& model,
                                                 const AnimalNames& names,
                                                 const BoundOrigins& origins) {
  // If the flow places every mating, the maxima are not the obstacle. Otherwise the cut's capacity
  // equals the flow, which is below the total. Cut capacity is the matings of sink-side females,
  // plus the pair arcs from source-side females to sink-side males, plus the maxima of source-side
  // males. So the source-side females' matings (`need`) exceed by_maxima + by_pairs.
  const Cut cut = minimum_cut(model, true, model.matings, model.max_load);
  if (cut.flow >= model.total_matings()) return std::nullopt;
  std::vector<std::string> females;
  std::vector<int> males;
  long long need = 0, by_maxima = 0, by_pairs = 0;
  for (int f = 0; f < model.table.females; ++f) {
    if (!cut.first_in_source_side[index(f)] || model.matings[index(f)] == 0) continue;
    females.push_back(names.female(f));
    need += model.matings[index(f)];
    for (int i = 0; i < model.table.males; ++i) {
      // Each such pair arc crosses the cut with capacity 1, so it adds one mating to what these
      // females can get.
      if (!cut.second_in_source_side[index(i)] && usable(model, i, f)) ++by_pairs;
    }
  }
  // Source-side males have their arcs to the sink cut, so their full maxima count toward
  // by_maxima.
  for (int i = 0; i < model.table.males; ++i) {
    if (!cut.second_in_source_side[index(i)]) continue;
    males.push_back(i);
    by_maxima += model.max_load[index(i)];
  }
  std::string text = std::to_string(females.size()) + " females are to have " +
                     std::to_string(need) + " matings, but the males they may go to can take " +
                     "only " + std::to_string(by_maxima + by_pairs);
  text += "\n  the females: " + listed(females);
  text += bound_lines(model, names, origins, males, Bound::kMax);
  if (by_pairs > 0) {
    text += by_pairs == 1
                ? std::string(
                      "\n  and 1 mating with another male: the only allowed pair of these "
                      "females with a male not named above")
                : "\n  and " + std::to_string(by_pairs) +
                      " matings with other males: the allowed pairs of these females with males "
                      "not named above, one mating each";
  }
  return text;
}

// Males whose minima their allowed females cannot fill together.
std::optional<std::string> males_beyond_females(const plan::MatingModel& model,
                                                const AnimalNames& names,
                                                const BoundOrigins& origins) {
  long long minima = 0;
  for (int m : model.min_load) minima += m;
  // The network mirrors the one above: source to male with capacity equal to his minimum, male to
  // female with capacity 1, female to sink with capacity equal to her matings. A flow below the
  // sum of the minima means some minimum cannot be filled. By the same cut argument, the minima of
  // source-side males exceed the matings of source-side females plus the pairs crossing to
  // sink-side females.
  const Cut cut = minimum_cut(model, false, model.min_load, model.matings);
  if (cut.flow >= minima) return std::nullopt;
  std::vector<int> males;
  std::vector<std::string> females;
  long long need = 0, by_matings = 0, by_pairs = 0;
  for (int i = 0; i < model.table.males; ++i) {
    if (!cut.first_in_source_side[index(i)] || model.min_load[index(i)] == 0) continue;
    males.push_back(i);
    need += model.min_load[index(i)];
    for (int f = 0; f < model.table.females; ++f) {
      // Females with no matings get no pair arcs in the network, so they are skipped here as well,
      // keeping by_pairs equal to the arcs the cut actually crosses.
      if (!cut.second_in_source_side[index(f)] && model.matings[index(f)] > 0 &&
          usable(model, i, f))
        ++by_pairs;
    }
  }
  // Source-side females have their arcs to the sink cut, so all their matings count toward
  // by_matings.
  for (int f = 0; f < model.table.females; ++f) {
    if (!cut.second_in_source_side[index(f)] || model.matings[index(f)] == 0) continue;
    females.push_back(names.female(f));
    by_matings += model.matings[index(f)];
  }
  std::string text = std::to_string(males.size()) + " males are to have at least " +
                     std::to_string(need) + " matings, but the females they may have can give " +
                     "only " + std::to_string(by_matings + by_pairs);
  text += bound_lines(model, names, origins, males, Bound::kMin);
  if (!females.empty()) text += "\n  the females with all their matings: " + listed(females);
  if (by_pairs > 0) {
    text += by_pairs == 1
                ? std::string(
                      "\n  and 1 mating with another female: the only allowed pair of "
                      "these males with a female not named above")
                : "\n  and " + std::to_string(by_pairs) +
                      " matings with other females: the allowed pairs of these males with "
                      "females not named above, one mating each";
  }
  return text;
}

}  // namespace

// The order matters: the simpler, more specific messages come first, and the flow checks run only
// once those pass. Each flow check uses one kind of bound, maxima or minima. A model that fails
// only through both together reaches the fallback sentence.
std::string explain_infeasibility(const plan::MatingModel& model, const AnimalNames& names,
                                  const BoundOrigins& origins) {
  if (auto reason = total_outside_ranges(model, names, origins)) return *reason;
  if (auto reason = female_short_of_males(model, names)) return *reason;
  if (auto reason = male_short_of_females(model, names, origins)) return *reason;
  if (auto reason = females_beyond_maxima(model, names, origins)) return *reason;
  if (auto reason = males_beyond_females(model, names, origins)) return *reason;
  return "the males' minima and maxima and the females' matings cannot all be met at once";
}

}  // namespace matings
