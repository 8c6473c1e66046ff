/*
 * Derives the plain values the plan page draws from a PlanFacts: histogram bins of allowed against
 * planned kinships on one shared range, each male's load, the size of the backups' change lists
 * and the heat map's cells. Each function reads kinships through facts.table.k and the pair states
 * through facts.state. heat_map works in order: it first fixes the grouping, then sums each cell,
 * settles the colour scale, and only then marks the planned pairs, whose cell index depends on
 * that grouping.
 */
#include "plan_page/plan_views.h"

#include <algorithm>
#include <limits>
#include <span>

namespace plan_page {
namespace {

// Goes female by female over the whole table. Reserving the table's size is an upper bound on how
// many pairs are allowed.
std::vector<double> allowed_values(const PlanFacts& facts) {
  std::vector<double> values;
  values.reserve(facts.table.kinship.size());
  for (int f = 0; f < facts.table.females; ++f) {
    for (int m = 0; m < facts.table.males; ++m) {
      if (facts.state(m, f) == PairState::kAllowed) values.push_back(facts.table.k(m, f));
    }
  }
  return values;
}

// Rounds a positive quotient up and narrows it to int, e.g. ceil_div(450, 200) = 3.
int ceil_div(long long a, long long b) { return static_cast<int>((a + b - 1) / b); }

}  // namespace

KinshipHistogram kinship_histogram(const PlanFacts& facts, int bins) {
  const std::vector<double> allowed = allowed_values(facts);
  std::vector<double> planned;
  planned.reserve(facts.pairs.size());
  for (const PlannedPair& pair : facts.pairs)
    planned.push_back(facts.table.k(pair.male, pair.female));
  // The planned pairs are allowed pairs: the bins span both anyway, in case
  // a plan changed by hand uses an excluded one.
  double low = std::numeric_limits<double>::infinity(), high = -low;
  // Taking the range over both sets makes a planned value outside the allowed range still fall
  // inside a bin.
  for (const std::span<const double> values :
       {std::span<const double>(allowed), std::span<const double>(planned)}) {
    for (const double value : values) {
      low = std::min(low, value);
      high = std::max(high, value);
    }
  }
  // With both sets empty, low is still +infinity and high -infinity; zero for both gives
  // bin_values a finite range.
  if (low > high) low = high = 0.0;
  return {html::bin_values(allowed, low, high, bins), html::bin_values(planned, low, high, bins)};
}

std::vector<MaleLoad> male_loads(const PlanFacts& facts) {
  // Indexed by male index, so every pair.male must lie in [0, males). min_load and max_load are
  // indexed the same way.
  std::vector<MaleLoad> loads(static_cast<std::size_t>(facts.table.males));
  std::vector<double> sums(loads.size(), 0.0);
  for (const PlannedPair& pair : facts.pairs) {
    const auto m = static_cast<std::size_t>(pair.male);
    ++loads[m].matings;
    sums[m] += facts.table.k(pair.male, pair.female);
  }
  for (std::size_t m = 0; m < loads.size(); ++m) {
    MaleLoad& load = loads[m];
    load.min = facts.min_load[m];
    load.max = facts.max_load[m];
    // A male with no matings keeps mean_kinship empty, which also avoids dividing by zero.
    if (load.matings > 0) load.mean_kinship = sums[m] / load.matings;
    if (!facts.male_generations.empty()) load.generations = facts.male_generations[m];
    load.unknown_ancestry = load.generations && *load.generations < kKnownAncestryGenerations;
  }
  return loads;
}

bool lists_changes(const PlanFacts& facts) {
  std::size_t bytes = 0;
  for (const PlannedPair& pair : facts.pairs) bytes += pair.changes.size();
  // Counts the characters of every changes string; the limit itself still lists the changes.
  return bytes <= kListedChangesBytes;
}

int moved_females(const PlannedPair& pair) {
  // "female:from>to" moves separated by blanks.
  if (pair.changes.empty()) return 0;
  // Counts the moves by their separators: "a:1>2 b:3>4" has one blank and gives 2.
  return 1 + static_cast<int>(std::count(pair.changes.begin(), pair.changes.end(), ' '));
}

HeatMap heat_map(const PlanFacts& facts, long long max_cells, int max_rows) {
  const int males = facts.table.males, females = facts.table.females;
  HeatMap map;
  // For example, 450 males by 20 000 females gives 3 males per row, 150 rows and 333 allowed
  // columns, so 61 females per column and 328 columns, which is 49 200 cells.
  if (static_cast<long long>(males) * females > max_cells) {
    map.males_per_row = males > max_rows ? ceil_div(males, max_rows) : 1;
    const int rows = ceil_div(males, map.males_per_row);
    // The floor of 1 keeps females_per_column finite when there are more rows than max_cells.
    const long long columns = std::max(1LL, max_cells / rows);
    map.females_per_column = ceil_div(females, columns);
  }
  // Recomputed outside the branch so that an ungrouped map gets one row per male and one column
  // per female.
  map.rows = ceil_div(males, map.males_per_row);
  map.columns = ceil_div(females, map.females_per_column);
  map.cells.assign(static_cast<std::size_t>(map.rows) * static_cast<std::size_t>(map.columns),
                   MapCell{});

  // Sums of the allowed pairs and of all pairs per cell; the mean is of the
  // allowed ones where there are any.
  std::vector<double> allowed_sum(map.cells.size(), 0.0), all_sum(map.cells.size(), 0.0);
  std::vector<int> allowed_count(map.cells.size(), 0);
  map.low = std::numeric_limits<double>::infinity();
  map.high = -map.low;
  for (int f = 0; f < females; ++f) {
    const int column = f / map.females_per_column;
    for (int m = 0; m < males; ++m) {
      const std::size_t at =
          static_cast<std::size_t>(m / map.males_per_row) * static_cast<std::size_t>(map.columns) +
          static_cast<std::size_t>(column);
      MapCell& cell = map.cells[at];
      const double k = facts.table.k(m, f);
      // The cell's first pair sets low and high; otherwise the zero defaults would clamp them.
      if (cell.pairs == 0 || k < cell.low) cell.low = k;
      if (cell.pairs == 0 || k > cell.high) cell.high = k;
      ++cell.pairs;
      all_sum[at] += k;
      switch (facts.state(m, f)) {
        case PairState::kAllowed:
          allowed_sum[at] += k;
          ++allowed_count[at];
          // Only allowed pairs widen the scale; forbidden and above-cap pairs are only counted.
          map.low = std::min(map.low, k);
          map.high = std::max(map.high, k);
          break;
        case PairState::kForbidden:
          ++cell.forbidden;
          break;
        case PairState::kAboveCap:
          ++cell.above_cap;
          break;
      }
    }
  }
  // Every pair excluded: the colours span the whole table.
  if (map.low > map.high) {
    const auto [least, largest] =
        std::minmax_element(facts.table.kinship.begin(), facts.table.kinship.end());
    // minmax_element returns end on an empty table, so the scale falls back to 0..0.
    map.low = least == facts.table.kinship.end() ? 0.0 : *least;
    map.high = largest == facts.table.kinship.end() ? 0.0 : *largest;
  }
  for (std::size_t at = 0; at < map.cells.size(); ++at) {
    MapCell& cell = map.cells[at];
    if (cell.pairs == 0) continue;
    cell.mean =
        allowed_count[at] > 0 ? allowed_sum[at] / allowed_count[at] : all_sum[at] / cell.pairs;
    // A single pair's value as it is, not as a sum divided by one.
    if (cell.pairs == 1) cell.mean = cell.low;
  }
  // A grouped map spans the means it draws: a few outlying pairs would
  // otherwise leave every group in one colour.
  if (map.grouped()) {
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (std::size_t at = 0; at < map.cells.size(); ++at) {
      // Only cells holding allowed pairs count. If there are none, the loop leaves low above high,
      // and the scale found earlier stays.
      if (allowed_count[at] == 0) continue;
      low = std::min(low, map.cells[at].mean);
      high = std::max(high, map.cells[at].mean);
    }
    if (low <= high) map.low = low, map.high = high;
  }
  for (std::size_t p = 0; p < facts.pairs.size(); ++p) {
    const PlannedPair& pair = facts.pairs[p];
    MapCell& cell = map.cells[static_cast<std::size_t>(pair.male / map.males_per_row) *
                                  static_cast<std::size_t>(map.columns) +
                              static_cast<std::size_t>(pair.female / map.females_per_column)];
    ++cell.planned;
    // A cell is one pair only when the map is not grouped. A grouped cell keeps only the count, so
    // planned_pair stays -1 there.
    if (!map.grouped()) cell.planned_pair = static_cast<int>(p);
  }
  return map;
}

}  // namespace plan_page
