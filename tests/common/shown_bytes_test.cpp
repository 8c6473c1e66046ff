// Untrusted bytes in messages, in each style a program uses.
#include "common/shown_bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace common {
namespace {

// Exactly the 40-byte limit used by the styles below, so k40 alone just fits and one more byte
// forces a cut.
const std::string k40(40, 'x');

TEST(ShownBytes, ControlBytesNeverReachTheScreen) {
  EXPECT_EQ(shown_bytes(std::string("a\x1b[2Jb\x7f\t\0z", 10)), "\"a?[2Jb???z\"");
  EXPECT_EQ(shown_bytes(""), "\"\"");
}

TEST(ShownBytes, EachEncodingPassesAndCutsItsOwnBytes) {
  struct Case {
    const char* label;
    std::string bytes;
    ShownStyle style;
    std::string shown;
  };
  // The fields are encoding, byte limit, quote character and a flag. The cases show that styles
  // with the flag true end a cut with "...", and the Shift JIS style with it false cuts without a
  // mark.
  const ShownStyle utf8{ShownEncoding::kUtf8, 40, '\'', true};
  const ShownStyle ascii{ShownEncoding::kAscii, 40, '"', true};
  const ShownStyle whole_ascii{ShownEncoding::kAscii, kWholeText, '"', false};
  // A quote character of '\0' gives output with no quotes at all.
  const ShownStyle shift_jis{ShownEncoding::kShiftJis, 40, '\0', false};
  const std::string sjis_a = "\x82\xa0";  // a two-byte character
  const Case cases[] = {
      {"utf8 passes", "\xE3\x81\x82-1", utf8, "'\xE3\x81\x82-1'"},
      {"utf8 at the limit", k40, utf8, "'" + k40 + "'"},
      {"utf8 cut", k40 + "y", utf8, "'" + k40 + "...'"},
      {"ascii masks", "\xE3\x81\x82=1", ascii, "\"?\?\?=1\""},
      {"ascii cut", k40 + "yz", ascii, "\"" + k40 + "...\""},
      {"ascii whole", k40 + k40, whole_ascii, "\"" + k40 + k40 + "\""},
      {"sjis passes", sjis_a + "\x1f", shift_jis, sjis_a + "?"},
      {"sjis cut at the limit", k40 + "y", shift_jis, k40},
      // A character that would end past the limit is left out whole.
      {"sjis never splits", std::string(39, 'x') + sjis_a, shift_jis, std::string(39, 'x')},
      {"sjis lone lead byte at the end", std::string(39, 'x') + "\x82", shift_jis,
       std::string(39, 'x')},
      {"sjis lone lead byte within", "x\x82", shift_jis, "x\x82"},
  };
  // The label names the case that fails.
  for (const Case& c : cases) EXPECT_EQ(shown_bytes(c.bytes, c.style), c.shown) << c.label;
}

}  // namespace
}  // namespace common
