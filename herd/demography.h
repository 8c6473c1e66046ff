// The herd over time: its generation interval, its realized effective
// population size and the gene diversity it keeps a century ahead.
//
// Realized Ne (Gutierrez et al. 2008, 2009): each living animal with t_i > 1
// equivalent complete generations has an individual increase in inbreeding
// dF_i = 1 - (1 - F_i)^(1 / (t_i - 1)); Ne = 1 / (2 mean dF), with standard
// error 2 Ne^2 sd(dF) / sqrt(n) (sd with n - 1). The projection assumes Ne
// and the generation interval stay as they are:
// GD_t = GD (1 - 1 / (2 Ne))^(t / L).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pedigree/pedigree.h"

namespace herd {

// Fewer living animals with t > 1 than this give no Ne.
inline constexpr std::int64_t kMinEffectiveSizeAnimals = 10;

// Each figure is empty with the reason, in words, where it cannot be given.
struct GenerationInterval {
  std::optional<double> years;  // mean age of a parent at the birth of a living animal
  std::int64_t parents = 0;     // parent-offspring pairs with both years known
  std::string why_none;
};

struct EffectiveSize {
  std::optional<double> ne, standard_error;
  std::int64_t animals = 0;  // living animals with t > 1
  std::string why_none;
};

struct Projection {
  std::optional<double> gene_diversity;
  std::string why_none;
};

GenerationInterval generation_interval(const kinship::Pedigree& pedigree,
                                       const std::vector<std::int32_t>& living);

// `inbreeding` and `equivalent_generations` of each living animal.
EffectiveSize realized_effective_size(const std::vector<double>& inbreeding,
                                      const std::vector<double>& equivalent_generations);

Projection projected_gene_diversity(double gene_diversity, const EffectiveSize& size,
                                    const GenerationInterval& interval, double years);

}  // namespace herd
