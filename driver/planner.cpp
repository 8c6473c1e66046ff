#include "driver/planner.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "driver/console.h"
#include "driver/data_file.h"
#include "driver/model.h"
#include "driver/platform.h"
#include "driver/report.h"
#include "texts/texts.h"

namespace planner {
namespace {

// Removes a result file left half written. Only a regular file is removed: a
// name may stand for a device (/dev/full) or a link, and those must stay.
void remove_partial_result(const std::string& name) {
  const std::filesystem::path path = typed_path(name);
  std::error_code error;
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error))) {
    std::filesystem::remove(path, error);
  }
}

// Writes every line to the result file, created or replaced. On failure returns
// the reason; a file that was opened but not completely written is removed so
// that no partial report is left behind.
std::string write_result_file(const std::string& name, const std::vector<std::string>& lines) {
  errno = 0;
  std::FILE* file = open_for_writing(typed_path(name));
  if (file == nullptr) return std::strerror(errno != 0 ? errno : EIO);
  bool ok = true;
  for (const std::string& line : lines) {
    if (std::fwrite(line.data(), 1, line.size(), file) != line.size() ||
        std::fputc('\n', file) == EOF) {
      ok = false;
      break;
    }
  }
  int error = ok ? 0 : errno;
  if (std::fflush(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (std::fclose(file) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok) return {};
  remove_partial_result(name);
  return std::strerror(error != 0 ? error : EIO);
}

void write_result_file_error(std::ostream& screen, const std::string& name,
                             const std::string& reason) {
  write_cannot_write_line(screen, name, reason);
  write_plain_line(screen, PlainLine().text(texts::kReportOnScreenOnly));
}

void write_screen_report(std::ostream& screen, const std::vector<std::string>& lines) {
  write_empty_plain_line(screen);
  for (const std::string& line : lines) screen << line << '\n';
  screen.flush();
}

int plan(std::istream& console, std::ostream& screen, const RunEnvironment& env) {
  const FileNames names =
      run_dialogue(console, screen, DialogueEnvironment{file_exists, env.interactive});
  screen << start_time_line(env.clock()) << '\n';
  screen.flush();

  const KinshipData data = read_data_file(names.data_file, screen);

  MatingModel model = build_mating_model(data);
  const std::span<const double> x = solve_mating_model(model, screen);

  write_plain_line(screen, PlainLine().text(texts::kNormalEnd));
  screen << end_time_line(env.clock()) << '\n';

  const std::vector<std::string> lines = report_lines(data, x);
  const std::string failure = write_result_file(names.result_file, lines);
  if (!failure.empty()) write_result_file_error(screen, names.result_file, failure);
  write_screen_report(screen, lines);
  return failure.empty() ? 0 : 1;
}

}  // namespace

int run_planner(std::istream& console, std::ostream& screen, const RunEnvironment& env) {
  try {
    return plan(console, screen, env);
  } catch (const ConsoleInputEnded&) {
    write_plain_line(screen, PlainLine().text(texts::kInputEnded));
  } catch (const RunStopped& stop) {
    screen.flush();
    return stop.exit_status;
  } catch (const std::bad_alloc&) {
    // Memory that runs out (a machine short of it, a limit set on the process)
    // ends the run with a message rather than an abort.
    write_plain_line(screen, PlainLine().text(texts::kOutOfMemory));
  }
  screen.flush();
  return 1;
}

}  // namespace planner
