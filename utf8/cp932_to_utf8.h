// Turns Shift_JIS (CP932) bytes into UTF-8 as they come, in pieces of any
// size: a two-byte character split between two pieces is kept back until its
// second byte arrives.
#pragma once

#include <iconv.h>

#include <string>
#include <string_view>

namespace utf8 {

// U+FFFD, shown for a byte that is no CP932 character.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

class Cp932ToUtf8 {
 public:
  // Throws std::system_error when the C library has no CP932 conversion.
  Cp932ToUtf8();
  ~Cp932ToUtf8();
  Cp932ToUtf8(const Cp932ToUtf8&) = delete;
  Cp932ToUtf8& operator=(const Cp932ToUtf8&) = delete;

  // The UTF-8 of `bytes` after whatever was kept back from the last piece;
  // the first byte of a character cut off at the end is kept back in turn.
  std::string convert(std::string_view bytes);

  // The UTF-8 of what is still kept back (a lone first byte of a character
  // shows as U+FFFD) once no more bytes will come.
  std::string finish();

 private:
  iconv_t descriptor_;
  std::string pending_;  // bytes not yet converted: the kept-back byte, then the piece
};

}  // namespace utf8
