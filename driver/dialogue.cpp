#include "driver/dialogue.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "driver/console.h"
#include "driver/platform.h"
#include "texts/texts.h"

namespace planner {
namespace {

// Only the first byte of the overwrite answer counts.
constexpr std::size_t kAnswerCapacity = 1;

void write_text_line(std::ostream& out, std::string_view text) {
  write_plain_line(out, PlainLine().text(text));
}

// Shows the question and returns the answer; the question must reach the
// screen before the program waits.
std::string ask(std::istream& in, std::ostream& out, std::string_view question,
                std::size_t capacity, ConsoleValueKind kind) {
  write_text_line(out, question);
  out.flush();
  return read_console_value(in, capacity, kind);
}

// Asks until the name fits the system's path limit. Blanks at the end of a
// name are never part of it: on the screen they cannot be told from none. The
// whole value is read, so that a longer name is seen and refused, never cut.
std::string ask_file_name(std::istream& in, std::ostream& out, std::string_view question) {
  for (;;) {
    std::string name = ask(in, out, question, std::string::npos, ConsoleValueKind::kPathName);
    name.erase(name.find_last_not_of(' ') + 1);
    if (name.size() <= kMaxFileNameBytes) return name;
    write_plain_line(out, PlainLine()
                              .text(texts::kNameTooLong)
                              .integer(static_cast<long long>(kMaxFileNameBytes))
                              .text(texts::kNameTooLongTail));
  }
}

std::string ask_data_file(std::istream& in, std::ostream& out, const DialogueEnvironment& env) {
  for (;;) {
    std::string name = ask_file_name(in, out, texts::kAskDataFile);
    if (!name.empty() && env.exists(name)) return name;
    write_text_line(out, texts::kFileNotFound);
    pause(in, out, env.interactive);
  }
}

// Only the first byte of the answer counts; an empty answer has none that is
// "N" or "n" and so accepts, like any other.
bool declines_overwrite(const std::string& answer) {
  return !answer.empty() && (answer[0] == 'N' || answer[0] == 'n');
}

std::string ask_result_file(std::istream& in, std::ostream& out, const DialogueEnvironment& env,
                            const std::string& data_file) {
  for (;;) {
    std::string name = ask_file_name(in, out, texts::kAskResultFile);
    if (name.empty()) continue;
    if (!env.exists(name)) return name;
    if (env.same(name, data_file)) {
      write_cannot_write_line(out, name, texts::kIsTheDataFile);
      continue;
    }
    const std::string answer =
        ask(in, out, texts::kAskOverwrite, kAnswerCapacity, ConsoleValueKind::kWord);
    if (!declines_overwrite(answer)) return name;
  }
}

// `value` in decimal, zero-filled on the left to `width` digits.
std::string zero_filled(int value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

// The date and time fields shared by both time lines; the seconds carry the
// hundredths, cut off from the milliseconds.
std::string time_fields(const LocalTime& t) {
  return zero_filled(t.year, 4) + std::string(texts::kYear) + zero_filled(t.month, 2) +
         std::string(texts::kMonth) + zero_filled(t.day, 2) + std::string(texts::kDay) +
         zero_filled(t.hour, 2) + std::string(texts::kHour) + zero_filled(t.minute, 2) +
         std::string(texts::kMinute) + zero_filled(t.second, 2) + "." +
         zero_filled(t.millisecond / 10, 2) + std::string(texts::kSecond);
}

}  // namespace

FileNames run_dialogue(std::istream& in, std::ostream& out, const DialogueEnvironment& env) {
  FileNames names;
  names.data_file = ask_data_file(in, out, env);
  names.result_file = ask_result_file(in, out, env, names.data_file);
  write_empty_plain_line(out);
  return names;
}

bool file_exists(const std::string& name) {
  // The system sees a name only up to a NUL byte, so a typed name holding one
  // would stand for a different, shorter name.
  if (name.find('\0') != std::string::npos) return false;
  std::error_code error;
  return std::filesystem::exists(typed_path(name), error);
}

bool same_file(const std::string& a, const std::string& b) {
  if (a.find('\0') != std::string::npos || b.find('\0') != std::string::npos) return false;
  return same_file_on_disk(typed_path(a), typed_path(b));
}

void write_cannot_write_line(std::ostream& out, const std::string& name, std::string_view reason) {
  write_plain_line(out, PlainLine()
                            .text(texts::kResultFileIs)
                            .text("\"" + name + "\"")
                            .text(texts::kCannotWrite)
                            .text(reason));
}

LocalTime local_time_now() {
  using namespace std::chrono;
  const system_clock::time_point now = system_clock::now();
  // Split the same instant into whole seconds and the milliseconds past them.
  const auto whole_seconds = floor<seconds>(now);
  const auto millisecond = duration_cast<milliseconds>(now - whole_seconds).count();
  const std::time_t calendar_seconds = system_clock::to_time_t(whole_seconds);
  const std::tm local = local_calendar_time(calendar_seconds);
  return LocalTime{local.tm_year + 1900,
                   local.tm_mon + 1,
                   local.tm_mday,
                   local.tm_hour,
                   local.tm_min,
                   local.tm_sec,
                   static_cast<int>(millisecond)};
}

std::string start_time_line(const LocalTime& t) {
  return std::string(texts::kStartTimeLabel) + time_fields(t);
}

std::string end_time_line(const LocalTime& t) {
  return std::string(texts::kEndTimeLabel) + time_fields(t);
}

}  // namespace planner
