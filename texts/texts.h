// Every text the planner shows or writes, as its exact Shift_JIS (CP932) bytes.
// The Japanese above each entry is the same text in UTF-8, for reading; a test
// converts it and checks it against the bytes below.
#pragma once

#include <string_view>

namespace texts {

// One entry per line, so that each text stays whole in the source.
// clang-format off

// question for the data file name
// 「データファイル名を入力して下さい.」 (33 bytes)
inline constexpr std::string_view kAskDataFile = "\x83" "f\x81[\x83^\x83t\x83@\x83" "C\x83\x8b\x96\xbc\x82\xf0\x93\xfc\x97\xcd\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2.";

// the data file name names no file
// 「ファイルが見つかりません.」 (25 bytes)
inline constexpr std::string_view kFileNotFound = "\x83t\x83@\x83" "C\x83\x8b\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1.";

// shown before the pause waits for a line
// 「Enter キーを押して下さい.」 (25 bytes)
inline constexpr std::string_view kPauseNotice = "Enter \x83L\x81[\x82\xf0\x89\x9f\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2.";

// question for the result file name
// 「出力ファイル名を入力して下さい.」 (31 bytes)
inline constexpr std::string_view kAskResultFile = "\x8fo\x97\xcd\x83t\x83@\x83" "C\x83\x8b\x96\xbc\x82\xf0\x93\xfc\x97\xcd\x82\xb5\x82\xc4\x89\xba\x82\xb3\x82\xa2.";

// the result file exists already
// 「同名のファイルがあります. 上書きしますか.(Y/N)」 (46 bytes)
inline constexpr std::string_view kAskOverwrite = "\x93\xaf\x96\xbc\x82\xcc\x83t\x83@\x83" "C\x83\x8b\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7. \x8f\xe3\x8f\x91\x82\xab\x82\xb5\x82\xdc\x82\xb7\x82\xa9.(Y/N)";

// label of the start-time line
// 「 演算開始時刻  =  」 (18 bytes)
inline constexpr std::string_view kStartTimeLabel = " \x89\x89\x8eZ\x8aJ\x8en\x8e\x9e\x8d\x8f  =  ";

// label of the end-time line
// 「演算終了時刻  =  」 (17 bytes)
inline constexpr std::string_view kEndTimeLabel = "\x89\x89\x8eZ\x8fI\x97\xb9\x8e\x9e\x8d\x8f  =  ";

// 「年」 (2 bytes)
inline constexpr std::string_view kYear = "\x94N";

// 「月」 (2 bytes)
inline constexpr std::string_view kMonth = "\x8c\x8e";

// 「日」 (2 bytes)
inline constexpr std::string_view kDay = "\x93\xfa";

// 「時」 (2 bytes)
inline constexpr std::string_view kHour = "\x8e\x9e";

// 「分」 (2 bytes)
inline constexpr std::string_view kMinute = "\x95\xaa";

// 「秒」 (2 bytes)
inline constexpr std::string_view kSecond = "\x95" "b";

// closing message after a successful solve
// 「プログラムは正常終了しました.」 (29 bytes)
inline constexpr std::string_view kNormalEnd = "\x83v\x83\x8d\x83O\x83\x89\x83\x80\x82\xcd\x90\xb3\x8f\xed\x8fI\x97\xb9\x82\xb5\x82\xdc\x82\xb5\x82\xbd.";

// male count above the capacity
// 「雄の数がプログラムの制限を超えています.」 (39 bytes)
inline constexpr std::string_view kTooManyMales = "\x97Y\x82\xcc\x90\x94\x82\xaa\x83v\x83\x8d\x83O\x83\x89\x83\x80\x82\xcc\x90\xa7\x8c\xc0\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7.";

// female count above the capacity
// 「雌の数がプログラムの制限を超えています.」 (39 bytes)
inline constexpr std::string_view kTooManyFemales = "\x8e\x93\x82\xcc\x90\x94\x82\xaa\x83v\x83\x8d\x83O\x83\x89\x83\x80\x82\xcc\x90\xa7\x8c\xc0\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7.";

// female count not a multiple of the male count
// 「雌の数は雄の倍数である必要があります.」 (37 bytes)
inline constexpr std::string_view kFemalesNotMultiple = "\x8e\x93\x82\xcc\x90\x94\x82\xcd\x97Y\x82\xcc\x94{\x90\x94\x82\xc5\x82\xa0\x82\xe9\x95K\x97v\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7.";

// male or female count below 1
// 「雄と雌の数はどちらも 1 以上である必要があります.」 (48 bytes)
inline constexpr std::string_view kCountsNotPositive = "\x97Y\x82\xc6\x8e\x93\x82\xcc\x90\x94\x82\xcd\x82\xc7\x82\xbf\x82\xe7\x82\xe0 1 \x88\xc8\x8f\xe3\x82\xc5\x82\xa0\x82\xe9\x95K\x97v\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7.";

// line count fits neither layout
// 「データファイルの雌雄数と行数が一致しません.」 (43 bytes)
inline constexpr std::string_view kLineCountMismatch = "\x83" "f\x81[\x83^\x83t\x83@\x83" "C\x83\x8b\x82\xcc\x8e\x93\x97Y\x90\x94\x82\xc6\x8ds\x90\x94\x82\xaa\x88\xea\x92v\x82\xb5\x82\xdc\x82\xb9\x82\xf1.";

// followed by the number of lines of the whole file
// 「このデータファイルの行数は, 」 (28 bytes)
inline constexpr std::string_view kLineCountIs = "\x82\xb1\x82\xcc\x83" "f\x81[\x83^\x83t\x83@\x83" "C\x83\x8b\x82\xcc\x8ds\x90\x94\x82\xcd, ";

// closes the line-count line
// 「 です.」 (6 bytes)
inline constexpr std::string_view kLineCountTail = " \x82\xc5\x82\xb7.";

// report line 1
// 「最小血縁交配法による平均 = 」 (27 bytes)
inline constexpr std::string_view kMinKinshipMean = "\x8d\xc5\x8f\xac\x8c\x8c\x89\x8f\x8c\xf0\x94z\x96@\x82\xc9\x82\xe6\x82\xe9\x95\xbd\x8b\xcf = ";

// report line 2
// 「無作為交配による期待平均 = 」 (27 bytes)
inline constexpr std::string_view kRandomMatingMean = "\x96\xb3\x8d\xec\x88\xd7\x8c\xf0\x94z\x82\xc9\x82\xe6\x82\xe9\x8a\xfa\x91\xd2\x95\xbd\x8b\xcf = ";

// report line 3; its first 22 bytes stand before the exponent layout
// 「組み合わせ総数           = 」 (27 bytes)
inline constexpr std::string_view kAssignmentCount = "\x91g\x82\xdd\x8d\x87\x82\xed\x82\xb9\x91\x8d\x90\x94           = ";

// report: male line
// 「♂番号     =   」 (15 bytes)
inline constexpr std::string_view kMaleLabel = "\x81\x89\x94\xd4\x8d\x86     =   ";

// report: first female of a male
// 「交配♀番号 =   」 (15 bytes)
inline constexpr std::string_view kFirstFemaleLabel = "\x8c\xf0\x94z\x81\x8a\x94\xd4\x8d\x86 =   ";

// solver: phase-1 iteration limit
// 「反復回数が制限を超えた (Phase 1) !」 (34 bytes)
inline constexpr std::string_view kPhase1Limit = "\x94\xbd\x95\x9c\x89\xf1\x90\x94\x82\xaa\x90\xa7\x8c\xc0\x82\xf0\x92\xb4\x82\xa6\x82\xbd (Phase 1) !";

// solver: no feasible point; followed by the phase-1 iteration count
// 「NO FEASIBLE SOLUTION !」 (22 bytes)
inline constexpr std::string_view kInfeasible = "NO FEASIBLE SOLUTION !";

// solver: phase-2 iteration limit
// 「反復回数が制限を超えた (Phase 2) !」 (34 bytes)
inline constexpr std::string_view kPhase2Limit = "\x94\xbd\x95\x9c\x89\xf1\x90\x94\x82\xaa\x90\xa7\x8c\xc0\x82\xf0\x92\xb4\x82\xa6\x82\xbd (Phase 2) !";

// solver: a bound that is not finite
// 「上限または下限が有限でない変数があるため, この問題は解けません.」 (63 bytes)
inline constexpr std::string_view kUnboundedVariable = "\x8f\xe3\x8c\xc0\x82\xdc\x82\xbd\x82\xcd\x89\xba\x8c\xc0\x82\xaa\x97L\x8c\xc0\x82\xc5\x82\xc8\x82\xa2\x95\xcf\x90\x94\x82\xaa\x82\xa0\x82\xe9\x82\xbd\x82\xdf, \x82\xb1\x82\xcc\x96\xe2\x91\xe8\x82\xcd\x89\xf0\x82\xaf\x82\xdc\x82\xb9\x82\xf1.";

// solver: a slack bound that overflows
// 「制約の係数と変数の上下限が大きすぎるため, この問題は解けません.」 (63 bytes)
inline constexpr std::string_view kSlackBoundOverflow = "\x90\xa7\x96\xf1\x82\xcc\x8cW\x90\x94\x82\xc6\x95\xcf\x90\x94\x82\xcc\x8f\xe3\x89\xba\x8c\xc0\x82\xaa\x91\xe5\x82\xab\x82\xb7\x82\xac\x82\xe9\x82\xbd\x82\xdf, \x82\xb1\x82\xcc\x96\xe2\x91\xe8\x82\xcd\x89\xf0\x82\xaf\x82\xdc\x82\xb9\x82\xf1.";

// data-file errors begin with this, then the quoted name
// 「データファイル 」 (15 bytes)
inline constexpr std::string_view kDataFileIs = "\x83" "f\x81[\x83^\x83t\x83@\x83" "C\x83\x8b ";

// between the file name and the line number
// 「 の」 (3 bytes)
inline constexpr std::string_view kLineNo = " \x82\xcc";

// after the line number
// 「行目: 」 (6 bytes)
inline constexpr std::string_view kLineNoTail = "\x8ds\x96\xda: ";

// after the quoted offending text
// 「 を読めません. 」 (15 bytes)
inline constexpr std::string_view kCannotRead = " \x82\xf0\x93\xc7\x82\xdf\x82\xdc\x82\xb9\x82\xf1. ";

// what an ID or count read expects
// 「整数 (頭数または個体番号) が必要です.」 (37 bytes)
inline constexpr std::string_view kExpectInteger = "\x90\xae\x90\x94 (\x93\xaa\x90\x94\x82\xdc\x82\xbd\x82\xcd\x8c\xc2\x91\xcc\x94\xd4\x8d\x86) \x82\xaa\x95K\x97v\x82\xc5\x82\xb7.";

// what a kinship read expects
// 「実数 (血縁係数) が必要です.」 (27 bytes)
inline constexpr std::string_view kExpectReal = "\x8e\xc0\x90\x94 (\x8c\x8c\x89\x8f\x8cW\x90\x94) \x82\xaa\x95K\x97v\x82\xc5\x82\xb7.";

// what a repeat factor must be
// 「繰り返し数は 1 以上の整数です.」 (30 bytes)
inline constexpr std::string_view kExpectRepeat = "\x8cJ\x82\xe8\x95\xd4\x82\xb5\x90\x94\x82\xcd 1 \x88\xc8\x8f\xe3\x82\xcc\x90\xae\x90\x94\x82\xc5\x82\xb7.";

// the data file ends before a read has its values
// 「ファイルが終わりました. 値が足りません. 」 (40 bytes)
inline constexpr std::string_view kUnexpectedEnd = "\x83t\x83@\x83" "C\x83\x8b\x82\xaa\x8fI\x82\xed\x82\xe8\x82\xdc\x82\xb5\x82\xbd. \x92l\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1. ";

// a file cannot be opened; followed by the reason
// 「 を開けません: 」 (15 bytes)
inline constexpr std::string_view kCannotOpen = " \x82\xf0\x8aJ\x82\xaf\x82\xdc\x82\xb9\x82\xf1: ";

// console input ended while a value was awaited
// 「入力が終わったため, プログラムを終了します.」 (43 bytes)
inline constexpr std::string_view kInputEnded = "\x93\xfc\x97\xcd\x82\xaa\x8fI\x82\xed\x82\xc1\x82\xbd\x82\xbd\x82\xdf, \x83v\x83\x8d\x83O\x83\x89\x83\x80\x82\xf0\x8fI\x97\xb9\x82\xb5\x82\xdc\x82\xb7.";

// result-file errors begin with this, then the quoted name
// 「出力ファイル 」 (13 bytes)
inline constexpr std::string_view kResultFileIs = "\x8fo\x97\xcd\x83t\x83@\x83" "C\x83\x8b ";

// the result file cannot be written; followed by the reason
// 「 に書き込めません: 」 (19 bytes)
inline constexpr std::string_view kCannotWrite = " \x82\xc9\x8f\x91\x82\xab\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1: ";

// the reason a result file name is refused when it names the data file;
// follows kResultFileIs, the quoted name and kCannotWrite
// 「データファイルと同じファイルです.」 (33 bytes)
inline constexpr std::string_view kIsTheDataFile = "\x83" "f\x81[\x83^\x83t\x83@\x83" "C\x83\x8b\x82\xc6\x93\xaf\x82\xb6\x83t\x83@\x83" "C\x83\x8b\x82\xc5\x82\xb7.";

// the report goes to the screen although the file failed
// 「結果は画面にだけ表示します.」 (27 bytes)
inline constexpr std::string_view kReportOnScreenOnly = "\x8c\x8b\x89\xca\x82\xcd\x89\xe6\x96\xca\x82\xc9\x82\xbe\x82\xaf\x95\x5c\x8e\xa6\x82\xb5\x82\xdc\x82\xb7.";

// the data file name names a device, a pipe or a socket; follows kCannotOpen
// 「通常のファイルではありません.」 (29 bytes)
inline constexpr std::string_view kNotRegularFile = "\x92\xca\x8f\xed\x82\xcc\x83t\x83@\x83" "C\x83\x8b\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1.";

// reading the data file failed; follows the line number, then the reason
// 「読み込みに失敗しました: 」 (24 bytes)
inline constexpr std::string_view kReadFailed = "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd: ";

// memory ran out; the run ends
// 「メモリが足りないため, プログラムを終了します.」 (45 bytes)
inline constexpr std::string_view kOutOfMemory = "\x83\x81\x83\x82\x83\x8a\x82\xaa\x91\xab\x82\xe8\x82\xc8\x82\xa2\x82\xbd\x82\xdf, \x83v\x83\x8d\x83O\x83\x89\x83\x80\x82\xf0\x8fI\x97\xb9\x82\xb5\x82\xdc\x82\xb7.";

// a typed file name is beyond the path limit; followed by the limit in bytes
// 「ファイル名が長すぎます. ファイル名は」 (36 bytes)
inline constexpr std::string_view kNameTooLong = "\x83t\x83@\x83" "C\x83\x8b\x96\xbc\x82\xaa\x92\xb7\x82\xb7\x82\xac\x82\xdc\x82\xb7. \x83t\x83@\x83" "C\x83\x8b\x96\xbc\x82\xcd";

// closes the name-too-long line
// 「バイトまでです.」 (15 bytes)
inline constexpr std::string_view kNameTooLongTail = "\x83o\x83" "C\x83g\x82\xdc\x82\xc5\x82\xc5\x82\xb7.";

// values ran out: the read that ran short was the header line
// 「頭数の行」 (8 bytes)
inline constexpr std::string_view kShortLineOfCounts = "\x93\xaa\x90\x94\x82\xcc\x8ds";

// ... a male ID line of the list layout
// 「雄の個体番号の行」 (16 bytes)
inline constexpr std::string_view kShortLineOfMaleId = "\x97Y\x82\xcc\x8c\xc2\x91\xcc\x94\xd4\x8d\x86\x82\xcc\x8ds";

// ... the female ID line of the table layout, or one of the list layout
// 「雌の個体番号の行」 (16 bytes)
inline constexpr std::string_view kShortLineOfFemaleIds = "\x8e\x93\x82\xcc\x8c\xc2\x91\xcc\x94\xd4\x8d\x86\x82\xcc\x8ds";

// ... a male's line; followed by his ID, then kShortLineOfMaleTail (table
// layout) or kShortLineOfKinshipTail (list layout)
// 「雄」 (2 bytes)
inline constexpr std::string_view kShortLineOfMale = "\x97Y";

// 「の行」 (4 bytes)
inline constexpr std::string_view kShortLineOfMaleTail = "\x82\xcc\x8ds";

// 「の血縁係数の行」 (14 bytes)
inline constexpr std::string_view kShortLineOfKinshipTail = "\x82\xcc\x8c\x8c\x89\x8f\x8cW\x90\x94\x82\xcc\x8ds";

// ... a male's line of the table layout that gave not even his ID
// 「雄の行」 (6 bytes)
inline constexpr std::string_view kShortLineOfUnnamedMale = "\x97Y\x82\xcc\x8ds";

// follows the line named above; then the values its line held
// 「の値が足りません. この行の値は」 (30 bytes)
inline constexpr std::string_view kValuesOnLine = "\x82\xcc\x92l\x82\xaa\x91\xab\x82\xe8\x82\xdc\x82\xb9\x82\xf1. \x82\xb1\x82\xcc\x8ds\x82\xcc\x92l\x82\xcd";

// then the values the read needed
// 「個, 必要な値は」 (14 bytes)
inline constexpr std::string_view kValuesNeeded = "\x8c\xc2, \x95K\x97v\x82\xc8\x92l\x82\xcd";

// closes the values-ran-out line
// 「個です. 続きを次の行から読み, ファイルの終わりで値が尽きました.」 (63 bytes)
inline constexpr std::string_view kValuesRanOut = "\x8c\xc2\x82\xc5\x82\xb7. \x91\xb1\x82\xab\x82\xf0\x8e\x9f\x82\xcc\x8ds\x82\xa9\x82\xe7\x93\xc7\x82\xdd, \x83t\x83@\x83" "C\x83\x8b\x82\xcc\x8fI\x82\xed\x82\xe8\x82\xc5\x92l\x82\xaa\x90s\x82\xab\x82\xdc\x82\xb5\x82\xbd.";

// The name and version that --version shows.
inline constexpr std::string_view kVersion = "mating-planner 1.0";

// clang-format on

// The usage that --help shows. It is ASCII, so that it reads the same on a
// Shift_JIS and on a UTF-8 terminal, the one a newcomer is likely to have.
inline constexpr std::string_view kUsage = R"(Usage: mating-planner [--help | --version]

Plans which females each male is mated with: every female gets one male,
every male the same number of females, and the mean kinship of the chosen
pairs is as small as possible. Up to 100 males and 500 females.

The dialogue asks for the data file, then for the result file, and before
replacing an existing result file whether to overwrite it (N or n asks for
another name, any other answer replaces it). A name ends at a blank or a
comma; type names with blanks in quotes ('my herd.dat'); a slash separates
folders (results/plan.txt). The report goes into the result file and onto
the screen.

Every text is Shift_JIS (CP932). On a UTF-8 terminal run mating-planner-utf8,
the same planner with its screen turned into UTF-8.

The data file: line 1 holds the male count and the female count, then either
  list layout:  one male ID per line, one female ID per line, then one line
                of kinship values per male;
  table layout: one line with all female IDs, then one line per male with
                his ID and his kinship values.
Values are separated by blanks, tabs or commas; 3*0.25 stands for three
values 0.25.

Exit status: 0 after the report; 1 after any stop on an error (a bad data
file, a solver stop, console input that ended, a result file that could not
be written).

More: man mating-planner, and README.md at the top of the source tree.
)";

}  // namespace texts
