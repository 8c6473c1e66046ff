// The data file of a benchmark tool's command line, or a message and exit.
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
