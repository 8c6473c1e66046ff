// plan-matings: the exact least-kinship plan under a herd's constraints, with
// each mating's backup. See plan-matings(1).
#include <iostream>
#include <string>
#include <vector>

#include "common/binary_output.h"
#include "matings/plan_matings.h"

int main(int argc, char** argv) {
  common::make_standard_output_binary();
  const std::vector<std::string> args(argv + 1, argv + argc);
  return matings::run_plan_matings(args, std::cout, std::cerr);
}
