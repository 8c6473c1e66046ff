#include "utf8/converted_run.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/write_all.h"
#include "utf8/cp932_to_utf8.h"

namespace utf8 {
namespace {

constexpr char kPlannerName[] = "mating-planner";
// The status a shell gives a program it could not start.
constexpr int kCannotStart = 127;

[[noreturn]] void fail(const char* what) {
  throw std::system_error(errno, std::generic_category(), what);
}

// The two ends of what the planner writes its screen into.
struct ScreenChannel {
  int read_end = -1;   // ours
  int write_end = -1;  // the planner's standard output
};

// A pseudo-terminal that passes every byte as written: no output processing,
// so a line feed stays a line feed (our own terminal adds what it needs). It
// takes the size of our terminal.
ScreenChannel open_pseudo_terminal() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) fail("posix_openpt");
  if (fcntl(master, F_SETFD, FD_CLOEXEC) != 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    fail("pseudo-terminal");
  }
  const char* name = ptsname(master);
  if (name == nullptr) fail("ptsname");
  const int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) fail("open pseudo-terminal");
  termios mode{};
  if (tcgetattr(slave, &mode) != 0) fail("tcgetattr");
  mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  if (tcsetattr(slave, TCSANOW, &mode) != 0) fail("tcsetattr");
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0) ioctl(slave, TIOCSWINSZ, &size);
  return ScreenChannel{master, slave};
}

ScreenChannel open_pipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) fail("pipe");
  return ScreenChannel{ends[0], ends[1]};
}

// Interrupt and quit keys reach the planner and this program alike; this one
// outlives them so that it can show the planner's last words and pass on how
// it ended.
struct KeySignals {
  struct sigaction interrupt {
  }, quit{};
};

KeySignals ignore_key_signals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  KeySignals previous;
  sigaction(SIGINT, &ignore, &previous.interrupt);
  sigaction(SIGQUIT, &ignore, &previous.quit);
  return previous;
}

void restore_key_signals(const KeySignals& previous) {
  sigaction(SIGINT, &previous.interrupt, nullptr);
  sigaction(SIGQUIT, &previous.quit, nullptr);
}

// In the child: the planner with its standard output on `screen`. Only
// async-signal-safe calls until exec.
[[noreturn]] void exec_planner(const std::string& planner, std::vector<char*>& argv,
                               const ScreenChannel& screen, const KeySignals& previous) {
  restore_key_signals(previous);
  if (dup2(screen.write_end, STDOUT_FILENO) < 0) _exit(kCannotStart);
  execvp(planner.c_str(), argv.data());
  const int error = errno;
  static constexpr std::string_view kPrefix = "mating-planner-utf8: cannot run ";
  const char* reason = std::strerror(error);
  [[maybe_unused]] ssize_t ignored = write(STDERR_FILENO, kPrefix.data(), kPrefix.size());
  ignored = write(STDERR_FILENO, planner.data(), planner.size());
  ignored = write(STDERR_FILENO, ": ", 2);
  ignored = write(STDERR_FILENO, reason, std::strlen(reason));
  ignored = write(STDERR_FILENO, "\n", 1);
  _exit(kCannotStart);
}

// Copies the screen until the planner's end closes: end of file on a pipe,
// EIO on a pseudo-terminal. Each piece is shown as soon as it is read, so a
// question is on the screen before the planner waits for its answer. When our
// output fails, the rest is still read, so that the planner never blocks.
// Returns 0 when everything was shown, else the error of the failed write.
int relay_screen(int from, Cp932ToUtf8& converter) {
  int write_error = 0;
  const auto show = [&](std::string_view text) {
    if (write_error == 0) write_error = common::write_all(STDOUT_FILENO, text);
  };
  char piece[4096];
  for (;;) {
    const ssize_t n = read(from, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    show(converter.convert(std::string_view(piece, static_cast<std::size_t>(n))));
  }
  show(converter.finish());
  return write_error;
}

int wait_for(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) fail("waitpid");
  }
  return status;
}

// The planner's exit status; a signal that ended it ends this program too, so
// that the shell sees the same end.
int passed_on(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  const int signal_number = WTERMSIG(status);
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
  return 128 + signal_number;
}

}  // namespace

std::string planner_path() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path beside = self.parent_path() / kPlannerName;
    if (access(beside.c_str(), X_OK) == 0) return beside.string();
  }
  return kPlannerName;
}

int run_converted(const std::string& planner, std::span<char* const> arguments) {
  Cp932ToUtf8 converter;
  const ScreenChannel screen = isatty(STDOUT_FILENO) ? open_pseudo_terminal() : open_pipe();
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(kPlannerName));
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(nullptr);

  const KeySignals previous = ignore_key_signals();
  const pid_t child = fork();
  if (child < 0) fail("fork");
  if (child == 0) exec_planner(planner, argv, screen, previous);
  close(screen.write_end);

  const int write_error = relay_screen(screen.read_end, converter);
  close(screen.read_end);
  const int status = wait_for(child);
  restore_key_signals(previous);
  const int exit_status = passed_on(status);
  // A run whose screen was lost is no success, whatever the planner made of
  // it; and the planner's own failure may have been lost with the screen.
  if (write_error != 0) {
    std::fprintf(stderr, "mating-planner-utf8: the screen could not be written: %s\n",
                 std::strerror(write_error));
    return 1;
  }
  return exit_status;
}

}  // namespace utf8
