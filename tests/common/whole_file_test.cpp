// Files written whole or not at all: what is left after a success and after
// each kind of failure, and the modes of what is written.
#include "common/whole_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"

namespace common {
namespace {

namespace fs = std::filesystem;
using planner::testing::read_bytes;
using planner::testing::write_bytes;

// Gives each test its own empty directory under the temporary folder, named by test and process
// ID, so separate runs do not share files.
class WholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("common-whole-file-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
    // Clears anything left by an earlier run with the same name before the test starts.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }

  // Sorted so comparisons do not depend on directory order; a leftover temporary file would show
  // up here.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir_)) out.push_back(entry.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path dir_;
};

// Keeps only the permission, setuid, setgid and sticky bits. If stat fails, the zeroed struct
// yields 0.
mode_t mode_of(const std::string& path) {
  struct stat status {};
  ::stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// Sets the umask for one scope.
class Umask {
 public:
  // ::umask returns the previous mask, and the destructor restores it so later tests see the
  // original mask.
  explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
  ~Umask() { ::umask(previous_); }

 private:
  mode_t previous_;
};

TEST_F(WholeFile, NewFilesTakeTheUmaskReplacedFilesKeepTheirModes) {
  // The names use the mask in decimal: 022, 027 and 077 are 18, 23 and 63, hence "new18", "new23"
  // and "new63".
  for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{077}}) {
    const Umask scope(mask);
    const std::string name = path(("new" + std::to_string(mask)).c_str());
    ASSERT_EQ(write_file_whole(name, "new\n"), std::nullopt);
    // For example, mask 027 gives 0666 & ~027 = 0640.
    EXPECT_EQ(mode_of(name), 0666 & ~mask) << mask;
  }
  write_bytes(path("old"), "old\n");
  ::chmod(path("old").c_str(), 0640);
  // The umask is restored by now, and the replaced file must keep its own 0640 rather than take
  // any mask.
  ASSERT_EQ(write_file_whole(path("old"), "replaced\n"), std::nullopt);
  EXPECT_EQ(read_bytes(path("old")), "replaced\n");
  EXPECT_EQ(mode_of(path("old")), 0640);
  EXPECT_EQ(names(), (std::vector<std::string>{"new18", "new23", "new63", "old"}));
}

TEST_F(WholeFile, ALinkStaysALinkToTheReplacedFile) {
  write_bytes(path("real.csv"), "old\n");
  // The link target is relative, so it resolves inside dir_. The write must go through the link,
  // not replace it.
  fs::create_symlink("real.csv", dir_ / "link.csv");
  ASSERT_EQ(write_file_whole(path("link.csv"), "new\n"), std::nullopt);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.csv"));
  EXPECT_EQ(read_bytes(path("real.csv")), "new\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"link.csv", "real.csv"}));
}

// Every failure leaves the folder as it was: old files unchanged, no new
// file, no temporary file.
TEST_F(WholeFile, AFailureLeavesTheFolderAsItWas) {
  write_bytes(path("a.dat"), "old a\n");
  fs::create_directories(dir_ / "taken" / "inside");
  // Writes to /dev/full fail with "No space left on device".
  fs::create_symlink("/dev/full", dir_ / "full");
  struct Case {
    const char* label;
    std::string second;  // the target that fails, after a.dat
    std::string reason;
  };
  const Case cases[] = {
      {"missing folder", path("none/b.dat"), "No such file or directory"},
      {"a folder's name", path("taken"), "Is a directory"},
      {"a full device", path("full"), "No space left on device"},
  };
  for (const Case& c : cases) {
    // a.dat comes first, so it is written before the second target fails, and it must then be left
    // as it was.
    const FileContents files[] = {{path("a.dat"), "new a\n"}, {c.second, "b\n"}};
    const auto failure = write_files_whole(files);
    ASSERT_NE(failure, std::nullopt) << c.label;
    // The failure names the target exactly as it was passed in.
    EXPECT_EQ(failure->path, c.second) << c.label;
    EXPECT_EQ(failure->reason(), c.reason) << c.label;
    EXPECT_EQ(read_bytes(path("a.dat")), "old a\n") << c.label;
    EXPECT_EQ(names(), (std::vector<std::string>{"a.dat", "full", "taken"})) << c.label;
  }
}

// A device is written in place, never replaced.
TEST_F(WholeFile, ADeviceIsWrittenDirectly) {
  // /dev/null must still be a character device afterwards, so it was written in place and not
  // swapped for a regular file.
  const FileContents files[] = {{path("a.dat"), "a\n"}, {"/dev/null", "b\n"}};
  ASSERT_EQ(write_files_whole(files), std::nullopt);
  EXPECT_EQ(read_bytes(path("a.dat")), "a\n");
  struct stat status {};
  ASSERT_EQ(::stat("/dev/null", &status), 0);
  EXPECT_TRUE(S_ISCHR(status.st_mode));
}

// A write that stops midway at the file-size limit, in a child process so
// that the limit binds nothing else.
TEST_F(WholeFile, AWriteCutShortByTheFileSizeLimitLeavesNothing) {
  write_bytes(path("a.dat"), "old a\n");
  // Only the child sets the file-size limit, so the parent and other tests are unaffected.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // With SIGXFSZ ignored, a write past the limit fails with "File too large" instead of killing
    // the child.
    std::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limits of 4096 bytes; the 10000-byte b.dat crosses them midway.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const std::string big(10000, 'x');
    const FileContents files[] = {{path("a.dat"), "new a\n"}, {path("b.dat"), big}};
    // The verdict goes back through the exit status; _exit ends the child without running the test
    // framework's exit handlers.
    const auto failure = write_files_whole(files);
    ::_exit(failure && failure->path == path("b.dat") && failure->reason() == "File too large" ? 0
                                                                                               : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Passes only if the child exited normally with 0, meaning b.dat failed with the expected
  // reason.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(read_bytes(path("a.dat")), "old a\n");
  EXPECT_EQ(names(), std::vector<std::string>{"a.dat"});
}

TEST_F(WholeFile, SameFileFollowsLinks) {
  write_bytes(path("a"), "a");
  write_bytes(path("b"), "a");
  fs::create_symlink("a", dir_ / "soft");
  fs::create_hard_link(dir_ / "a", dir_ / "hard");
  EXPECT_TRUE(same_file(path("a"), path("soft")));
  EXPECT_TRUE(same_file(path("hard"), path("a")));
  // A "." component still names the same file.
  EXPECT_TRUE(same_file(path("a"), (dir_ / "." / "a").string()));
  EXPECT_FALSE(same_file(path("a"), path("b")));
  EXPECT_FALSE(same_file(path("a"), path("missing")));
  // A missing path is never the same file, not even as itself.
  EXPECT_FALSE(same_file(path("missing"), path("missing")));
}

TEST_F(WholeFile, TwoNamesOfOneOutputNotYetThereAreOneOutput) {
  fs::create_directories(dir_ / "sub");
  // "link" points at "sub", so sub/new.csv and link/new.csv name one output that does not exist
  // yet.
  fs::create_directory_symlink("sub", dir_ / "link");
  write_bytes(path("a"), "a");
  for (const auto& [first, second] :
       {std::pair{path("new.csv"), (dir_ / "." / "new.csv").string()},
        {path("new.csv"), (dir_ / "sub" / ".." / "new.csv").string()},
        {(dir_ / "sub" / "new.csv").string(), (dir_ / "link" / "new.csv").string()},
        {path("a"), (dir_ / "sub" / ".." / "a").string()}}) {
    EXPECT_TRUE(same_output(first, second)) << first << " " << second;
  }
  EXPECT_FALSE(same_output(path("new.csv"), path("new.html")));
  // The same file name in another folder is another output.
  EXPECT_FALSE(same_output(path("new.csv"), (dir_ / "sub" / "new.csv").string()));
  EXPECT_FALSE(same_output(path("a"), path("new.csv")));
}

}  // namespace
}  // namespace common
