// The ranking of the living animals: lowest mean kinship first, animals of
// too little known ancestry after all others (their low mean kinship may
// only mean that their relatives are not recorded), equal mean kinships
// sharing a rank (1, 2, 2, 4).
#pragma once

#include <vector>

#include "herd/herd_figures.h"

namespace herd {

// Mean kinships this close, relative to their size, are one value that the
// order of a sum made differ in its last bits.
inline constexpr double kTieTolerance = 1e-12;

// Sorts `animals` (ties in their present order) and sets their ranks.
void rank_animals(std::vector<AnimalFigures>& animals);

}  // namespace herd
