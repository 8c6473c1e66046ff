// herd-report: the state of a herd from its pedigree. See herd-report(1).
#include <iostream>
#include <string>
#include <vector>

#include "common/binary_output.h"
#include "herd/herd_report.h"

int main(int argc, char** argv) {
  common::make_standard_output_binary();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return herd::run_herd_report(arguments, std::cout, std::cerr);
}
