/*
 * Renders the herd's figures as one HTML report page. herd_page_html writes, in this order, the
 * facts, the summary and demography cards with the projection's assumption, a mean kinship
 * histogram by sex, founder contribution bars, a known ancestry scatter, a kinship heat map, the
 * problems table and the ranked table. Each section helper appends a heading, a paragraph and a
 * picture or table to the shared html::Page. The charts are html::Svg drawings in pixel
 * coordinates, with values mapped to pixels by html::LinearScale. The heat map's row order and
 * kinship matrix come ready in HerdPage, and its rows index figures.living.
 */
#include "herd/herd_page.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "common/counted.h"
#include "common/reader_figure.h"
#include "common/shortest_decimal.h"
#include "herd/heat_map.h"
#include "herd/report_files.h"
#include "html/histogram.h"
#include "html/page.h"
#include "html/palette.h"
#include "html/scale.h"
#include "html/svg.h"

namespace herd {
namespace {

using common::reader_figure;

// Founders drawn as bars at most; the rest are counted.
constexpr std::size_t kFounderBars = 30;

// Declared ahead because summary_figures uses it before its definition.
std::string stand_in_share(const HerdSummary& s);

// html::figure formats a numeric value, while the three count cards are built directly as a name,
// the value's text and its meaning.
std::vector<html::Figure> summary_figures(const HerdSummary& s) {
  return {
      html::figure("gene diversity", s.gene_diversity,
                   "the share of the founders' gene diversity the herd keeps: 1 - mean kinship"),
      html::figure(
          "mean kinship", s.mean_kinship,
          "the kinship of two animals of the herd drawn at random (each may be drawn twice); "
          "what a random mating's offspring would be inbred"),
      html::figure(
          "founder equivalents", s.founder_equivalents,
          "as many founders, contributing equally, would give the herd its founders' shares"),
      html::figure(
          "founder genome equivalents", s.founder_genome_equivalents,
          "as many unrelated founders, with no genes lost, would give the herd its gene diversity"),
      html::figure(
          "mean inbreeding", s.mean_inbreeding,
          "the share of an animal's genes, on average, that are copies of one ancestral gene"),
      html::figure(
          "mean known ancestry", s.mean_known_ancestry,
          "the share of the genome traced to known founders: below 1, kinship is underestimated"),
      {"founders", std::to_string(s.founders),
       "ancestors (or living animals) with both parents unknown, each with living descendants; "
       "the stand-ins for unknown parents carry " +
           stand_in_share(s) + " of the genes (1 - mean known ancestry)"},
      {"stand-in founders", std::to_string(s.stand_in_founders),
       "one for each unknown parent of an animal with the other known, of unknown ancestry"},
      {"living animals", std::to_string(s.living),
       common::counted(s.males, "male") + ", " + common::counted(s.females, "female")},
  };
}

// The share of the genes from stand-ins, a percentage.
std::string stand_in_share(const HerdSummary& s) {
  // Example: a mean known ancestry of 0.85 gives 100 * 0.15 = 15, formatted by reader_figure and
  // followed by " %".
  return reader_figure(100.0 * (1.0 - s.mean_known_ancestry)) + " %";
}

// A figure that may be empty: its value, or "none" with the reason as its
// meaning.
html::Figure figure_or_none(const std::string& name, const std::optional<double>& value,
                            const std::string& meaning, const std::string& why_none) {
  // An empty optional means the figure could not be computed. The card then shows "none", with the
  // reason in place of the meaning.
  if (value) return html::figure(name, *value, meaning);
  return {name, "none", why_none};
}

// The herd over time: generations, Ne and the diversity ahead.
std::vector<html::Figure> demography_figures(const HerdSummary& s) {
  // Each of the three figures falls back to "none" with its own why_none when its optional is
  // empty. Ne's meaning gains the standard error only when one is present.
  const EffectiveSize& size = s.effective_size;
  return {
      figure_or_none("generation interval", s.generation_interval.years,
                     "years: the mean age of the parents at the birth of the living animals, "
                     "over " +
                         common::counted(s.generation_interval.parents, "parent-offspring pair") +
                         " with both birth years known",
                     s.generation_interval.why_none),
      figure_or_none(
          "effective population size", size.ne,
          "realized, from the living animals' individual increase in inbreeding "
          "over their equivalent complete generations (" +
              common::counted(size.animals, "animal") + " with more than one)" +
              (size.standard_error ? "; standard error " + reader_figure(*size.standard_error)
                                   : std::string()),
          size.why_none),
      figure_or_none("gene diversity in 100 years", s.gene_diversity_ahead.gene_diversity,
                     "if the effective population size and the generation interval stay as "
                     "they are, with no new founders",
                     s.gene_diversity_ahead.why_none),
  };
}

// What the projection rests on, said where it is shown.
std::string projection_assumption(const HerdSummary& s) {
  // Without a projected value, the paragraph says why instead. Otherwise it dereferences Ne and
  // the generation interval, so both must be set whenever the projection is.
  if (!s.gene_diversity_ahead.gene_diversity) {
    return "Gene diversity in 100 years is not projected: " + s.gene_diversity_ahead.why_none + ".";
  }
  // Example by the formula in the text: GD 0.9, Ne 50 and an interval of 5 years give 0.9 *
  // 0.99^20, about 0.736.
  return "Gene diversity in 100 years = GD (1 - 1 / (2 Ne))^(100 / generation interval): it "
         "assumes the herd keeps its effective population size of " +
         reader_figure(*s.effective_size.ne) + " and its generation interval of " +
         reader_figure(*s.generation_interval.years) +
         " years, is closed to new founders, and that its recorded ancestry is complete.";
}

// Axis ticks with their labels along the bottom or the left of a plot.
void x_axis(html::Svg& svg, const html::LinearScale& x, double y, const std::string& title,
            double title_x) {
  // The axis line spans the scale's whole domain. Each tick from x.ticks(6) gets a 5-pixel mark
  // down and a centred label 18 pixels below the axis, and the title sits 36 pixels below at
  // title_x.
  svg.tick(x(x.domain_low()), y, x(x.domain_high()), y, "axis");
  for (double t : x.ticks(6)) {
    svg.tick(x(t), y, x(t), y + 5, "axis");
    svg.label(x(t), y + 18, reader_figure(t), html::Anchor::kMiddle);
  }
  svg.label(title_x, y + 36, title, html::Anchor::kMiddle);
}

void y_axis(html::Svg& svg, const html::LinearScale& y, double x, const std::string& title) {
  // Mirrors x_axis on the left. Marks run 5 pixels left of x, and labels end 8 pixels left and 4
  // pixels lower so they sit level with their tick. The title is placed at x 14, midway between
  // the axis ends.
  svg.tick(x, y(y.domain_low()), x, y(y.domain_high()), "axis");
  for (double t : y.ticks(5)) {
    svg.tick(x - 5, y(t), x, y(t), "axis");
    svg.label(x - 8, y(t) + 4, reader_figure(t), html::Anchor::kEnd);
  }
  svg.label(14, (y(y.domain_low()) + y(y.domain_high())) / 2, title, html::Anchor::kMiddle, "",
            true);
}

void mean_kinship_histogram(html::Page& out, const kinship::Pedigree& pedigree,
                            const HerdFigures& figures) {
  // The ranking puts animals of little known ancestry after all others, so
  // its ends are not the range.
  const auto [least, most_related] =
      std::minmax_element(figures.living.begin(), figures.living.end(),
                          [](const AnimalFigures& a, const AnimalFigures& b) {
                            return a.mean_kinship < b.mean_kinship;
                          });
  double low = least->mean_kinship, high = most_related->mean_kinship;
  // Equal ends are widened by 0.01 on each side so the scale never has a zero-width domain.
  // Example: all animals at 0.05 give a range of 0.04 to 0.06.
  if (low == high) {
    low -= 0.01;
    high += 0.01;
  }
  constexpr int kBins = 20;
  struct Series {
    kinship::Sex sex;
    const char* name;
    const char* css_class;
    std::vector<double> values;
  };
  // One series per sex, each with its CSS class. An animal goes into the series whose sex matches
  // its pedigree sex, and the drawing and legend keep this order.
  std::vector<Series> series = {{kinship::Sex::kMale, "males", "q7", {}},
                                {kinship::Sex::kFemale, "females", "q2", {}},
                                {kinship::Sex::kUnknown, "sex unknown", "shade", {}}};
  for (const AnimalFigures& a : figures.living) {
    for (Series& s : series) {
      if (pedigree.sex[a.animal] == s.sex) s.values.push_back(a.mean_kinship);
    }
  }
  // Series with no animals are dropped, so no legend entry is drawn for them and each bin's width
  // is shared only among the sexes present.
  std::erase_if(series, [](const Series& s) { return s.values.empty(); });
  std::vector<html::Bins> bins;
  // Starts at 1 so the y scale keeps a non-zero domain even if every bin were empty. It then
  // becomes the tallest bin count over all series.
  long long most = 1;
  for (const Series& s : series) {
    bins.push_back(html::bin_values(s.values, low, high, kBins));
    for (long long c : bins.back().counts) most = std::max(most, c);
  }
  const double width = 760, height = 320, left = 60, right = 740, top = 50, bottom = 270;
  html::Svg svg(width, height, "Histogram of the living animals' mean kinship by sex");
  const html::LinearScale x(low, high, left, right);
  const html::LinearScale y(0, static_cast<double>(most), bottom, top);
  // Each of the 20 bins gets (740 - 60) / 20 = 34 pixels, split evenly among the series. With
  // males and females both present, each bar is 17 pixels wide and the two stand side by side.
  const double bin_width = (right - left) / kBins;
  const double bar_width = bin_width / static_cast<double>(series.size());
  for (std::size_t s = 0; s < series.size(); ++s) {
    for (int b = 0; b < kBins; ++b) {
      const long long count = bins[s].counts[static_cast<std::size_t>(b)];
      // Empty bins draw nothing, not even a zero-height bar or its top line.
      if (count == 0) continue;
      // The bar's left edge comes from the bin and series indices rather than the x scale. The x
      // scale spans the same pixels, from left to right.
      const double x0 = left + b * bin_width + static_cast<double>(s) * bar_width;
      svg.bar(x0, y(static_cast<double>(count)), bar_width, bottom - y(static_cast<double>(count)),
              series[s].css_class);
      // Draws a line along the bar's top edge in the axis style.
      svg.tick(x0, y(static_cast<double>(count)), x0 + bar_width, y(static_cast<double>(count)),
               "axis");
    }
  }
  const double mean = figures.summary.mean_kinship;
  // The dashed line starts 14 pixels above the plot so that its label, at top - 4, sits clear of
  // the tallest bars.
  svg.tick(x(mean), top - 14, x(mean), bottom, "dashed");
  svg.label(x(mean) + 4, top - 4, "herd mean " + reader_figure(mean));
  x_axis(svg, x, bottom, "mean kinship", (left + right) / 2);
  y_axis(svg, y, left, "animals");
  // The legend, in a row above the plot.
  for (std::size_t s = 0; s < series.size(); ++s) {
    // Legend entries are 120 pixels apart in one row from the plot's left edge, inside the
    // 50-pixel margin above the plot.
    const double lx = left + 120 * static_cast<double>(s);
    svg.bar(lx, 4, 14, 12, series[s].css_class);
    svg.tick(lx, 4, lx + 14, 4, "axis");
    svg.label(lx + 20, 15, series[s].name);
  }
  out.section("Mean kinship by sex");
  out.paragraph(
      "Each animal's mean kinship with the living herd, itself included. Animals on the left "
      "carry the rarest genes: breed them first. Bars: males dark, females light, side by side "
      "in each class; the dashed line is the herd's mean.");
  out.picture(svg, "Mean kinship of the living animals by sex");
}

void founder_bars(html::Page& out, const kinship::Pedigree& pedigree, const HerdFigures& figures) {
  // At most 30 bars are drawn, and since figures.founders is already largest first these are the
  // largest contributions. The drawing grows 20 pixels per bar plus margins: 30 bars give 30 + 600
  // + 50 = 680 pixels.
  const std::size_t shown = std::min(kFounderBars, figures.founders.size());
  const double row = 20, left = 230, right = 640, top = 30;
  const double height = top + row * static_cast<double>(shown) + 50;
  html::Svg svg(760, height, "Founder contributions, largest first");
  // The first founder has the largest contribution, so it sets the scale's upper end and its bar
  // reaches the full width to 640. At least one founder is needed here.
  const double largest = figures.founders.front().contribution;
  const html::LinearScale x(0, largest, left, right);
  for (std::size_t k = 0; k < shown; ++k) {
    const FounderFigures& f = figures.founders[k];
    const double y = top + row * static_cast<double>(k);
    // Founder names are right-aligned 8 pixels left of where the bars start.
    svg.label(left - 8, y + 14, founder_name(pedigree, f), html::Anchor::kEnd);
    // A stand-in (unknown ancestry) is grey, a real founder blue.
    svg.bar(left, y + 3, x(f.contribution) - left, row - 6,
            f.kind == FounderKind::kFounder ? "q6" : "shade");
    svg.label(x(f.contribution) + 6, y + 14, reader_figure(f.contribution));
  }
  x_axis(svg, x, top + row * static_cast<double>(shown) + 4, "contribution", (left + right) / 2);
  out.section("Founders");
  const HerdSummary& s = figures.summary;
  // Grey bars are explained only where one is drawn.
  const auto drawn_end = figures.founders.begin() + static_cast<std::ptrdiff_t>(shown);
  const bool stand_ins =
      std::any_of(figures.founders.begin(), drawn_end,
                  [](const FounderFigures& f) { return f.kind != FounderKind::kFounder; });
  out.paragraph("Founder equivalents: " + reader_figure(s.founder_equivalents) + " of " +
                common::counted(s.founders, "founder") + " and " +
                common::counted(s.stand_in_founders, "stand-in") +
                " for unknown parents, which carry " + stand_in_share(s) +
                " of the genes. Each bar is a founder's share of the living herd's genes; the more "
                "even the bars, the higher the founder equivalents." +
                (stand_ins ? " Grey bars are unknown parents standing in as founders." : ""));
  // The note about drawn bars appears only when some founders were cut.
  if (shown < figures.founders.size()) {
    out.paragraph("The " + std::to_string(shown) + " largest of " +
                  std::to_string(figures.founders.size()) + " founders are drawn.");
  }
  out.picture(svg, "Founder contributions (founder equivalents " +
                       reader_figure(s.founder_equivalents) + ")");
}

void ancestry_scatter(html::Page& out, const HerdFigures& figures) {
  // The ranking puts animals of little known ancestry after all others, so
  // its ends are not the range.
  const auto [least, most_related] =
      std::minmax_element(figures.living.begin(), figures.living.end(),
                          [](const AnimalFigures& a, const AnimalFigures& b) {
                            return a.mean_kinship < b.mean_kinship;
                          });
  // Same range and widening as the histogram. Here mean kinship runs up the y axis and known
  // ancestry along x from 0 to 1.
  double low = least->mean_kinship, high = most_related->mean_kinship;
  if (low == high) {
    low -= 0.01;
    high += 0.01;
  }
  const double left = 70, right = 740, top = 20, bottom = 300;
  html::Svg svg(760, 350, "Known ancestry against mean kinship, one mark per living animal");
  const html::LinearScale x(0, 1, left, right);
  // bottom maps to low, so mean kinship grows upward.
  const html::LinearScale y(low, high, bottom, top);
  // Under half the genome traced: a low mean kinship there may only be unknown ancestry.
  svg.bar(x(0), top, x(0.5) - x(0), bottom - top, "range");
  svg.label(x(0) + 6, top + 16, "under half the ancestry known");
  std::vector<std::pair<double, double>> centres;
  for (const AnimalFigures& a : figures.living) {
    centres.emplace_back(x(a.known_ancestry), y(a.mean_kinship));
  }
  // One mark of size 6 per animal, centred at its known ancestry and mean kinship pixels.
  svg.marks(centres, 6, "mark");
  x_axis(svg, x, bottom, "known ancestry", (left + right) / 2);
  y_axis(svg, y, left, "mean kinship");
  out.section("Known ancestry and mean kinship");
  out.paragraph(
      "One square per living animal. A low mean kinship with little known ancestry (bottom "
      "left, in the dashed band) may only mean that the animal's relatives are not recorded.");
  out.picture(svg, "Known ancestry against mean kinship");
}

// The colour key: each class with the range of kinships between different
// animals it holds.
html::Svg heat_map_legend(const KinshipClasses& classes) {
  // One key row per class, 22 pixels apart below the title, so the drawing's height grows with the
  // class count. classes.least, greatest and steps are indexed alike.
  const std::size_t count = classes.least.size();
  html::Svg svg(250, 40 + 22 * static_cast<double>(count), "Key of the kinship map");
  svg.label(0, 14, "kinship of two animals");
  for (std::size_t c = 0; c < count; ++c) {
    const double y = 24 + 22 * static_cast<double>(c);
    svg.bar(0, y, 20, 20, html::step_class(classes.steps[c]));
    svg.tick(0, y, 20, y, "axis");
    const double least = classes.least[c], greatest = classes.greatest[c];
    // A class holding a single kinship value shows that value alone; otherwise it shows its range.
    svg.label(28, y + 14,
              least == greatest ? reader_figure(least)
                                : reader_figure(least) + " to " + reader_figure(greatest));
  }
  return svg;
}

void kinship_heat_map(html::Page& out, const kinship::Pedigree& pedigree,
                      const HerdFigures& figures, const HerdPage& page) {
  const std::size_t n = page.heat_map_rows.size();
  // No heat map section is written when HerdPage holds no rows.
  if (n == 0) return;
  // heat_map_kinship is an n by n row-major matrix in heat_map_rows order. It is classed using the
  // size of the sequential palette.
  const KinshipClasses classes =
      kinship_classes(page.heat_map_kinship, n, html::kSequential.size());
  html::CanvasGrid grid;
  grid.rows = grid.columns = n;
  grid.description = "Heat map of the kinship among " + common::counted(n, "living animal") +
                     ", related animals side by side";
  // Eight pixels per animal, clamped to 200 to 720. Example: 10 animals give 200, 50 give 400, and
  // 90 or more give 720.
  grid.width = static_cast<int>(std::clamp<std::size_t>(n * 8, 200, 720));
  grid.classes.reserve(n * n);
  html::GridTips tips;
  tips.cell_width = tips.cell_height = 1;
  tips.row_noun = tips.column_noun = "animal";
  // Tip cells are one grid unit each, and symmetric tips take one value per pair of animals.
  tips.symmetric = true;
  for (const std::size_t r : page.heat_map_rows) {
    const AnimalFigures& a = figures.living[r];
    // heat_map_rows holds indices into figures.living. Each label is the animal's pedigree ID with
    // its rank.
    tips.rows.push_back(pedigree.ids[a.animal] + " (rank " + std::to_string(a.rank) + ")");
  }
  tips.columns = tips.rows;
  // The upper triangle, diagonal included, has n (n + 1) / 2 cells. Example: n = 4 gives 10
  // values.
  tips.values.reserve(n * (n + 1) / 2);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      const double value = page.heat_map_kinship[i * n + j];
      // Each cell becomes one character, '0' plus its class's colour step, appended row by row
      // into grid.classes.
      grid.classes += static_cast<char>('0' + classes.steps[classes.of(value)]);
      // Only cells with j >= i add tip text, so the values run through the upper triangle in
      // row-major order.
      if (j >= i) tips.values.push_back(reader_figure(value));
    }
  }
  out.section("Kinship among the living animals");
  std::string words =
      "Each cell is the kinship of two living animals, lightest for the least related. Rows and "
      "columns hold the same animals, ordered so that relatives sit side by side (a clustering "
      "of their kinship): a dark block on the diagonal is a family. Each shade holds about as "
      "many pairs of different animals as the next, with the range of kinships in the key; the "
      "diagonal, each animal with itself, is in the darkest. Point at a cell for the two "
      "animals and their kinship.";
  // Adds a note saying how many of the living animals are shown, only when the map holds fewer
  // rows than there are living animals.
  if (n < figures.living.size()) {
    words += " The " + std::to_string(n) + " of " + std::to_string(figures.living.size()) +
             " living animals with the most known ancestry are shown (their kinships are the "
             "best known); the ranked table has them all.";
  }
  out.paragraph(words);
  out.canvas_picture(grid, tips, heat_map_legend(classes),
                     "Kinship among the living animals, families together");
}

// The sign that marks a row with a caution, after the animal's ID.
constexpr const char* kCautionMark = "\u26A0";

// A row whose figures may mislead carries the mark, and says so to scripts.
void mark_caution(html::Row& row, const AnimalFigures& a) {
  // Rows without a caution get neither the mark nor the data attribute.
  if (a.caution.empty()) return;
  // Cell 1 is the id column. The mark goes into its markup, after the ID text.
  row.cells[1].markup =
      std::string("&nbsp;<span class=\"caution\" title=\"caution\">") + kCautionMark + "</span>";
  // The attribute tells scripts whether the animal was set apart and ranked last, or only marked.
  row.attributes.emplace_back("data-caution", a.set_apart ? "ranked last" : "marked");
}

// How many rows are marked, and how many ranked after the others.
std::string cautions_said(const HerdSummary& s) {
  // The verb follows the count: "has" for exactly one, "have" otherwise, zero included.
  std::string words = common::counted(s.cautioned, "living animal") + " of " +
                      std::to_string(s.living) + " " + (s.cautioned == 1 ? "has" : "have") +
                      " a caution (marked " + kCautionMark +
                      "; the caution column says why their figures may mislead).";
  // The set-apart sentence appears only when a positive minimum known ancestry is in force.
  if (s.min_known_ancestry > 0.0) {
    words += " " + common::counted(s.set_apart, "animal") + " with known ancestry " +
             common::shortest_decimal(s.min_known_ancestry) + " or less " +
             (s.set_apart == 1 ? "is" : "are") +
             " ranked after all others (--min-known-ancestry): a low mean kinship there may "
             "only mean that relatives are not recorded.";
  }
  return words + " Equal mean kinships share a rank.";
}

// The problems of the pedigree that touch the living animals, by kind.
void problems_section(html::Page& out, const HerdFigures& figures) {
  // No section is written when no problem touches the living animals.
  if (figures.problems.empty()) return;
  out.section("Problems touching the living animals");
  out.paragraph(
      "Problems found in the pedigree about a living animal or one of its ancestors, with the "
      "living animals they touch (the animal itself or its descendants). The problems file "
      "(--problems) lists each.");
  html::Table table;
  table.caption = "Problems in the living animals' ancestry";
  // The flag is false only for the text column, as in the ranked table, where id, sex and caution
  // are the false ones.
  table.columns = {{"problem", false}, {"problems", true}, {"living animals touched", true}};
  for (const ProblemReach& p : figures.problems) {
    html::Row row;
    row.cells = {
        {p.kind, ""}, {std::to_string(p.problems), ""}, {std::to_string(p.living_animals), ""}};
    table.rows.push_back(std::move(row));
  }
  out.table(table);
}

void ranked_table(html::Page& out, const kinship::Pedigree& pedigree, const HerdFigures& figures,
                  const HerdPage& page) {
  html::Table table;
  table.caption = "The living animals by rank (click a heading to sort)";
  for (const char* name :
       {"rank", "id", "sex", "born", "mean kinship", "z", "inbreeding", "known ancestry",
        "equivalent generations", "offspring", "genome uniqueness", "caution"}) {
    const std::string text = name;
    // The flag is set for every column except id, sex and caution, the columns that hold words.
    table.columns.push_back({text, text != "id" && text != "sex" && text != "caution"});
  }
  // At most html::kShownRows rows go into the page. When rows are cut, the note points to the
  // ranked file, or to the --out option when no file name is given.
  const std::size_t shown = std::min(figures.living.size(), html::kShownRows);
  if (shown < figures.living.size()) {
    table.cut_note =
        html::cut_words(shown, figures.living.size(), "living animals", "by rank",
                        page.ranked_file.empty() ? "the ranked CSV (--out)" : page.ranked_file);
  }
  table.rows.reserve(shown);
  for (std::size_t k = 0; k < shown; ++k) {
    const AnimalFigures& a = figures.living[k];
    // A birth year equal to kinship::kNoYear leaves the born cell empty.
    const int born = pedigree.born[a.animal];
    html::Row row;
    row.cells = {{std::to_string(a.rank)},
                 {pedigree.ids[a.animal]},
                 {kinship::sex_word(pedigree.sex[a.animal])},
                 {born == kinship::kNoYear ? std::string() : std::to_string(born)},
                 html::figure_cell(a.mean_kinship),
                 html::figure_cell(a.mean_kinship_z),
                 html::figure_cell(a.inbreeding),
                 html::figure_cell(a.known_ancestry),
                 html::figure_cell(a.equivalent_generations),
                 {std::to_string(a.offspring)},
                 a.genome_uniqueness ? html::figure_cell(*a.genome_uniqueness) : html::Cell{},
                 {a.caution}};
    // Runs after the cells are filled, since it writes into cells[1].
    mark_caution(row, a);
    table.rows.push_back(std::move(row));
  }
  out.section("Ranked animals");
  out.paragraph(cautions_said(figures.summary));
  out.table(table);
}

}  // namespace

std::string herd_page_html(const kinship::Pedigree& pedigree, const HerdFigures& figures,
                           const HerdPage& page) {
  html::Page out("Herd report: " + page.pedigree_file);
  out.heading("Herd report");
  out.facts({{"pedigree", page.pedigree_file},
             {"living animals", page.living_file},
             {"date", page.date},
             {"genome uniqueness",
              page.gene_drop_iterations > 0
                  ? "gene drop of " + common::counted(page.gene_drop_iterations, "iteration")
                  : "not computed (--gene-drop 0)"}});
  out.section("The herd at a glance");
  std::vector<html::Figure> cards = summary_figures(figures.summary);
  // The demography cards follow the summary cards in the same group.
  for (html::Figure& card : demography_figures(figures.summary)) cards.push_back(std::move(card));
  out.figures(cards);
  out.paragraph(projection_assumption(figures.summary));
  // The sections follow in page order. The histogram and scatter need at least one living animal,
  // and the founder bars need at least one founder.
  mean_kinship_histogram(out, pedigree, figures);
  founder_bars(out, pedigree, figures);
  ancestry_scatter(out, figures);
  kinship_heat_map(out, pedigree, figures, page);
  problems_section(out, figures);
  ranked_table(out, pedigree, figures, page);
  return out.finish();
}

}  // namespace herd
