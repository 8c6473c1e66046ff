/*
 * Writes the HTML page that reports an optimum-contributions plan. contributions_page_html lays
 * out, in order, the run's facts and the summary figures. It then draws one chart chosen by
 * whether merit is used (the merit-kinship trade-off curve, else a scatter of contributions), a
 * bar chart of matings per sex or per pool, and a table of the candidates with the most matings.
 * Each chart maps data to picture units through html::LinearScale and draws its axes with x_axis
 * and y_axis; distinct_spots thins marks that fall on the same rounded spot.
 */
#include "plan_contributions/contributions_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>

#include "common/counted.h"
#include "common/reader_figure.h"
#include "common/shortest_decimal.h"
#include "html/page.h"
#include "html/palette.h"
#include "html/scale.h"
#include "html/svg.h"

namespace plan_contributions {
namespace {

using common::shortest_decimal;

// Marks at the same spot of a picture (its units rounded) drawn once: a
// page of 50 000 candidates keeps to a few thousand marks.
std::vector<std::pair<double, double>> distinct_spots(
    std::vector<std::pair<double, double>> marks) {
  // Example: marks at (100.4, 50.2) and (99.6, 49.8) both become (100, 50), and only one is kept.
  // Sorting comes first because unique only drops neighbouring duplicates.
  for (auto& [x, y] : marks) {
    x = std::round(x);
    y = std::round(y);
  }
  std::sort(marks.begin(), marks.end());
  marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  return marks;
}

using common::reader_figure;

std::vector<html::Figure> summary_figures(const Summary& s) {
  // The gap figure has three cases. Without a certified continuous optimum it reads unknown, and
  // the note gives the largest residual. When the plan is proven optimal it reads optimal.
  // Otherwise it shows the gap, and only then is the last field filled with its shortest decimal.
  std::vector<html::Figure> figures = {
      html::figure("offspring mean kinship", s.kinship,
                   "of the planned matings' offspring: the kinship of two of them drawn at random"),
      html::figure("offspring gene diversity", 1.0 - s.kinship,
                   "the share of the founders' gene diversity the offspring keep"),
      html::figure(
          "continuous optimum", s.continuous_kinship,
          "the offspring mean kinship of the exact optimum before rounding to whole matings"),
      html::figure("random mating", s.random_kinship,
                   "every candidate of a sex with the same share: what the plan improves on"),
      {"gap",
       !s.certified       ? "unknown"
       : s.proven_optimal ? "optimal"
                          : reader_figure(s.gap),
       !s.certified ? "the continuous optimum did not meet its optimality conditions (largest "
                      "residual " +
                          reader_figure(s.residual) + "): it bounds nothing"
       : s.proven_optimal ? "no plan of whole matings does better"
                          : "how far a better plan of whole matings could at most lie",
       s.certified && !s.proven_optimal ? shortest_decimal(s.gap) : ""},
      {"matings", std::to_string(s.matings),
       s.one_pool ? common::counted(s.contributing, "contributing candidate")
                  : common::counted(s.contributing_males, "contributing male") + ", " +
                        common::counted(s.contributing_females, "contributing female")},
      {"candidates", std::to_string(s.candidates),
       s.min_generations
           ? std::to_string(s.left_out) + " more left out under " +
                 shortest_decimal(*s.min_generations) + " equivalent complete generations"
           : "every candidate given"},
  };
  if (s.with_merit) {
    // Inserted at position 2, after mean kinship and gene diversity and before the continuous
    // optimum; this relies on those two staying first in the list.
    figures.insert(figures.begin() + 2,
                   {html::figure("mean merit of offspring", s.merit,
                                 "continuous optimum " + reader_figure(s.continuous_merit) +
                                     ", random mating " + reader_figure(s.random_merit)),
                    html::figure("kinship bound K", s.kinship_bound,
                                 "the offspring mean kinship allowed at "
                                 "most")});
  }
  return figures;
}

void x_axis(html::Svg& svg, const html::LinearScale& x, double y, const std::string& title) {
  // The axis line spans the whole domain at height y. Tick values come from the scale's ticks(6);
  // labels sit 18 units below the axis and the title 36 units below, centred.
  svg.tick(x(x.domain_low()), y, x(x.domain_high()), y, "axis");
  for (double t : x.ticks(6)) {
    svg.tick(x(t), y, x(t), y + 5, "axis");
    svg.label(x(t), y + 18, shortest_decimal(t), html::Anchor::kMiddle);
  }
  svg.label((x(x.domain_low()) + x(x.domain_high())) / 2, y + 36, title, html::Anchor::kMiddle);
}

void y_axis(html::Svg& svg, const html::LinearScale& y, double x, const std::string& title) {
  // Ticks point left of the axis, and labels end 8 units left of it, 4 units lower so they sit
  // level with the tick. The title goes at x = 14, centred along the axis.
  svg.tick(x, y(y.domain_low()), x, y(y.domain_high()), "axis");
  for (double t : y.ticks(5)) {
    svg.tick(x - 5, y(t), x, y(t), "axis");
    svg.label(x - 8, y(t) + 4, shortest_decimal(t), html::Anchor::kEnd);
  }
  svg.label(14, (y(y.domain_low()) + y(y.domain_high())) / 2, title, html::Anchor::kMiddle, "",
            true);
}

// A marked point with its name beside it: a circle-free square, outlined.
void named_point(html::Svg& svg, double x, double y, const std::string& name,
                 const char* css_class) {
  // The square is size 10; the name starts 9 units right of it and 8 units above.
  svg.marks({{x, y}}, 10, css_class);
  svg.label(x + 9, y - 8, name);
}

// With merit: the most merit at each kinship, least theta to highest merit,
// the plan and random mating marked.
void trade_off_curve(html::Page& out, const PageInput& input) {
  const Summary& s = input.summary;
  // The ranges cover the plan, the continuous optimum and random mating as well as the curve, so
  // each marked point lies inside the picture. The continuous optimum widens the ranges but is not
  // marked.
  std::vector<double> xs = {s.kinship, s.continuous_kinship, s.random_kinship};
  std::vector<double> ys = {s.merit, s.continuous_merit, s.random_merit};
  for (const CurvePoint& p : input.curve) {
    xs.push_back(p.kinship);
    ys.push_back(p.merit);
  }
  // xs and ys always hold at least these three values, so minmax_element has an element to return.
  const auto [x_low, x_high] = std::minmax_element(xs.begin(), xs.end());
  const auto [y_low, y_high] = std::minmax_element(ys.begin(), ys.end());
  const double left = 80, right = 720, top = 30, bottom = 300;
  html::Svg svg(760, 350, "Mean merit of the offspring against their mean kinship");
  const html::LinearScale x(*x_low, *x_high, left, right);
  // Bottom and top are swapped, so higher merit is drawn higher up.
  const html::LinearScale y(*y_low, *y_high, bottom, top);
  // Consecutive curve points are joined, so the curve must come in order along the line.
  for (std::size_t k = 1; k < input.curve.size(); ++k) {
    svg.tick(x(input.curve[k - 1].kinship), y(input.curve[k - 1].merit), x(input.curve[k].kinship),
             y(input.curve[k].merit), "solid");
  }
  svg.tick(x(s.kinship_bound), top, x(s.kinship_bound), bottom, "dashed");
  svg.label(x(s.kinship_bound) + 4, top + 12, "K " + reader_figure(s.kinship_bound));
  named_point(svg, x(s.kinship), y(s.merit), "plan", "ink");
  named_point(svg, x(s.random_kinship), y(s.random_merit), "random mating", "mark");
  x_axis(svg, x, bottom, "offspring mean kinship");
  y_axis(svg, y, left, "mean merit of offspring");
  out.section("Merit against kinship");
  out.paragraph(
      "The line is the most merit the offspring can have at each mean kinship, from the least "
      "kinship the bounds allow to the highest merit; the dashed line is the bound K. The "
      "filled square is the plan (whole matings), the open one random mating.");
  out.picture(svg, "The trade-off between merit and kinship");
}

// Without merit: each candidate's contribution against its mean kinship.
void contributions_scatter(html::Page& out, const PageInput& input) {
  // The ranges start inverted (low 1, high 0) so that the first row sets them; contributions are
  // drawn from 0 upward.
  double x_low = 1, x_high = 0, y_high = 0;
  for (const CandidateRow& row : input.rows) {
    x_low = std::min(x_low, row.mean_kinship);
    x_high = std::max(x_high, row.mean_kinship);
    y_high = std::max(y_high, row.contribution);
  }
  const double left = 80, right = 720, top = 30, bottom = 300;
  html::Svg svg(760, 350, "Each candidate's contribution against its mean kinship");
  const html::LinearScale x(x_low, x_high, left, right);
  const html::LinearScale y(0, y_high, bottom, top);
  std::vector<std::pair<double, double>> males, females;
  // Every row that is not female, unknown sex included, goes with the males: drawn in the ink
  // class, and labelled candidates when there is one pool.
  for (const CandidateRow& row : input.rows) {
    (row.sex == kinship::Sex::kFemale ? females : males)
        .emplace_back(x(row.mean_kinship), y(row.contribution));
  }
  // Thinning by rounded spot keeps the number of squares near the number of distinct picture
  // positions.
  svg.marks(distinct_spots(std::move(males)), 6, "ink");
  svg.marks(distinct_spots(std::move(females)), 6, "mark");
  svg.bar(left + 10, 6, 10, 10, "ink");
  svg.label(left + 26, 15, input.summary.one_pool ? "candidates" : "males");
  // The females' legend entry is drawn only when the sexes are charted apart.
  if (!input.summary.one_pool) {
    svg.bar(left + 100, 6, 10, 10, "mark");
    svg.label(left + 116, 15, "females");
  }
  x_axis(svg, x, bottom, "mean kinship with the candidates");
  y_axis(svg, y, left, "contribution");
  out.section("Contributions against mean kinship");
  out.paragraph(
      "One square per candidate: its contribution (the continuous optimum's share of the "
      "offspring's genes) against its mean kinship with the candidates (candidates on one spot "
      "share a square). Those of least mean kinship carry the rarest genes and contribute "
      "most.");
  out.picture(svg, "Contributions against mean kinship");
}

// Each contributing candidate's matings as a bar at its mean kinship, one
// chart per sex.
void matings_bars(html::Page& out, const PageInput& input) {
  double x_low = 1, x_high = 0;
  // most starts at 1, so the height scale never collapses to 0 to 0 when nobody has matings.
  std::int64_t most = 1;
  for (const CandidateRow& row : input.rows) {
    x_low = std::min(x_low, row.mean_kinship);
    x_high = std::max(x_high, row.mean_kinship);
    most = std::max(most, row.matings);
  }
  out.section("Matings by mean kinship");
  out.paragraph(
      "Each candidate with matings is a bar as high as its matings, placed at its mean kinship "
      "with the candidates (candidates at one place share a bar, as high as the most matings "
      "among them); candidates without matings are ticks on the axis.");
  // One pool gives one chart covering all three sexes. Otherwise males and females get separate
  // charts, and candidates of unknown sex appear in neither.
  const std::vector<std::pair<std::string, std::vector<kinship::Sex>>> groups =
      input.summary.one_pool
          ? std::vector<
                std::pair<std::string, std::vector<kinship::Sex>>>{{"candidates",
                                                                    {kinship::Sex::kMale,
                                                                     kinship::Sex::kFemale,
                                                                     kinship::Sex::kUnknown}}}
          : std::vector<std::pair<std::string, std::vector<kinship::Sex>>>{
                {"males", {kinship::Sex::kMale}}, {"females", {kinship::Sex::kFemale}}};
  for (const auto& [name, sexes] : groups) {
    const double left = 80, right = 720, top = 20, bottom = 200;
    html::Svg svg(760, 250, "Matings of the " + name + " by mean kinship");
    // Both charts share one kinship range and one height, so their bars compare directly.
    const html::LinearScale x(x_low, x_high, left, right);
    const html::LinearScale y(0, static_cast<double>(most), bottom, top);
    std::vector<std::pair<double, double>> idle;
    std::map<long, std::int64_t> bars;  // the most matings at each place, in picture units
    for (const CandidateRow& row : input.rows) {
      if (std::find(sexes.begin(), sexes.end(), row.sex) == sexes.end()) continue;
      // Rows without matings become small marks just below the axis, thinned like the scatter.
      if (row.matings == 0) {
        idle.emplace_back(x(row.mean_kinship), bottom + 2);
        continue;
      }
      // Bars are keyed by rounded picture x: candidates whose kinship lands on the same rounded
      // place share one bar, as high as the most matings among them.
      std::int64_t& most_here = bars[std::lround(x(row.mean_kinship))];
      most_here = std::max(most_here, row.matings);
    }
    for (const auto& [place, matings] : bars) {
      const double top_y = y(static_cast<double>(matings));
      // Each bar is 4 units wide, centred on its place, and rises from the bottom to its height.
      svg.bar(static_cast<double>(place) - 2, top_y, 4, bottom - top_y,
              name == "females" ? "q2" : "q7");
    }
    svg.marks(distinct_spots(std::move(idle)), 3, "axis");
    x_axis(svg, x, bottom, "mean kinship of the " + name);
    y_axis(svg, y, left, "matings");
    out.picture(svg, "Matings of the " + name);
  }
}

void candidates_table(html::Page& out, const PageInput& input) {
  std::vector<std::size_t> order(input.rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // stable_sort keeps the input order among candidates with equal matings.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return input.rows[a].matings > input.rows[b].matings;
  });
  html::Table table;
  table.caption = "The candidates, most matings first (click a heading to sort)";
  for (const char* name : {"id", "sex", "matings", "contribution", "merit", "mean kinship",
                           "equivalent generations"}) {
    const std::string text = name;
    table.columns.push_back({text, text != "id" && text != "sex"});
  }
  // At most kTableRows rows are shown; the paragraph below gives how many of the total appear.
  const std::size_t shown = std::min(kTableRows, order.size());
  for (std::size_t k = 0; k < shown; ++k) {
    const CandidateRow& r = input.rows[order[k]];
    html::Row row;
    row.cells = {html::Cell(r.id),
                 html::Cell(kinship::sex_word(r.sex)),
                 html::Cell(std::to_string(r.matings)),
                 html::figure_cell(r.contribution),
                 r.merit ? html::figure_cell(*r.merit) : html::Cell(),
                 html::figure_cell(r.mean_kinship),
                 html::figure_cell(r.equivalent_generations)};
    // cells[6] is the equivalent-generations cell; the note goes only to candidates with matings.
    if (r.matings > 0 && r.equivalent_generations < 1.0) {
      row.cells[6].text += " (under 1: unknown ancestry looks unrelated)";
    }
    table.rows.push_back(std::move(row));
  }
  out.section("Candidates");
  if (shown < order.size()) {
    out.paragraph("The first " + std::to_string(shown) + " of " + std::to_string(order.size()) +
                  " candidates are shown; the CSV holds them all.");
  }
  out.table(table);
}

}  // namespace

std::string contributions_page_html(const PageInput& input) {
  html::Page out("Contributions: " + input.pedigree_file);
  out.heading("Optimum contributions");
  // The aim line depends on whether merit is used; with merit, it names the merit column.
  std::vector<std::pair<std::string, std::string>> facts = {
      {"pedigree", input.pedigree_file},
      {"candidates", input.candidates_file},
      {"aim", input.summary.with_merit ? "the most mean merit (" + input.merit_column +
                                             ") with the offspring's mean kinship at most K"
                                       : "the least mean kinship of the offspring"},
      {"date", input.date}};
  out.facts(facts);
  out.section("The plan at a glance");
  out.figures(summary_figures(input.summary));
  if (input.summary.with_merit) {
    trade_off_curve(out, input);
  } else {
    contributions_scatter(out, input);
  }
  matings_bars(out, input);
  candidates_table(out, input);
  return out.finish();
}

}  // namespace plan_contributions
