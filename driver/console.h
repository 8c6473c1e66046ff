// Console conventions shared by the whole planner: how a plain line is laid
// out, how one value is taken from the console, the pause, and the two ways a
// run ends early (input ended, or a stop after an error message).
//
// Every text is written as its bytes, unchanged (Shift_JIS); lengths are bytes.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

namespace planner {

// Builds one plain line: a leading blank, then the items in order. A text is
// copied byte for byte. An integer is written in its shortest decimal form
// and is kept apart by one blank from the item before it and from the item
// after it (none after the last item); so an integer between two texts is
// framed by the texts' own blanks plus these two.
class PlainLine {
 public:
  PlainLine& text(std::string_view bytes);
  PlainLine& integer(long long value);
  // The line without its line end; " " when it holds no items.
  std::string str() const;

 private:
  enum class Item { kNone, kText, kInteger };

  std::string bytes_ = " ";  // the leading blank and every item so far
  Item last_ = Item::kNone;  // decides the blank owed before the next item
};

void write_plain_line(std::ostream& out, const PlainLine& line);  // str() and '\n'
void write_empty_plain_line(std::ostream& out);                   // " \n"

// Thrown when the console input ends while a value is awaited.
struct ConsoleInputEnded {};

// Thrown once a stop's message has been written; the run ends with this status.
struct RunStopped {
  int exit_status;
};

// What ends an unquoted console value besides a blank, a tab or a comma.
enum class ConsoleValueKind {
  kWord,      // a slash too: answers such as the overwrite answer
  kPathName,  // never a slash, the path separator: file names with folders
};

// Reads one console value. Blanks, tabs and empty lines in front are skipped
// (it keeps reading lines until a value appears). The value ends at a blank,
// tab or comma, at a slash unless it is a path name, or at the end of the
// line; the rest of that line is discarded. 'quoted' or "quoted" values may
// hold those separators, and a doubled quote inside stands for one. A line
// whose first non-blank ends a value gives "". The value is cut to `capacity`
// bytes (leftmost kept) and is not blank-filled. Throws ConsoleInputEnded at
// the end of input.
std::string read_console_value(std::istream& in, std::size_t capacity = 100,
                               ConsoleValueKind kind = ConsoleValueKind::kWord);

// Shows the pause notice as a plain line; when `interactive`, waits for one
// line of input and discards it, otherwise goes on at once.
void pause(std::istream& in, std::ostream& out, bool interactive);

}  // namespace planner
