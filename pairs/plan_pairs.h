// plan-pairs: the planner's plan as a table of pairs, each female with her
// backup male and what the change to him costs.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "common/program_entry.h"

namespace pairs {

// Runs the command with its arguments (without the program name). The CSV
// goes to `out` unless --out names a file; the summary and every message go
// to `err`. Returns the exit status: 0 done, 1 an input that does not fit or
// an output that cannot be written (nothing written), 2 a wrong command line.
int run_plan_pairs(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The program as main() runs it.
const common::Program& plan_pairs_program();

}  // namespace pairs
