// mating-planner: plans which females each male is mated with so that the mean
// kinship of the chosen pairs is as small as possible. Asks for the data file
// and the result file at the console; takes no arguments.
#include <iostream>

#include "driver/console.h"
#include "driver/memory.h"
#include "driver/planner.h"

int main() {
  planner::prefer_large_pages();
  const planner::RunEnvironment env{planner::console_is_interactive(), planner::local_time_now};
  return planner::run_planner(std::cin, std::cout, env);
}
