/*
 * Builds the HTML page of a mating plan from a PlanFacts. plan_page_html makes an html::Page and
 * fills it in a fixed order: a heading with the files, counts and constraints; the summary
 * figures; a histogram of pair kinship; a per-male table with load bars; a heat map of the kinship
 * table; and the table of planned pairs. Each writer only reads the facts and the views that
 * plan_views derives from them (histogram bins, male loads, heat-map cells). The heat map goes one
 * of two ways: a canvas grid when heat_map groups the pairs, otherwise an SVG whose runs of
 * like-coloured cells become one rectangle each. Labels that round use to_chars, and exact values
 * use shortest_decimal.
 */
#include "plan_page/plan_page.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "common/counted.h"
#include "common/shortest_decimal.h"
#include "html/page.h"
#include "html/palette.h"
#include "html/scale.h"
#include "html/svg.h"
#include "plan_page/plan_views.h"

namespace plan_page {
namespace {

using common::shortest_decimal;
using html::Anchor;

// The number of bins asked of kinship_histogram for the picture of pair kinship.
constexpr int kHistogramBins = 30;

// "0.1235" for a label where the exact value is elsewhere on the page;
// to_chars, so that every system writes the same digits.
std::string significant(double value, int digits) {
  // General format with `digits` significant digits: 0.123456 with 4 gives "0.1235". Very small
  // values switch to exponent form, so 0.00001234 with 4 gives "1.234e-05". Only the characters
  // that to_chars wrote, up to end.ptr, go into the string.
  char text[64];
  const auto end =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
  return std::string(text, end.ptr);
}

// A share as a percent with one decimal, rounded: 0.1234 gives "12.3%" and 1 gives "100.0%".
std::string percent(double share) {
  char text[64];
  const auto end =
      std::to_chars(text, text + sizeof text, 100.0 * share, std::chars_format::fixed, 1);
  return std::string(text, end.ptr) + '%';
}

// The equal case is tested first, so (0, 0) reads "exactly 0" and not "up to 0". Other cases: (0,
// none) "any number", (3, none) "3 or more", (0, 5) "up to 5", (1, 4) "1 to 4".
std::string range_words(int min, const std::optional<int>& max) {
  if (max && *max == min) return "exactly " + std::to_string(min);
  if (!max) return min == 0 ? "any number" : std::to_string(min) + " or more";
  if (min == 0) return "up to " + std::to_string(*max);
  return std::to_string(min) + " to " + std::to_string(*max);
}

// ---------------------------------------------------------------- heading

void write_heading(html::Page& page, const PlanFacts& facts) {
  // The data file names both the page title and this heading. The optional result file and ID map
  // only get a line when they are set.
  page.heading("Mating plan of " + facts.data_file);
  std::vector<std::pair<std::string, std::string>> lines = {{"data file", facts.data_file}};
  if (facts.result_file) lines.emplace_back("result file", *facts.result_file);
  if (facts.id_map_file) lines.emplace_back("ID map", *facts.id_map_file);
  lines.emplace_back("date", facts.date + " (" + facts.program + ")");
  // Both counts are summed from the per-female matings, not from the table: total is every
  // female's matings added up, and left_out counts the females with 0. They use long long so a
  // large pedigree cannot overflow them.
  long long total = 0, left_out = 0;
  for (const int m : facts.matings) {
    total += m;
    if (m == 0) ++left_out;
  }
  lines.emplace_back("males", std::to_string(facts.table.males));
  lines.emplace_back("females", std::to_string(facts.table.females));
  lines.emplace_back("matings", std::to_string(total));
  lines.emplace_back("females left out", std::to_string(left_out));
  page.facts(lines);
  // Each constraint is already in words, so the list prints them as they come.
  page.section("Constraints");
  page.list(facts.constraints);
}

// ---------------------------------------------------------------- figures

std::string largest_pair_words(const PlanFacts& facts, double& largest) {
  // Needs at least one pair; write_figures only calls this when pairs is not empty. The scan moves
  // only on a strictly larger kinship, so of several pairs that tie for the largest the first in
  // the CSV's order is named. The kinship is returned through `largest`.
  std::size_t at = 0;
  for (std::size_t p = 1; p < facts.pairs.size(); ++p) {
    const PlannedPair& a = facts.pairs[at];
    const PlannedPair& b = facts.pairs[p];
    if (facts.table.k(a.male, a.female) < facts.table.k(b.male, b.female)) at = p;
  }
  const PlannedPair& pair = facts.pairs[at];
  largest = facts.table.k(pair.male, pair.female);
  return "male " + facts.male_names[static_cast<std::size_t>(pair.male)] + " with female " +
         facts.female_names[static_cast<std::size_t>(pair.female)] +
         ": the most related pair the plan uses; its offspring's expected inbreeding.";
}

void write_figures(html::Page& page, const PlanFacts& facts) {
  page.section("The plan in figures");
  std::vector<html::Figure> figures;
  // Each figure is a title, a value and a sentence that explains it.
  figures.push_back({"mean kinship of the plan", shortest_decimal(facts.plan_mean),
                     "The offspring's expected inbreeding, averaged over the plan's matings."});
  std::string against = "What mating at random would give on average.";
  // The comparison is skipped when random_mean is 0, which avoids a division by zero. Example:
  // random 0.05 and plan 0.03 give (0.05 - 0.03) / 0.05 = 0.4, printed "40.0% below it".
  if (facts.random_mean > 0.0) {
    against += " The plan is " +
               percent((facts.random_mean - facts.plan_mean) / facts.random_mean) + " below it.";
  }
  figures.push_back(
      {"mean kinship of all pairs (random mating)", shortest_decimal(facts.random_mean), against});
  if (!facts.pairs.empty()) {
    double largest = 0.0;
    const std::string words = largest_pair_words(facts, largest);
    figures.push_back({"largest pair kinship", shortest_decimal(largest), words});
  }
  // One figure per Optimality value. females_free_to_move is only read for kOneOfSeveral, and
  // best_mean only for kNotOptimal.
  switch (facts.optimality) {
    case Optimality::kOnlyOptimal:
      figures.push_back({"optimal", "the only optimal plan",
                         "No other plan has so low a mean: every other choice costs more."});
      break;
    case Optimality::kOneOfSeveral:
      figures.push_back({"optimal", "one of several optimal plans",
                         common::counted(facts.females_free_to_move, "female", "females") +
                             " could go to another male at no cost (increase 0 in the table)."});
      break;
    case Optimality::kNotOptimal:
      figures.push_back({"optimal", "not optimal",
                         "The least mean kinship of this table is " +
                             shortest_decimal(facts.best_mean.value_or(0.0)) +
                             "; an increase below 0 is a change that lowers the mean."});
      break;
    case Optimality::kNoOtherPlan:
      figures.push_back({"optimal", "the only plan", "One male: every female goes to him."});
      break;
  }
  page.figures(figures);
}

// ---------------------------------------------------------------- histogram

// Small samples of what the lines and bars of a picture mean, in a row.
struct LegendEntry {
  // The kind picks the sample drawn before the text. kSolidLine and kDashedLine draw the same
  // tick, and the css class alone makes the line dashed.
  enum class Kind { kBar, kSolidLine, kDashedLine, kMark } kind;
  std::string css_class, text;
};

// Each entry takes a 20-px sample, a 6-px gap and room for its text, estimated at 6.5 px a
// character: 34 + 6.5 × length. "mean of the plan" (16 characters) takes 138 px. The picture is
// never under 100 px wide, and x moves by the same amount used for the width.
html::Svg legend(const std::vector<LegendEntry>& entries, std::string_view description) {
  double width = 0;
  for (const LegendEntry& entry : entries) width += 34 + 6.5 * entry.text.size();
  html::Svg svg(std::max(width, 100.0), 22, description);
  double x = 2;
  for (const LegendEntry& entry : entries) {
    switch (entry.kind) {
      case LegendEntry::Kind::kBar:
        svg.bar(x, 5, 20, 12, entry.css_class);
        break;
      case LegendEntry::Kind::kSolidLine:
      case LegendEntry::Kind::kDashedLine:
        svg.tick(x, 11, x + 20, 11, entry.css_class);
        break;
      case LegendEntry::Kind::kMark:
        // A mark sample sits on a q4 box, as the heat map's planned-pair marks sit on coloured
        // cells.
        svg.bar(x, 5, 20, 12, "q4");
        svg.marks({{x + 10, 11}}, 6, entry.css_class);
        break;
    }
    svg.label(x + 26, 15, entry.text);
    x += 34 + 6.5 * entry.text.size();
  }
  return svg;
}

void write_histogram(html::Page& page, const PlanFacts& facts) {
  page.section("Pair kinship: the plan against every allowed pair");
  const KinshipHistogram histogram = kinship_histogram(facts, kHistogramBins);
  constexpr double kWidth = 900, kHeight = 330, kLeft = 64, kRight = 24, kTop = 44, kBottom = 52;
  // The tallest bar of either group sets the y scale, so both groups read on one axis. A group
  // with no pairs is skipped, which also avoids dividing by zero.
  double top_share = 0.0;
  for (const html::Bins* bins : {&histogram.allowed, &histogram.planned}) {
    for (const long long count : bins->counts) {
      if (bins->total > 0) top_share = std::max(top_share, double(count) / bins->total);
    }
  }
  // Bins are placed on the allowed pairs' low-to-high span.
  const html::LinearScale x(histogram.allowed.low, histogram.allowed.high, kLeft, kWidth - kRight);
  // The y scale is inverted: share 0 maps to the baseline at 330 - 52 = 278 and the top share to
  // 44. If every group is empty the top becomes 1.0, so the scale still has a nonzero span.
  const html::LinearScale y(0.0, top_share > 0 ? top_share : 1.0, kHeight - kBottom, kTop);
  html::Svg svg(kWidth, kHeight,
                "Histogram of pair kinship: the plan's pairs over every allowed pair, with the "
                "plan's mean and the mean under random mating marked");
  for (const double share : y.ticks(5)) {
    svg.tick(kLeft, y(share), kWidth - kRight, y(share), "grid");
    svg.label(kLeft - 6, y(share) + 4, percent(share), Anchor::kEnd);
  }
  // Each bin's share of its own pairs: the plan's bars inside the others'.
  auto draw = [&](const html::Bins& bins, double inset, std::string_view css_class) {
    // When every value in a group is alike, width() is 0 and the bars would have no width, so each
    // is drawn 24 px wide, centred on its value.
    const double single = 24;  // every value alike: one bar of its own width
    for (std::size_t b = 0; b < bins.counts.size(); ++b) {
      if (bins.counts[b] == 0) continue;
      // Bin b spans low + b·width to low + (b+1)·width in data units, placed with that group's own
      // low and width.
      double left = x(bins.low + b * bins.width()), right = x(bins.low + (b + 1) * bins.width());
      if (bins.width() == 0.0) left -= single / 2, right += single / 2;
      // Inset is the share of the bin's width left empty on each side. At 0.25 the plan's bars are
      // half a bin wide, so a 30-px bin gets a 15-px planned bar inside a 27.6-px allowed bar.
      const double gap = (right - left) * inset;
      // Each bar's height is the bin's share of its own group's total; the bar runs down from
      // there to the baseline.
      const double top = y(double(bins.counts[b]) / bins.total);
      svg.bar(left + gap, top, right - left - 2 * gap, kHeight - kBottom - top, css_class);
    }
  };
  // The allowed pairs are drawn first so that the plan's narrower bars lie on top of them.
  draw(histogram.allowed, 0.04, "shade");
  draw(histogram.planned, 0.25, "q7");
  svg.tick(kLeft, kHeight - kBottom, kWidth - kRight, kHeight - kBottom, "axis");
  for (const double value : x.ticks(8)) {
    svg.tick(x(value), kHeight - kBottom, x(value), kHeight - kBottom + 5, "axis");
    svg.label(x(value), kHeight - kBottom + 18, shortest_decimal(value), Anchor::kMiddle);
  }
  svg.label((kLeft + kWidth - kRight) / 2, kHeight - 8, "pair kinship", Anchor::kMiddle);
  svg.label(16, (kTop + kHeight - kBottom) / 2, "share of pairs", Anchor::kMiddle, "", true);
  // The means, each line with its label on a row of its own, the label on
  // the side where the picture has room.
  auto mean_line = [&](double mean, const std::string& text, double row, std::string_view style) {
    svg.tick(x(mean), row + 4, x(mean), kHeight - kBottom, style);
    const bool room_right = x(mean) < kWidth * 0.6;
    svg.label(x(mean) + (room_right ? 4 : -4), row, text,
              room_right ? Anchor::kStart : Anchor::kEnd);
  };
  mean_line(facts.plan_mean, "plan " + shortest_decimal(facts.plan_mean), kTop - 26, "solid");
  mean_line(facts.random_mean, "random mating " + shortest_decimal(facts.random_mean), kTop - 10,
            "dashed");
  page.picture(svg);
  // The legend's counts are the totals of the two histogram groups.
  page.picture(legend({{LegendEntry::Kind::kBar, "shade",
                        "every allowed pair (" + std::to_string(histogram.allowed.total) + ")"},
                       {LegendEntry::Kind::kBar, "q7",
                        "the plan's pairs (" + std::to_string(histogram.planned.total) + ")"},
                       {LegendEntry::Kind::kSolidLine, "solid", "mean of the plan"},
                       {LegendEntry::Kind::kDashedLine, "dashed", "mean of all pairs"}},
                      "legend of the histogram"),
               "Each group of bars shows its share of its own pairs, so both read on one scale.");
}

// ---------------------------------------------------------------- per male

std::string load_bar(const MaleLoad& load, double top) {
  // All bars share the 0-to-top scale passed in, so bar lengths compare across males.
  constexpr double kWidth = 240, kHeight = 16;
  const html::LinearScale x(0.0, top, 2, kWidth - 2);
  html::Svg svg(
      kWidth, kHeight,
      common::counted(load.matings, "mating") + ", range " + range_words(load.min, load.max));
  // A male without a maximum gets a range bar that runs to the right edge. The range bar is at
  // least 1 px wide, so an exact range (min equal to max) still shows.
  const double max_x = load.max ? x(*load.max) : kWidth - 2;
  svg.bar(x(load.min), 1, std::max(max_x - x(load.min), 1.0), kHeight - 2, "range");
  // The matings bar starts at 0, not at the minimum, and is thinner, so it shows inside the range
  // bar.
  if (load.matings > 0) svg.bar(x(0), 4, x(load.matings) - x(0), kHeight - 8, "q6");
  svg.tick(x(load.min), 0, x(load.min), kHeight, "axis");
  if (load.max) svg.tick(max_x, 0, max_x, kHeight, "axis");
  return svg.finish();
}

void write_males(html::Page& page, const PlanFacts& facts) {
  page.section("Per male");
  const std::vector<MaleLoad> loads = male_loads(facts);
  // The top starts at 1 so the scale keeps a nonzero span when every male has 0 matings, a minimum
  // of 0 and no maximum. Otherwise it is the largest of any male's matings, minimum or maximum.
  double top = 1;
  for (const MaleLoad& load : loads) {
    top = std::max({top, double(load.matings), double(load.min), double(load.max.value_or(0))});
  }
  html::Table table;
  table.columns = {{"male", false},
                   {"matings", true},
                   {"range", false},
                   {"mean pair kinship", true},
                   {"equivalent generations", true},
                   {"note", false}};
  bool any_flag = false;
  for (std::size_t m = 0; m < loads.size(); ++m) {
    const MaleLoad& load = loads[m];
    html::Row row;
    // loads are indexed like male_names, so row m is male m.
    row.cells.push_back({facts.male_names[m], ""});
    // The second part of the matings cell carries the male's bar.
    row.cells.push_back({std::to_string(load.matings), load_bar(load, top)});
    row.cells.push_back({range_words(load.min, load.max), ""});
    row.cells.push_back({load.mean_kinship ? shortest_decimal(*load.mean_kinship) : "", ""});
    row.cells.push_back({load.generations ? shortest_decimal(*load.generations) : "", ""});
    std::string note;
    // unknown_ancestry comes from male_loads; the flag decides below whether the explaining
    // paragraph is printed.
    if (load.unknown_ancestry) {
      note = "\u26A0 under 1 equivalent generation: his zero kinships mean unknown ancestry";
      any_flag = true;
    }
    row.cells.push_back({note, ""});
    table.rows.push_back(std::move(row));
  }
  table.caption =
      "Bars: his matings (dark) within his range (light, between the two ticks; open to the right "
      "without a maximum). Click a heading to sort.";
  page.table(table);
  // Without an ID map the page says why the generations column is empty. With one, the note is
  // printed only if some male was flagged.
  if (facts.male_generations.empty()) {
    page.paragraph("Equivalent generations come from an ID map (--ids); none was given.", "note");
  } else if (any_flag) {
    page.paragraph(
        "\u26A0 marks a male with under 1 equivalent complete generation of known ancestry: his "
        "low kinship reflects missing pedigree, not unrelatedness.",
        "note flag");
  }
}

// ---------------------------------------------------------------- heat map

std::string group_name(const std::vector<std::string>& names, int first, int count) {
  // The last index is clamped to the end of names, so a short final group names its true last
  // member. First 40, count 20 and 50 names give last 49 and "n40 to n49 (10)". A group of one
  // gives just its name.
  const int last = std::min(first + count, static_cast<int>(names.size())) - 1;
  if (last == first) return names[static_cast<std::size_t>(first)];
  return names[static_cast<std::size_t>(first)] + " to " + names[static_cast<std::size_t>(last)] +
         " (" + std::to_string(last - first + 1) + ")";
}

// For a single pair the checks go in order: forbidden, then above the cap, then planned.
// planned_pair indexes facts.pairs, and a negative value means the pair is not planned.
std::string pair_note(const PlanFacts& facts, const MapCell& cell) {
  if (cell.forbidden > 0) return "forbidden pair";
  if (cell.above_cap > 0) return "above the kinship cap";
  if (cell.planned_pair < 0) return "";
  const PlannedPair& pair = facts.pairs[static_cast<std::size_t>(cell.planned_pair)];
  std::string note = "planned pair";
  // A negative backup_male means no plan keeps every constraint without this pair, so there is no
  // backup kinship or increase to show.
  if (pair.backup_male < 0) return note + "; no backup: no plan keeps every constraint without it";
  note += "; backup male " + facts.male_names[static_cast<std::size_t>(pair.backup_male)] +
          " (kinship " + shortest_decimal(facts.table.k(pair.backup_male, pair.female)) +
          "), increase " + shortest_decimal(pair.increase);
  if (!pair.changes.empty()) note += "; moves " + pair.changes;
  return note;
}

// Only the nonzero counts are kept, joined with ", ": for example 2 planned, 3 forbidden and no
// capped pairs give the planned words followed by ", 3 forbidden".
std::string group_note(const MapCell& cell) {
  std::vector<std::string> parts;
  if (cell.planned > 0)
    parts.push_back(common::counted(cell.planned, "planned pair", "planned pairs"));
  if (cell.forbidden > 0) parts.push_back(std::to_string(cell.forbidden) + " forbidden");
  if (cell.above_cap > 0) parts.push_back(std::to_string(cell.above_cap) + " above the cap");
  std::string note;
  for (const std::string& part : parts) note += (note.empty() ? "" : ", ") + part;
  return note;
}

// A cell whose pairs are all excluded is "forbidden" if any of them is forbidden, otherwise
// "capped". A cell with at least one allowed pair is coloured by the sequential step of its mean
// between the map's low and high.
std::string cell_class(const HeatMap& map, const MapCell& cell) {
  const int excluded = cell.forbidden + cell.above_cap;
  if (excluded == cell.pairs) return cell.forbidden > 0 ? "forbidden" : "capped";
  return std::string(html::step_class(html::sequential_step(cell.mean, map.low, map.high)));
}

// One 48-px swatch per sequential step, with the map's low and high written to 4 significant
// digits at the two ends. Then come samples for a planned pair, a forbidden pair and a capped
// pair, 110 and 90 px apart. The extra 420 px of width holds those samples.
html::Svg map_legend(const HeatMap& map) {
  constexpr double kStepWidth = 48;
  const int steps = static_cast<int>(html::kSequential.size());
  html::Svg svg(steps * kStepWidth + 420, 44, "legend of the heat map");
  for (int s = 0; s < steps; ++s)
    svg.bar(4 + s * kStepWidth, 4, kStepWidth, 14, html::step_class(s));
  const html::LinearScale x(map.low, map.high, 4, 4 + steps * kStepWidth);
  svg.label(4, 34, significant(map.low, 4));
  svg.label(4 + steps * kStepWidth, 34, significant(map.high, 4), Anchor::kEnd);
  svg.label(
      4 + steps * kStepWidth / 2, 34,
      map.grouped() ? "mean kinship (light low, dark high)" : "kinship (light low, dark high)",
      Anchor::kMiddle);
  double at = 4 + steps * kStepWidth + 24;
  svg.bar(at, 4, 14, 14, "q4");
  svg.marks({{at + 7, 11}}, 6, "mark");
  svg.label(at + 20, 15, "planned pair");
  at += 110;
  svg.bar(at, 4, 14, 14, "forbidden");
  svg.label(at + 20, 15, "forbidden");
  at += 90;
  svg.bar(at, 4, 14, 14, "capped");
  svg.label(at + 20, 15, "above the cap");
  return svg;
}

// What a grouped map's cells are.
std::string grouped_words(const PlanFacts& facts, const HeatMap& map) {
  // Describes the grouping in words next to the canvas. The row grouping is only mentioned when a
  // row holds more than one male.
  std::string words = "The table has " + std::to_string(facts.table.males) + " x " +
                      std::to_string(facts.table.females) +
                      " pairs, too many to draw one by one: each column is a group of " +
                      std::to_string(map.females_per_column) + " females in data-file order";
  if (map.males_per_row > 1) {
    words += " and each row a group of " + std::to_string(map.males_per_row) + " males";
  }
  words +=
      ", coloured by the mean kinship of its allowed pairs and marked where it holds a planned "
      "pair. The pairs section below lists every planned pair.";
  return words;
}

// A grouped map, drawn by the page's script on a canvas: tens of thousands
// of cells as SVG elements take a browser seconds.
void write_grouped_map(html::Page& page, const PlanFacts& facts, const HeatMap& map, int cell_width,
                       int cell_height) {
  // grid.classes holds one character per cell, row by row: 'x' for forbidden, 'y' for capped,
  // otherwise the second character of the step class. Exactly one value is pushed per cell in the
  // same row-major order, so the index i is the cell's place in both grid.classes and tips.values,
  // and the marks and notes refer to cells by that index.
  html::CanvasGrid grid;
  grid.rows = static_cast<std::size_t>(map.rows);
  grid.columns = static_cast<std::size_t>(map.columns);
  grid.cell_width = cell_width;
  grid.cell_height = cell_height;
  grid.width = map.columns * cell_width;
  grid.description =
      "Heat map of the kinship table: groups of males in rows, groups of females in columns, "
      "groups with a planned pair marked";
  grid.classes.reserve(grid.rows * grid.columns);
  html::GridTips tips;
  tips.cell_width = cell_width;
  tips.cell_height = cell_height;
  tips.row_noun = map.males_per_row > 1 ? "males" : "male";
  tips.column_noun = "females";
  tips.value_noun = "mean kinship";
  for (int r = 0; r < map.rows; ++r) {
    tips.rows.push_back(group_name(facts.male_names, r * map.males_per_row, map.males_per_row));
  }
  for (int c = 0; c < map.columns; ++c) {
    tips.columns.push_back(
        group_name(facts.female_names, c * map.females_per_column, map.females_per_column));
  }
  tips.values.reserve(map.cells.size());
  for (int r = 0; r < map.rows; ++r) {
    for (int c = 0; c < map.columns; ++c) {
      const MapCell& cell = map.at(r, c);
      const std::string css_class = cell_class(map, cell);
      grid.classes += css_class == "forbidden" ? 'x' : css_class == "capped" ? 'y' : css_class[1];
      const std::size_t i = tips.values.size();
      tips.values.push_back(significant(cell.mean, 4) + " (" + significant(cell.low, 3) + " to " +
                            significant(cell.high, 3) + ")");
      if (std::string note = group_note(cell); !note.empty()) tips.notes.emplace_back(i, note);
      if (cell.planned > 0) grid.marks.push_back(i);
    }
  }
  page.paragraph(grouped_words(facts, map), "note");
  page.canvas_picture(grid, tips, map_legend(map),
                      "Males in rows, females in columns, in data-file order. Point at a cell for "
                      "its group's mean kinship and range.");
}

void write_heat_map(html::Page& page, const PlanFacts& facts) {
  page.section("The kinship table");
  const HeatMap map = heat_map(facts, kMapCells, kMapRows);
  // Cells aim at about 1200 × 800 px: 60 columns give 20-px cells, while 10 columns give 120,
  // clamped to 24. Heights are kept between 2 and 20 px, and the max(…, 1) guards an empty map
  // against division by zero.
  const int cell_width = std::clamp(1200 / std::max(map.columns, 1), 1, 24);
  const int cell_height = std::clamp(800 / std::max(map.rows, 1), 2, 20);
  if (map.grouped()) {
    write_grouped_map(page, facts, map, cell_width, cell_height);
    return;
  }
  // Names are only written when a cell is at least 8 px across; the margins grow to 80 px on the
  // left and 64 px on top to hold them, and are otherwise 24 px.
  const bool row_labels = cell_height >= 8, column_labels = cell_width >= 8;
  const double left = row_labels ? 80 : 24, top = column_labels ? 64 : 24;
  const double width = left + map.columns * cell_width + 8;
  const double height = top + map.rows * cell_height + 8;
  html::Svg svg(width, height,
                "Heat map of the kinship table: males in rows, females in columns, planned pairs "
                "marked");
  html::GridTips tips;
  tips.x = left;
  tips.y = top;
  tips.cell_width = cell_width;
  tips.cell_height = cell_height;
  tips.row_noun = map.males_per_row > 1 ? "males" : "male";
  tips.column_noun = map.females_per_column > 1 ? "females" : "female";
  tips.value_noun = map.grouped() ? "mean kinship" : "kinship";
  for (int r = 0; r < map.rows; ++r) {
    tips.rows.push_back(group_name(facts.male_names, r * map.males_per_row, map.males_per_row));
  }
  for (int c = 0; c < map.columns; ++c) {
    tips.columns.push_back(
        group_name(facts.female_names, c * map.females_per_column, map.females_per_column));
  }
  tips.values.reserve(map.cells.size());
  std::vector<std::pair<double, double>> marks;
  for (int r = 0; r < map.rows; ++r) {
    const double y = top + r * cell_height;
    // Neighbouring cells of one class drawn as one rectangle: a smaller page.
    int run_start = 0;
    std::string run_class;
    // The loop runs one step past the last column with an empty class, so the last run is flushed
    // before the break. For classes q2 q2 q5, one rectangle two cells wide is drawn at c = 2 and
    // the q5 cell at c = 3.
    for (int c = 0; c <= map.columns; ++c) {
      const std::string css_class = c < map.columns ? cell_class(map, map.at(r, c)) : "";
      if (c > 0 && css_class != run_class) {
        svg.cell(left + run_start * cell_width, y, (c - run_start) * cell_width, cell_height,
                 run_class);
        run_start = c;
      }
      run_class = css_class;
      if (c == map.columns) break;
      const MapCell& cell = map.at(r, c);
      // Values are pushed one per cell in row-major order, so i is the cell's index for the page's
      // tips.
      const std::size_t i = tips.values.size();
      if (map.grouped()) {
        tips.values.push_back(significant(cell.mean, 4) + " (" + significant(cell.low, 3) + " to " +
                              significant(cell.high, 3) + ")");
        if (std::string note = group_note(cell); !note.empty()) tips.notes.emplace_back(i, note);
      } else {
        tips.values.push_back(shortest_decimal(cell.mean));
        if (std::string note = pair_note(facts, cell); !note.empty()) {
          tips.notes.emplace_back(i, note);
        }
      }
      if (cell.planned > 0) {
        marks.emplace_back(left + (c + 0.5) * cell_width, y + 0.5 * cell_height);
      }
    }
  }
  // The mark's size is 0.55 of the smaller side of a cell, but never under 1.5: a 20 × 12 cell
  // gives 6.6.
  svg.marks(marks, std::max(1.5, 0.55 * std::min(cell_width, cell_height)), "mark");
  if (row_labels) {
    for (int r = 0; r < map.rows; ++r) {
      svg.label(left - 4, top + (r + 0.5) * cell_height + 3, tips.rows[static_cast<std::size_t>(r)],
                Anchor::kEnd, "small");
    }
  }
  if (column_labels) {
    for (int c = 0; c < map.columns; ++c) {
      svg.label(left + (c + 0.5) * cell_width + 3, top - 4,
                tips.columns[static_cast<std::size_t>(c)], Anchor::kStart, "small", true);
    }
  }
  // When there is no room for names, one word labels each axis instead.
  if (!row_labels)
    svg.label(16, top + map.rows * cell_height / 2.0, "males", Anchor::kMiddle, "", true);
  if (!column_labels)
    svg.label(left + map.columns * cell_width / 2.0, 16, "females", Anchor::kMiddle);
  page.grid_picture(
      svg, tips,
      "Males in rows, females in columns, in data-file order. Point at a cell for its "
      "kinship and, for a planned pair, its backup male and the increase.");
  page.picture(map_legend(map));
}

// ---------------------------------------------------------------- pairs

void write_pairs(html::Page& page, const PlanFacts& facts) {
  page.section("The pairs");
  html::Table table;
  // lists_changes decides whether the changes column shows each backup's list of moved females, or
  // only how many females it moves.
  const bool listed = lists_changes(facts);
  table.caption = listed ? "The CSV's rows; click a heading to sort."
                         : "The CSV's rows, with the number of other females each backup moves "
                           "in place of their list (the CSV lists them); click a heading to sort.";
  table.columns = {{"male", false},        {"female", false},        {"kinship", true},
                   {"backup_male", false}, {"backup_kinship", true}, {"increase", true},
                   {"changes", !listed}};
  // At most html::kShownRows rows go into the table; the remaining pairs are listed further down.
  const std::size_t shown = std::min(facts.pairs.size(), html::kShownRows);
  const std::string csv = "the CSV";
  if (shown < facts.pairs.size()) {
    table.cut_note =
        html::cut_words(shown, facts.pairs.size(), "planned pairs", "in the CSV's order", csv);
  }
  table.rows.reserve(shown);
  for (std::size_t p = 0; p < shown; ++p) {
    const PlannedPair& pair = facts.pairs[p];
    html::Row row;
    const std::string& male = facts.male_names[static_cast<std::size_t>(pair.male)];
    const std::string& female = facts.female_names[static_cast<std::size_t>(pair.female)];
    // The data-male and data-female attributes are set both here and on the folded items, so every
    // planned pair stays marked in the document whether or not its row is shown.
    row.attributes = {{"data-male", male}, {"data-female", female}};
    row.cells = {
        {male, ""}, {female, ""}, {shortest_decimal(facts.table.k(pair.male, pair.female)), ""}};
    if (pair.backup_male >= 0) {
      row.cells.push_back({facts.male_names[static_cast<std::size_t>(pair.backup_male)], ""});
      row.cells.push_back({shortest_decimal(facts.table.k(pair.backup_male, pair.female)), ""});
      row.cells.push_back({shortest_decimal(pair.increase), ""});
    } else {
      // Without a backup, three empty cells keep the later columns lined up.
      row.cells.insert(row.cells.end(), 3, html::Cell{});
    }
    if (listed) {
      row.cells.push_back({pair.changes, ""});
    } else {
      const int moved = moved_females(pair);
      // A backup that moves no other female leaves the cell empty, not "0 females".
      row.cells.push_back({moved == 0 ? "" : common::counted(moved, "female", "females"), ""});
    }
    table.rows.push_back(std::move(row));
  }
  page.table(table);
  // The pairs past the table stay marked in the document, folded away.
  std::vector<html::ListItem> rest;
  rest.reserve(facts.pairs.size() - shown);
  for (std::size_t p = shown; p < facts.pairs.size(); ++p) {
    const PlannedPair& pair = facts.pairs[p];
    const std::string& male = facts.male_names[static_cast<std::size_t>(pair.male)];
    const std::string& female = facts.female_names[static_cast<std::size_t>(pair.female)];
    rest.push_back({{{"data-male", male}, {"data-female", female}}, male + " \u00d7 " + female});
  }
  page.folded_list("The other " + std::to_string(rest.size()) +
                       " planned pairs, male \u00d7 female (the CSV has their figures)",
                   rest);
}

}  // namespace

// The sections are written in the order they appear on the page; finish returns the whole document
// as text.
std::string plan_page_html(const PlanFacts& facts) {
  html::Page page("Mating plan of " + facts.data_file);
  write_heading(page, facts);
  write_figures(page, facts);
  write_histogram(page, facts);
  write_males(page, facts);
  write_heat_map(page, facts);
  write_pairs(page, facts);
  return page.finish();
}

}  // namespace plan_page
