// The command line of the companion programs, one grammar for all:
//   --help or -h, --version           what the program is, then exit 0
//   --name VALUE or --name=VALUE      an option the program declares
//   --                                every later argument is an operand
//   anything else not starting with '-', and "-" itself, is an operand.
// A command line that does not follow it is a usage error, which every
// program ends with kUsageExitStatus.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// The exit status after a usage error, the same in every program (0 is
// success, 1 a failure on the data).
inline constexpr int kUsageExitStatus = 2;

// An option that takes a value, or a flag that takes none.
struct OptionSpec {
  std::string_view name;        // "--out"
  std::string_view value_word;  // what is missing in "--out needs a file name"
  bool repeatable = false;      // every value kept in order; else once at most
  bool flag = false;            // takes no value: given or not
};

struct CommandLine {
  bool help = false;                  // --help or -h
  bool version = false;               // --version
  std::vector<std::string> operands;  // the arguments that are no options, in order
  // The values of each option given, by its name, in command-line order.
  std::map<std::string, std::vector<std::string>, std::less<>> values;

  // The value of an option given at most once.
  std::optional<std::string> value(std::string_view name) const;
  // Every value of a repeatable option.
  std::vector<std::string> all_values(std::string_view name) const;
  // Whether a flag (or any option) was given.
  bool has(std::string_view name) const { return values.find(name) != values.end(); }
};

// A command line that does not follow the grammar; the message names the
// argument and what is wrong with it ("unknown option --colour").
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads `arguments` (program name excluded) by the grammar above and the
// declared `options`. Throws UsageError for an unknown option, an option
// without a value or with an empty one, a flag given a value, and a second
// value of an option that is not repeatable. Operand counts are the program's to check.
CommandLine parse_command_line(std::span<const std::string> arguments,
                               std::span<const OptionSpec> options);

}  // namespace common
