// The continuous optimum of one mode on one box: the least mean kinship, or
// the most merit with the mean kinship at most K. The merit mode walks the
// family min c'Fc - t merit'c, whose mean kinship grows with t, to the t where
// it meets K (a K above the kinship of the most merit does not bind).
#pragma once

#include <optional>
#include <vector>

#include "contributions/kinship_product.h"
#include "contributions/quadratic_solver.h"

namespace contributions {

struct ContinuousOptimum {
  bool feasible = true;  // false: K lies below the least mean kinship of the box
  std::vector<double> c, fc;
  double kinship = 0, merit = 0;
  double residual = 0;       // of the optimality conditions, units of F c
  double weight = 0;         // t: (F c)_i - t merit_i / 2 is common to the free candidates
  double least_kinship = 0;  // least theta on the box (merit modes)
  double top_kinship = 0, top_merit = 0;  // the plan of most merit with the least theta
  double least_merit = 0;                 // merit of the least theta
  std::vector<double> least_c, top_c;     // those two plans
  std::int64_t products = 0;
};

double mean_merit(const std::vector<double>& merit, const std::vector<double>& c);

// The least mean kinship on the box.
ContinuousOptimum least_kinship_optimum(const KinshipProduct& kinship, const Box& box,
                                        const std::vector<double>& start = {});

// The most merit with theta <= K. `start`: a point near the answer, if any.
ContinuousOptimum most_merit_optimum(const KinshipProduct& kinship, const Box& box,
                                     const std::vector<double>& merit, double max_kinship,
                                     const std::vector<double>& start = {});

// The same at another K, reusing the least-theta and most-merit plans that
// `near` (an answer of most_merit_optimum on the same box) found.
ContinuousOptimum most_merit_optimum_near(const KinshipProduct& kinship, const Box& box,
                                          const std::vector<double>& merit, double max_kinship,
                                          const ContinuousOptimum& near);

// The box of the plans of most merit: per group, the candidates of more merit
// than the last one needed at their upper bound, those of less at their lower
// one, the ties between free.
Box most_merit_box(const Box& box, const std::vector<double>& merit);

// Points (theta, merit) of the family between its ends, `points` of them
// inside, with the ends.
struct FamilyPoint {
  double kinship, merit;
};
std::vector<FamilyPoint> merit_family(const KinshipProduct& kinship, const Box& box,
                                      const std::vector<double>& merit,
                                      const ContinuousOptimum& near, int points);

}  // namespace contributions
