// The converter on whole texts, on every split of a text into two pieces, and
// on bytes that are no CP932 characters.
#include "utf8/cp932_to_utf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "texts/texts.h"

namespace utf8 {
namespace {

// "データファイル名を入力して下さい." in UTF-8, beside its CP932 form in the catalogue.
const std::string kQuestionUtf8 = "データファイル名を入力して下さい.";
const std::string kReplacement(kReplacementCharacter);

TEST(Cp932ToUtf8, WholeTextAndAscii) {
  Cp932ToUtf8 converter;
  EXPECT_EQ(converter.convert(texts::kAskDataFile), kQuestionUtf8);
  EXPECT_EQ(converter.convert(" 0.06250\n"), " 0.06250\n");
  EXPECT_EQ(converter.convert("\x81\x89\x81\x8a"), "♂♀");
  EXPECT_EQ(converter.finish(), "");
}

// The screen comes in pieces of whatever size the system hands over: a
// character cut between two pieces must come out whole, once.
TEST(Cp932ToUtf8, EverySplitGivesTheSameText) {
  const std::string sjis = std::string(texts::kAskDataFile) + "\n";
  for (std::size_t cut = 0; cut <= sjis.size(); ++cut) {
    SCOPED_TRACE(cut);
    Cp932ToUtf8 converter;
    std::string utf8 = converter.convert(std::string_view(sjis).substr(0, cut));
    utf8 += converter.convert(std::string_view(sjis).substr(cut));
    utf8 += converter.finish();
    EXPECT_EQ(utf8, kQuestionUtf8 + "\n");
  }
}

// A screen far larger than any buffer of the converter or of the relay (the
// report of 100 males and 500 females is some 16 KB), in one piece, a byte at
// a time, and in pieces whose ends fall everywhere within a character.
TEST(Cp932ToUtf8, AScreenLargerThanEveryBufferComesOutWhole) {
  std::string sjis;
  std::string utf8;
  for (int k = 0; k < 1000; ++k) {
    sjis += std::string(texts::kAskDataFile) + " " + std::to_string(k) + "\n";
    utf8 += kQuestionUtf8 + " " + std::to_string(k) + "\n";
  }
  ASSERT_GT(sjis.size(), 32u * 1024);
  for (const std::size_t piece : {sjis.size(), std::size_t{1}, std::size_t{2}, std::size_t{4095},
                                  std::size_t{4096}, std::size_t{4097}}) {
    SCOPED_TRACE(piece);
    Cp932ToUtf8 converter;
    std::string out;
    for (std::size_t at = 0; at < sjis.size(); at += piece) {
      out += converter.convert(std::string_view(sjis).substr(at, piece));
    }
    out += converter.finish();
    EXPECT_TRUE(out == utf8)
        << "the first difference at byte "
        << std::mismatch(out.begin(), out.end(), utf8.begin(), utf8.end()).first - out.begin();
  }
}

TEST(Cp932ToUtf8, BytesThatAreNoCharacterShowAsReplacements) {
  struct Case {
    const char* label;
    std::string cp932, utf8;
  };
  const Case cases[] = {
      {"undefined single byte", "a\x80z", "a" + kReplacement + "z"},
      {"0xFF", "\xff", kReplacement},
      {"first byte before a blank", "\x81 x", kReplacement + " x"},
      {"lone first byte at the end", "x\x83", "x" + kReplacement},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Cp932ToUtf8 converter;
    std::string utf8 = converter.convert(c.cp932);
    utf8 += converter.finish();
    EXPECT_EQ(utf8, c.utf8);
  }
}

}  // namespace
}  // namespace utf8
