/*
 * Turns SOURCE_DATE_EPOCH, when it reads as a whole number of seconds, or else the current second
 * into the UTC date it falls on, written as YYYY-MM-DD.
 */
#include "html/page_date.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace html {

std::string page_date(const char* source_date_epoch) {
  using namespace std::chrono;
  sys_seconds when = time_point_cast<seconds>(system_clock::now());
  if (source_date_epoch != nullptr) {
    long long seconds_since = 0;
    const char* end = source_date_epoch + std::strlen(source_date_epoch);
    const auto read = std::from_chars(source_date_epoch, end, seconds_since);
    // Only a non-empty text read to its end counts: "12x", "" or an out-of-range number leaves now
    // in place.
    if (read.ec == std::errc() && read.ptr == end && end != source_date_epoch) {
      when = sys_seconds(seconds(seconds_since));
    }
  }
  const year_month_day day{floor<days>(when)};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
  return text;
}

}  // namespace html
