// Writing every byte to a file descriptor.
#pragma once

#include <string_view>

namespace common {

// Writes all of `bytes` to `fd`, going on after short writes and interrupted
// calls. Returns 0, or the errno of the write that failed (EIO when a write
// wrote nothing without saying why).
int write_all(int fd, std::string_view bytes);

}  // namespace common
