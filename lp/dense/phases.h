// Phase 1 with the drive-out, and phase 2.
//
// Phase 1 puts every variable 1..ntot at the bound of smaller magnitude
// (the lower one on equal magnitudes) and gives each row i an artificial
// variable ntot + i that holds the row's residual r(i):
//   r >= 0: bounds [0, 10 max(1e7, r)], cost +1
//   r <  0: bounds [10 min(-1e5, r), 0], cost -1
// so that the phase-1 objective is the infeasibility sum sum_i |artificial i|.
// The costs are never stored: they live in the starting reduced costs and
// the starting sum, which the iterations carry along. The tableau starts as
// the standard-form matrix itself (artificial basis = identity).
//
// Drive-out (after a feasible phase 1) exchanges every artificial variable
// still basic against the first structural or slack column with an entry
// above tol in its row, or removes the row as redundant when there is none;
// then the artificial columns are dropped and the rest compacted in order.
//
// Phase 2 forms the reduced costs and the objective for the real costs and
// iterates to optimality. Both phases stop with a limit flag once their
// iteration count exceeds (rows at entry) x iterations_per_row.
#pragma once

#include <functional>
#include <span>

#include "lp/dense/tableau.h"

namespace lp {

enum class Phase { kOne, kTwo };

// What an observer sees: the state right after the set-up of a phase
// (iteration 0; for phase 2 after the drive-out and the forming of the
// reduced costs) and right after every iteration.
struct IterationEvent {
  Phase phase;
  int iteration;        // iterations done in this phase
  int total_variables;  // ntot: structural and slack variables
  const TableauState& state;
};

struct PhaseControl {
  int iterations_per_row = kIterationsPerRow;
  const IterationObserver* observer = nullptr;  // may be null
};

struct Phase1Result {
  bool feasible;       // the sum ended at or below tol and the drive-out ran
  int iterations;      // iterations performed
  bool limit_reached;  // the count passed the limit; feasible then means nothing
};

struct Phase2Result {
  int iterations;
  bool limit_reached;
};

// Phase 1 on st: st.t holds the scaled standard-form matrix, st.xb the scaled
// right-hand side, st.l/st.u the bounds of 1..ntot and room for ntot + st.m;
// st.cols = ntot. st.d, st.nonbasic, st.at_upper need ntot entries, st.basic
// and st.row_work st.m. On a feasible return st.m may be lower (rows removed)
// and columns 1..ntot - st.m describe the nonbasic structural and slack
// variables; st.cols is left at ntot.
[[nodiscard]] Phase1Result phase1(TableauState& st, double tol, const PhaseControl& control);

// Drive-out on st after a feasible phase 1 (st.cols = ntot). Lowers st.m by
// the rows removed; compacts N, F and the tableau columns.
void drvout(TableauState& st, double tol);

// Phase 2 on st (st.cols = ntot - st.m, no artificial variable left). c holds
// the costs by variable index (>= ntot entries); its first st.cols entries
// become the reduced costs, and st.d is pointed at them. st.z receives the
// objective.
[[nodiscard]] Phase2Result phase2(TableauState& st, std::span<double> c, double tol,
                                  const PhaseControl& control);

}  // namespace lp
