#include "herd/ranking.h"

#include <algorithm>
#include <cmath>

namespace herd {
namespace {

bool tied(double a, double b) {
  return std::fabs(a - b) <= kTieTolerance * std::max(std::fabs(a), std::fabs(b));
}

}  // namespace

void rank_animals(std::vector<AnimalFigures>& animals) {
  std::stable_sort(animals.begin(), animals.end(),
                   [](const AnimalFigures& a, const AnimalFigures& b) {
                     if (a.set_apart != b.set_apart) return b.set_apart;
                     return a.mean_kinship < b.mean_kinship;
                   });
  // Each rank is one more than the animals before it; a tie with the first
  // of its run keeps that one's rank.
  std::size_t first = 0;
  for (std::size_t r = 0; r < animals.size(); ++r) {
    const bool same_run = r > 0 && animals[r].set_apart == animals[first].set_apart &&
                          tied(animals[r].mean_kinship, animals[first].mean_kinship);
    if (!same_run) first = r;
    animals[r].rank = static_cast<int>(first + 1);
  }
}

}  // namespace herd
