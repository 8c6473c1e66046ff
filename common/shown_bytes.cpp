#include "common/shown_bytes.h"

#include <algorithm>

namespace common {
namespace {

bool is_shift_jis_lead_byte(unsigned char u) {
  return (u >= 0x81 && u <= 0x9f) || (u >= 0xe0 && u <= 0xfc);
}

// The length of the longest start of `bytes` within the style's limit. In
// Shift_JIS a character is counted whole even where the text ends after its
// first byte.
std::size_t shown_length(std::string_view bytes, const ShownStyle& style) {
  if (style.encoding != ShownEncoding::kShiftJis) return std::min(bytes.size(), style.most_bytes);
  std::size_t end = 0;
  while (end < bytes.size()) {
    const std::size_t width =
        is_shift_jis_lead_byte(static_cast<unsigned char>(bytes[end])) ? 2 : 1;
    if (end + width > style.most_bytes) break;
    end = std::min(end + width, bytes.size());
  }
  return end;
}

char shown_byte(char c, ShownEncoding encoding) {
  const auto u = static_cast<unsigned char>(c);
  if (u < 0x20 || u == 0x7f) return '?';
  if (u >= 0x80 && encoding == ShownEncoding::kAscii) return '?';
  return c;
}

}  // namespace

std::string shown_bytes(std::string_view bytes, const ShownStyle& style) {
  const std::size_t length = shown_length(bytes, style);
  std::string out;
  if (style.quote != '\0') out += style.quote;
  for (char c : bytes.substr(0, length)) out += shown_byte(c, style.encoding);
  if (length < bytes.size() && style.mark_cut) out += "...";
  if (style.quote != '\0') out += style.quote;
  return out;
}

}  // namespace common
