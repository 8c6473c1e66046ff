// The one command-line grammar of the companions.
#include "common/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace common {
namespace {

// The second field names the value in messages ("--out needs a file name"). As the tests show,
// --unknown may be given more than once and --ignore-sex is a flag that takes no value.
constexpr OptionSpec kOptions[] = {
    {"--out", "a file name"},
    {"--unknown", "a value", true},
    {"--ignore-sex", "", false, true},
};

CommandLine parsed(const std::vector<std::string>& arguments) {
  return parse_command_line(arguments, kOptions);
}

// Returns the UsageError text, or "accepted", so a case that parses shows up as a mismatch against
// the expected message.
std::string refusal(const std::vector<std::string>& arguments) {
  try {
    parsed(arguments);
  } catch (const UsageError& error) {
    return error.what();
  }
  return "accepted";
}

TEST(CommandLine, OptionsOperandsAndRequests) {
  // The first "--" is a value, the second ends the options.
  const CommandLine line = parsed(
      {"a.dat", "--out", "o.csv", "-", "--unknown=?", "--unknown", "--", "--", "-x", "--out"});
  EXPECT_EQ(line.operands, (std::vector<std::string>{"a.dat", "-", "-x", "--out"}));
  EXPECT_EQ(line.value("--out"), "o.csv");
  EXPECT_EQ(line.all_values("--unknown"), (std::vector<std::string>{"?", "--"}));
  EXPECT_EQ(line.value("--ids"), std::nullopt);
  EXPECT_FALSE(line.help || line.version);

  EXPECT_TRUE(parsed({"-h"}).help);
  // A help request counts wherever it stands among the operands.
  EXPECT_TRUE(parsed({"x", "--help", "y"}).help);
  EXPECT_TRUE(parsed({"--version"}).version);
  // A value that looks like an option is still the value.
  EXPECT_EQ(parsed({"--out", "--help"}).value("--out"), "--help");
  EXPECT_FALSE(parsed({"--out", "--help"}).help);
}

TEST(CommandLine, UsageErrorsInWords) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
      {{"--colour"}, "unknown option --colour"},
      {{"--colour=red"}, "unknown option --colour"},
      {{"--outfile", "x"}, "unknown option --outfile"},
      {{"-x"}, "unknown option -x"},
      {{"--help=yes"}, "unknown option --help"},
      {{"a", "--out"}, "--out needs a file name"},
      {{"--out="}, "--out needs a file name"},
      {{"--out", ""}, "--out needs a file name"},
      {{"--unknown"}, "--unknown needs a value"},
      {{"--out", "a", "--out=b"}, "--out is given twice"},
      {{"--ignore-sex=no"}, "--ignore-sex takes no value"},
      {{"--ignore-sex="}, "--ignore-sex takes no value"},
  };
  for (const auto& [arguments, message] : cases) {
    // front() labels a failing case by its first argument.
    EXPECT_EQ(refusal(arguments), message) << arguments.front();
  }
  EXPECT_EQ(kUsageExitStatus, 2);
}

// A flag is given or not; the word after it is an operand, not its value.
TEST(CommandLine, AFlagTakesNoValue) {
  // Giving a flag twice is accepted, unlike --out given twice.
  const CommandLine line = parsed({"--ignore-sex", "a.dat", "--ignore-sex"});
  EXPECT_EQ(line.operands, (std::vector<std::string>{"a.dat"}));
  EXPECT_TRUE(line.has("--ignore-sex"));
  EXPECT_FALSE(parsed({"a.dat"}).has("--ignore-sex"));
}

}  // namespace
}  // namespace common
