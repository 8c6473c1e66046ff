// The page of herd-report (--html): the summary's figures with what each
// means for a breeder, the mean kinship by sex, the founders'
// contributions, known ancestry against mean kinship, the kinship among the
// lowest-ranked animals as a heat map, and the ranked table. Drawn with the
// project's page writer (html/); it knows nothing of how the figures were
// computed.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "herd/herd_figures.h"
#include "pedigree/pedigree.h"

namespace herd {

struct HerdPage {
  std::string pedigree_file, living_file, date;
  // Where the ranked table is written whole (--out), or empty for standard
  // output: a page that shows part of it names it.
  std::string ranked_file;
  std::int64_t gene_drop_iterations = 0;
  // The heat map's animals as positions in the ranked table, in the map's
  // order (herd/heat_map.h), and their kinship in that order, row by row.
  std::vector<std::size_t> heat_map_rows;
  std::vector<double> heat_map_kinship;
};

std::string herd_page_html(const kinship::Pedigree& pedigree, const HerdFigures& figures,
                           const HerdPage& page);

}  // namespace herd
