// The planner's run from the first question to the final stop.
#pragma once

#include <functional>
#include <istream>
#include <ostream>

#include "driver/dialogue.h"

namespace planner {

struct RunEnvironment {
  bool interactive = false;          // both console ends are terminals: the pause waits
  std::function<LocalTime()> clock;  // local date and time for the time lines
};

// Runs the dialogue, reads the data file, solves the mating model and writes
// the report. Returns the exit status: 0 after the report, 1 after any stop on
// an error (its message has been written to `screen`).
int run_planner(std::istream& console, std::ostream& screen, const RunEnvironment& env);

}  // namespace planner
