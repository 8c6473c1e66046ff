// What the fuzz targets share: a check that stops the run with a message the
// fuzzer reports as a crash, and the line layout every screen line must keep.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace planner::fuzz {

inline void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "check failed: %s\n", what);
  std::abort();
}

// Every line the planner writes before its report is a plain line: it starts
// with a blank and ends with a line end. Control bytes from the input must not
// reach the screen, where they could move the cursor or clear it.
inline void check_plain_lines(std::string_view screen) {
  check(screen.empty() || screen.back() == '\n', "screen ends in the middle of a line");
  std::size_t start = 0;
  while (start < screen.size()) {
    const std::size_t end = screen.find('\n', start);
    const std::string_view line = screen.substr(start, end - start);
    check(!line.empty() && line.front() == ' ', "a plain line does not start with a blank");
    for (char c : line) {
      const auto u = static_cast<unsigned char>(c);
      check(u >= 0x20 && u != 0x7f, "a control byte reached the screen");
    }
    start = end + 1;
  }
}

}  // namespace planner::fuzz
