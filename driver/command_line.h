// What the command line asks of the planner. The planner is driven by its
// dialogue; the command line only asks for the usage or the version.
#pragma once

#include <span>

namespace planner {

enum class CommandLineRequest {
  kRun,      // no request: the dialogue starts
  kHelp,     // --help: the usage on standard output
  kVersion,  // --version: the name and version on standard output
};

// The first --help or --version among the arguments (program name excluded);
// every other argument is ignored.
CommandLineRequest command_line_request(std::span<const char* const> arguments);

}  // namespace planner
