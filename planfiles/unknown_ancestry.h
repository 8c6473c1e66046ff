// The summary's word on animals of unknown ancestry. A pair's zero kinship
// with an animal whose pedigree is barely known means "unknown", not
// "unrelated", and a plan of least kinship piles matings onto such an
// animal. The ID map of kinship-table gives each animal's equivalent
// complete generations: every planned animal under 1 is named, with its
// matings and how to cap it; without those figures the summary says once
// that it cannot tell.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pairs {

// An animal of the plan, as the summary names it, with its matings there.
struct PlannedAnimal {
  std::string name;
  bool male = true;
  long long matings = 0;
  std::optional<double> generations;  // equivalent complete generations, when the map gives them
};

// Where the figures come from.
enum class GenerationsSource {
  kMap,               // the ID map's equivalent_generations column
  kNoMap,             // no ID map was given
  kMapWithoutColumn,  // the ID map has no such column
};

// The summary lines, each without its line end. `plan_matings` is how the
// text names plan-matings' options: "" in plan-matings itself, "plan-matings "
// elsewhere.
std::vector<std::string> unknown_ancestry_lines(const std::vector<PlannedAnimal>& animals,
                                                GenerationsSource source,
                                                const std::string& plan_matings);

}  // namespace pairs
