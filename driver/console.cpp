#include "driver/console.h"

#include "texts/texts.h"

namespace planner {

PlainLine& PlainLine::text(std::string_view bytes) {
  if (last_ == Item::kInteger) bytes_ += ' ';
  bytes_ += bytes;
  last_ = Item::kText;
  return *this;
}

PlainLine& PlainLine::integer(long long value) {
  if (last_ != Item::kNone) bytes_ += ' ';
  bytes_ += std::to_string(value);
  last_ = Item::kInteger;
  return *this;
}

std::string PlainLine::str() const { return bytes_; }

void write_plain_line(std::ostream& out, const PlainLine& line) { out << line.str() << '\n'; }

void write_empty_plain_line(std::ostream& out) { out << " \n"; }

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool ends_unquoted_value(char c, ConsoleValueKind kind) {
  return is_blank(c) || c == ',' || (c == '/' && kind == ConsoleValueKind::kWord);
}

// The value of a line whose first non-blank, at `start`, is a quote: up to the
// matching quote, a doubled quote standing for one. An unclosed quote runs to
// the end of the line.
std::string quoted_value(std::string_view line, std::size_t start) {
  const char quote = line[start];
  std::string value;
  for (std::size_t i = start + 1; i < line.size(); ++i) {
    if (line[i] != quote) {
      value += line[i];
    } else if (i + 1 < line.size() && line[i + 1] == quote) {
      value += quote;
      ++i;
    } else {
      break;
    }
  }
  return value;
}

std::string unquoted_value(std::string_view line, std::size_t start, ConsoleValueKind kind) {
  std::size_t end = start;
  while (end < line.size() && !ends_unquoted_value(line[end], kind)) ++end;
  return std::string(line.substr(start, end - start));
}

// Drops the carriage return of a CR LF line end, so that input typed or
// redirected from a file with CR LF lines gives the same values.
void drop_carriage_return(std::string& line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

}  // namespace

std::string read_console_value(std::istream& in, std::size_t capacity, ConsoleValueKind kind) {
  std::string line;
  for (;;) {
    if (!std::getline(in, line)) throw ConsoleInputEnded{};
    drop_carriage_return(line);
    std::size_t start = 0;
    while (start < line.size() && is_blank(line[start])) ++start;
    if (start == line.size()) continue;  // nothing typed yet: keep waiting
    const char first = line[start];
    std::string value = (first == '\'' || first == '"') ? quoted_value(line, start)
                                                        : unquoted_value(line, start, kind);
    if (value.size() > capacity) value.resize(capacity);
    return value;
  }
}

void pause(std::istream& in, std::ostream& out, bool interactive) {
  write_plain_line(out, PlainLine().text(texts::kPauseNotice));
  out.flush();
  if (!interactive) return;
  std::string discarded;
  std::getline(in, discarded);
}

}  // namespace planner
