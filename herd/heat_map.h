// Which living animals the herd page's kinship map shows, and in which order:
// families side by side, so that the map shows blocks of relatives rather
// than a pale square in rank order. Values only; herd_page draws them.
#pragma once

#include <cstddef>
#include <vector>

#include "herd/herd_figures.h"

namespace herd {

// The map's animals at most: a million cells, still drawn at once on a canvas.
inline constexpr std::size_t kHeatMapAnimals = 1000;

// The map's colour classes, taken from the kinships between different
// animals (an animal with itself, at 0.5 and more, would push every other
// pair into the palest class): up to `most` classes holding about as many
// pairs each, so that a herd of mostly distant kinships still shows its
// families. Each class is labelled by the least and the greatest kinship it
// holds; the lightest holds the least related pair.
struct KinshipClasses {
  std::vector<double> least, greatest;  // per class, lightest first
  std::vector<int> steps;               // per class, its palette step (0 .. 8), spread evenly

  // The class of a kinship: the last whose least is at or below it (the
  // lightest below every class; an animal with itself in the darkest).
  std::size_t of(double kinship) const;
};
KinshipClasses kinship_classes(const std::vector<double>& kinship, std::size_t n, std::size_t most);

// Positions in `figures.living` (its rank order) of the animals the map
// shows, in rank order: every living animal up to `most`; past that the
// `most` of most known ancestry (ties by rank), whose kinships mean most.
std::vector<std::size_t> heat_map_animals(const HerdFigures& figures, std::size_t most);

// An order of n animals (0 .. n-1) that keeps families together: the leaf
// order of a single-linkage clustering of their kinship (n x n, row by row,
// symmetric). Every cluster the clustering makes at any level (animals
// joined by a chain of kinships above a value) is a run of neighbours in the
// order. Two clusters are joined the one holding the lower index first, and
// equal kinships are taken lower indices first, so that the order of
// unrelated animals is their own. The diagonal is not read. O(n^2).
std::vector<std::size_t> family_order(const std::vector<double>& kinship, std::size_t n);

}  // namespace herd
