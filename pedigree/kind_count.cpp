/*
 * Names a message kind for its count: a count of one swaps the plural for its singular from a
 * fixed table of pairs, and every other count keeps the kind as given, so kinds with no singular
 * listed stay plural.
 */
#include "pedigree/kind_count.h"

#include <utility>

namespace kinship {
namespace {

// Each kind of error and warning with its singular. Plural and singular
// differ in more than a last "s" ("that link", "as sires").
constexpr std::pair<std::string_view, std::string_view> kSingulars[] = {
    {"duplicate IDs", "duplicate ID"},
    {"animals used as both sire and dam", "animal used as both sire and dam"},
    {"loops", "loop"},
    {"candidates not in the pedigree", "candidate not in the pedigree"},
    {"candidates listed more than once", "candidate listed more than once"},
    {"candidates whose recorded sex contradicts their list",
     "candidate whose recorded sex contradicts its list"},
    {"animals recorded as own parent", "animal recorded as own parent"},
    {"parents without a row", "parent without a row"},
    {"parents without a row that link two or more animals",
     "parent without a row that links two or more animals"},
    {"females used as sires", "female used as a sire"},
    {"males used as dams", "male used as a dam"},
    {"parents born after offspring", "parent born after offspring"},
    {"parents recorded as MULT", "parent recorded as MULT"},
    {"birth fields without a four-digit year", "birth field without a four-digit year"},
    {"candidates with under 1 equivalent complete generation",
     "candidate with under 1 equivalent complete generation"},
    {"rounded tables", "rounded table"},
    {"rounded values", "rounded value"},
    {"living animals listed more than once", "living animal listed more than once"},
    {"living animals not in the pedigree", "living animal not in the pedigree"},
};

}  // namespace

std::string kind_for_count(std::size_t count, std::string_view kind) {
  // Only exactly one takes the singular; zero reads in the plural, as "0 loops".
  if (count == 1) {
    // A linear scan over the table's pairs, matching the whole plural text, so "loops" maps to
    // "loop" but a kind differing by one character finds nothing.
    for (const auto& [plural, singular] : kSingulars) {
      if (plural == kind) return std::string(singular);
    }
  }
  // Reached for counts other than one, and for one when the kind is not in the table.
  return std::string(kind);
}

}  // namespace kinship
