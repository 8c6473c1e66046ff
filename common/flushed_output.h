// A program's exit status once its standard output is flushed: a run that
// succeeded but whose last output could not be written (a full disk, a
// closed pipe: a small output is only written at the flush) has failed.
#pragma once

#include <ostream>
#include <string_view>

namespace common {

// `status` as it is unless it is 0 and `out` fails to flush: then 1, after
// `prefix` "standard output cannot be written" on `errors`.
int status_after_flush(int status, std::ostream& out, std::ostream& errors,
                       std::string_view prefix);

}  // namespace common
