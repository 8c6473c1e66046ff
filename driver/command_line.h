// What the command line asks of the planner. The planner is driven by its
// dialogue; the command line only asks for the usage or the version.
#pragma once

#include <span>
#include <string>

namespace planner {

enum class CommandLineRequest {
  kRun,      // no request: the dialogue starts
  kHelp,     // --help: the usage on standard output
  kVersion,  // --version: the name and version on standard output
  kCheck,    // --check DATAFILE: what the planner would read, in English
};

// The first --help, --version or --check among the arguments (program name
// excluded); every other argument is ignored. --check takes the argument
// after it (--check=DATAFILE too) into `check_file`; without one the
// dialogue starts.
CommandLineRequest command_line_request(std::span<const char* const> arguments,
                                        std::string* check_file = nullptr);

}  // namespace planner
