// plan-contributions: how many matings each candidate gets this season, the
// optimum contributions (least offspring kinship, or most merit under a
// kinship bound), from a pedigree of any size, written as a table that
// kinship-table and plan-matings read as it is.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "common/program_entry.h"

namespace plan_contributions {

// Runs the program on `arguments` (without the program name). The table goes
// to `out` unless --out names a file; the summary and every message go to
// `errors`. Returns the exit status: 0 done, 1 an input that does not fit,
// no plan possible or an output that cannot be written (nothing written), 2
// a wrong command line.
int run_plan_contributions(const std::vector<std::string>& arguments, std::ostream& out,
                           std::ostream& errors);

// The program as main() runs it.
const common::Program& plan_contributions_program();

}  // namespace plan_contributions
