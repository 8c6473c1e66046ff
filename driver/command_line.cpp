/*
 * Scans the arguments in order and returns the first request found: --help and --version count
 * anywhere, while --check counts only when the caller gives a place for its file name.
 */
#include "driver/command_line.h"

#include <string>
#include <string_view>

namespace planner {

CommandLineRequest command_line_request(std::span<const char* const> arguments,
                                        std::string* check_file) {
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string_view word(arguments[k]);
    if (word == "--help") return CommandLineRequest::kHelp;
    if (word == "--version") return CommandLineRequest::kVersion;
    if (check_file == nullptr) continue;
    // A size above 8 demands at least one byte after the '=', so a bare "--check=" is skipped like
    // any other argument.
    if (word.starts_with("--check=") && word.size() > 8) {
      *check_file = std::string(word.substr(8));
      return CommandLineRequest::kCheck;
    }
    // Without a following argument the scan goes on, so a later --help or --version still counts.
    if (word == "--check" && k + 1 < arguments.size()) {
      *check_file = arguments[k + 1];
      return CommandLineRequest::kCheck;
    }
  }
  return CommandLineRequest::kRun;
}

}  // namespace planner
