#include "driver/command_line.h"

#include <string_view>

namespace planner {

CommandLineRequest command_line_request(std::span<const char* const> arguments) {
  for (const char* argument : arguments) {
    const std::string_view word(argument);
    if (word == "--help") return CommandLineRequest::kHelp;
    if (word == "--version") return CommandLineRequest::kVersion;
  }
  return CommandLineRequest::kRun;
}

}  // namespace planner
