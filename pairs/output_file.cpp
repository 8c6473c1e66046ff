/*
 * Writes a whole file through a temporary sibling that is then renamed over the target, or writes
 * straight into targets that are not regular files. Failures come back as the system's reason
 * text, with EIO when no errno is at hand.
 */
#include "pairs/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace pairs {
namespace {

std::string reason(int error) { return std::strerror(error != 0 ? error : EIO); }

// Writes everything; returns 0 or the errno of the failure.
int write_all(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

std::string write_directly(const std::string& path, const std::string& bytes) {
  // There is no O_CREAT: this path is reached only for a name that stat found.
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return reason(errno);
  const int error = write_all(fd, bytes);
  const int closed = ::close(fd) == 0 ? 0 : errno;
  return error != 0 ? reason(error) : closed != 0 ? reason(closed) : std::string();
}

// The mode a new file gets: that of the file it replaces, or the usual one
// after the process's umask.
mode_t mode_for(const struct stat* existing) {
  if (existing != nullptr) return existing->st_mode & 07777;
  // umask can be read only by setting it, so it is set to 0 and put back at once. With umask 022 a
  // new file gets 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string write_whole_file(const std::string& path, const std::string& bytes) {
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) return write_directly(path, bytes);

  // mkstemp needs a writable, NUL-terminated name that ends in XXXXXX. It is placed beside the
  // target so that the rename stays within one directory.
  std::vector<char> temporary(path.begin(), path.end());
  const std::string suffix = ".tmp-XXXXXX";
  temporary.insert(temporary.end(), suffix.begin(), suffix.end());
  temporary.push_back('\0');
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return reason(errno);
  // mkstemp creates the file with mode 0600, so the intended mode is set before any byte is
  // written.
  int error = ::fchmod(fd, mode_for(exists ? &existing : nullptr)) == 0 ? 0 : errno;
  if (error == 0) error = write_all(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.data(), path.c_str()) != 0) error = errno;
  // On any failure the temporary file is removed and the target is left untouched.
  if (error != 0) {
    ::unlink(temporary.data());
    return reason(error);
  }
  return {};
}

}  // namespace pairs
