// kinship-table: writes the mating planner's data file from a pedigree.
#include <iostream>
#include <string>
#include <vector>

#include "kinship/kinship_table.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return kinship::run_kinship_table(arguments, std::cout, std::cerr);
}
