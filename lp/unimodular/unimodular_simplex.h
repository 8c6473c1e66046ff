// The simplex driver of the sign-tableau path (lp/unimodular/solve_unimodular.h):
// both phases and the drive-out, carried out on a tableau held in signs with
// exactly the iterations of the dense method.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <span>
#include <utility>
#include <vector>

#include "lp/iteration.h"
#include "lp/matrix.h"
#include "lp/unimodular/basis_forest.h"
#include "lp/unimodular/bipartite.h"
#include "lp/unimodular/cut_rows.h"
#include "lp/unimodular/phase_pricing.h"
#include "lp/unimodular/sign_tableau.h"
#include "lp/unimodular/words.h"

namespace lp {

// The state of both phases, as in the dense method but with the tableau held
// in signs. Lists are 0-based in storage and 1-based in meaning.
class UnimodularSimplex {
 public:
  UnimodularSimplex(int n, int m, std::span<double> l, std::span<double> u, double tol,
                    int iterations_per_row)
      : ntot_(n), m_(m), l_(l), u_(u), tol_(tol), iterations_per_row_(iterations_per_row) {}

  // The tableau starts as the constraint matrix itself: its rows are cuts
  // of single rows when both sides of the rows fit, bit sets otherwise.
  void load_matrix(const SparseMatrix& a);

  struct PhaseOutcome {
    int iterations;
    bool limit_reached;
  };

  // Phase 1 from the right-hand side b; returns with feasible_ set.
  PhaseOutcome phase1(std::span<const double> b);

  bool feasible() const { return feasible_; }
  int rows() const { return m_; }

  // Phase 2 on the costs c (by variable index); the reduced costs end up in
  // the leading entries of c.
  PhaseOutcome phase2(std::span<double> c);

  double objective() const { return z_; }

  // The tableau rows are held as cuts (lp/unimodular/cut_rows.h) when both
  // sides of the rows fit: an exchange step then changes a row by an
  // exclusive or of a few words instead of a pass over its bit sets, and the
  // pivot row is expanded from its cut, on the words where its rows have
  // columns. Otherwise the rows are bit sets (a build with checks keeps both
  // and compares).
  bool cut_sides_fit();

  // The cuts of the current basis and the ends of the current columns (of
  // every variable once the rows are spelt out by variable).
  void build_cut_rows();

  // Column j's row on the first side and on the second (a "none" mark where
  // it has no end on that side).
  int first_end(int j) const { return column_end(j, first_colour_, cuts::kFirstSide); }
  int second_end(int j) const { return column_end(j, 1 - first_colour_, cuts::kSecondSide); }
  int column_end(int j, int colour, int side_rows) const;
  int variable_end(int v, int colour, int side_rows) const;

  // Column j now holds nonbasic_[j-1].
  void set_column_ends(int j);

  // x(B(i)) = xB(i), x(N(k)) at its bound.
  void write_solution(std::span<double> x) const;

 private:
  // Calls f(j, sign) for the nonzero entries of row i in ascending column order.
  template <typename F>
  void for_each_entry(int i, F&& f);

  double nonbasic_value(int j) const;

  // The nonzero entries of column s, from the basis forest (rows in the
  // order of the walk, not ascending).
  void gather_column(int s);

  // Basic variable B(r) leaves, N(s) (whose column was gathered) enters.
  void exchange_in_forest(int r, int s);

  // The ratio test of the dense method over the nonzero rows of column s;
  // rows whose entry is zero never limit the step.
  // The rows come in any order: a scan in ascending order keeps the first
  // row of the smallest ratio (increasing entering variable, and only a
  // ratio below the bound range beats the bound flip) or the last one
  // (decreasing, where a ratio equal to the bound range takes the row), so
  // ties go to the lower or the higher row number. Every ratio is the same
  // value whatever the order.
  RatioTest ratio_test(int s) const;

  // words <- the words where row r has entries, ascending.
  void find_row_words(int r, std::vector<int>& words) const;

  // The exchange step at (r, s) on the signs and the reduced costs; column s
  // must have been gathered, and ds is its reduced cost (the flag of column s
  // may already describe the leaving variable).
  template <typename Rule>
  void pivot(Rule& rule, int r, int s, double ds);

  // The exchange step of step_: the reduced costs
  // d(j) <- d(j) - (T(r, j) / h) d(s) at the pivot row's entries (column s
  // apart), then row_i <- row_i - (T(i, s) / h) row_r for the other rows
  // with an entry in column s. `words` is scratch space.
  template <typename Rule>
  void exchange_words(Rule& rule, std::vector<int>& words);

  // The pivot row of step_ into `words` (the words with entries) and
  // plus_r, minus_r (its +1 and -1 entries, by the words of its columns or,
  // in phase 2 with cuts, of its slots).
  void spell_out_pivot_row(std::vector<int>& words, const Word*& plus_r, const Word*& minus_r);

  // Phase 2's slots by variable (slot_of_), their count returned.
  int plan_variable_slots();
  // The words of `slots` slots reordered so that words whose runs span the
  // same other ends lie side by side.
  void group_slot_words(int slots);

  // row_i <- row_i - (T(i, s) / h) row_r on the bit sets, for the rows with
  // an entry in column s; plus_r and minus_r: the pivot row by column,
  // nonzero only in `words`.
  void subtract_pivot_row(const Word* plus_r, const Word* minus_r, const std::vector<int>& words);

#ifndef NDEBUG
  // The pivot row spelt out from its cut on the candidate words (`words`:
  // those with entries) is the whole expansion's, and, by column, the bit
  // sets' row; leaves it by column in column_plus_ and column_minus_.
  void check_pivot_row(const std::vector<int>& words);
#endif

  // The bit sets are kept up to date until the rows turn into cuts (and
  // afterwards too in a build with checks, to compare).
  bool keeps_bit_sets() const;

  // F(j): column j sits at its upper bound.
  bool at_upper(int j) const;

  void set_at_upper(int j, bool upper);

  // One iteration's move: a bound flip (row 0) or a basis change.
  template <typename Rule>
  void update(Rule& rule, int s, const RatioTest& step);

  // Pricing, ratio test and update until optimal or past the limit.
  template <typename Rule>
  PhaseOutcome iterate(Rule& rule);

  // Exchanges every basic artificial variable against the first structural
  // column with a nonzero entry in its row, or removes the row when there is
  // none; then drops the artificial columns.
  void drvout();

  int ntot_;                 // structural variables (no slacks: every row is an equation)
  int m_;                    // rows still in the problem
  std::span<double> l_, u_;  // bounds by variable index, artificial ones included
  double tol_;
  int iterations_per_row_;

  SignTableau t_;                 // T(i, j), rows = m_, cols = nonbasic count
  std::vector<int> basic_;        // basic_[i-1] = B(i)
  std::vector<int> nonbasic_;     // nonbasic_[j-1] = N(j)
  std::vector<Word> upper_bits_;  // bit j-1: F(j), column j sits at its upper bound
  std::vector<double> xb_;        // xb_[i-1] = xB(i)
  double z_ = 0.0;
  bool feasible_ = false;
  Phase1Pricing phase1_pricing_;
  Phase2Pricing phase2_pricing_;
  BasisForest forest_;
  std::vector<int> colour_;      // colour_[i]: side of row i (0 or 1)
  std::vector<int> side_index_;  // side_index_[i]: number of row i within its side, from 0
  int first_colour_ = 0;         // the side with fewer rows
  bool cut_rows_on_ = false;
  bool rows_by_variable_ = false;  // phase 2 with cuts: ends_ and the pivot rows by variable
  std::vector<int> slot_of_;       // by variable: its slot in phase 2's rows, from 1
  int slot_count_ = 0;             // ... and how many slots there are
  bool runs_by_word_ = false;      // phase 2 moves its gains from the cut (move_runs)
#ifndef NDEBUG
  std::vector<Word> column_plus_, column_minus_;  // the pivot row by column, to check
#endif
  std::vector<cuts::CutRow> cut_rows_;          // cut_rows_[i-1]: tableau row i
  cuts::ColumnEnds ends_;                       // the rows each tableau column ends in
  cuts::EndWords end_words_;                    // the words where each row has column ends
  std::vector<int> candidate_words_;            // the words a pivot row may have entries in
  std::vector<Word> pivot_plus_, pivot_minus_;  // the pivot row, expanded
  std::vector<int> compacted_;  // after the drive-out: new number of column j, 0 if dropped
  std::vector<int> row_of_;     // row_of_[v]: tableau row of basic variable v, 0 when nonbasic
  std::vector<BasisForest::PathEdge> path_;  // path of the gathered column

  std::vector<int> column_rows_;   // rows with a nonzero in the gathered column
  std::vector<int> column_signs_;  // their entries, +-1
  std::vector<int> row_words_;     // words where the pivot row has entries
  // The exchange step being carried out.
  struct ExchangeStep {
    int r = 0, s = 0, hs = 0;  // pivot row and column, pivot element
  };
  ExchangeStep step_;
};

}  // namespace lp
