/*
 * Loops write() until every byte is out, retrying interrupted calls and resuming after short
 * writes.
 */
#include "common/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace common {

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    // A write that writes nothing would otherwise loop forever.
    if (written == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace common
