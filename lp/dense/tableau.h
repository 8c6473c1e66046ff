// The condensed tableau of the bounded-variable simplex method and the state
// that every solver stage borrows.
//
// Problem form. After standard form every row is an equation
//     sum_k A(i, k) x(k) = b(i),   i = 1..m,
// over the variables k = 1..ntot (structural, then one slack per inequality
// row), each bounded on both sides: l(k) <= x(k) <= u(k). During phase 1
// there is also one artificial variable ntot + i per row i, with coefficient
// +1 in row i only. The problem is always a minimisation.
//
// Condensed tableau. One row per basic variable B(i), one column per
// nonbasic variable N(j); no right-hand-side column and no objective row:
//     T       = B^-1 N                       (column j: basis inverse applied
//                                             to the column of variable N(j))
//     xN(j)   = u(N(j)) if F(j) != 0, else l(N(j))   (nonbasics sit at a bound)
//     xB(i)   = beta(i) - sum_j T(i, j) xN(j),  beta = B^-1 b
//     d(j)    = c(N(j)) - sum_i c(B(i)) T(i, j)   (reduced costs)
//     z       = sum_i c(B(i)) xB(i) + sum_j c(N(j)) xN(j)
// with c the cost of the current phase. When the entering variable of column
// s increases by theta, each xB(i) moves by -theta T(i, s) and z by
// +theta d(s); when it decreases, the signs turn.
//
// Indexing. Every index (row, column, variable) counts from 1, as in the
// formulas above. Storage is 0-based: entry k of a list lives at [k - 1].
#pragma once

#include <span>

#include "lp/matrix.h"
#include "lp/problem.h"

namespace lp {

// The working state of both phases. The solver owns the storage behind
// every span; the stages borrow the state and allocate nothing.
struct TableauState {
  MatrixView t{};           // T(i, j), i = 1..m, j = 1..cols: the caller's constraint storage
  int m = 0;                // row count: constraint rows still in the problem
  int cols = 0;             // column count: nonbasic variables (tableau columns)
  std::span<double> xb;     // xb[i-1] = xB(i), basic value of row i
  std::span<double> d;      // d[j-1] = d(j), reduced cost of column j (>= cols entries)
  std::span<double> l;      // l[v-1] = lower bound of variable v
  std::span<double> u;      // u[v-1] = upper bound of variable v
  std::span<int> basic;     // basic[i-1] = B(i), variable index basic in row i
  std::span<int> nonbasic;  // nonbasic[j-1] = N(j), variable index of column j
  std::span<int> at_upper;  // at_upper[j-1] = F(j): 0 at lower bound, any other value at upper
  double z = 0.0;           // objective of the current phase (phase 1: infeasibility sum)
  std::span<int> row_work;  // >= m ints of scratch for the exchange step (0-based row numbers)

  // xN(j): the value at which the nonbasic variable of column j sits.
  double nonbasic_value(int j) const {
    const int v = nonbasic[j - 1];
    return at_upper[j - 1] != 0 ? u[v - 1] : l[v - 1];
  }
};

}  // namespace lp
