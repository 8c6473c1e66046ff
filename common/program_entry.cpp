/*
 * Runs a declared program: sets up the process, parses the command line, answers --help or
 * --version or else calls the body, and turns what it returns or throws into a message and an exit
 * status.
 */
#include "common/program_entry.h"

#include <iostream>
#include <new>
#include <vector>

#include "common/binary_output.h"
#include "common/flushed_output.h"
#include "common/large_pages.h"

namespace common {

int run_program(const Program& program, std::span<const std::string> arguments, std::ostream& out,
                std::ostream& errors) {
  const std::string failure_prefix(program.failure_prefix);
  try {
    // The whole line is parsed before help is looked at, so "--help --bogus" is a usage error
    // rather than the usage.
    const CommandLine line = parse_command_line(arguments, program.options);
    if (line.help) {
      out << program.usage;
      return status_after_flush(0, out, errors, failure_prefix);
    }
    if (line.version) {
      out << program.version << '\n';
      return status_after_flush(0, out, errors, failure_prefix);
    }
    const int status = program.body(line, out, errors);
    return program.output_checked_at_exit ? status_after_flush(status, out, errors, failure_prefix)
                                          : status;
  } catch (const UsageError& error) {
    // A UsageError thrown by the body lands here too and ends with the same exit status.
    errors << program.name << ": " << error.what() << '\n';
    if (program.after_usage_error == AfterUsageError::kHelpHint) {
      errors << '(' << program.name << " --help shows the usage)\n";
    } else {
      errors << program.usage;
    }
    return kUsageExitStatus;
  } catch (const std::bad_alloc&) {
    errors << failure_prefix << "out of memory\n";
  } catch (...) {
    // failure_text rethrows the exception in flight, so it must run inside this handler; an
    // exception it does not recognise leaves run_program from here.
    errors << failure_prefix << program.failure_text() << '\n';
  }
  return 1;
}

int program_main(const Program& program, int argc, char** argv) {
  if (program.binary_output) make_standard_output_binary();
  if (program.large_pages) prefer_large_pages();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return run_program(program, arguments, std::cout, std::cerr);
}

}  // namespace common
