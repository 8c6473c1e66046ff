// Standard output that passes bytes on as they are.
#pragma once

namespace common {

// Makes standard output write its bytes unchanged: a CSV sent there is the
// same bytes as the file --out makes. On Windows standard output puts a
// carriage return before every line feed unless told otherwise; elsewhere
// nothing changes.
void make_standard_output_binary();

}  // namespace common
