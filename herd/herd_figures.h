// The state of a herd from its pedigree and its living animals: every living
// animal's mean kinship, inbreeding, known ancestry, equivalent generations,
// offspring and genome uniqueness, the founders' contributions and the
// herd's summary. Data in, figures out; nothing is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "herd/cautions.h"
#include "herd/demography.h"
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
  bool set_apart = false;  // known ancestry at or below the minimum: ranked after the others
  std::string caution;     // why the figures may mislead, in words; empty: nothing known
};

struct FounderFigures {
  FounderKind kind = FounderKind::kFounder;
  std::int32_t animal = 0;  // pedigree index of the founder, or of the stand-in's offspring
  double contribution = 0.0;
  std::int64_t living_descendants = -1;  // -1 when not asked for
};

// The years the gene diversity is projected over.
inline constexpr double kProjectionYears = 100.0;

struct HerdSummary {
  std::int64_t living = 0, males = 0, females = 0;
  std::int64_t founders = 0;           // real founders: animals with both parents unknown
  std::int64_t stand_in_founders = 0;  // one per unknown parent of an animal with the other known
  double founder_equivalents = 0.0, founder_genome_equivalents = 0.0, gene_diversity = 0.0,
         mean_kinship = 0.0, mean_inbreeding = 0.0, mean_known_ancestry = 0.0;
  std::int64_t cautioned = 0, set_apart = 0;  // living animals with a caution; ranked last
  double min_known_ancestry = 0.0;
  GenerationInterval generation_interval;
  EffectiveSize effective_size;
  Projection gene_diversity_ahead;  // in kProjectionYears
};

struct HerdFigures {
  std::vector<AnimalFigures> living;     // by rank
  std::vector<FounderFigures> founders;  // largest contribution first
  HerdSummary summary;
  std::vector<ProblemReach> problems;  // the pedigree's problems touching the living animals
  int generations = 0;                 // the longest line of ancestors
  bool rounded = false;                // some inbreeding could not be computed exactly
};

struct HerdOptions {
  std::int64_t gene_drop_iterations = 0;  // 0: no genome uniqueness
  std::uint64_t seed = 0;
  bool living_descendants = false;  // costs one pass per 64 founders
  // Living animals with less known ancestry are ranked after the others.
  double min_known_ancestry = 0.5;
  std::vector<kinship::Warning> warnings;  // the pedigree's, for the cautions
};

// `living`: pedigree indices, each once, at least one.
HerdFigures herd_figures(const kinship::Pedigree& pedigree, const std::vector<std::int32_t>& living,
                         const HerdOptions& options);

}  // namespace herd
