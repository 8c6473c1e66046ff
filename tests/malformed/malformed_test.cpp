// The malformed-input corpus: data files and console answers as people type
// them or other programs write them, each run end to end through the real
// executable in a folder of its own. Every case states the last lines the
// screen must show and the exit status. Every run must leave the entries it
// found in its folder exactly as they were (the data file, and a result file
// the user agreed to replace), except the result file of a run that completes,
// which must hold the report.
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/files.h"
#include "texts/texts.h"

namespace {

namespace fs = std::filesystem;

// The answers of most cases: the data file, an existing result file, and yes
// to replacing it, so that every failing run shows the result file survives.
constexpr char kAnswers[] = "data.dat\nresult.txt\nY\n";
constexpr char kEarlierResult[] = "an earlier result\n";
// Stands in the expected lines for the start-time and end-time lines.
constexpr char kStartTime[] = "<start time>";
constexpr char kEndTime[] = "<end time>";

struct MalformedCase {
  const char* name;                                   // the test's name
  const char* data_file = nullptr;                    // copied from data/ as data.dat
  std::string (*generate)() = nullptr;                // or made at test time: data.dat
  void (*prepare)(const fs::path& folder) = nullptr;  // further entries of the folder
  std::string answers = kAnswers;                     // the console input
  std::vector<std::string> screen_tail = {};          // UTF-8: the screen's last lines
  int exit_status = 1;
  const char* replaced = nullptr;          // the file the report goes into
  std::vector<std::string> report = {};    // UTF-8: its lines
  const char* (*skip_reason)() = nullptr;  // why it cannot run here, or null
  int address_space_kb = 0;                // a limit for the run, or none
  int file_size_bytes = 0;                 // a limit on each file it writes, or none
  const char* removed = nullptr;           // a file the run leaves no more
};

// Test names and failure messages show a case by its name.
void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

// ---- bytes, files and encodings

std::optional<std::string> convert(std::string_view text, const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string in(text);
  std::string out(in.size() * 4 + 8, '\0');
  char* src = in.data();
  char* dst = out.data();
  std::size_t src_left = in.size();
  std::size_t dst_left = out.size();
  const std::size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  if (rc == static_cast<std::size_t>(-1)) return std::nullopt;
  out.resize(out.size() - dst_left);
  return out;
}

std::string to_cp932(std::string_view utf8) {
  const std::optional<std::string> sjis = convert(utf8, "CP932", "UTF-8");
  EXPECT_TRUE(sjis.has_value()) << "not convertible: " << utf8;
  return sjis.value_or("");
}

// For failure messages: the screen as a UTF-8 terminal would show it.
std::string readable(std::string_view sjis) {
  return convert(sjis, "UTF-8", "CP932").value_or("<not CP932> " + std::string(sjis));
}

using planner::testing::read_bytes;
using planner::testing::write_bytes;

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line + "\n";
  return joined;
}

// The bytes of a file as compared: a large file by its size and a digest,
// so that a failure does not print megabytes.
std::string contents(const std::string& bytes) {
  if (bytes.size() <= 100) return bytes;
  return "<" + std::to_string(bytes.size()) + " bytes, hash " +
         std::to_string(std::hash<std::string>{}(bytes)) + ">";
}

// What an entry of the run's folder is: the contents of a regular file, or its
// kind. Special files are never opened: a pipe would block.
std::string describe(const fs::path& path) {
  const fs::file_status status = fs::symlink_status(path);
  if (fs::is_symlink(status)) return "<link to " + fs::read_symlink(path).string() + ">";
  if (fs::is_directory(status)) return "<folder>";
  if (!fs::is_regular_file(status)) return "<special file>";
  return contents(read_bytes(path));
}

std::map<std::string, std::string> folder_entries(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    entries[e.path().filename().string()] = describe(e.path());
  }
  return entries;
}

// Replaces the start-time and end-time lines by their markers once their
// layout is checked: yyyy年mm月dd日hh時mm分ss.cc秒, each 0 standing for a digit.
std::string mask_time_line(const std::string& line) {
  const std::string pattern = "0000" + std::string(texts::kYear) + "00" +
                              std::string(texts::kMonth) + "00" + std::string(texts::kDay) + "00" +
                              std::string(texts::kHour) + "00" + std::string(texts::kMinute) +
                              "00.00" + std::string(texts::kSecond);
  const std::pair<std::string_view, const char*> labels[] = {{texts::kStartTimeLabel, kStartTime},
                                                             {texts::kEndTimeLabel, kEndTime}};
  for (const auto& [label, marker] : labels) {
    if (!line.starts_with(label)) continue;
    const std::string_view fields = std::string_view(line).substr(label.size());
    bool fits = fields.size() == pattern.size();
    for (std::size_t i = 0; fits && i < pattern.size(); ++i) {
      fits = pattern[i] == '0' ? (fields[i] >= '0' && fields[i] <= '9') : fields[i] == pattern[i];
    }
    EXPECT_TRUE(fits) << "time line out of layout: " << readable(line);
    return marker;
  }
  return line;
}

// ---- the corpus

// The report of the 2 x 4 example, with the figures and the plan given.
std::vector<std::string> report(const char* min_mean, const char* random_mean,
                                const std::vector<std::pair<int, std::vector<int>>>& plan) {
  auto right = [](const std::string& s) { return std::string(10 - s.size(), ' ') + s; };
  std::vector<std::string> lines = {std::string("最小血縁交配法による平均 = ") + right(min_mean),
                                    std::string("無作為交配による期待平均 = ") + right(random_mean),
                                    std::string("組み合わせ総数           = ") + right("6"), " "};
  for (const auto& [male, females] : plan) {
    lines.push_back("♂番号     =   " + right(std::to_string(male)));
    for (std::size_t f = 0; f < females.size(); ++f) {
      lines.push_back((f == 0 ? "交配♀番号 =   " : std::string(15, ' ')) +
                      right(std::to_string(females[f])));
    }
  }
  return lines;
}

std::vector<std::string> example_report() {
  return report("0.12500", "0.28125", {{11, {23, 24}}, {12, {21, 22}}});
}

// The screen from the start-time line to the end of a run that completes.
std::vector<std::string> completed_run(std::vector<std::string> report_lines,
                                       const std::vector<std::string>& result_file_error = {}) {
  std::vector<std::string> lines = {kStartTime, " ", " プログラムは正常終了しました.", kEndTime};
  lines.insert(lines.end(), result_file_error.begin(), result_file_error.end());
  lines.push_back(" ");
  lines.insert(lines.end(), report_lines.begin(), report_lines.end());
  return lines;
}

std::vector<std::string> stopped(const std::vector<std::string>& messages) {
  std::vector<std::string> lines = {kStartTime};
  lines.insert(lines.end(), messages.begin(), messages.end());
  return lines;
}

std::string example_table() {
  return read_bytes(fs::path(MALFORMED_DATA_DIR) / "utf8-byte-order-mark.dat").substr(3);
}

// A 10 MB line: a comment after a complete kinship row is ignored like any
// other; a 10 MB number where a female ID stands cannot be read.
std::string ten_megabyte_comment() {
  return "2 4\n21 22 23 24\n11 0.25 0.5 0 0.25 " + std::string(10'000'000, 'x') +
         "\n12 0 0.25 0.5 0.5\n";
}
std::string ten_megabyte_number() {
  return "2 4\n21 22 " + std::string(10'000'000, '9') + " 24\n11 4*0\n12 4*0\n";
}

// The largest group the planner takes, 100 males and 500 females.
std::string full_capacity() {
  std::string data = "100 500\n500*7\n";
  for (int i = 1; i <= 100; ++i) data += std::to_string(i) + " 500*0.125\n";
  return data;
}

void make_folder(const fs::path& folder) { fs::create_directory(folder / "herd"); }
void make_outdir(const fs::path& folder) { fs::create_directory(folder / "outdir"); }
void make_fifo(const fs::path& folder) {
  ASSERT_EQ(::mkfifo((folder / "pipe.dat").c_str(), 0644), 0) << std::strerror(errno);
}
void make_locked_file(const fs::path& folder) {
  write_bytes(folder / "locked.dat", example_table());
  fs::permissions(folder / "locked.dat", fs::perms::none);
}
void link_to_dev_full(const fs::path& folder) {
  fs::create_symlink("/dev/full", folder / "full.txt");
}

const char* when_root() {
  return ::geteuid() == 0 ? "runs as root, whom no permission bits keep from reading a file "
                            "(DataFileFailsToRead covers a read that fails)"
                          : nullptr;
}
const char* without_proc_mem() {
  return fs::exists("/proc/self/mem") ? nullptr : "no /proc/self/mem to fail a read";
}
const char* when_sanitized() {
#ifdef PLANNER_SANITIZED
  return "AddressSanitizer reserves terabytes of address space, so a limit on it stops the "
         "planner before main()";
#else
  return nullptr;
#endif
}
const char* without_dev_full() {
  return fs::exists("/dev/full") ? nullptr : "no /dev/full to fill";
}

constexpr char kInputEnded[] = " 入力が終わったため, プログラムを終了します.";
constexpr char kAskData[] = " データファイル名を入力して下さい.";
constexpr char kAskResult[] = " 出力ファイル名を入力して下さい.";
constexpr char kAskOverwrite[] = " 同名のファイルがあります. 上書きしますか.(Y/N)";

std::vector<MalformedCase> malformed_cases() {
  const std::string integer = "整数 (頭数または個体番号) が必要です.";
  const std::string real = "実数 (血縁係数) が必要です.";
  const std::string repeat = "繰り返し数は 1 以上の整数です.";
  const std::string at = " データファイル \"data.dat\" の ";
  const std::string ran_out = "続きを次の行から読み, ファイルの終わりで値が尽きました.";
  return {
      // ---- data files that stop the run
      {.name = "EmptyFile",
       .data_file = "empty.dat",
       .screen_tail = stopped({at + "1 行目: ファイルが終わりました. 値が足りません. " + integer})},
      {.name = "HeaderOnly",
       .data_file = "header-only.dat",
       .screen_tail = stopped({" データファイルの雌雄数と行数が一致しません.",
                               " このデータファイルの行数は,  1  です."})},
      {.name = "EmptyLastLine",
       .data_file = "empty-last-line.dat",
       .screen_tail = stopped({" データファイルの雌雄数と行数が一致しません.",
                               " このデータファイルの行数は,  10  です."})},
      {.name = "CountBeyond32Bits",
       .data_file = "count-beyond-32-bits.dat",
       .screen_tail = stopped({at + "1 行目: \"99999999999\" を読めません. " + integer})},
      {.name = "IdBeyond32Bits",
       .data_file = "id-beyond-32-bits.dat",
       .screen_tail = stopped({at + "2 行目: \"2147483648\" を読めません. " + integer})},
      {.name = "NoMales",
       .data_file = "no-males.dat",
       .screen_tail = stopped({" 雄と雌の数はどちらも 1 以上である必要があります."})},
      {.name = "TooManyMales",
       .data_file = "too-many-males.dat",
       .screen_tail = stopped({" 雄の数がプログラムの制限を超えています."})},
      {.name = "FemalesNotAMultiple",
       .data_file = "females-not-multiple.dat",
       .screen_tail = stopped({" 雌の数は雄の倍数である必要があります."})},
      {.name = "KinshipOverflowsADouble",
       .data_file = "kinship-1e999.dat",
       .screen_tail = stopped({at + "3 行目: \"1e999\" を読めません. " + real})},
      // Sums of such values overflow: the plan and its means would be noise.
      {.name = "KinshipBeyond1e300",
       .data_file = "kinship-beyond-1e300.dat",
       .screen_tail = stopped({at + "3 行目: \"1e308\" を読めません. " + real})},
      {.name = "KinshipNan",
       .data_file = "kinship-nan.dat",
       .screen_tail = stopped({at + "4 行目: \"nan\" を読めません. " + real})},
      {.name = "KinshipInfinity",
       .data_file = "kinship-inf.dat",
       .screen_tail = stopped({at + "8 行目: \"-inf\" を読めません. " + real})},
      {.name = "KinshipWithTwoPoints",
       .data_file = "kinship-two-points.dat",
       .screen_tail = stopped({at + "3 行目: \"0.1.2\" を読めません. " + real})},
      {.name = "KinshipIsText",
       .data_file = "kinship-text.dat",
       .screen_tail = stopped({at + "3 行目: \"half\" を読めません. " + real})},
      {.name = "DecimalPointInAnId",
       .data_file = "id-with-decimal-point.dat",
       .screen_tail = stopped({at + "3 行目: \"12.0\" を読めません. " + integer})},
      {.name = "RepeatFactorZero",
       .data_file = "repeat-zero.dat",
       .screen_tail = stopped({at + "3 行目: \"0*0.25\" を読めません. " + repeat})},
      {.name = "RepeatFactorNegative",
       .data_file = "repeat-negative.dat",
       .screen_tail = stopped({at + "3 行目: \"-2*0.25\" を読めません. " + repeat})},
      // Control bytes never reach the screen: an escape sequence there could
      // clear it or move the cursor.
      {.name = "BinaryBytes",
       .data_file = "binary-bytes.dat",
       .screen_tail = stopped({at + "3 行目: \"???[2J\" を読めません. " + real})},
      {.name = "NulByte",
       .data_file = "nul-byte.dat",
       .screen_tail = stopped({at + "1 行目: \"2?4\" を読めません. " + integer})},
      {.name = "TenMegabyteNumber",
       .generate = ten_megabyte_number,
       .screen_tail =
           stopped({at + "2 行目: \"" + std::string(40, '9') + "\" を読めません. " + integer})},
      // A row one value short reads on into the next line, as reading does;
      // the message names that row, not the end of the file.
      {.name = "TableRowOneValueShort",
       .data_file = "table-row-short.dat",
       .screen_tail = stopped({at +
                               "4 行目: 雄 12 の行の値が足りません. この行の値は 6 個, "
                               "必要な値は 7 個です. " +
                               ran_out})},
      {.name = "ListRowOneValueShort",
       .data_file = "list-row-short.dat",
       .screen_tail = stopped({at +
                               "8 行目: 雄 11 の血縁係数の行の値が足りません. この行の値は "
                               "3 個, 必要な値は 4 個です. " +
                               ran_out})},
      // The same data file named as the result file and accepted for
      // replacing: a run that stops leaves it as it was.
      {.name = "DataFileAlsoResultFile",
       .data_file = "header-only.dat",
       .answers = "data.dat\ndata.dat\nY\n",
       .screen_tail = stopped({" データファイルの雌雄数と行数が一致しません.",
                               " このデータファイルの行数は,  1  です."})},

      // ---- data files that are no files to read
      {.name = "DataFileIsAFolder",
       .prepare = make_folder,
       .answers = "herd\nresult.txt\nY\n",
       .screen_tail = stopped({" データファイル \"herd\" を開けません: Is a directory"})},
      // A pipe would block until a writer came; a device may never end.
      {.name = "DataFileIsAPipe",
       .prepare = make_fifo,
       .answers = "pipe.dat\nresult.txt\nY\n",
       .screen_tail =
           stopped({" データファイル \"pipe.dat\" を開けません: 通常のファイルではありません."})},
      {.name = "DataFileIsADevice",
       .answers = "'/dev/zero'\nresult.txt\nY\n",
       .screen_tail =
           stopped({" データファイル \"/dev/zero\" を開けません: 通常のファイルではありません."})},
      {.name = "DataFileUnreadable",
       .prepare = make_locked_file,
       .answers = "locked.dat\nresult.txt\nY\n",
       .screen_tail = stopped({" データファイル \"locked.dat\" を開けません: Permission denied"}),
       .skip_reason = when_root},
      // A file that opens and then fails to read is not an empty file.
      {.name = "DataFileFailsToRead",
       .answers = "'/proc/self/mem'\nresult.txt\nY\n",
       .screen_tail =
           stopped({" データファイル \"/proc/self/mem\" の 1 行目: 読み込みに失敗しました: "
                    "Input/output error"}),
       .skip_reason = without_proc_mem},

      // ---- console input that ends at each question
      {.name = "InputEndsAtTheDataFileQuestion",
       .data_file = "crlf-line-ends.dat",
       .answers = "",
       .screen_tail = {kAskData, kInputEnded}},
      {.name = "InputOfBlankLinesOnly",
       .data_file = "crlf-line-ends.dat",
       .answers = "\n   \n\t\r\n",
       .screen_tail = {kAskData, kInputEnded}},
      {.name = "InputEndsAfterAMissingFile",
       .data_file = "crlf-line-ends.dat",
       .answers = "missing.dat\n",
       .screen_tail = {kAskData, " ファイルが見つかりません.", " Enter キーを押して下さい.",
                       kAskData, kInputEnded}},
      // The system would see only "data.dat": a name with a NUL names no file.
      {.name = "NulByteInAName",
       .data_file = "crlf-line-ends.dat",
       .answers = std::string("data.dat\0x\n", 11),
       .screen_tail = {" ファイルが見つかりません.", " Enter キーを押して下さい.", kAskData,
                       kInputEnded}},
      // A name beyond the path limit is refused, never cut to another name.
      {.name = "NameBeyondThePathLimit",
       .data_file = "crlf-line-ends.dat",
       .answers = std::string(5000, 'd') + "\n",
       .screen_tail = {kAskData, " ファイル名が長すぎます. ファイル名は 4095 バイトまでです.",
                       kAskData, kInputEnded}},
      {.name = "InputEndsAtTheResultFileQuestion",
       .data_file = "crlf-line-ends.dat",
       .answers = "data.dat",
       .screen_tail = {kAskResult, kInputEnded}},
      {.name = "InputEndsAtTheOverwriteQuestion",
       .data_file = "crlf-line-ends.dat",
       .answers = "data.dat\nresult.txt\n",
       .screen_tail = {kAskOverwrite, kInputEnded}},
      {.name = "InputEndsAfterDecliningTheOverwrite",
       .data_file = "crlf-line-ends.dat",
       .answers = "data.dat\nresult.txt\nn\n",
       .screen_tail = {kAskOverwrite, kAskResult, kInputEnded}},

      // ---- unusual files that are accepted: the run completes
      {.name = "CrLfLineEnds",
       .data_file = "crlf-line-ends.dat",
       .screen_tail = completed_run(example_report()),
       .exit_status = 0,
       .replaced = "result.txt",
       .report = example_report()},
      {.name = "Utf8ByteOrderMark",
       .data_file = "utf8-byte-order-mark.dat",
       .screen_tail = completed_run(example_report()),
       .exit_status = 0,
       .replaced = "result.txt",
       .report = example_report()},
      {.name = "TenMegabyteComment",
       .generate = ten_megabyte_comment,
       .screen_tail = completed_run(example_report()),
       .exit_status = 0,
       .replaced = "result.txt",
       .report = example_report()},
      // A repeat factor far beyond the row only fills the row.
      {.name = "RepeatFactorHuge",
       .data_file = "repeat-huge.dat",
       .screen_tail = completed_run(report("0.22500", "0.30000", {{11, {23, 24}}, {12, {21, 22}}})),
       .exit_status = 0,
       .replaced = "result.txt",
       .report = report("0.22500", "0.30000", {{11, {23, 24}}, {12, {21, 22}}})},
      // The largest magnitude read: the means do not fit their fields, the
      // plan is still the one of least kinship.
      {.name = "KinshipAt1e300",
       .data_file = "kinship-at-1e300.dat",
       .screen_tail =
           completed_run(report("**********", "**********", {{11, {22, 24}}, {12, {21, 23}}})),
       .exit_status = 0,
       .replaced = "result.txt",
       .report = report("**********", "**********", {{11, {22, 24}}, {12, {21, 23}}})},
      // Named as the result file, however written: refused and asked again, so
      // the data file stays as it was.
      {.name = "DataFileNamedAsResultIsAskedAgain",
       .data_file = "crlf-line-ends.dat",
       .answers = "data.dat\n./data.dat\nresult.txt\nY\n",
       .screen_tail = completed_run(example_report()),
       .exit_status = 0,
       .replaced = "result.txt",
       .report = example_report()},

      // ---- result files that cannot be written: the report stays on the screen
      {.name = "ResultFileIsAFolder",
       .data_file = "crlf-line-ends.dat",
       .prepare = make_outdir,
       .answers = "data.dat\noutdir\nY\n",
       .screen_tail = completed_run(example_report(),
                                    {" 出力ファイル \"outdir\" に書き込めません: Is a directory",
                                     " 結果は画面にだけ表示します."})},
      {.name = "ResultFileInAMissingFolder",
       .data_file = "crlf-line-ends.dat",
       .answers = "data.dat\n'nowhere/result.txt'\n",
       .screen_tail = completed_run(
           example_report(), {" 出力ファイル \"nowhere/result.txt\" に書き込めません: No such file "
                              "or directory",
                              " 結果は画面にだけ表示します."})},
      // The write fails on a full device; the link to it must survive.
      {.name = "ResultFileOnAFullDevice",
       .data_file = "crlf-line-ends.dat",
       .prepare = link_to_dev_full,
       .answers = "data.dat\nfull.txt\nY\n",
       .screen_tail = completed_run(
           example_report(), {" 出力ファイル \"full.txt\" に書き込めません: No space left on "
                              "device",
                              " 結果は画面にだけ表示します."}),
       .skip_reason = without_dev_full},

      // The write stops midway at the file-size limit (SIGXFSZ ignored): the
      // half-written result file goes.
      {.name = "ResultFileCutShortByTheFileSizeLimit",
       .data_file = "crlf-line-ends.dat",
       .screen_tail = completed_run(
           example_report(), {" 出力ファイル \"result.txt\" に書き込めません: File too large",
                              " 結果は画面にだけ表示します."}),
       .file_size_bytes = 100,
       .removed = "result.txt"},

      // ---- memory that runs out
      // The planner loads in some 6 MB of address space and needs about 30 MB
      // for the largest group: with 12 MB it starts, then an allocation fails,
      // in the model or the solver.
      {.name = "MemoryRunsOut",
       .generate = full_capacity,
       .screen_tail = {" メモリが足りないため, プログラムを終了します."},
       .skip_reason = when_sanitized,
       .address_space_kb = 12000},
  };
}

// ---- the runner

class MalformedInput : public testing::TestWithParam<MalformedCase> {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("planner-malformed-" + std::string(GetParam().name) +
                                           "-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "work");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // Runs the planner in work/ with `answers` on its standard input and the
  // case's limits; returns its exit status. A hang ends after a while with the
  // status of timeout(1). The screen comes through a pipe, which no file-size
  // limit binds, into screen.bin.
  int run(const std::string& answers, const MalformedCase& c) {
    write_bytes(folder_ / "answers.txt", answers);
    std::string limits;
    if (c.address_space_kb > 0)
      limits += "ulimit -v " + std::to_string(c.address_space_kb) + " && ";
    if (c.file_size_bytes > 0) {
      limits += "trap '' XFSZ && exec prlimit --fsize=" + std::to_string(c.file_size_bytes) + " ";
    }
    const std::string command = "cd '" + (folder_ / "work").string() + "' && " + limits +
                                "timeout -k 5 60 '" PLANNER_EXE
                                "' < ../answers.txt 2> ../errors.bin";
    FILE* screen = ::popen(command.c_str(), "r");
    if (screen == nullptr) return -1;
    std::string bytes;
    char piece[4096];
    for (std::size_t n; (n = std::fread(piece, 1, sizeof piece, screen)) > 0;)
      bytes.append(piece, n);
    const int status = ::pclose(screen);
    write_bytes(folder_ / "screen.bin", bytes);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path folder_;
};

TEST_P(MalformedInput, ShowsItsMessageAndLeavesTheFilesAsTheyWere) {
  const MalformedCase& c = GetParam();
  if (c.skip_reason != nullptr) {
    if (const char* why = c.skip_reason()) GTEST_SKIP() << why;
  }
  const fs::path work = folder_ / "work";
  if (c.data_file != nullptr) {
    fs::copy_file(fs::path(MALFORMED_DATA_DIR) / c.data_file, work / "data.dat");
  }
  if (c.generate != nullptr) write_bytes(work / "data.dat", c.generate());
  write_bytes(work / "result.txt", kEarlierResult);
  if (c.prepare != nullptr) c.prepare(work);
  std::map<std::string, std::string> expected_entries = folder_entries(work);

  const int status = run(c.answers, c);

  const std::string screen = read_bytes(folder_ / "screen.bin");
  EXPECT_EQ(status, c.exit_status) << readable(screen);
  EXPECT_EQ(read_bytes(folder_ / "errors.bin"), "") << "standard error must stay empty";

  std::vector<std::string> tail = split_lines(screen);
  for (std::string& line : tail) line = mask_time_line(line);
  if (tail.size() > c.screen_tail.size())
    tail.erase(tail.begin(), tail.end() - c.screen_tail.size());
  std::vector<std::string> expected_tail;
  for (const std::string& line : c.screen_tail) expected_tail.push_back(to_cp932(line));
  EXPECT_EQ(tail, expected_tail) << "screen:\n" << readable(screen);

  if (c.replaced != nullptr)
    expected_entries[c.replaced] = contents(to_cp932(join_lines(c.report)));
  if (c.removed != nullptr) expected_entries.erase(c.removed);
  EXPECT_EQ(folder_entries(work), expected_entries);
}

INSTANTIATE_TEST_SUITE_P(Corpus, MalformedInput, testing::ValuesIn(malformed_cases()),
                         [](const testing::TestParamInfo<MalformedCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
