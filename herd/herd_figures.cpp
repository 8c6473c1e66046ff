/*
 * Computes a herd's figures from a pedigree and its living animals. herd_figures computes
 * inbreeding, a relationship product and the living population once. From them it derives each
 * animal's mean kinship, inbreeding, known ancestry, offspring and, optionally, gene-drop
 * uniqueness, then fills the summary. The finishing steps must run in order: z-scores need the
 * summary's mean kinship, cautions are attached in list order before rank_animals reorders the
 * animals, and demography reads the gene diversity already in the summary. Founder figures come
 * last, sorted by contribution, and each helper in the anonymous namespace fills one part of the
 * HerdFigures being built.
 */
#include "herd/herd_figures.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "herd/gene_drop.h"
#include "herd/mean_kinship.h"
#include "herd/ranking.h"
#include "pedigree/kinship.h"

namespace herd {
namespace {

// Counts each animal's offspring over the whole pedigree, living or not. Every animal adds one to
// its sire and one to its dam when that parent is known. Example: an animal with sire 3 and an
// unknown dam adds 1 to counts[3] only.
std::vector<std::int64_t> offspring_counts(const kinship::Pedigree& pedigree) {
  std::vector<std::int64_t> counts(pedigree.size(), 0);
  for (std::int32_t a = 0; a < pedigree.size(); ++a) {
    if (pedigree.sire[a] != kinship::Pedigree::kUnknown) ++counts[pedigree.sire[a]];
    if (pedigree.dam[a] != kinship::Pedigree::kUnknown) ++counts[pedigree.dam[a]];
  }
  return counts;
}

// Averages one double member, chosen by a pointer to member, over the animals. The list must hold
// at least one animal; herd_figures relies on its precondition that living is non-empty.
double mean_of(const std::vector<AnimalFigures>& animals, double AnimalFigures::*field) {
  double sum = 0.0;
  for (const AnimalFigures& a : animals) sum += a.*field;
  return sum / static_cast<double>(animals.size());
}

// z-scores against the population standard deviation; 0 for every animal
// when all have the same mean kinship.
void set_z_scores(std::vector<AnimalFigures>& animals, double mean) {
  double squares = 0.0;
  for (const AnimalFigures& a : animals)
    squares += (a.mean_kinship - mean) * (a.mean_kinship - mean);
  // Divides by n, not n - 1, because the living animals are the whole population rather than a
  // sample. Example: mean kinships 0.1 and 0.3 with mean 0.2 give sd 0.1, so the z-scores are -1
  // and +1.
  const double sd = std::sqrt(squares / static_cast<double>(animals.size()));
  for (AnimalFigures& a : animals) a.mean_kinship_z = sd > 0.0 ? (a.mean_kinship - mean) / sd : 0.0;
}

std::vector<FounderFigures> founder_figures(const Population& population,
                                            const std::vector<Founder>& found,
                                            const HerdOptions& options) {
  std::vector<std::int64_t> descendants;
  // Left empty unless descendants are asked for, so each founder below then gets -1, the field's
  // value for "not asked for".
  if (options.living_descendants) descendants = living_descendants(population, found);
  std::vector<FounderFigures> figures;
  figures.reserve(found.size());
  for (std::size_t k = 0; k < found.size(); ++k) {
    // descendants[k] lines up with found[k]. The founder's member index is turned back into a
    // pedigree index through population.animal.
    figures.push_back({found[k].kind, population.animal[found[k].member], found[k].contribution,
                       descendants.empty() ? -1 : descendants[k]});
  }
  // stable_sort keeps founders of equal contribution in the order founders() returned them, so
  // equal bars keep a fixed order.
  std::stable_sort(figures.begin(), figures.end(),
                   [](const FounderFigures& a, const FounderFigures& b) {
                     return a.contribution > b.contribution;
                   });
  return figures;
}

// Each living animal's caution, and whether it is set apart, in list order
// (before the ranking).
void set_cautions(HerdFigures& figures, const kinship::Pedigree& pedigree,
                  const Population& population, const std::vector<double>& known,
                  const HerdOptions& options) {
  AncestryRecord record;
  // The cautions see known ancestry and equivalent generations in the order of figures.living,
  // which here is still the order of the living list.
  record.known_ancestry = known;
  for (const AnimalFigures& a : figures.living) {
    record.equivalent_generations.push_back(a.equivalent_generations);
  }
  Cautions found =
      cautions(pedigree, population, options.warnings, record, options.min_known_ancestry);
  HerdSummary& summary = figures.summary;
  summary.min_known_ancestry = options.min_known_ancestry;
  // found.text and found.set_apart are indexed like figures.living, so this must run before
  // rank_animals reorders the list. The texts are moved out because found is discarded afterwards.
  for (std::size_t k = 0; k < figures.living.size(); ++k) {
    AnimalFigures& animal = figures.living[k];
    animal.caution = std::move(found.text[k]);
    animal.set_apart = found.set_apart[k];
    // Each bool adds 0 or 1 to the counters.
    summary.cautioned += !animal.caution.empty();
    summary.set_apart += animal.set_apart;
  }
  figures.problems = std::move(found.problems);
}

void set_demography(HerdSummary& summary, const kinship::Pedigree& pedigree,
                    const std::vector<std::int32_t>& living,
                    const std::vector<AnimalFigures>& animals) {
  std::vector<double> inbreeding, generations;
  for (const AnimalFigures& a : animals) {
    inbreeding.push_back(a.inbreeding);
    generations.push_back(a.equivalent_generations);
  }
  // The projection uses summary.gene_diversity, set earlier by herd_figures, together with the
  // effective size and generation interval computed just above.
  summary.generation_interval = generation_interval(pedigree, living);
  summary.effective_size = realized_effective_size(inbreeding, generations);
  summary.gene_diversity_ahead =
      projected_gene_diversity(summary.gene_diversity, summary.effective_size,
                               summary.generation_interval, kProjectionYears);
}

}  // namespace

HerdFigures herd_figures(const kinship::Pedigree& pedigree, const std::vector<std::int32_t>& living,
                         const HerdOptions& options) {
  // inbred is indexed by pedigree index (a), while the product-based vectors are indexed by
  // population member (i). population.living[k] maps the k-th living animal to its member index.
  const kinship::AncestryInbreeding inbred = kinship::compute_inbreeding(pedigree, living);
  const kinship::RelationshipProduct product(pedigree, living, inbred);
  const Population population = living_population(product);
  const std::vector<double>& inbreeding = product.member_inbreeding();
  const std::vector<double> shares = living_gene_shares(product);
  const std::vector<double> mk = mean_kinship(product, shares);
  const std::vector<double> known = known_ancestry(population);
  const std::vector<std::int64_t> offspring = offspring_counts(pedigree);
  std::vector<double> uniqueness;
  // The gene drop runs only when iterations are asked for. Its result is indexed by position in
  // living (k).
  if (options.gene_drop_iterations > 0) {
    uniqueness = genome_uniqueness(population, options.gene_drop_iterations, options.seed);
  }

  HerdFigures figures;
  figures.generations = inbred.generations;
  figures.rounded = inbred.rounded;
  HerdSummary& summary = figures.summary;
  for (std::size_t k = 0; k < living.size(); ++k) {
    const std::int32_t i = population.living[k], a = living[k];
    AnimalFigures animal;
    animal.animal = a;
    animal.mean_kinship = mk[i];
    animal.inbreeding = inbreeding[i];
    animal.known_ancestry = known[i];
    animal.equivalent_generations = inbred.equivalent_generations[a];
    animal.offspring = offspring[a];
    if (!uniqueness.empty()) animal.genome_uniqueness = uniqueness[k];
    figures.living.push_back(animal);
    // Animals of unknown sex count in neither males nor females, so the two can sum to less than
    // living.
    summary.males += pedigree.sex[a] == kinship::Sex::kMale;
    summary.females += pedigree.sex[a] == kinship::Sex::kFemale;
  }
  summary.living = static_cast<std::int64_t>(living.size());
  summary.mean_kinship = mean_of(figures.living, &AnimalFigures::mean_kinship);
  summary.mean_inbreeding = mean_of(figures.living, &AnimalFigures::inbreeding);
  summary.mean_known_ancestry = mean_of(figures.living, &AnimalFigures::known_ancestry);
  // Example: a mean kinship of 0.05 gives a gene diversity of 0.95 and founder genome equivalents
  // of 1 / 0.1 = 10.
  summary.gene_diversity = 1.0 - summary.mean_kinship;
  summary.founder_genome_equivalents = 1.0 / (2.0 * summary.mean_kinship);
  // The order from here on matters: z-scores need the mean, cautions must be set before the
  // ranking reorders figures.living, and demography needs the gene diversity set above.
  set_z_scores(figures.living, summary.mean_kinship);
  set_cautions(figures, pedigree, population, known, options);
  rank_animals(figures.living);
  set_demography(summary, pedigree, living, figures.living);

  const std::vector<Founder> found = founders(population, shares);
  for (const Founder& founder : found) {
    ++(founder.kind == FounderKind::kFounder ? summary.founders : summary.stand_in_founders);
  }
  summary.founder_equivalents = founder_equivalents(found);
  figures.founders = founder_figures(population, found, options);
  return figures;
}

}  // namespace herd
