// Writing the output file whole or not at all.
#pragma once

#include <string>

namespace pairs {

// Writes `bytes` to a temporary file beside `path` and renames it over
// `path`, so that a failure leaves no partial file and an existing file as it
// was. A name that stands for something other than a regular file (a device
// such as /dev/stdout, a pipe) is written directly. Returns an empty string,
// or the system's reason for the failure.
std::string write_whole_file(const std::string& path, const std::string& bytes);

}  // namespace pairs
