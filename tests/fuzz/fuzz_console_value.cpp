// Any bytes as console input, read value by value until the input ends: each
// value fits its capacity, lies within one line, and each read takes at least
// one line, so the reads always come to an end.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "driver/console.h"
#include "tests/fuzz/fuzz_check.h"

using planner::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the capacity, 0 to 100 bytes, and whether a slash
  // ends a value; the rest is the input.
  const std::size_t capacity = data[0] % 101;
  const auto kind =
      data[0] >= 128 ? planner::ConsoleValueKind::kPathName : planner::ConsoleValueKind::kWord;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::size_t lines = 0;
  for (char c : input) lines += c == '\n';
  if (!input.empty() && input.back() != '\n') ++lines;

  std::istringstream in(input);
  std::size_t reads = 0;
  try {
    for (;;) {
      const std::string value = planner::read_console_value(in, capacity, kind);
      ++reads;
      check(reads <= lines, "more values than lines");
      check(value.size() <= capacity, "value longer than its capacity");
      check(value.find('\n') == std::string::npos, "value spans lines");
      check(input.find(value) != std::string::npos || value.find('\'') != std::string::npos ||
                value.find('"') != std::string::npos,
            "value made of bytes that are not in the input");
    }
  } catch (const planner::ConsoleInputEnded&) {
  }
  return 0;
}
