// herd-report: the state of a herd from its pedigree. See herd-report(1).
#include <iostream>
#include <string>
#include <vector>

#include "common/binary_output.h"
#include "common/flushed_output.h"
#include "common/large_pages.h"
#include "herd/herd_report.h"

int main(int argc, char** argv) {
  common::make_standard_output_binary();
  // A large pedigree fills hundreds of megabytes of fresh memory: on large
  // pages it faults in far fewer times (a sixth of a 1 000 000-animal run
  // went to page faults).
  common::prefer_large_pages();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return common::status_after_flush(herd::run_herd_report(arguments, std::cout, std::cerr),
                                    std::cout, std::cerr, "error: ");
}
