/*
 * Flushes the output and, if writing failed while the status is still 0, reports the failure under
 * the prefix and returns 1.
 */
#include "common/flushed_output.h"

namespace common {

int status_after_flush(int status, std::ostream& out, std::ostream& errors,
                       std::string_view prefix) {
  out.flush();
  if (status != 0 || out) return status;
  errors << prefix << "standard output cannot be written\n";
  return 1;
}

}  // namespace common
