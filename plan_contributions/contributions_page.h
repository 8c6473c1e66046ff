// The page of plan-contributions (--html): the figures, the trade-off curve,
// each candidate's matings as bars by sex against its mean kinship, and the
// table. Computed values in, one self-contained HTML document out.
#pragma once

#include <string>
#include <vector>

#include "plan_contributions/contributions_table.h"

namespace plan_contributions {

struct CurvePoint {
  double kinship = 0, merit = 0;
};

struct PageInput {
  std::string pedigree_file, candidates_file, date, merit_column;
  Summary summary;
  std::vector<CandidateRow> rows;  // in the candidates' order
  // With merit: the most merit at each kinship, from the least theta to the
  // highest merit; the plan's and random mating's points.
  std::vector<CurvePoint> curve;
};

// Table rows shown at most: the CSV holds every candidate.
inline constexpr std::size_t kTableRows = 2000;

std::string contributions_page_html(const PageInput& input);

}  // namespace plan_contributions
