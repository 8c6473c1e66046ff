// The command line of kinship-table:
//   kinship-table PEDIGREE --males FILE --females FILE --out DATAFILE
// reads and checks the pedigree and the candidate lists, computes the kinship
// of every male-female pair and writes DATAFILE and DATAFILE.ids.csv.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "common/program_entry.h"

namespace kinship {

// Runs the program on `arguments` (without the program name). Messages go to
// `errors`, --help and --version and the closing line to `out`. Returns the
// exit status: 0 after writing both files (or --help, --version), 1 after any
// error, with nothing written.
int run_kinship_table(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& errors);

// The program as main() runs it.
const common::Program& kinship_table_program();

}  // namespace kinship
