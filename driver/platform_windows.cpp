// The planner's system services on Windows.
#include <windows.h>

#include <cstdlib>
#include <system_error>

#include "driver/platform.h"

namespace planner {
namespace {

constexpr UINT kShiftJis = 932;

// The console's code pages before the run (0: no console). A Ctrl+C handler
// and an exit handler take no arguments, so the values they put back sit here.
struct SavedCodePages {
  UINT input = 0;
  UINT output = 0;
};

SavedCodePages& saved_code_pages() {
  static SavedCodePages saved;
  return saved;
}

void restore_code_pages() {
  const SavedCodePages& saved = saved_code_pages();
  if (saved.input != 0) SetConsoleCP(saved.input);
  if (saved.output != 0) SetConsoleOutputCP(saved.output);
}

BOOL WINAPI restore_code_pages_on_break(DWORD) {
  restore_code_pages();
  return FALSE;  // the next handler, the system's, then ends the program
}

bool is_console(DWORD standard_handle) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(standard_handle), &mode) != 0;
}

}  // namespace

ConsoleSession::ConsoleSession()
    : interactive_(is_console(STD_INPUT_HANDLE) && is_console(STD_OUTPUT_HANDLE)) {
  SavedCodePages& saved = saved_code_pages();
  saved.input = GetConsoleCP();
  saved.output = GetConsoleOutputCP();
  if (saved.input == 0 && saved.output == 0) return;  // no console at all
  if (saved.output != 0) SetConsoleOutputCP(kShiftJis);
  if (saved.input != 0) SetConsoleCP(kShiftJis);
  // Every end of the run puts them back: Ctrl+C, and a stop through exit()
  // that skips this object's destructor.
  SetConsoleCtrlHandler(restore_code_pages_on_break, TRUE);
  std::atexit(restore_code_pages);
}

ConsoleSession::~ConsoleSession() { restore_code_pages(); }

bool ConsoleSession::window_closes_with_program() const {
  if (!interactive_) return false;
  // A console shared with the shell that started the planner stays open.
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1;
}

std::filesystem::path typed_path(const std::string& name) {
  std::wstring wide;
  std::size_t i = 0;
  while (i < name.size()) {
    const bool lead = IsDBCSLeadByteEx(kShiftJis, static_cast<BYTE>(name[i])) != 0;
    const int length = lead && i + 1 < name.size() ? 2 : 1;
    wchar_t c = L'?';
    if (MultiByteToWideChar(kShiftJis, MB_ERR_INVALID_CHARS, name.data() + i, length, &c, 1) != 1) {
      c = L'?';
    }
    wide += c;
    i += static_cast<std::size_t>(length);
  }
  return std::filesystem::path(wide);
}

bool same_file_on_disk(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

std::FILE* open_for_writing(const std::filesystem::path& path) {
  return _wfopen(path.c_str(), L"wb");
}

std::tm local_calendar_time(std::time_t t) {
  std::tm local{};
  localtime_s(&local, &t);
  return local;
}

}  // namespace planner
