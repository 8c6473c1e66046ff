// mating-planner-utf8: the mating planner for a UTF-8 terminal. Runs
// mating-planner with its screen turned from CP932 into UTF-8; what is typed
// reaches the planner unchanged, and its exit status is passed on.
#include <cstddef>
#include <cstdio>
#include <span>
#include <system_error>

#include "utf8/converted_run.h"

int main(int argc, char** argv) {
  try {
    return utf8::run_converted(
        utf8::planner_path(), std::span<char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
  } catch (const std::system_error& error) {
    std::fprintf(stderr, "mating-planner-utf8: %s\n", error.what());
    return 1;
  }
}
