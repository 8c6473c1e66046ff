// Writes the planner's linear program for a data file in free MPS format, so
// that other LP solvers can be timed on exactly the same problem.
//
// usage: to_mps DATA_FILE > model.mps
#include <cstdio>
#include <iostream>

#include "driver/console.h"
#include "driver/data_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATA_FILE\n", argv[0]);
    return 2;
  }
  planner::KinshipData data;
  try {
    data = planner::read_data_file(argv[1], std::cerr);
  } catch (...) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const int males = data.males;
  const int females = data.females;
  std::printf("NAME MATING\nROWS\n N COST\n");
  for (int i = 1; i <= males; ++i) std::printf(" E M%d\n", i);
  for (int j = 1; j <= females; ++j) std::printf(" E F%d\n", j);
  std::printf("COLUMNS\n");
  for (int i = 1; i <= males; ++i) {
    for (int j = 1; j <= females; ++j) {
      const int k = (i - 1) * females + j;
      std::printf(" X%d COST %.17g M%d 1\n X%d F%d 1\n", k, data.k(i, j), i, k, j);
    }
  }
  std::printf("RHS\n");
  for (int i = 1; i <= males; ++i) std::printf(" RHS M%d %d\n", i, females / males);
  for (int j = 1; j <= females; ++j) std::printf(" RHS F%d 1\n", j);
  std::printf("BOUNDS\n");
  for (int k = 1; k <= males * females; ++k) std::printf(" UP BND X%d 1\n", k);
  std::printf("ENDATA\n");
  return 0;
}
