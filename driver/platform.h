// What the planner needs from the system it runs on, one source file per
// system (platform_posix.cpp, platform_windows.cpp): the console, the file
// system's view of a typed file name, and the local calendar.
#pragma once

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

namespace planner {

// The console set up for the planner's run, put back as it was at every end
// of the run. On Windows the console shows and reads Shift_JIS (code page
// 932) for the run, whatever its own code page; elsewhere nothing changes.
class ConsoleSession {
 public:
  ConsoleSession();
  ~ConsoleSession();
  ConsoleSession(const ConsoleSession&) = delete;
  ConsoleSession& operator=(const ConsoleSession&) = delete;

  // Both standard input and standard output are an interactive console.
  bool interactive() const { return interactive_; }

  // The console window closes when the planner ends (it was started with a
  // window of its own, say by a double click), so the last lines would vanish
  // unread: the planner pauses before it ends.
  bool window_closes_with_program() const;

 private:
  bool interactive_;
};

// The file system's name of a file name typed at the console. The typed bytes
// are the console's encoding (Shift_JIS on Windows, where a byte sequence that
// is no Shift_JIS character becomes '?', which no file name holds); elsewhere
// the bytes are the name.
std::filesystem::path typed_path(const std::string& name);

// Whether two existing files are one: the same device and inode on POSIX, the
// same volume and file index on Windows (whose inode numbers are all 0).
// False when either is missing.
bool same_file_on_disk(const std::filesystem::path& a, const std::filesystem::path& b);

// Opens a file for writing from its start, created or emptied, in binary mode:
// the bytes written are the file's, line ends included, on every system.
std::FILE* open_for_writing(const std::filesystem::path& path);

// The calendar fields of `t` in local time.
std::tm local_calendar_time(std::time_t t);

}  // namespace planner
