// The shortest decimal text that reads back as the same double.
#pragma once

#include <string>

namespace common {

// "0.0625", "1e-05", "0.1": the fewest digits from which strtod gives `value`
// back. A negative zero keeps its sign ("-0"), so that it too reads back as
// itself.
std::string shortest_decimal(double value);

}  // namespace common
