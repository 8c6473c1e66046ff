// The companions' common entry point: usage, version, the run, and every
// error turned into its message and exit status.
#include "common/program_entry.h"

#include <gtest/gtest.h>

#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace common {
namespace {

// A program's own error, which only it knows how to word.
struct DataError {
  std::string text;
};

// "--out" takes a value, and its second field gives the wording of the missing-value message
// ("--out needs a file name" in the cases below); "--quiet" is the flag the body tests with has().
constexpr OptionSpec kOptions[] = {{"--out", "a file name"}, {"--quiet", "", false, true}};

// The body reads what to do from its one operand.
int body(const CommandLine& line, std::ostream& out, std::ostream& errors) {
  // A UsageError thrown by the body is reported like a parse error: status 2, prefixed by the
  // program's name rather than its failure_prefix ("tool: one FILE is needed"), then followed by
  // the hint or the whole usage.
  if (line.operands.size() != 1) throw UsageError("one FILE is needed");
  const std::string& what = line.operands[0];
  // DataError derives from nothing standard, so only failure_text can word it; the run then ends
  // with status 1 and the message behind failure_prefix.
  if (what == "data-error") throw DataError{"herd.csv:3: sire X is unknown"};
  // Out of memory is worded by run_program itself ("other: out of memory"), without calling
  // failure_text.
  if (what == "no-memory") throw std::bad_alloc();
  // A status the body returns is passed on as it is, and what it wrote to errors gets no prefix
  // and no added line.
  if (what == "status-1") {
    errors << "no plan\n";
    return 1;
  }
  out << "ran " << what << (line.has("--quiet") ? " quietly" : "") << '\n';
  return 0;
}

// The bare throw rethrows the exception being handled, so this may only be called from inside a
// catch handler; any exception other than DataError leaves it unchanged.
std::string failure_text() {
  try {
    throw;
  } catch (const DataError& error) {
    return error.text;
  }
}

// No after_usage_error is given, so this keeps the default, which the cases show as the one-line
// hint naming --help. Designated initializers must follow the member order of Program.
constexpr Program kHinting{.name = "tool",
                           .version = "tool 2.1",
                           .usage = "usage: tool FILE\n",
                           .options = kOptions,
                           .body = body,
                           .failure_text = failure_text,
                           .failure_prefix = "error: "};

// After a usage error, this prints its whole usage text in place of the hint, as in "other: --out
// needs a file name" followed by "usage: other FILE".
constexpr Program kWholeUsage{.name = "other",
                              .version = "other 1.0",
                              .usage = "usage: other FILE\n",
                              .options = kOptions,
                              .body = body,
                              .failure_text = failure_text,
                              .failure_prefix = "other: ",
                              .after_usage_error = AfterUsageError::kWholeUsage};

// Holds the expected status and the exact full contents of both streams.
struct Case {
  const Program* program;
  std::vector<std::string> arguments;
  int status;
  std::string out, errors;
};

TEST(ProgramEntry, EachRequestAndErrorGivesItsTextAndStatus) {
  const std::vector<Case> cases = {
      {&kHinting, {"--help"}, 0, "usage: tool FILE\n", ""},
      {&kHinting, {"a.csv", "-h"}, 0, "usage: tool FILE\n", ""},
      {&kHinting, {"--version"}, 0, "tool 2.1\n", ""},
      {&kHinting, {"a.csv", "--quiet"}, 0, "ran a.csv quietly\n", ""},
      // An unknown option is found before --help is honoured.
      {&kHinting,
       {"--colour", "--help"},
       2,
       "",
       "tool: unknown option --colour\n(tool --help shows the usage)\n"},
      {&kHinting, {}, 2, "", "tool: one FILE is needed\n(tool --help shows the usage)\n"},
      {&kWholeUsage, {"--out"}, 2, "", "other: --out needs a file name\nusage: other FILE\n"},
      {&kHinting, {"data-error"}, 1, "", "error: herd.csv:3: sire X is unknown\n"},
      {&kWholeUsage, {"data-error"}, 1, "", "other: herd.csv:3: sire X is unknown\n"},
      {&kWholeUsage, {"no-memory"}, 1, "", "other: out of memory\n"},
      {&kHinting, {"status-1"}, 1, "", "no plan\n"},
  };
  for (const Case& c : cases) {
    // Fresh streams for each case, so no output carries over between runs.
    std::ostringstream out, errors;
    const int status = run_program(*c.program, c.arguments, out, errors);
    // Labels a failing case by program name and first argument, or by the name alone when there
    // are no arguments.
    const std::string shown =
        std::string(c.program->name) + " " + (c.arguments.empty() ? "" : c.arguments[0]);
    EXPECT_EQ(status, c.status) << shown;
    EXPECT_EQ(out.str(), c.out) << shown;
    EXPECT_EQ(errors.str(), c.errors) << shown;
  }
}

// A stream whose every write fails, as standard output on a full disk.
class FailingStream : public std::ostream {
 public:
  // With no buffer and badbit set, every write fails and the stream stays bad from the start.
  FailingStream() : std::ostream(nullptr) { setstate(std::ios::badbit); }
};

TEST(ProgramEntry, AnOutputThatCannotBeWrittenFailsWhereItIsTheResult) {
  // A copy of kHinting whose body output is not checked at exit. In the cases, its --version still
  // fails with status 1, but its run of a.csv ends with status 0.
  Program note_only = kHinting;
  note_only.output_checked_at_exit = false;
  struct FlushCase {
    const Program* program;
    std::vector<std::string> arguments;
    int status;
    std::string errors;
  };
  const std::vector<FlushCase> cases = {
      {&kHinting, {"--help"}, 1, "error: standard output cannot be written\n"},
      {&note_only, {"--version"}, 1, "error: standard output cannot be written\n"},
      {&kWholeUsage, {"a.csv"}, 1, "other: standard output cannot be written\n"},
      // Where the closing line is a note, the run stands.
      {&note_only, {"a.csv"}, 0, ""},
      // A failure keeps its own status and message.
      {&kHinting, {"status-1"}, 1, "no plan\n"},
  };
  for (const FlushCase& c : cases) {
    FailingStream out;
    std::ostringstream errors;
    // Every case here has at least one argument, which the label indexing relies on.
    EXPECT_EQ(run_program(*c.program, c.arguments, out, errors), c.status) << c.arguments[0];
    EXPECT_EQ(errors.str(), c.errors) << c.arguments[0];
  }
}

}  // namespace
}  // namespace common
