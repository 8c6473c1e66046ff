// Bytes read from an input, as a message shows them: never a control byte
// that could act on the terminal, never more than a line's worth.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common {

// How the bytes are encoded, which decides which bytes pass and where a long
// text may be cut.
enum class ShownEncoding {
  kAscii,     // bytes from 0x80 on are foreign here and shown as '?'
  kUtf8,      // bytes from 0x80 on pass; a long text is cut at a byte
  kShiftJis,  // bytes from 0x80 on pass; a cut never splits a two-byte character
};

struct ShownStyle {
  ShownEncoding encoding = ShownEncoding::kUtf8;
  std::size_t most_bytes = 40;  // of the text shown; kWholeText for no cut
  char quote = '"';             // around the text; '\0' for none
  bool mark_cut = true;         // "..." after a text that was cut
};

inline constexpr std::size_t kWholeText = static_cast<std::size_t>(-1);

// `bytes` as `style` shows them: control bytes (below 0x20, and 0x7f) as '?'.
std::string shown_bytes(std::string_view bytes, const ShownStyle& style = {});

}  // namespace common
