// Runs one program and reports its own whole run, from just before it is
// started to its end: wall seconds, processor seconds (user and system) and
// peak memory in kilobytes, on one line. Nothing else is timed: no shell and
// no timing program starts in between, which on a virtual machine costs
// milliseconds a process and would swamp the runs of small problems.
//
// usage: run_timed [-C DIR] [-i FILE] PROGRAM [ARGUMENT...]
//   -C DIR   run the program in DIR
//   -i FILE  give it FILE as standard input (relative to DIR)
// The program's output goes to /dev/null. Exits 0 once the program ran
// (whatever its own status), 2 when it could not be started.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Options {
  const char* directory = nullptr;
  const char* input = nullptr;
  std::vector<char*> command;  // null-terminated
};

bool parse(int argc, char** argv, Options& options) {
  int k = 1;
  for (; k + 1 < argc && argv[k][0] == '-'; k += 2) {
    if (std::strcmp(argv[k], "-C") == 0) {
      options.directory = argv[k + 1];
    } else if (std::strcmp(argv[k], "-i") == 0) {
      options.input = argv[k + 1];
    } else {
      return false;
    }
  }
  if (k >= argc) return false;
  options.command.assign(argv + k, argv + argc);
  options.command.push_back(nullptr);
  return true;
}

// In the child: the directory, the input and the output, then the program.
[[noreturn]] void start(const Options& options) {
  if (options.directory != nullptr && chdir(options.directory) != 0) _exit(127);
  const int input = options.input != nullptr ? open(options.input, O_RDONLY) : -1;
  if (options.input != nullptr && (input < 0 || dup2(input, STDIN_FILENO) < 0)) _exit(127);
  const int null = open("/dev/null", O_WRONLY);
  if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0) _exit(127);
  execvp(options.command[0], options.command.data());
  _exit(127);
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; }

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    std::fprintf(stderr, "usage: %s [-C DIR] [-i FILE] PROGRAM [ARGUMENT...]\n", argv[0]);
    return 2;
  }
  const auto begin = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("run_timed: fork");
    return 2;
  }
  if (child == 0) start(options);
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) {
    std::perror("run_timed: wait4");
    return 2;
  }
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    std::fprintf(stderr, "run_timed: could not start %s\n", options.command[0]);
    return 2;
  }
  std::printf("%.6f %.6f %ld\n", wall, seconds(usage.ru_utime) + seconds(usage.ru_stime),
              usage.ru_maxrss);
  return 0;
}
