// The entry point every companion program shares: its command line by the
// common grammar, --help and --version, the program's own run, and the catch
// that turns each error into its one message and exit status (0 success,
// 1 a failure on the data or the files, 2 a command line not understood).
// A program declares itself once as a Program and calls run_program.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "common/options.h"

namespace common {

// What follows the message of a usage error.
enum class AfterUsageError {
  kHelpHint,   // "(NAME --help shows the usage)"
  kWholeUsage  // the whole usage text
};

struct Program {
  std::string_view name;                // "herd-report": starts each usage error
  std::string_view version;             // the whole --version line, without its newline
  std::string_view usage;               // the whole --help text
  std::span<const OptionSpec> options;  // every option but --help and --version
  // The run itself, on a command line that follows the grammar; returns the
  // exit status.
  int (*body)(const CommandLine& line, std::ostream& out, std::ostream& errors);
  // Called inside a catch block: rethrows the current exception and returns
  // the message of each of the program's own errors; any other exception
  // leaves it as it came.
  std::string (*failure_text)();
  std::string_view failure_prefix;  // before every failure message: "error: "
  AfterUsageError after_usage_error = AfterUsageError::kHelpHint;
  // Whether a run that succeeded but whose standard output cannot be flushed
  // fails (status 1). The usage and the version are always checked: they are
  // the whole output.
  bool output_checked_at_exit = true;
  bool binary_output = true;  // main: standard output written as bytes (no CR added on Windows)
  bool large_pages = false;   // main: the heap on large pages, for a run that fills much memory
};

// Runs `program` on `arguments` (program name excluded): the usage, the
// version, or its body, with every usage error, program error and
// exhaustion of memory turned into its message on `errors` and exit status.
int run_program(const Program& program, std::span<const std::string> arguments, std::ostream& out,
                std::ostream& errors);

// The whole of main(): the process set up as `program` asks, then
// run_program on the arguments after the program name, on the standard
// streams.
int program_main(const Program& program, int argc, char** argv);

}  // namespace common
