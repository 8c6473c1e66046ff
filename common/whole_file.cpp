#include "common/whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "common/system_path.h"
#include "common/write_all.h"

namespace common {
namespace {

// Windows: no exec to inherit a descriptor across, and the bytes written as
// they are (no line-end translation).
#if !defined(O_CLOEXEC)
#define O_CLOEXEC 0
#endif
#if !defined(O_BINARY)
#define O_BINARY 0
#endif

// Where and how one target is written.
struct Plan {
  std::string destination;  // the target, or the file its symbolic link leads to
  bool direct = false;      // an existing file that is no regular file
  mode_t mode = 0;          // of the file that takes the target's place
  bool exists = false;      // a regular file is replaced
  std::string temporary;    // set once the temporary file exists
  std::string backup;       // set once the old file is kept under this name
};

mode_t new_file_mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

std::string resolved(const std::string& path) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(system_path(path), error);
  return error ? path : system_string(real);
}

bool is_symbolic_link(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_symlink(std::filesystem::symlink_status(system_path(path), error));
}

Plan plan_for(const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) != 0)
    return Plan{path, false, new_file_mode(), false, {}, {}};
  if (!S_ISREG(existing.st_mode)) return Plan{path, true, 0, false, {}, {}};
  return Plan{is_symbolic_link(path) ? resolved(path) : path,
              false,
              static_cast<mode_t>(existing.st_mode & 07777),
              true,
              {},
              {}};
}

// Gives the file its modes; Windows files have none (the folder's
// permissions apply). Returns 0 or the errno of the failure.
int give_modes(int fd, mode_t mode) {
#if defined(_WIN32)
  (void)fd;
  (void)mode;
  return 0;
#else
  return ::fchmod(fd, mode) == 0 ? 0 : errno;
#endif
}

// Keeps the old file of `plan` under a new name beside it, so that it can go
// back: a second link to it, or a copy where the folder takes no links (or
// refuses one to a file of another owner). Returns 0 or the errno.
int keep_old_file(Plan& plan) {
  const std::string stem =
      plan.destination + ".old-" + plan.temporary.substr(plan.temporary.size() - 6);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = attempt == 0 ? stem : stem + "-" + std::to_string(attempt);
    std::error_code error;
    if (std::filesystem::exists(system_path(name), error)) continue;
    std::filesystem::create_hard_link(system_path(plan.destination), system_path(name), error);
    if (error) {
      error.clear();
      std::filesystem::copy_file(system_path(plan.destination), system_path(name), error);
    }
    if (error) return error.default_error_condition().value();
    plan.backup = name;
    return 0;
  }
  return EEXIST;
}

// Writes `bytes` to a new temporary file beside the destination; returns 0
// or the errno of the failure, with nothing left behind.
int write_temporary(Plan& plan, std::string_view bytes) {
  std::vector<char> name(plan.destination.begin(), plan.destination.end());
  for (char c : std::string_view(".tmp-XXXXXX")) name.push_back(c);
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return errno;
  // mkstemp makes the file private; it gets the modes of the file it becomes.
  int error = give_modes(fd, plan.mode);
  if (error == 0) error = write_all(fd, bytes);
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    ::unlink(name.data());
    return error;
  }
  plan.temporary = name.data();
  return 0;
}

int write_directly(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_BINARY);
  if (fd < 0) return errno;
  const int error = write_all(fd, bytes);
  const int closed = ::close(fd) == 0 ? 0 : errno;
  return error != 0 ? error : closed;
}

void remove_temporaries(const std::vector<Plan>& plans) {
  for (const Plan& plan : plans) {
    if (!plan.temporary.empty()) ::unlink(plan.temporary.c_str());
    if (!plan.backup.empty()) ::unlink(plan.backup.c_str());
  }
}

// Puts back what the targets of `plans` were before this call replaced them:
// the old file where there was one, no file where there was none.
void restore_replaced(std::vector<Plan>& plans, std::size_t from) {
  for (std::size_t done = from; done < plans.size(); ++done) {
    Plan& plan = plans[done];
    if (plan.direct) continue;
    if (!plan.exists) {
      ::unlink(plan.destination.c_str());
    } else if (!plan.backup.empty()) {
      // Should even that fail, the old file stays under its kept name.
      replace_by_rename(plan.backup, plan.destination);
      plan.backup.clear();
    }
    plan.temporary.clear();
  }
}

}  // namespace

int replace_by_rename(const std::string& from, const std::string& to) {
  std::error_code error;
  std::filesystem::rename(system_path(from), system_path(to), error);
  return error ? error.default_error_condition().value() : 0;
}

std::string WriteFailure::reason() const { return std::strerror(error_number); }

std::optional<WriteFailure> write_files_whole(std::span<const FileContents> files,
                                              const ReplaceStep& replace) {
  std::vector<Plan> plans;
  for (const FileContents& file : files) plans.push_back(plan_for(file.path));
  const auto fail = [&](std::size_t k, int error) {
    remove_temporaries(plans);
    return WriteFailure{files[k].path, error};
  };
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (plans[k].direct) continue;
    if (const int error = write_temporary(plans[k], files[k].bytes); error != 0) {
      return fail(k, error);
    }
  }
  for (std::size_t k = 0; k < files.size(); ++k) {
    if (!plans[k].direct) continue;
    if (const int error = write_directly(plans[k].destination, files[k].bytes); error != 0) {
      return fail(k, error);
    }
  }
  // Every target but the one renamed last may have to go back.
  for (std::size_t k = 1; k < files.size(); ++k) {
    if (plans[k].direct || !plans[k].exists) continue;
    if (const int error = keep_old_file(plans[k]); error != 0) return fail(k, error);
  }
  for (std::size_t k = files.size(); k-- > 0;) {
    if (plans[k].direct) continue;
    if (const int error = replace(plans[k].temporary, plans[k].destination); error != 0) {
      restore_replaced(plans, k + 1);
      return fail(k, error);
    }
    plans[k].temporary.clear();
  }
  remove_temporaries(plans);  // the old files kept, now that every target is new
  return std::nullopt;
}

std::optional<WriteFailure> write_file_whole(const std::string& path, std::string_view bytes) {
  const FileContents file{path, bytes};
  return write_files_whole(std::span<const FileContents>(&file, 1));
}

bool same_file(const std::string& a, const std::string& b) {
#if defined(_WIN32)
  // By the file system's identity of the files: Windows has no inode numbers
  // (they are all 0, so every file would be the same).
  std::error_code error;
  return std::filesystem::equivalent(system_path(a), system_path(b), error) && !error;
#else
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
#endif
}

bool same_output(const std::string& a, const std::string& b) {
  if (a == b || same_file(a, b)) return true;
  // Names of files not there yet: by the place their paths lead to from the
  // working folder, links of the folders on the way followed.
  const auto place = [](const std::string& name, std::error_code& error) {
    const std::filesystem::path absolute = std::filesystem::absolute(system_path(name), error);
    return error ? absolute : std::filesystem::weakly_canonical(absolute, error);
  };
  std::error_code a_error, b_error;
  const std::filesystem::path a_place = place(a, a_error), b_place = place(b, b_error);
  return !a_error && !b_error && a_place == b_place;
}

}  // namespace common
