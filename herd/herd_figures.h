// The state of a herd from its pedigree and its living animals: every living
// animal's mean kinship, inbreeding, known ancestry, equivalent generations,
// offspring and genome uniqueness, the founders' contributions and the
// herd's summary. Data in, figures out; nothing is written.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "herd/founders.h"
#include "herd/population.h"
#include "pedigree/pedigree.h"

namespace herd {

struct AnimalFigures {
  std::int32_t animal = 0;  // pedigree index
  double mean_kinship = 0.0, mean_kinship_z = 0.0, inbreeding = 0.0, known_ancestry = 0.0,
         equivalent_generations = 0.0;
  std::int64_t offspring = 0;
  std::optional<double> genome_uniqueness;  // none without a gene drop
  int rank = 0;                             // 1 for the lowest mean kinship
};

struct FounderFigures {
  FounderKind kind = FounderKind::kFounder;
  std::int32_t animal = 0;  // pedigree index of the founder, or of the stand-in's offspring
  double contribution = 0.0;
  std::int64_t living_descendants = -1;  // -1 when not asked for
};

struct HerdSummary {
  std::int64_t living = 0, males = 0, females = 0, founders = 0;
  double founder_equivalents = 0.0, founder_genome_equivalents = 0.0, gene_diversity = 0.0,
         mean_kinship = 0.0, mean_inbreeding = 0.0, mean_known_ancestry = 0.0;
};

struct HerdFigures {
  std::vector<AnimalFigures> living;     // by rank
  std::vector<FounderFigures> founders;  // largest contribution first
  HerdSummary summary;
  int generations = 0;   // the longest line of ancestors
  bool rounded = false;  // some inbreeding could not be computed exactly
};

struct HerdOptions {
  std::int64_t gene_drop_iterations = 0;  // 0: no genome uniqueness
  std::uint64_t seed = 0;
  bool living_descendants = false;  // costs one pass per 64 founders
};

// `living`: pedigree indices, each once, at least one.
HerdFigures herd_figures(const kinship::Pedigree& pedigree, const std::vector<std::int32_t>& living,
                         const HerdOptions& options);

}  // namespace herd
