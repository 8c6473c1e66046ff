// Line-by-line reading shared by the pedigree and the candidate lists: both
// accept a UTF-8 byte order mark and LF or CRLF line ends.
#pragma once

#include <string_view>

namespace kinship {

// `bytes` without a leading UTF-8 byte order mark.
inline std::string_view without_byte_order_mark(std::string_view bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    bytes.remove_prefix(kByteOrderMark.size());
  }
  return bytes;
}

// Calls `each(line, number)` for every line of `bytes` (line ends LF or
// CRLF, a last line without one included), numbered from 1.
template <typename Each>
void for_each_line(std::string_view bytes, Each each) {
  long long number = 0;
  std::size_t start = 0;
  while (start < bytes.size()) {
    std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    each(line, ++number);
    start = end + 1;
  }
}

}  // namespace kinship
