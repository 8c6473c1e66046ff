#include "herd/population.h"

#include <utility>

namespace herd {

Population living_population(const kinship::Pedigree& pedigree,
                             const std::vector<std::int32_t>& living) {
  using kinship::Pedigree;
  std::vector<std::int32_t> member(pedigree.size(), kNone);
  Population population;
  // An iterative depth-first search that places an animal after both parents.
  std::vector<std::uint8_t> seen(pedigree.size(), 0);
  std::vector<std::pair<std::int32_t, int>> path;  // animal, parents visited
  for (std::int32_t start : living) {
    if (seen[start]) continue;
    seen[start] = 1;
    path.push_back({start, 0});
    while (!path.empty()) {
      auto& [animal, visited] = path.back();
      if (visited == 2) {
        member[animal] = population.size();
        population.animal.push_back(animal);
        path.pop_back();
        continue;
      }
      const std::int32_t parent = visited++ == 0 ? pedigree.sire[animal] : pedigree.dam[animal];
      if (parent != Pedigree::kUnknown && !seen[parent]) {
        seen[parent] = 1;
        path.push_back({parent, 0});
      }
    }
  }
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

}  // namespace herd
