// A data-file error in the companions' words: one line of plain English that
// names the file, the line and the value.
#pragma once

#include <optional>
#include <string>

#include "datafile/data_file.h"

namespace pairs {

std::string describe(const datafile::DataFileError& error);

// The first kinship row that holds more numbers than there are females, in
// words; nothing when every row holds no more. The planner drops the rest of
// such a row, and most often the row was saved with decimal commas ("0,25"
// reads as the two values 0 and 25) or line 1's female count is short, so the
// plan would come from the wrong values. A name or a note after a row's
// values is read as the planner reads it, and so are IDs with a name after
// them. When the female ID line too holds more IDs than line 1 says, the
// count is named as the fault.
std::optional<std::string> describe_extra_row_values(const datafile::DataFile& file,
                                                     const std::string& path);

// The table layout's female ID line holding more IDs than line 1 says while
// the rows hold just the values of line 1's count (describe_extra_row_values
// found nothing): a warning that names the IDs left unread. The file is read
// as the planner reads it, with line 1's count.
std::optional<std::string> describe_female_ids_left_unread(const datafile::DataFile& file,
                                                           const std::string& path);

// Kinship values outside 0..1, counted with the line of the first: a
// warning (the table may be a relationship matrix, twice the kinship, or
// written with decimal commas); nothing when every value is within.
std::optional<std::string> describe_values_outside_unit(const datafile::DataFile& file,
                                                        const std::string& path);

}  // namespace pairs
