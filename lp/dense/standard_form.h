// Row scaling and the standard form.
//
// Scaling divides each row i >= 2 (coefficients and right-hand side) by the
// largest magnitude among its n structural coefficients; row 1 is never
// scaled, and a row whose n coefficients are all zero keeps the factor 1.
// Scaling changes neither the structural solution nor the objective; slack
// variables then measure the scaled rows.
//
// Standard form turns every inequality row into an equation by appending one
// slack column per row with a nonzero row type, in ascending row order:
//   row type  1 (A x <= b):  +1 slack, slack = b - A x
//   row type -1 (A x >= b):  -1 slack, slack = A x - b
//   other nonzero t:          t as coefficient, bound as for -1
// Each slack has cost 0, lower bound 0 and as upper bound the largest value
// it can reach with every structural variable within its bounds:
//   <= row: b - sum_{A>tol} A l - sum_{A<-tol} A u
//   >= row: -b + sum_{A>tol} A u + sum_{A<-tol} A l
// accumulated one term at a time in ascending column order from +-b.
#pragma once

#include <span>

#include "lp/dense/tableau.h"

namespace lp {

// Scales rows 1..m of a (columns 1..n) and b(1..m) in place; scale[i-1]
// receives the factor of row i. scale needs m entries.
void scale_rows(int n, int m, MatrixView a, std::span<double> b, std::span<double> scale);

// Appends the slack columns n+1..ntot to a (all m rows of each) and sets
// c, l, u at n+1..ntot; returns ntot. Changes nothing else.
// Preconditions: a has room for ntot columns; c, l, u have >= ntot entries.
[[nodiscard]] int stndrd(int n, int m, MatrixView a, std::span<const double> b, std::span<double> c,
                         std::span<double> l, std::span<double> u, std::span<const int> row_types,
                         double tol);

}  // namespace lp
