// Why a living animal's figures may mislead, in words for its row, and how
// far each kind of problem in the pedigree reaches into the living herd.
//
// An animal's mean kinship is only as good as its recorded ancestry: with
// little of it known it looks unrelated to everyone; a parent dropped by a
// repair (a parent born after its offspring, an animal as its own parent, a
// MULT parent) cuts its relatives off; a parent without a row that links
// several animals may be a code for an unknown parent that makes strangers
// kin. Each of these is named on the rows of the animals it touches: the
// animal itself and its living descendants.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "herd/population.h"
#include "pedigree/pedigree.h"

namespace herd {

// The words for too little known ancestry.
inline constexpr const char* kUnknownAncestry = "unknown ancestry";

// A kind of problem found in the pedigree and what it touches: the problems
// about a living animal or an ancestor of one, and the living animals they
// are about or descend from.
struct ProblemReach {
  std::string kind;  // in the plural, as the warnings name it
  std::int64_t problems = 0, living_animals = 0;
};

struct Cautions {
  std::vector<std::string> text;       // per living animal, in list order; empty: none
  std::vector<bool> set_apart;         // per living animal: to rank after all others
  std::vector<ProblemReach> problems;  // kinds in the order first found, each touching some
};

struct AncestryRecord {
  std::vector<double> known_ancestry;          // per member of the population
  std::vector<double> equivalent_generations;  // per living animal, in list order
};

// Known ancestry under this is always named.
inline constexpr double kHalfKnown = 0.5;

// The cautions of every living animal, and whether each is set apart:
// known ancestry of `min_known_ancestry` or less, never complete
// (pedigree/set_apart.h). Unknown ancestry is named for those, and for under
// 1 equivalent complete generation (a founder's offspring by an unknown
// parent, a living founder) or known ancestry under 1/2.
Cautions cautions(const kinship::Pedigree& pedigree, const Population& population,
                  const std::vector<kinship::Warning>& warnings, const AncestryRecord& record,
                  double min_known_ancestry);

}  // namespace herd
