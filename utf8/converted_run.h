// Runs the planner with its screen turned from CP932 into UTF-8 as it comes.
//
// Only standard output passes through this program. Standard input and
// standard error are the planner's own, so what is typed reaches it unchanged
// (a UTF-8 file name opens) and the terminal echoes it as typed. When our
// standard output is a terminal, the planner writes into a pseudo-terminal,
// so that it sees a terminal there too and its pause waits as it does on one;
// otherwise it writes into a pipe.
#pragma once

#include <span>
#include <string>

namespace utf8 {

// The planner beside this program when there is one, else its bare name, to
// be found on the PATH.
std::string planner_path();

// Runs `planner` with `arguments` (program name excluded), copies its screen
// to our standard output turned into UTF-8, and returns its exit status. When
// a signal ended it, the same signal ends this program. Throws
// std::system_error when the planner cannot be started.
int run_converted(const std::string& planner, std::span<char* const> arguments);

}  // namespace utf8
