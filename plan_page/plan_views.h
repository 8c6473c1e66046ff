// What a plan's page shows, as plain values: the bins of its histogram, each
// male's load against his range, the cells of the heat map (grouped past
// about 100 x 500). No markup here: plan_page.cpp draws these.
#pragma once

#include <optional>
#include <vector>

#include "html/histogram.h"
#include "plan_page/plan_facts.h"

namespace plan_page {

// The plan's pair kinships over those of every allowed pair, on the same
// bins.
struct KinshipHistogram {
  html::Bins allowed, planned;
};
KinshipHistogram kinship_histogram(const PlanFacts& facts, int bins);

// Equivalent generations below this: zero kinships mostly mean unknown
// ancestry, not unrelated animals.
inline constexpr double kKnownAncestryGenerations = 1.0;

struct MaleLoad {
  int matings = 0;
  int min = 0;
  std::optional<int> max;
  std::optional<double> mean_kinship;  // of his planned pairs; none without
  std::optional<double> generations;
  bool unknown_ancestry = false;  // under kKnownAncestryGenerations
};
std::vector<MaleLoad> male_loads(const PlanFacts& facts);

// Above this many bytes of changes in all, the pairs table says how many
// other females each backup moves instead of naming them (the CSV names
// them): at 200 x 20 000 the lists alone run to some 17 MB, and the page is
// to stay within 10 MB.
inline constexpr std::size_t kListedChangesBytes = 1'000'000;
bool lists_changes(const PlanFacts& facts);
// How many other females a pair's backup moves.
int moved_females(const PlannedPair& pair);

// One cell of the heat map: a pair, or past the size limit a male (or group
// of males) against a group of females.
struct MapCell {
  double mean = 0.0;  // of its allowed pairs, or of all its pairs when none is allowed
  double low = 0.0, high = 0.0;
  int pairs = 0, forbidden = 0, above_cap = 0, planned = 0;
  int planned_pair = -1;  // a single pair's: its index in facts.pairs, or -1
};

struct HeatMap {
  int males_per_row = 1, females_per_column = 1;
  int rows = 0, columns = 0;
  std::vector<MapCell> cells;  // row by row
  // The colour scale: the least and largest allowed values (excluded pairs
  // are hatched), or the table's when no pair is allowed; on a grouped map
  // the least and largest means of its cells.
  double low = 0.0, high = 0.0;
  bool grouped() const { return males_per_row > 1 || females_per_column > 1; }
  const MapCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                 static_cast<std::size_t>(column)];
  }
};

// Every pair its own cell up to `max_cells`; past it the females are grouped
// into columns (and past `max_rows` males, the males into rows) so that the
// map has at most about `max_cells` cells.
HeatMap heat_map(const PlanFacts& facts, long long max_cells, int max_rows);

}  // namespace plan_page
