/*
 * Builds the summary lines that warn about planned animals with under one equivalent complete
 * generation. unknown_ancestry_lines first checks where the figures come from: without them it
 * returns a single line saying it cannot tell. With them, line_for writes one line for each animal
 * that has matings and a figure below 1, in input order.
 */
#include "planfiles/unknown_ancestry.h"

#include "common/counted.h"
#include "common/csv_field.h"
#include "common/shortest_decimal.h"

namespace pairs {
namespace {

constexpr const char* kLead = "unknown ancestry: ";
constexpr const char* kMeaning = "zero kinships mean unknown, not unrelated";

// Needs generations to hold a value. Males are told how to cap them with a quota and females how
// to get zero matings; the name goes through csv_field so the suggested row can be pasted as CSV.
std::string line_for(const PlannedAnimal& animal, const std::string& plan_matings) {
  const std::string head = std::string(kLead) + (animal.male ? "male " : "female ") + animal.name +
                           " has " + common::shortest_decimal(*animal.generations) +
                           " equivalent complete generations (under 1) and " +
                           common::counted(animal.matings, "mating") + ": " +
                           (animal.male ? "his " : "her ") + kMeaning;
  if (animal.male) {
    return head + "; to cap him, give him a maximum with " + plan_matings +
           "--male-quotas (a row " + common::csv_field(animal.name) + ",,MAX)";
  }
  return head + "; to leave her out, give her 0 matings with " + plan_matings +
         "--female-matings (a row " + common::csv_field(animal.name) + ",0)";
}

}  // namespace

std::vector<std::string> unknown_ancestry_lines(const std::vector<PlannedAnimal>& animals,
                                                GenerationsSource source,
                                                const std::string& plan_matings) {
  const std::string cannot_tell =
      "cannot tell which planned animals have under 1 equivalent complete generation (their " +
      std::string(kMeaning) + ")";
  switch (source) {
    case GenerationsSource::kNoMap:
      return {std::string(kLead) + "without the ID map (--ids), this summary " + cannot_tell};
    case GenerationsSource::kMapWithoutColumn:
      return {std::string(kLead) + "the ID map has no equivalent_generations column: this " +
              "summary " + cannot_tell};
    case GenerationsSource::kMap:
      break;
  }
  std::vector<std::string> lines;
  for (const PlannedAnimal& animal : animals) {
    // An animal without a figure or without matings is skipped, and a figure of exactly 1.0 is not
    // flagged.
    if (animal.matings > 0 && animal.generations && *animal.generations < 1.0) {
      lines.push_back(line_for(animal, plan_matings));
    }
  }
  return lines;
}

}  // namespace pairs
