/*
 * Gathers the living animals and their ancestors into a Population, from a pedigree or from a
 * relationship product's member lists. From a pedigree, members are ordered parents first and
 * numbered, and then every parent and every living animal is rewritten as a member number.
 */
#include "herd/population.h"

#include "pedigree/parents_first.h"

namespace herd {

Population living_population(const kinship::Pedigree& pedigree,
                             const std::vector<std::int32_t>& living) {
  using kinship::Pedigree;
  Population population;
  population.animal = kinship::parents_first(pedigree, living);
  // Animals outside the population keep kNone here, so a parent that is not a member also comes
  // out as kNone.
  std::vector<std::int32_t> member(pedigree.size(), kNone);
  for (std::int32_t i = 0; i < population.size(); ++i) member[population.animal[i]] = i;
  const auto member_of = [&](std::int32_t parent) {
    return parent == Pedigree::kUnknown ? kNone : member[parent];
  };
  population.sire.reserve(population.animal.size());
  population.dam.reserve(population.animal.size());
  for (std::int32_t a : population.animal) {
    population.sire.push_back(member_of(pedigree.sire[a]));
    population.dam.push_back(member_of(pedigree.dam[a]));
  }
  for (std::int32_t a : living) population.living.push_back(member[a]);
  return population;
}

Population living_population(const kinship::RelationshipProduct& product) {
  return {product.member_animal(), product.member_sire(), product.member_dam(),
          product.animal_member()};
}

}  // namespace herd
