// mating-planner --check DATAFILE: what the planner would read from a data
// file, in English, without planning. The planner reads its data file by
// its own rules (a comma separates values, the rest of a line after the
// values a read needs is ignored, IDs need not be unique, values are taken
// as they are); a hand-edited file can so be read otherwise than meant, and
// this shows how: the layout and counts, every line with values left
// unused, repeated IDs, values outside 0..1 and the first row as read.
#pragma once

#include <ostream>
#include <string>

namespace planner {

// Writes the check of the data file at `path` to `out`. Returns 0 when the
// planner would plan the file, 1 when it would refuse it.
int check_data_file(const std::string& path, std::ostream& out);

}  // namespace planner
