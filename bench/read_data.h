// The data file of a benchmark tool's command line as the planner reads it,
// with the planner's limits (up to 100 x 500), or a message and exit: for the
// tools that build the planner's own problem (to_mps, solve_stats). The
// network simplex and plan-matings read larger tables through the data-file
// library, without those limits.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "driver/data_file.h"

inline planner::KinshipData read_data_or_exit(const char* path) {
  try {
    return planner::read_data_file(path, std::cerr);
  } catch (...) {
    std::fprintf(stderr, "cannot read %s\n", path);
    std::exit(1);
  }
}
