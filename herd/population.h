// The living animals and their ancestors, the only animals the herd's figures
// depend on, in an order where parents come before their offspring.
#pragma once

#include <cstdint>
#include <vector>

#include "pedigree/pedigree.h"
#include "pedigree/relationship_product.h"

namespace herd {

// A parent outside the population: unknown.
inline constexpr std::int32_t kNone = -1;

struct Population {
  std::vector<std::int32_t> animal;     // pedigree index of each member, parents first
  std::vector<std::int32_t> sire, dam;  // member number of each parent, or kNone
  std::vector<std::int32_t> living;     // member number of each living animal, in list order

  std::int32_t size() const { return static_cast<std::int32_t>(animal.size()); }
};

// `living` holds pedigree indices, each once; the pedigree has no loops.
Population living_population(const kinship::Pedigree& pedigree,
                             const std::vector<std::int32_t>& living);
// The same members, in the same order, as the relationship product of the
// living has.
Population living_population(const kinship::RelationshipProduct& product);

}  // namespace herd
