// herd-report: every living animal's mean kinship, the herd's gene diversity
// and its founders, from a pedigree and the list of the living animals. See
// herd-report(1).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "common/program_entry.h"

namespace herd {

// Runs the program on `arguments` (without the program name); the ranked
// table goes to `out` without --out, the summary and messages to `errors`.
// Returns the exit status.
int run_herd_report(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& errors);

// The program as main() runs it.
const common::Program& herd_report_program();

}  // namespace herd
