// plan-pairs: the planner's plan as a table of pairs with each female's backup
// male and the cost of a forced change. See plan-pairs(1).
#include <iostream>
#include <string>
#include <vector>

#include "common/binary_output.h"
#include "common/flushed_output.h"
#include "pairs/plan_pairs.h"

int main(int argc, char** argv) {
  common::make_standard_output_binary();
  const std::vector<std::string> args(argv + 1, argv + argc);
  return common::status_after_flush(pairs::run_plan_pairs(args, std::cout, std::cerr), std::cout,
                                    std::cerr, "plan-pairs: ");
}
