// Any bytes as the answers to the opening dialogue: it ends with two usable
// names or with the end of the input, never loops without reading, and writes
// only plain lines.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "driver/console.h"
#include "driver/dialogue.h"
#include "tests/fuzz/fuzz_check.h"

using planner::fuzz::check;

namespace {

// A stand-in for the file system: names with an odd first byte exist. Both
// kinds are easy to type, so the fuzzer reaches every turn of the dialogue.
bool exists(const std::string& name) {
  return !name.empty() && (static_cast<unsigned char>(name[0]) & 1) != 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte decides whether the pause waits for a line, as at a terminal.
  const planner::DialogueEnvironment env{exists, (data[0] & 1) != 0};
  std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  std::ostringstream out;
  try {
    const planner::FileNames names = planner::run_dialogue(in, out, env);
    for (const std::string* name : {&names.data_file, &names.result_file}) {
      check(!name->empty() && name->size() <= planner::kMaxFileNameBytes,
            "a name empty or beyond the path limit");
      check(name->back() != ' ', "a name keeps its trailing blanks");
    }
    check(exists(names.data_file), "the dialogue ended on a missing data file");
    check(out.str().ends_with(" \n"), "the dialogue does not end with an empty plain line");
  } catch (const planner::ConsoleInputEnded&) {
  }
  planner::fuzz::check_plain_lines(out.str());
  return 0;
}
