// The planner's data file on its screen: the file read under the planner's
// rules (driver/planner_data.h), and every fault written in the planner's
// words, each a plain line of Shift_JIS.
#pragma once

#include <istream>
#include <ostream>
#include <string>

#include "datafile/data_file.h"
#include "driver/planner_data.h"

namespace planner {

// Reads the data file at `path` (`in`, already open, whose name is
// `file_name`). On any fault writes its message lines to `screen` and throws
// RunStopped{1}.
KinshipData read_data_file(const std::string& path, std::ostream& screen);
KinshipData read_data_stream(std::istream& in, const std::string& file_name, std::ostream& screen);

// Writes the refusal: each capacity passed (males first), or the quota rule.
void write_counts_refusal(std::ostream& screen, const CountsRefusal& refusal);

// Writes the error. The header faults each have their own lines; any other
// error is one line that names the file, and where it has one the line, with
// the offending text shown as at most 40 bytes, control bytes replaced by
// '?'. A file that ended early is reported at its first short read, when
// there is one: the line it began on, what it read, and how many values that
// line held and the read needed.
void write_data_file_error(std::ostream& screen, const datafile::DataFileError& error);

}  // namespace planner
