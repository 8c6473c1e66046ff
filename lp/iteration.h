// What one iteration of the simplex method decides, whichever tableau it
// runs on: the entering column (pricing) and the leaving row with the step
// length (ratio test).
#pragma once

namespace lp {

struct Pricing {
  bool optimal;  // no reduced cost is improving by at least tol
  int column;    // entering column (1-based); meaningful only when !optimal
};

struct RatioTest {
  int row;               // leaving row (1-based); 0 means a bound flip
  double theta;          // step length of the entering variable
  bool leaves_at_upper;  // the leaving variable stops at its upper bound; meaningful when row > 0
};

}  // namespace lp
