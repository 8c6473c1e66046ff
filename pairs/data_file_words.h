// A data-file error in the companions' words: one line of plain English that
// names the file, the line and the value.
#pragma once

#include <string>

#include "datafile/data_file.h"

namespace pairs {

std::string describe(const datafile::DataFileError& error);

}  // namespace pairs
