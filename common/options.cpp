/*
 * Splits a program's arguments into operands, flags and option values in one left-to-right pass,
 * looking each option up in the program's declared list; CommandLine then answers questions about
 * the result. Any argument that breaks the grammar ends the pass with a UsageError.
 */
#include "common/options.h"

#include <algorithm>

namespace common {
namespace {

// A lone "-" and an empty argument are operands, so only text that starts with a dash and has more
// after it is read as an option.
bool is_operand(std::string_view argument) {
  return argument.empty() || argument[0] != '-' || argument == "-";
}

const OptionSpec* find_option(std::span<const OptionSpec> options, std::string_view name) {
  const auto found = std::find_if(options.begin(), options.end(),
                                  [&](const OptionSpec& option) { return option.name == name; });
  return found == options.end() ? nullptr : &*found;
}

}  // namespace

// A flag's entry holds no values, so value() gives nullopt for it even when it was given; has()
// tells whether it was.
std::optional<std::string> CommandLine::value(std::string_view name) const {
  const auto found = values.find(name);
  if (found == values.end() || found->second.empty()) return std::nullopt;
  return found->second.front();
}

std::vector<std::string> CommandLine::all_values(std::string_view name) const {
  const auto found = values.find(name);
  return found == values.end() ? std::vector<std::string>{} : found->second;
}

CommandLine parse_command_line(std::span<const std::string> arguments,
                               std::span<const OptionSpec> options) {
  CommandLine line;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string& argument = arguments[k];
    if (is_operand(argument)) {
      line.operands.push_back(argument);
    } else if (argument == "--") {
      line.operands.insert(line.operands.end(), arguments.begin() + k + 1, arguments.end());
      break;
    } else if (argument == "--help" || argument == "-h") {
      line.help = true;
    } else if (argument == "--version") {
      line.version = true;
    } else {
      const std::size_t equals = argument.find('=');
      const std::string name = argument.substr(0, equals);
      const OptionSpec* option = find_option(options, name);
      if (option == nullptr) throw UsageError("unknown option " + name);
      if (option->flag) {
        if (equals != std::string::npos) throw UsageError(name + " takes no value");
        line.values[name];  // given; a flag given twice says the same
        continue;
      }
      std::string value;
      if (equals != std::string::npos) {
        value = argument.substr(equals + 1);
      } else if (k + 1 < arguments.size()) {
        // The next argument is taken whatever it looks like: "--out --help" gives --out the value
        // "--help" and does not ask for help.
        value = arguments[++k];
      }
      // Covers "--out=", an empty next argument, and an option that is the last argument.
      if (value.empty()) throw UsageError(name + " needs " + std::string(option->value_word));
      std::vector<std::string>& given = line.values[name];
      if (!given.empty() && !option->repeatable) throw UsageError(name + " is given twice");
      given.push_back(std::move(value));
    }
  }
  return line;
}

}  // namespace common
