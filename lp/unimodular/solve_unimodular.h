// An exact, compact path of the simplex method for 0/1 equality problems of
// the assignment and transportation kind.
//
// When every row is an equation, every coefficient is 1, every column has at
// most two entries and the rows split into two groups with the two entries of
// each column in different groups (a bipartite incidence matrix), then the
// matrix with the identity of the artificial variables beside it is totally
// unimodular: every tableau the dense method ever forms holds only -1, 0 and
// 1, every pivot element is +-1, and with integer right-hand sides and bounds
// every basic value, step length and phase-1 reduced cost is an integer,
// exact in double precision. Row scaling changes nothing (every row's largest
// entry is 1).
//
// This path keeps each tableau row in signs only and carries out exactly the
// same iterations as the dense method:
// the same pricing with its tie-breaks, the same ratio test, the same
// exchange arithmetic on the reduced costs (d(j) - q d(s) with q = +-1, one
// column at a time) and the same phase-2 starting sums, accumulated over the
// rows in ascending order. Entries that are exactly zero are skipped; that
// changes no value, only possibly the sign of a zero that nothing compares.
// So the iteration counts, the solution vector and the objective value are
// those of the dense method, bit for bit.
//
// What makes it fast: the entering column is read off a forest of the basis
// (a short walk instead of a look into every row); phase 1's reduced costs,
// whole numbers from -2 to 2, are bit sets of columns per value; phase 2's
// are kept as gains in blocks of 64, each block moved and its largest gain
// found in one pass, so that pricing never scans every column; and a
// tableau row is the set of rows below its basic variable in the forest
// (lp/unimodular/cut_rows.h): an exchange step changes it by an exclusive or
// of a few words, and only the pivot row is ever spelt out, on the words
// where the columns of its rows lie, a run of columns at a time (or with
// vector byte permutes or shuffles where the machine has them). Phase 2
// keeps its gains by variable rather than by column: the columns change
// places at every exchange step, which would break the runs, while the
// variables keep theirs; each run of variables that share an end starts a
// word of its own, and where the moves go fewer than eight gains at a time
// the gains move straight from the cut, never spelt out
// (Phase2Pricing::move_runs), visiting only the words where gains move
// (lp/unimodular/run_groups.h). The terms: lp/unimodular/glossary.md.
#pragma once

#include <span>

#include "lp/matrix.h"
#include "lp/problem.h"

namespace lp {

// True when the problem has the structure described above, with sides that
// fit a cut (at most 127 rows on the smaller side and 511 on the larger: the
// planner's 100 males and 500 females fit), and integer data small enough
// for exact arithmetic: every row type 0, right-hand sides and structural
// bounds whole numbers of magnitude at most 2^31, finite costs. Other
// problems take the dense method, which gives the same results.
[[nodiscard]] bool fits_unimodular_path(int n, int m, const SparseMatrix& a,
                                        std::span<const double> b, std::span<const int> row_types,
                                        std::span<const double> c, std::span<const double> l,
                                        std::span<const double> u);

// Solves a problem for which fits_unimodular_path holds, with the contract of
// solve_lp in lp/simplx.h (the matrix is only read; b and c are overwritten with working
// values as there). The observer of the options is not called.
[[nodiscard]] SolveResult solve_unimodular(int sense, int n, int& m, const SparseMatrix& a,
                                           std::span<double> b, std::span<double> c,
                                           std::span<double> l, std::span<double> u,
                                           std::span<double> x, double& z,
                                           const SolveOptions& options = {});

}  // namespace lp
