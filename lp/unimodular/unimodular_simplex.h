// The simplex driver of the sign-tableau path (lp/unimodular/solve_unimodular.h):
// both phases and the drive-out, carried out on a tableau held in signs with
// exactly the iterations of the dense method. Terms: lp/unimodular/glossary.md.
#pragma once

#include <span>
#include <vector>

#include "lp/iteration.h"
#include "lp/matrix.h"
#include "lp/unimodular/basis_forest.h"
#include "lp/unimodular/cut_tableau.h"
#include "lp/unimodular/phase1_pricing.h"
#include "lp/unimodular/phase2_pricing.h"
#include "lp/unimodular/row_sides.h"
#include "lp/unimodular/slot_layout.h"
#include "lp/unimodular/words.h"

namespace lp {

// The state of both phases, as in the dense method but with the tableau held
// as cuts. Lists are 0-based in storage and 1-based in meaning.
class UnimodularSimplex {
 public:
  UnimodularSimplex(int n, int m, std::span<double> l, std::span<double> u, double tol,
                    int iterations_per_row)
      : ntot_(n), m_(m), l_(l), u_(u), tol_(tol), iterations_per_row_(iterations_per_row) {}

  // The tableau starts as the constraint matrix itself, whose rows must split
  // in two sides that fit a cut (fits_unimodular_path).
  void load_matrix(const SparseMatrix& a);

  struct PhaseOutcome {
    int iterations;
    bool limit_reached;
  };

  // Phase 1 from the right-hand side b; returns with feasible() set.
  PhaseOutcome phase1(std::span<const double> b);

  bool feasible() const { return feasible_; }
  int rows() const { return m_; }

  // Phase 2 on the costs c (by variable index); the reduced costs end up in
  // the leading entries of c.
  PhaseOutcome phase2(std::span<double> c);

  double objective() const { return z_; }

  // x(B(i)) = xB(i), x(N(k)) at its bound.
  void write_solution(std::span<double> x) const;

 private:
  // The ends of variable v.
  SideEnds ends_of(int v) const { return sides_.ends(forest_.ends(v)); }

  double nonbasic_value(int j) const;

  // F(j): column j sits at its upper bound.
  bool at_upper(int j) const { return bit_of(upper_bits_.data(), j - 1); }
  void set_at_upper(int j, bool upper) { put_bit(upper_bits_.data(), j - 1, upper); }

  // The nonzero entries of column s, from the basis forest (rows in the
  // order of the walk, not ascending).
  void gather_column(int s);

  // The ratio test of the dense method over the nonzero rows of column s;
  // rows whose entry is zero never limit the step.
  // The rows come in any order: a scan in ascending order keeps the first
  // row of the smallest ratio (increasing entering variable, and only a
  // ratio below the bound range beats the bound flip) or the last one
  // (decreasing, where a ratio equal to the bound range takes the row), so
  // ties go to the lower or the higher row number. Every ratio is the same
  // value whatever the order.
  RatioTest ratio_test(int s) const;

  // Basic variable B(r) leaves, N(s) (whose column was gathered) enters: the
  // forest and the lists; column s then holds the leaving variable.
  void exchange_in_basis(int r, int s);

  // The exchange step at (r, s) on the tableau and the reduced costs, once
  // exchange_in_basis has run; ds is column s's reduced cost before it.
  template <typename Rule, typename Lanes>
  void pivot(Rule& rule, Lanes& lanes, int r, int s, double ds);

  // One iteration's move: a bound flip (row 0) or a basis change.
  template <typename Rule, typename Lanes>
  void update(Rule& rule, Lanes& lanes, int s, const RatioTest& step);

  // Pricing, ratio test and update until optimal or past the limit.
  template <typename Rule, typename Lanes>
  PhaseOutcome iterate(Rule& rule, Lanes& lanes);

  // Calls f(j, sign) for the nonzero entries of row i in ascending column
  // order (the tableau's positions being the columns).
  template <typename F>
  void for_each_entry(int i, F&& f);

  // Exchanges every basic artificial variable against the first structural
  // column with a nonzero entry in its row, or removes the row when there is
  // none; then drops the artificial columns.
  void drvout();

  // The tableau's positions: the columns (phase 1, the drive-out, phase 2's
  // starting sums), or phase 2's slots by variable.
  void place_columns();
  void place_slots(const std::vector<int>& slot_of, int slots);
  // Phase 2's slots for the structural variables.
  SlotLayout plan_variable_slots() const;

  int ntot_;                 // structural variables (no slacks: every row is an equation)
  int m_;                    // rows still in the problem
  std::span<double> l_, u_;  // bounds by variable index, artificial ones included
  double tol_;
  int iterations_per_row_;

  std::vector<int> basic_;        // basic_[i-1] = B(i)
  std::vector<int> nonbasic_;     // nonbasic_[j-1] = N(j)
  std::vector<Word> upper_bits_;  // bit j-1: F(j), column j sits at its upper bound
  std::vector<double> xb_;        // xb_[i-1] = xB(i)
  double z_ = 0.0;
  bool feasible_ = false;
  BasisForest forest_;
  RowSides sides_;              // the two sides of the rows
  CutTableau tableau_;          // T(i, j), rows = m_
  std::vector<int> row_of_;     // row_of_[v]: tableau row of basic variable v, 0 when nonbasic
  std::vector<int> compacted_;  // after the drive-out: new number of column j, 0 if dropped
  Phase1Pricing phase1_pricing_;
  Phase2Pricing phase2_pricing_;

  // The column gathered last: its path in the forest, and its nonzero rows
  // with their entries, +-1, in the order of the walk.
  std::vector<BasisForest::PathEdge> path_;
  std::vector<int> column_rows_;
  std::vector<int> column_signs_;
};

}  // namespace lp
