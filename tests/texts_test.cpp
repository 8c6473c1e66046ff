// Every text of the catalogue is the Shift_JIS form of its Japanese wording,
// with the byte length the screen and report layouts are built on.
#include "texts/texts.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <string_view>

namespace {

// Converts the wording with the C library's iconv in one call, the reference against which the
// catalogue's bytes are checked. The output room, twice the input plus 8, is ample, as a CP932
// character never takes more bytes than its UTF-8 form.
std::string to_cp932(std::string_view utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in(utf8);
  std::string out(in.size() * 2 + 8, '\0');
  char* src = in.data();
  char* dst = out.data();
  size_t src_left = in.size();
  size_t dst_left = out.size();
  size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  // A wording with no CP932 form fails the test with that wording shown, and the partial output is
  // still returned.
  EXPECT_NE(rc, static_cast<size_t>(-1)) << utf8;
  // Keeps only what iconv wrote: "年" is 3 bytes of UTF-8, so the room is 3 * 2 + 8 = 14; iconv
  // writes 2, leaves 12, and the result is 2 bytes.
  out.resize(out.size() - dst_left);
  return out;
}

// One catalogue text: its stored bytes, the Japanese wording they must encode, and the byte length
// the layouts count on.
struct CatalogueEntry {
  std::string_view sjis;
  std::string_view utf8;
  std::size_t bytes;
};

TEST(Texts, EveryTextIsItsJapaneseWordingInShiftJis) {
  // The lengths count Shift_JIS bytes, 2 for each full-width character and 1 for each ASCII one:
  // "♂番号     =   " is 2 + 4 + 5 + 1 + 3 = 15.
  const CatalogueEntry entries[] = {
      {texts::kAskDataFile, "データファイル名を入力して下さい.", 33},
      {texts::kFileNotFound, "ファイルが見つかりません.", 25},
      {texts::kPauseNotice, "Enter キーを押して下さい.", 25},
      {texts::kAskResultFile, "出力ファイル名を入力して下さい.", 31},
      {texts::kAskOverwrite, "同名のファイルがあります. 上書きしますか.(Y/N)", 46},
      {texts::kStartTimeLabel, " 演算開始時刻  =  ", 18},
      {texts::kEndTimeLabel, "演算終了時刻  =  ", 17},
      {texts::kYear, "年", 2},
      {texts::kMonth, "月", 2},
      {texts::kDay, "日", 2},
      {texts::kHour, "時", 2},
      {texts::kMinute, "分", 2},
      {texts::kSecond, "秒", 2},
      {texts::kNormalEnd, "プログラムは正常終了しました.", 29},
      {texts::kTooManyMales, "雄の数がプログラムの制限を超えています.", 39},
      {texts::kTooManyFemales, "雌の数がプログラムの制限を超えています.", 39},
      {texts::kFemalesNotMultiple, "雌の数は雄の倍数である必要があります.", 37},
      {texts::kCountsNotPositive, "雄と雌の数はどちらも 1 以上である必要があります.", 48},
      {texts::kLineCountMismatch, "データファイルの雌雄数と行数が一致しません.", 43},
      {texts::kLineCountIs, "このデータファイルの行数は, ", 28},
      {texts::kLineCountTail, " です.", 6},
      {texts::kMinKinshipMean, "最小血縁交配法による平均 = ", 27},
      {texts::kRandomMatingMean, "無作為交配による期待平均 = ", 27},
      {texts::kAssignmentCount, "組み合わせ総数           = ", 27},
      {texts::kMaleLabel, "♂番号     =   ", 15},
      {texts::kFirstFemaleLabel, "交配♀番号 =   ", 15},
      {texts::kPhase1Limit, "反復回数が制限を超えた (Phase 1) !", 34},
      {texts::kInfeasible, "NO FEASIBLE SOLUTION !", 22},
      {texts::kPhase2Limit, "反復回数が制限を超えた (Phase 2) !", 34},
      {texts::kUnboundedVariable, "上限または下限が有限でない変数があるため, この問題は解けません.",
       63},
      {texts::kSlackBoundOverflow,
       "制約の係数と変数の上下限が大きすぎるため, この問題は解けません.", 63},
      {texts::kDataFileIs, "データファイル ", 15},
      {texts::kLineNo, " の", 3},
      {texts::kLineNoTail, "行目: ", 6},
      {texts::kCannotRead, " を読めません. ", 15},
      {texts::kExpectInteger, "整数 (頭数または個体番号) が必要です.", 37},
      {texts::kExpectReal, "実数 (血縁係数) が必要です.", 27},
      {texts::kExpectRepeat, "繰り返し数は 1 以上の整数です.", 30},
      {texts::kUnexpectedEnd, "ファイルが終わりました. 値が足りません. ", 40},
      {texts::kCannotOpen, " を開けません: ", 15},
      {texts::kInputEnded, "入力が終わったため, プログラムを終了します.", 43},
      {texts::kResultFileIs, "出力ファイル ", 13},
      {texts::kCannotWrite, " に書き込めません: ", 19},
      {texts::kReportOnScreenOnly, "結果は画面にだけ表示します.", 27},
      {texts::kIsTheDataFile, "データファイルと同じファイルです.", 33},
      {texts::kNotRegularFile, "通常のファイルではありません.", 29},
      {texts::kReadFailed, "読み込みに失敗しました: ", 24},
      {texts::kOutOfMemory, "メモリが足りないため, プログラムを終了します.", 45},
      {texts::kNameTooLong, "ファイル名が長すぎます. ファイル名は", 36},
      {texts::kNameTooLongTail, "バイトまでです.", 15},
      {texts::kShortLineOfCounts, "頭数の行", 8},
      {texts::kShortLineOfMaleId, "雄の個体番号の行", 16},
      {texts::kShortLineOfFemaleIds, "雌の個体番号の行", 16},
      {texts::kShortLineOfMale, "雄", 2},
      {texts::kShortLineOfMaleTail, "の行", 4},
      {texts::kShortLineOfKinshipTail, "の血縁係数の行", 14},
      {texts::kShortLineOfUnnamedMale, "雄の行", 6},
      {texts::kValuesOnLine, "の値が足りません. この行の値は", 30},
      {texts::kValuesNeeded, "個, 必要な値は", 14},
      {texts::kValuesRanOut, "個です. 続きを次の行から読み, ファイルの終わりで値が尽きました.", 63},
  };
  // Both checks are needed: the first ties the bytes to the wording, the second fails when a
  // wording edited in both places changes length, which would shift every layout built on it.
  for (const auto& e : entries) {
    EXPECT_EQ(e.sjis, to_cp932(e.utf8)) << e.utf8;
    EXPECT_EQ(e.sjis.size(), e.bytes) << e.utf8;
  }
}

// The usage and the version are ASCII: the same bytes in Shift_JIS and in
// UTF-8, so that they read on either terminal.
TEST(Texts, UsageAndVersionAreAscii) {
  // Each byte must be printable ASCII or a newline; a tab or any other control byte fails too.
  for (std::string_view text : {texts::kUsage, texts::kVersion}) {
    for (char c : text) {
      // A byte of 0x80 or above fails whether char is signed (it is negative, below 0x20) or
      // unsigned (it is not below 0x7f).
      EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << "byte " << int(c) << " in " << text;
    }
  }
}

}  // namespace
