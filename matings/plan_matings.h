// plan-matings: the least-kinship plan under a herd's constraints (uneven
// counts, per-male ranges, females left out or mated twice, forbidden pairs,
// a kinship cap), exact, with each mating's backup.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "common/program_entry.h"

namespace matings {

// Runs the command with its arguments (without the program name). The CSV
// goes to `out` unless --out names a file; the summary and every message go
// to `err`. Returns the exit status: 0 done, 1 an input that does not fit, no
// plan possible or an output that cannot be written (nothing written), 2 a
// wrong command line.
int run_plan_matings(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The program as main() runs it.
const common::Program& plan_matings_program();

}  // namespace matings
