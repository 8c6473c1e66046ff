// Writes the planner's linear program for a data file in fixed MPS format
// (names of at most 8 characters, numbers of at most 12), so that other LP
// solvers can be timed on the same problem.
//
// usage: to_mps DATA_FILE > model.mps
#include <cstdio>
#include <iostream>
#include <string>

#include "bench/read_data.h"
#include "driver/console.h"
#include "driver/data_file.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DATA_FILE\n", argv[0]);
    return 2;
  }
  const planner::KinshipData data = read_data_or_exit(argv[1]);
  const int males = data.males;
  const int females = data.females;
  // The most digits that fit the 12 columns of a fixed MPS number field.
  auto number = [](double v) {
    char text[32];
    for (int digits = 10; digits > 1; --digits) {
      if (std::snprintf(text, sizeof text, "%.*g", digits, v) <= 12) break;
    }
    return std::string(text);
  };
  auto name = [](char letter, int index) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%d", letter, index);
    return std::string(text);
  };
  std::printf("NAME          MATING\nROWS\n N  COST\n");
  for (int i = 1; i <= males; ++i) std::printf(" E  M%d\n", i);
  for (int j = 1; j <= females; ++j) std::printf(" E  F%d\n", j);
  std::printf("COLUMNS\n");
  for (int i = 1; i <= males; ++i) {
    for (int j = 1; j <= females; ++j) {
      const std::string x = name('X', (i - 1) * females + j);
      const std::string male = name('M', i);
      const std::string female = name('F', j);
      std::printf("    %-8s  %-8s  %12s   %-8s  %12s\n", x.c_str(), "COST",
                  number(data.k(i, j)).c_str(), male.c_str(), "1");
      std::printf("    %-8s  %-8s  %12s\n", x.c_str(), female.c_str(), "1");
    }
  }
  std::printf("RHS\n");
  for (int i = 1; i <= males; ++i) {
    std::printf("    %-8s  %-8s  %12d\n", "RHS", name('M', i).c_str(), females / males);
  }
  for (int j = 1; j <= females; ++j) {
    std::printf("    %-8s  %-8s  %12s\n", "RHS", name('F', j).c_str(), "1");
  }
  std::printf("BOUNDS\n");
  for (int k = 1; k <= males * females; ++k) {
    std::printf(" UP %-8s  %-8s  %12s\n", "BND", name('X', k).c_str(), "1");
  }
  std::printf("ENDATA\n");
  return 0;
}
