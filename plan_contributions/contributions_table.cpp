/*
 * Turns the computed plan into the two plain texts the program writes: the per-candidate CSV table
 * and the "name: value" summary. Both read only their arguments, and every real number goes
 * through shortest_decimal.
 */
#include "plan_contributions/contributions_table.h"

#include <algorithm>
#include <numeric>

#include "common/csv_field.h"
#include "common/shortest_decimal.h"

namespace plan_contributions {
namespace {

using common::shortest_decimal;

}  // namespace

// Sorts indices rather than rows, so the rows themselves stay in the candidates' order for the
// caller.
std::string contributions_csv(const std::vector<CandidateRow>& rows) {
  std::vector<std::size_t> order(rows.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // stable_sort keeps equal matings in the given order. For example, matings 3, 5, 3 print as rows
  // 2, 1, 3.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return rows[a].matings > rows[b].matings; });
  std::string text = "id,sex,matings,contribution,merit,mean_kinship,equivalent_generations\n";
  for (const std::size_t k : order) {
    const CandidateRow& row = rows[k];
    // Only the id goes through csv_field. A candidate without merit gets an empty field, so every
    // line keeps seven columns.
    text += common::csv_field(row.id) + ',' + kinship::sex_word(row.sex) + ',' +
            std::to_string(row.matings) + ',' + shortest_decimal(row.contribution) + ',' +
            (row.merit ? shortest_decimal(*row.merit) : std::string()) + ',' +
            shortest_decimal(row.mean_kinship) + ',' +
            shortest_decimal(row.equivalent_generations) + '\n';
  }
  return text;
}

// Each lambda appends one line to the shared text, so the lines appear in call order.
std::string summary_text(const Summary& s) {
  std::string text;
  const auto count = [&](const std::string& name, std::int64_t value) {
    text += name + ": " + std::to_string(value) + '\n';
  };
  const auto figure = [&](const std::string& name, double value) {
    text += name + ": " + shortest_decimal(value) + '\n';
  };
  count("candidates", s.candidates);
  // The left-out line appears only when a minimum was asked for, and names that minimum.
  if (s.min_generations) {
    count("left out, under " + shortest_decimal(*s.min_generations) +
              " equivalent complete generations",
          s.left_out);
  }
  // One pool prints a single contributing count; with sexes it prints one count per sex.
  if (s.one_pool) {
    count("contributing candidates", s.contributing);
  } else {
    count("contributing males", s.contributing_males);
    count("contributing females", s.contributing_females);
  }
  count("matings", s.matings);
  figure("offspring mean kinship", s.kinship);
  figure("offspring mean kinship, continuous optimum", s.continuous_kinship);
  figure("offspring mean kinship, random mating", s.random_kinship);
  // Gene diversity is derived, not stored. For example, kinship 0.03 prints 0.97.
  figure("offspring gene diversity", 1.0 - s.kinship);
  if (s.with_merit) {
    figure("mean merit of offspring", s.merit);
    figure("mean merit of offspring, continuous optimum", s.continuous_merit);
    figure("mean merit of offspring, random mating", s.random_merit);
    figure("kinship bound K", s.kinship_bound);
  }
  // Certification is checked first, so an uncertified optimum never shows "optimal" or a number.
  text += "gap: " +
          (!s.certified       ? std::string("unknown (the continuous optimum is not certified)")
           : s.proven_optimal ? std::string("optimal")
                              : shortest_decimal(s.gap)) +
          '\n';
  figure("largest residual of the optimality conditions", s.residual);
  return text;
}

}  // namespace plan_contributions
