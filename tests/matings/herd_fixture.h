// The small herd the tests of plan-matings plan for.
#pragma once

namespace matings::testing {

// Three males and six females, exact zeros and repeated values as in a real
// table.
inline constexpr const char* kHerd =
    "3 6\n"
    "21 22 23 24 25 26\n"
    "11 0 0.25 0.125 0 0.5 0.25\n"
    "12 0.25 0 0 0.125 0.25 0.125\n"
    "13 0.125 0.125 0.25 0.25 0 0\n";

}  // namespace matings::testing
