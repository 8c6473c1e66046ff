// mating-planner: plans which females each male is mated with so that the mean
// kinship of the chosen pairs is as small as possible. Asks for the data file
// and the result file at the console; the command line only asks for the
// usage (--help) or the version (--version).
#include <iostream>
#include <span>
#include <string>

#include "common/large_pages.h"
#include "driver/command_line.h"
#include "driver/console.h"
#include "driver/data_file_check.h"
#include "driver/planner.h"
#include "driver/platform.h"
#include "texts/texts.h"

int main(int argc, char** argv) {
  const planner::ConsoleSession console;
  const std::span<const char* const> arguments(argv + 1, static_cast<std::size_t>(argc - 1));
  std::string check_file;
  switch (planner::command_line_request(arguments, &check_file)) {
    case planner::CommandLineRequest::kHelp:
      std::cout << texts::kUsage << std::flush;
      return std::cout ? 0 : 1;
    case planner::CommandLineRequest::kVersion:
      std::cout << texts::kVersion << '\n' << std::flush;
      return std::cout ? 0 : 1;
    case planner::CommandLineRequest::kCheck: {
      const int status = planner::check_data_file(check_file, std::cout);
      std::cout << std::flush;
      return std::cout ? status : 1;
    }
    case planner::CommandLineRequest::kRun:
      break;
  }
  common::prefer_large_pages();
  const planner::RunEnvironment env{console.interactive(), planner::local_time_now};
  const int status = planner::run_planner(std::cin, std::cout, env);
  // In a window of its own the last lines (the report, or why the run
  // stopped) stay readable until the user is done with them.
  if (console.window_closes_with_program()) planner::pause(std::cin, std::cout, env.interactive);
  return status;
}
