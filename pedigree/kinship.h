// Kinship (coancestry) of the candidate pairs, from the pedigree.
//
// f(x, y) = a(x, y) / 2, with a Wright's additive relationship; founders and
// unknown parents are unrelated and not inbred. The relationship matrix is
// A = T D T', T the path matrix of the pedigree (the share of each ancestor's
// genes) and D the diagonal of Mendelian sampling variances,
//   D_i = 1/2 - (F_s + F_d)/4 with both parents known, 3/4 - F_p/4 with one, 1 with none,
// F the inbreeding of the parents. One column A e_c is got without A (the
// indirect method): an upward pass v = T' e_c through the ancestors of c, w =
// D v, and a downward pass x_i = w_i + (x_sire + x_dam)/2 in order of birth.
// Columns are taken eight at a time through the animals that matter (the
// candidates and their ancestors): the columns of the sires give the
// inbreeding F_i = a(sire_i, dam_i)/2 of their offspring, and so D, generation
// after generation; the columns of the male candidates give the table. The
// columns of two adjacent depths need nothing from one another, so their
// blocks run side by side on large pedigrees.
//
// Values are dyadic fractions: with animals at most g generations from their
// founders, a(x, y) has a denominator of at most 2^(2g), so doubles hold every
// value and every step exactly up to 25 generations. Deeper pedigrees are
// computed with a test of every step, which tells whether anything was
// rounded.
#pragma once

#include <cstdint>
#include <vector>

#include "pedigree/checks.h"
#include "pedigree/large_page_allocator.h"
#include "pedigree/pedigree.h"

namespace kinship {

// The depth up to which every value is exact without a test.
inline constexpr int kExactGenerations = 25;

struct KinshipTable {
  int males = 0, females = 0;
  // Kinship of male i and female j (0-based, list order) at i * females + j.
  LargeVector<double> kinship;
  // Per candidate, the males then the females in list order: inbreeding F,
  // and equivalent complete generations (the sum over the known ancestors,
  // path by path, of (1/2)^generations back).
  std::vector<double> inbreeding, equivalent_generations;
  int generations = 0;            // the longest line of ancestors of any candidate
  bool rounded = false;           // some step could not be done exactly
  std::int32_t animals_used = 0;  // candidates and their ancestors
};

// `threads`: how many threads share the passes; 0 chooses by the size of the
// work and the processors. The values are the same whatever the number.
KinshipTable compute_kinship(const Pedigree& pedigree, const Candidates& candidates,
                             int threads = 0);

// The inbreeding and equivalent complete generations of `animals` and every
// ancestor of theirs, by the same passes (the sires' columns alone).
struct AncestryInbreeding {
  // Per animal of the pedigree; 0 outside the ancestry.
  std::vector<double> inbreeding, equivalent_generations;
  std::vector<bool> in_ancestry;  // one of `animals` or an ancestor of one
  int generations = 0;            // the longest line of ancestors
  bool rounded = false;           // some step could not be done exactly
};
AncestryInbreeding compute_inbreeding(const Pedigree& pedigree,
                                      const std::vector<std::int32_t>& animals, int threads = 0);

}  // namespace kinship
