// The planner's system services on POSIX systems (Linux, macOS, ...).
#include <sys/stat.h>
#include <unistd.h>

#include "driver/platform.h"

namespace planner {

ConsoleSession::ConsoleSession()
    : interactive_(isatty(STDIN_FILENO) != 0 && isatty(STDOUT_FILENO) != 0) {}

ConsoleSession::~ConsoleSession() = default;

// A terminal outlives the programs started in it.
bool ConsoleSession::window_closes_with_program() const { return false; }

std::filesystem::path typed_path(const std::string& name) { return std::filesystem::path(name); }

bool same_file_on_disk(const std::filesystem::path& a, const std::filesystem::path& b) {
  // stat follows links, so a link and its target compare as one file; a failed stat on either name
  // gives false.
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

std::FILE* open_for_writing(const std::filesystem::path& path) {
  // "wb" creates the file or empties an existing one.
  return std::fopen(path.c_str(), "wb");
}

std::tm local_calendar_time(std::time_t t) {
  std::tm local{};
  // Writes into the zero-initialised local, which is returned as is if the conversion fails.
  localtime_r(&t, &local);
  return local;
}

}  // namespace planner
