// plan-pairs: the planner's plan as a table of pairs with each female's backup
// male and the cost of a forced change. See plan-pairs(1).
#include <iostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#endif

#include "pairs/plan_pairs.h"

int main(int argc, char** argv) {
#if defined(_WIN32)
  // The CSV on standard output is the same bytes as in a file made with
  // --out: no carriage return put before each line feed.
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  const std::vector<std::string> args(argv + 1, argv + argc);
  return pairs::run_plan_pairs(args, std::cout, std::cerr);
}
