// plan-matings: the exact least-kinship plan under a herd's constraints, with
// each mating's backup. See plan-matings(1).
#include <iostream>
#include <string>
#include <vector>

#include "common/binary_output.h"
#include "common/flushed_output.h"
#include "common/large_pages.h"
#include "matings/plan_matings.h"

int main(int argc, char** argv) {
  common::make_standard_output_binary();
  // A run touches megabytes of fresh memory (the table, the network, the
  // exact costs): on large pages it faults in a few times instead of
  // thousands (at 100 x 500 that was a third of the run).
  common::prefer_large_pages();
  const std::vector<std::string> args(argv + 1, argv + argc);
  return common::status_after_flush(matings::run_plan_matings(args, std::cout, std::cerr),
                                    std::cout, std::cerr, "plan-matings: ");
}
