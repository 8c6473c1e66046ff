// The exchange step and one simplex iteration on the condensed tableau.
//
// pivot exchanges basic variable B(r) with nonbasic variable N(s): with
// h = T(r, s), the pivot row is divided by +h, the pivot column by -h, the
// pivot position becomes 1/h, every other entry loses
// T(r, j) T(i, s) / h, and the reduced costs are updated as one more row.
// update moves the basic values and the objective along the entering column,
// then either flips the entering variable to its other bound or swaps it into
// the basis and pivots.
#pragma once

#include "lp/dense/pricing.h"
#include "lp/dense/tableau.h"

namespace lp {

// Exchange step at pivot row r, pivot column s (1-based) on st.t and st.d,
// over st.m rows and st.cols columns. B, N and F are not touched.
// Precondition: |T(r, s)| > kZeroTolerance; st.row_work holds >= st.m ints.
// Every entry gets exactly the value of pivot_reference, except that the sign
// of a zero may differ: columns whose pivot-row entry is exactly 0 and rows
// whose pivot-column entry is exactly 0 are skipped, since they would not change.
void pivot(TableauState& st, int r, int s);

// The same exchange step with every entry updated literally, in the written
// order; the yardstick for pivot in tests.
void pivot_reference(TableauState& st, int r, int s);

// One iteration for entering column s and the ratio-test result step:
// step.row == 0 flips N(s) to its other bound (theta = its bound range);
// otherwise B(step.row) leaves at the bound step.leaves_at_upper names and
// N(s) enters with the value bound -/+ theta. Changes xB, z, F; for a basis
// change also B, N, T and d (through pivot).
void update(TableauState& st, int s, const RatioTest& step);

}  // namespace lp
