// mating-planner-utf8 run as a person runs it: through a pipe, and in a real
// terminal (a tmux server of the test's own, driven by send-keys and read by
// capture-pane) with a Japanese file name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

#include "tests/support/files.h"
#include "texts/texts.h"
#include "utf8/cp932_to_utf8.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using planner::testing::read_bytes;
using planner::testing::write_bytes;

// The report of examples/report-example.dat as a UTF-8 terminal shows it.
constexpr char kReportFirstLine[] = "最小血縁交配法による平均 =    0.06250";
constexpr char kAskDataFile[] = " データファイル名を入力して下さい.";
constexpr char kAskResultFile[] = " 出力ファイル名を入力して下さい.";
constexpr char kNormalEnd[] = " プログラムは正常終了しました.";
constexpr char kPauseNotice[] = " Enter キーを押して下さい.";

// `text` in single quotes for the shell.
std::string shell_quoted(std::string_view text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

struct RunOutcome {
  int exit_status;
  std::string screen, errors;
};

class Utf8Companion : public testing::Test {
 protected:
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("planner-utf8-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  // Runs `program` in the scratch folder with `answers` on a pipe, its screen
  // into `screen` (screen.txt, which is read back, or a device).
  RunOutcome run(const std::string& answers, const std::string& arguments = "",
                 const std::string& program = PLANNER_UTF8_EXE,
                 const std::string& screen = "screen.txt") {
    write_bytes(dir_ / "answers.txt", answers);
    const std::string command = "cd " + shell_quoted(dir_.string()) + " && " +
                                shell_quoted(program) + " " + arguments + " < answers.txt > " +
                                screen + " 2> errors.txt";
    const int status = std::system(command.c_str());
    return RunOutcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_bytes(dir_ / "screen.txt"),
                      read_bytes(dir_ / "errors.txt")};
  }

  void copy_example(const fs::path& to) {
    fs::copy_file(fs::path(EXAMPLES_DIR) / "report-example.dat", to);
  }

  fs::path dir_;
};

std::string expected_report() {
  return read_bytes(fs::path(EXAMPLES_DIR) / "report-example.expected.txt");
}

TEST_F(Utf8Companion, ThroughAPipeTheScreenIsUtf8AndTheResultFileUnchanged) {
  copy_example(dir_ / "血縁データ.dat");
  const RunOutcome r = run("血縁データ.dat\n結果.txt\n");
  EXPECT_EQ(r.exit_status, 0) << r.screen;
  EXPECT_TRUE(r.screen.starts_with(std::string(kAskDataFile) + "\n" + kAskResultFile + "\n"))
      << r.screen;
  EXPECT_NE(r.screen.find(std::string(kNormalEnd) + "\n"), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find(std::string("\n") + kReportFirstLine + "\n"), std::string::npos)
      << r.screen;
  EXPECT_EQ(read_bytes(dir_ / "結果.txt"), expected_report());
  EXPECT_EQ(r.errors, "");
}

TEST_F(Utf8Companion, PassesOnTheExitStatusAndTheArguments) {
  const RunOutcome ended = run("");
  EXPECT_EQ(ended.exit_status, 1);
  EXPECT_EQ(ended.screen,
            std::string(kAskDataFile) + "\n 入力が終わったため, プログラムを終了します.\n");

  const RunOutcome version = run("", "--version");
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.screen, std::string(texts::kVersion) + "\n");
}

// Alone in a folder, with no planner on the PATH, it says so and gives the
// status a shell gives a command it cannot start.
TEST_F(Utf8Companion, WithoutThePlannerItSaysSo) {
  fs::copy_file(PLANNER_UTF8_EXE, dir_ / "mating-planner-utf8");
  write_bytes(dir_ / "answers.txt", "");
  const std::string command = "cd " + shell_quoted(dir_.string()) +
                              " && env PATH=/nonexistent ./mating-planner-utf8 < answers.txt "
                              "> screen.txt 2> errors.txt";
  const int status = std::system(command.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 127);
  EXPECT_NE(read_bytes(dir_ / "errors.txt").find("cannot run mating-planner"), std::string::npos)
      << read_bytes(dir_ / "errors.txt");
}

// A planner that a signal ends (here a stand-in beside a copy of the
// companion, which runs the planner beside it): its last words are shown, a
// character it did not finish as a replacement character, and the companion
// ends by the same signal rather than with a status, so that whatever
// started it sees how the planner ended.
TEST_F(Utf8Companion, APlannerEndedByASignalEndsItTheSameWay) {
  fs::copy_file(PLANNER_UTF8_EXE, dir_ / "mating-planner-utf8");
  // "データ" in CP932 and the first byte of another character, then the end.
  write_bytes(dir_ / "mating-planner",
              "#!/bin/sh\nprintf '\\203\\146\\201\\133\\203\\136\\203'\n"
              "kill -TERM $$\n");
  fs::permissions(dir_ / "mating-planner", fs::perms::owner_all);
  const std::string command = "cd " + shell_quoted(dir_.string()) +
                              " && exec ./mating-planner-utf8 < /dev/null > screen.txt "
                              "2> errors.txt";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(read_bytes(dir_ / "screen.txt"), "データ" + std::string(utf8::kReplacementCharacter));
  EXPECT_EQ(read_bytes(dir_ / "errors.txt"), "");
}

// The interrupt key reaches every process of the terminal's group: the
// planner ends on it (here a stand-in that writes its last words and ends
// with status 130), and the companion outlives it to show those words and
// pass on its status.
TEST_F(Utf8Companion, TheInterruptKeyEndsThePlannerAndTheCompanionPassesItOn) {
  fs::copy_file(PLANNER_UTF8_EXE, dir_ / "mating-planner-utf8");
  // On the interrupt, "データ" in CP932.
  write_bytes(dir_ / "mating-planner",
              "#!/bin/sh\n"
              "trap \"printf '\\203\\146\\201\\133\\203\\136'; exit 130\" INT\n"
              ": > ready\n"
              "while :; do sleep 0.05; done\n");
  fs::permissions(dir_ / "mating-planner", fs::perms::owner_all);
  const std::string companion = (dir_ / "mating-planner-utf8").string();
  const std::string screen = (dir_ / "screen.txt").string();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A process group of its own, as a terminal gives a command.
    setpgid(0, 0);
    const int out = open(screen.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = open("/dev/null", O_RDONLY);
    if (chdir(dir_.c_str()) != 0 || out < 0 || in < 0 || dup2(out, STDOUT_FILENO) < 0 ||
        dup2(in, STDIN_FILENO) < 0) {
      _exit(120);
    }
    execl(companion.c_str(), companion.c_str(), static_cast<char*>(nullptr));
    _exit(121);
  }
  setpgid(child, child);
  for (int tries = 0; tries < 400 && !fs::exists(dir_ / "ready"); ++tries) {
    std::this_thread::sleep_for(25ms);
  }
  EXPECT_TRUE(fs::exists(dir_ / "ready"));
  kill(-child, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 130);
  EXPECT_EQ(read_bytes(dir_ / "screen.txt"), "データ");
}

TEST_F(Utf8Companion, ManPageNamesTheProgramAndTheVersion) {
  const std::string page = read_bytes(MAN_PAGE);
  EXPECT_TRUE(page.starts_with(".TH MATING-PLANNER-UTF8 1 ")) << page.substr(0, 80);
  EXPECT_NE(page.find("\"" + std::string(texts::kVersion) + "\""), std::string::npos);
}

// CP932 as UTF-8 by the C library in one call, apart from the converter
// under test.
std::string utf8_of(const std::string& cp932) {
  iconv_t cd = iconv_open("UTF-8", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "<no CP932 conversion>";
  std::string in = cp932;
  std::string out(in.size() * 3, '\0');
  char* from = in.data();
  char* to = out.data();
  std::size_t from_left = in.size();
  std::size_t to_left = out.size();
  const std::size_t result = iconv(cd, &from, &from_left, &to, &to_left);
  iconv_close(cd);
  if (result == static_cast<std::size_t>(-1)) return "<not CP932>";
  out.resize(out.size() - to_left);
  return out;
}

// The planner's largest group, 100 males and 500 females: a screen of some
// 16 KB, which the planner writes in one piece, far more than any buffer of
// the relay and the converter.
TEST_F(Utf8Companion, TheLargestScreenComesOutWhole) {
  std::string data = "100 500\n";
  for (int j = 1; j <= 500; ++j) data += std::to_string(100000 + j) + (j < 500 ? " " : "\n");
  for (int i = 1; i <= 100; ++i) {
    data += std::to_string(i) + " 100*0 100*0.0625 100*0.125 100*0.25 100*0.5\n";
  }
  write_bytes(dir_ / "big.dat", data);
  const RunOutcome r = run("big.dat\nbig.txt\n");
  ASSERT_EQ(r.exit_status, 0) << r.errors;
  const std::string report = read_bytes(dir_ / "big.txt");
  ASSERT_GT(report.size(), 8000u);
  // The screen report: an empty plain line, then the result file's lines.
  std::string screen_report = "\n \n";
  screen_report += utf8_of(report);
  EXPECT_TRUE(r.screen.ends_with(screen_report)) << r.screen.substr(r.screen.size() - 200);
  EXPECT_EQ(r.screen.find(utf8::kReplacementCharacter), std::string::npos);
  EXPECT_EQ(r.errors, "");
}

// A screen that cannot be written is a failure with a message, whether the
// planner's run succeeded (the result file is still written) or not.
TEST_F(Utf8Companion, AScreenThatCannotBeWrittenIsAFailure) {
  copy_example(dir_ / "herd.dat");
  const std::string message =
      "mating-planner-utf8: the screen could not be written: No space left on device\n";
  const RunOutcome completed = run("herd.dat\nresult.txt\n", "", PLANNER_UTF8_EXE, "/dev/full");
  EXPECT_EQ(completed.exit_status, 1);
  EXPECT_EQ(completed.errors, message);
  EXPECT_EQ(read_bytes(dir_ / "result.txt"), expected_report());

  const RunOutcome ended = run("", "", PLANNER_UTF8_EXE, "/dev/full");
  EXPECT_EQ(ended.exit_status, 1);
  EXPECT_EQ(ended.errors, message);
}

// A terminal of its own: a tmux server on a socket in the scratch folder,
// one window running `command` in a UTF-8 locale.
class Terminal {
 public:
  Terminal(const fs::path& socket, const std::string& command) : socket_(socket) {
    tmux("-f /dev/null new-session -d -x 160 -y 50 " + shell_quoted(command));
  }
  ~Terminal() { tmux("kill-server"); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  void type(std::string_view text) { tmux("send-keys -l " + shell_quoted(text)); }
  void press(const char* key) { tmux(std::string("send-keys ") + key); }

  // What the window shows, wrapped lines joined.
  std::string screen() const {
    std::string shown;
    FILE* pipe = popen((prefix() + "capture-pane -p -J").c_str(), "r");
    if (pipe == nullptr) return shown;
    char piece[4096];
    for (std::size_t n; (n = fread(piece, 1, sizeof piece, pipe)) > 0;) shown.append(piece, n);
    pclose(pipe);
    return shown;
  }

  // Waits until `text` shows `times` times; false after 10 seconds.
  bool shows(std::string_view text, int times = 1) const {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (count(screen(), text) >= times) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  static int count(const std::string& screen, std::string_view text) {
    int n = 0;
    for (std::size_t at = screen.find(text); at != std::string::npos;
         at = screen.find(text, at + text.size())) {
      ++n;
    }
    return n;
  }

 private:
  // A UTF-8 locale, and the plain shell for the window's command whatever
  // the user's own shell; outside any tmux the test itself may run in.
  std::string prefix() const {
    return "env -u TMUX LC_ALL=C.UTF-8 SHELL=/bin/sh tmux -u -S " + shell_quoted(socket_.string()) +
           " ";
  }
  void tmux(const std::string& arguments) const {
    const int status = std::system((prefix() + arguments + " > /dev/null 2>&1").c_str());
    EXPECT_EQ(status, 0) << "tmux " << arguments;
  }

  fs::path socket_;
};

bool tmux_exists() { return std::system("command -v tmux > /dev/null 2>&1") == 0; }

// Runs the companion in the terminal; the shell then shows its exit status
// and keeps the window open. The shell outlives an interrupt key by catching
// it (a caught signal is the default again in the programs it starts).
std::string companion_command(const fs::path& folder) {
  return "trap true INT; cd " + shell_quoted(folder.string()) + " && " +
         shell_quoted(PLANNER_UTF8_EXE) + "; echo \"exit status $?\"; sleep 60";
}

TEST_F(Utf8Companion, InATerminalWithAJapaneseFileName) {
  ASSERT_TRUE(tmux_exists()) << "tmux is missing: tools/install_deps.sh test";
  copy_example(dir_ / "血縁データ.dat");
  Terminal terminal(dir_ / "tmux.sock", companion_command(dir_));

  // Each question is on the screen before the answer is typed.
  ASSERT_TRUE(terminal.shows(kAskDataFile)) << terminal.screen();
  terminal.type("無い.dat");
  terminal.press("Enter");
  ASSERT_TRUE(terminal.shows(kPauseNotice)) << terminal.screen();
  // The pause waits for Enter, as on a terminal.
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(Terminal::count(terminal.screen(), kAskDataFile), 1) << terminal.screen();
  terminal.press("Enter");
  ASSERT_TRUE(terminal.shows(kAskDataFile, 2)) << terminal.screen();

  terminal.type("血縁データ.dat");
  terminal.press("Enter");
  ASSERT_TRUE(terminal.shows(kAskResultFile)) << terminal.screen();
  terminal.type("結果.txt");
  terminal.press("Enter");
  ASSERT_TRUE(terminal.shows("exit status 0")) << terminal.screen();

  const std::string screen = terminal.screen();
  EXPECT_EQ(Terminal::count(screen, "血縁データ.dat"), 1) << "the name as typed:\n" << screen;
  EXPECT_EQ(Terminal::count(screen, kNormalEnd), 1) << screen;
  EXPECT_EQ(Terminal::count(screen, kReportFirstLine), 1) << screen;
  EXPECT_EQ(read_bytes(dir_ / "結果.txt"), expected_report());
}

// Input that ends passes on the planner's status 1; an interrupt ends the
// planner and the companion alike, and the shell sees the interrupt (130).
TEST_F(Utf8Companion, InATerminalTheExitStatusIsPassedOn) {
  ASSERT_TRUE(tmux_exists()) << "tmux is missing: tools/install_deps.sh test";
  struct Case {
    const char* key;
    const char* status;
  };
  for (const Case& c : {Case{"C-c", "exit status 130"}, Case{"C-d", "exit status 1"}}) {
    SCOPED_TRACE(c.key);
    // A server per case: one that was just told to end may still hold its socket.
    Terminal terminal(dir_ / (std::string(c.key) + ".sock"), companion_command(dir_));
    ASSERT_TRUE(terminal.shows(kAskDataFile)) << terminal.screen();
    terminal.press(c.key);
    EXPECT_TRUE(terminal.shows(c.status)) << terminal.screen();
  }
}

}  // namespace
