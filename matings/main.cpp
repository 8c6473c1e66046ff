// plan-matings: the exact least-kinship plan under a herd's constraints, with
// each mating's backup. See plan-matings(1).
#include <iostream>
#include <string>
#include <vector>

#include "matings/plan_matings.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return matings::run_plan_matings(args, std::cout, std::cerr);
}
