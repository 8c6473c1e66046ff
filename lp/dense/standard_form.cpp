#include "lp/dense/standard_form.h"

#include <cmath>

namespace lp {

void scale_rows(int n, int m, MatrixView a, std::span<double> b, std::span<double> scale) {
  if (m < 1) return;
  // Factors: the largest |A(i, j)| over j = 1..n, replaced only when strictly
  // greater. A maximum does not depend on the scan order, so the columns are
  // walked one at a time (contiguous storage).
  scale[0] = 1.0;
  for (int i = 2; i <= m; ++i) scale[i - 1] = 0.0;
  for (int j = 1; j <= n; ++j) {
    const double* const aj = &a(1, j);
    for (int i = 2; i <= m; ++i) {
      const double magnitude = std::fabs(aj[i - 1]);
      if (magnitude > scale[i - 1]) scale[i - 1] = magnitude;
    }
  }
  for (int i = 2; i <= m; ++i) {
    if (scale[i - 1] == 0.0) scale[i - 1] = 1.0;  // an all-zero row stays unscaled
  }

  for (int i = m; i >= 1; --i) b[i - 1] = b[i - 1] / scale[i - 1];
  for (int j = 1; j <= n; ++j) {
    double* const aj = &a(1, j);
    for (int i = 1; i <= m; ++i) aj[i - 1] = aj[i - 1] / scale[i - 1];
  }
}

int stndrd(int n, int m, MatrixView a, std::span<const double> b, std::span<double> c,
           std::span<double> l, std::span<double> u, std::span<const int> row_types, double tol) {
  int ntot = n;
  for (int i = 1; i <= m; ++i) {
    const int type = row_types[i - 1];
    if (type == 0) continue;
    ntot = ntot + 1;
    const int k = ntot;
    double* const ak = &a(1, k);
    for (int r = 1; r <= m; ++r) ak[r - 1] = 0.0;
    ak[i - 1] = static_cast<double>(type);
    c[k - 1] = 0.0;
    l[k - 1] = 0.0;

    double bound;
    if (type == 1) {
      bound = b[i - 1];
      for (int j = 1; j <= n; ++j) {
        const double aij = a(i, j);
        if (aij > tol) bound = bound - aij * l[j - 1];
        if (aij < -tol) bound = bound - aij * u[j - 1];
      }
    } else {
      bound = -b[i - 1];
      for (int j = 1; j <= n; ++j) {
        const double aij = a(i, j);
        if (aij > tol) bound = bound + aij * u[j - 1];
        if (aij < -tol) bound = bound + aij * l[j - 1];
      }
    }
    u[k - 1] = bound;
  }
  return ntot;
}

}  // namespace lp
