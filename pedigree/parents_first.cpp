/*
 * Lists the starts and all their ancestors so that each animal comes after both its parents. It
 * walks up the sire and then the dam links depth first, and writes out an animal once both of its
 * parent links have been tried.
 */
#include "pedigree/parents_first.h"

#include <utility>

namespace kinship {

std::vector<std::int32_t> parents_first(const Pedigree& pedigree,
                                        const std::vector<std::int32_t>& starts) {
  // An iterative depth-first search that places an animal after both parents.
  std::vector<std::uint8_t> seen(pedigree.size(), 0);
  std::vector<std::int32_t> order;
  std::vector<std::pair<std::int32_t, int>> path;  // animal, parents visited
  for (std::int32_t start : starts) {
    if (seen[start]) continue;
    // Marked when pushed, not when written out, so an ancestor shared by two lines is pushed and
    // listed only once.
    seen[start] = 1;
    path.push_back({start, 0});
    while (!path.empty()) {
      auto& [animal, visited] = path.back();
      if (visited == 2) {
        order.push_back(animal);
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
  return order;
}

}  // namespace kinship
