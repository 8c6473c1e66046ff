// The opening dialogue (data file name, result file name, overwrite question)
// and the start-time and end-time lines of the screen.
#pragma once

#include <climits>
#include <cstddef>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace planner {

// The two names as the user gave them, without quotes or trailing blanks.
struct FileNames {
  std::string data_file;    // exists (any kind of file) when the dialogue ends
  std::string result_file;  // new, or existing and accepted for replacement
};

// The longest file name the system takes: its path limit counts the NUL that
// ends a name. A longer name is refused rather than cut, since a cut name
// would name another file.
inline constexpr std::size_t kMaxFileNameBytes = PATH_MAX - 1;

// Whether two names stand for the same file (the same file of the file
// system, however the names are written: relative, absolute, through links);
// false when either names no file.
bool same_file(const std::string& a, const std::string& b);

struct DialogueEnvironment {
  std::function<bool(const std::string&)> exists;  // existence test of a file name
  bool interactive;                                // decides whether the pause waits
  std::function<bool(const std::string&, const std::string&)> same = same_file;
};

// Asks for the data file name until one exists (a missing one is reported and
// followed by the pause), then for the result file name, asking again after
// "N" or "n" to the overwrite question and after a name of the data file
// itself (refused as a name that cannot be written: replacing it would lose
// the herd's table), and writes the closing empty plain line. Each name is one console value in
// which a slash separates folders; a name longer than kMaxFileNameBytes is refused with a message
// and asked for again. Trailing blanks are not part of a name, and an empty name names no file.
// Throws ConsoleInputEnded when the input ends at any question.
FileNames run_dialogue(std::istream& in, std::ostream& out, const DialogueEnvironment& env);

// Whether a file, directory or other entry of that name exists; false on any
// error, for the empty name and for a name holding a NUL byte.
bool file_exists(const std::string& name);

// The plain line that says the result file `name` cannot be written, and why.
void write_cannot_write_line(std::ostream& out, const std::string& name, std::string_view reason);

struct LocalTime {
  int year, month, day, hour, minute, second, millisecond;
};

LocalTime local_time_now();

// " 演算開始時刻  =  YYYY年MM月DD日hh時mm分ss.cc秒" (47 bytes, no line end),
// cc being the hundredths cut off from the milliseconds.
std::string start_time_line(const LocalTime& t);
// The same fields after "演算終了時刻  =  " (46 bytes, no line end).
std::string end_time_line(const LocalTime& t);

}  // namespace planner
