// The texts plan-contributions writes: the table of every candidate's
// matings and the summary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pedigree/pedigree.h"

namespace plan_contributions {

// One candidate's row of the table.
struct CandidateRow {
  std::string id;
  kinship::Sex sex = kinship::Sex::kUnknown;
  std::int64_t matings = 0;     // the integer plan
  double contribution = 0;      // the continuous optimum, before rounding
  std::optional<double> merit;  // without --merit: none
  double mean_kinship = 0;      // with the candidates, itself included
  double equivalent_generations = 0;
};

// id,sex,matings,contribution,merit,mean_kinship,equivalent_generations:
// most matings first, candidates of equal matings in the order given.
// Numbers in the shortest text that reads back as the same value.
std::string contributions_csv(const std::vector<CandidateRow>& rows);

// The figures of the summary, in its order.
struct Summary {
  std::int64_t candidates = 0;
  std::int64_t left_out = 0;              // under the equivalent generations asked for
  std::optional<double> min_generations;  // --min-equivalent-generations
  bool one_pool = false;                  // --no-sexes
  std::int64_t contributing_males = 0, contributing_females = 0, contributing = 0;
  std::int64_t matings = 0;
  double kinship = 0, continuous_kinship = 0, random_kinship = 0;
  bool with_merit = false;
  double merit = 0, continuous_merit = 0, random_merit = 0, kinship_bound = 0;
  bool proven_optimal = false;
  // Whether the continuous optimum's certificate holds (its residual small,
  // no integer plan better than it): only then are it and the gap bounds.
  bool certified = true;
  double gap = 0, residual = 0;
};

// "name: value" lines.
std::string summary_text(const Summary& summary);

}  // namespace plan_contributions
