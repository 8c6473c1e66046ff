// The texts herd-report writes: the ranked table, the founders, the problems
// found in the pedigree and the summary.
#pragma once

#include <string>
#include <vector>

#include "herd/herd_figures.h"
#include "pedigree/pedigree.h"

namespace herd {

// rank,id,sex,born,mean_kinship,... one row per living animal by rank.
std::string ranked_csv(const kinship::Pedigree& pedigree, const HerdFigures& figures);

// founder,contribution,living_descendants, largest contribution first.
std::string founders_csv(const kinship::Pedigree& pedigree, const HerdFigures& figures);

// line,id,problem,detail: every warning of the reading and the checks.
std::string problems_csv(const std::vector<kinship::Warning>& warnings);

// The summary's "name: value" lines, for reading: counts whole, figures to
// four significant digits (the files keep every digit).
std::string summary_text(const HerdSummary& summary);

// A founder as the tables name it: its ID, or "unknown sire of ID".
std::string founder_name(const kinship::Pedigree& pedigree, const FounderFigures& founder);

}  // namespace herd
