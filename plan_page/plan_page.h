// The page of a plan (--html of plan-matings and plan-pairs): the heading
// with the files, counts and constraints; the figures; a histogram of the
// plan's pair kinships over those of every allowed pair; each male's load
// against his range; the kinship table as a heat map with the planned pairs
// marked (on a canvas past kMapCells pairs); the pairs table (its first
// html::kShownRows pairs; the rest in a folded list). Each planned pair is
// one row of the pairs table or one item of that list, with data-male and
// data-female attributes holding the IDs as the CSV writes them; no other
// element carries both.
#pragma once

#include <string>

#include "plan_page/plan_facts.h"

namespace plan_page {

// Past this many pairs the heat map groups the females into columns (and
// past kMapRows males the males into rows), so that a browser opens it
// quickly: a 100 x 500 table is drawn pair by pair.
inline constexpr long long kMapCells = 50'000;
inline constexpr int kMapRows = 200;

std::string plan_page_html(const PlanFacts& facts);

}  // namespace plan_page
