#include "pairs/result_file.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <tuple>

#include "common/shown_bytes.h"
#include "common/system_path.h"
#include "texts/texts.h"

namespace pairs {
namespace {

// A report is a few dozen bytes per animal; anything far larger is not one,
// and reading it whole could exhaust memory.
constexpr std::uintmax_t kMaxReportBytes = 16u << 20;

// The labels a report is recognised by, in one encoding.
struct ReportLabels {
  std::string_view min_mean, random_mean, count, male, first_female;
};

constexpr ReportLabels kShiftJisLabels{texts::kMinKinshipMean, texts::kRandomMatingMean,
                                       texts::kAssignmentCount.substr(0, 22), texts::kMaleLabel,
                                       texts::kFirstFemaleLabel};

// The same texts as UTF-8, for a report someone converted to read it.
constexpr ReportLabels kUtf8Labels{"最小血縁交配法による平均 = ", "無作為交配による期待平均 = ",
                                   "組み合わせ総数        ", "♂番号     =   ", "交配♀番号 =   "};

// Holds the file name so that every failure, wherever it is raised, names the file it came from.
class Reader {
 public:
  explicit Reader(std::string file_name) : file_name_(std::move(file_name)) {}

  [[noreturn]] void fail(long long line, const std::string& message) const {
    throw ResultFileError{file_name_, line, message};
  }

 private:
  std::string file_name_;
};

// The first bytes of a line, with anything that is not printable ASCII as '?':
// a report is Shift_JIS, which a UTF-8 terminal would garble.
std::string shown(std::string_view bytes) {
  return common::shown_bytes(bytes, {common::ShownEncoding::kAscii, 40, '"', true});
}

bool starts_with(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool is_blank(std::string_view line) {
  return line.find_first_not_of(' ') == std::string_view::npos;
}

// Splits into lines without their ends. A last line without a line end means
// the file was cut short: the planner ends every line.
std::vector<std::string_view> split_lines(std::string_view bytes, const Reader& reader) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) {
      reader.fail(static_cast<long long>(lines.size()) + 1,
                  "the file ends in the middle of this line, after " + shown(bytes.substr(start)) +
                      " (is it cut short?)");
    }
    std::string_view line = bytes.substr(start, end - start);
    // A CRLF line end loses its CR here, so labels and IDs compare the same as with a bare LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::int32_t parse_id(std::string_view field, long long line_no, const Reader& reader) {
  const std::string_view text = trimmed(field);
  if (text.empty()) reader.fail(line_no, "no ID after the label");
  // An ID made only of asterisks gets a message of its own instead of "not a whole number".
  if (text.find_first_not_of('*') == std::string_view::npos) {
    reader.fail(line_no,
                "the ID is shown as asterisks (it did not fit its column), so the animal "
                "cannot be told");
  }
  std::int32_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  // The range error is reported only when from_chars consumed the whole field, so "99999999999" is
  // beyond the range while "12a" is not a whole number.
  if (error == std::errc::result_out_of_range && end == text.data() + text.size()) {
    reader.fail(line_no, "the ID " + shown(text) + " is beyond the range of IDs");
  }
  if (error != std::errc() || end != text.data() + text.size()) {
    reader.fail(line_no, "the ID " + shown(text) + " is not a whole number");
  }
  return id;
}

const ReportLabels& labels_of(std::string_view first_line) {
  // Anything not starting with the UTF-8 label is read as Shift_JIS, and a wrong first line is
  // then reported by read_figures.
  return starts_with(first_line, kUtf8Labels.min_mean) ? kUtf8Labels : kShiftJisLabels;
}

// Lines 1 to 4: the three figures and the blank line; returns the fields of
// the two means.
std::pair<std::string, std::string> read_figures(const std::vector<std::string_view>& lines,
                                                 const ReportLabels& labels, const Reader& reader) {
  struct Expected {
    std::string_view label;
    const char* what;
  };
  const Expected figures[] = {
      {labels.min_mean, "the first line of a planner report (the plan's mean kinship)"},
      {labels.random_mean, "the second line of a planner report (the mean under random mating)"},
      {labels.count, "the third line of a planner report (the number of possible assignments)"},
  };
  for (std::size_t k = 0; k < std::size(figures); ++k) {
    // When the file holds only k lines, line k + 1 is the first one missing.
    if (k >= lines.size())
      reader.fail(static_cast<long long>(k) + 1, "missing: the file ends here");
    if (!starts_with(lines[k], figures[k].label)) {
      reader.fail(static_cast<long long>(k) + 1, shown(lines[k]) + " is not " + figures[k].what);
    }
  }
  if (lines.size() < 4) reader.fail(4, "missing: the file ends before the first male");
  if (!is_blank(lines[3])) {
    reader.fail(4, shown(lines[3]) + " is not the blank line that follows the figures");
  }
  // The means are kept as text, taken after their labels with the blanks around them removed.
  return {std::string(trimmed(lines[0].substr(labels.min_mean.size()))),
          std::string(trimmed(lines[1].substr(labels.random_mean.size())))};
}

}  // namespace

ReportedPlan read_result_stream(std::istream& in, const std::string& file_name) {
  const Reader reader(file_name);
  std::string bytes;
  char buffer[1 << 16];
  // A short last read makes read() false but still leaves bytes in gcount(), so they are appended
  // too. The cap is checked after each 64 KiB chunk, so an endless stream stops soon after passing
  // it.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxReportBytes) reader.fail(0, "too large to be a planner report");
  }
  if (in.bad()) reader.fail(0, "cannot be read");
  std::string_view text(bytes);
  // The byte order mark is dropped before the empty check, so a file holding only a mark counts as
  // empty.
  if (starts_with(text, "\xEF\xBB\xBF")) text.remove_prefix(3);  // a byte order mark
  if (text.empty()) reader.fail(0, "the file is empty");
  std::vector<std::string_view> lines = split_lines(text, reader);
  // front() exists here, because non-empty text either yields at least one line or fails in
  // split_lines.
  const ReportLabels& labels = labels_of(lines.front());

  ReportedPlan plan;
  std::tie(plan.mean_field, plan.random_mean_field) = read_figures(lines, labels, reader);
  // Blank lines at the end come from editors, not from the planner.
  while (lines.size() > 4 && is_blank(lines.back())) lines.pop_back();

  for (std::size_t k = 4; k < lines.size(); ++k) {
    const std::string_view line = lines[k];
    const auto line_no = static_cast<long long>(k) + 1;
    if (starts_with(line, labels.male)) {
      plan.males.push_back(
          {{parse_id(line.substr(labels.male.size()), line_no, reader), line_no}, {}});
      continue;
    }
    std::string_view field;
    if (starts_with(line, labels.first_female)) {
      field = line.substr(labels.first_female.size());
    } else if (starts_with(line, " ") && !is_blank(line)) {
      field = line;
    } else {
      reader.fail(line_no, shown(line) + " is neither a male line nor a female line");
    }
    // A female needs a male line above her to be attached to.
    if (plan.males.empty()) reader.fail(line_no, "a female line before the first male line");
    plan.males.back().females.push_back({parse_id(field, line_no, reader), line_no});
  }
  // The error points just past the last line read.
  if (plan.males.empty())
    reader.fail(static_cast<long long>(lines.size()) + 1,
                "the report lists no male (is it cut short?)");
  return plan;
}

ReportedPlan read_result_file(const std::string& path) {
  const Reader reader(path);
  const std::filesystem::path file = common::system_path(path);
  std::error_code error;
  // Reading status with an error code turns a missing or unreachable path into a ResultFileError
  // instead of an exception from the library.
  const auto status = std::filesystem::status(file, error);
  if (error) reader.fail(0, "cannot be opened: " + error.message());
  // A pipe or a device could block or never end.
  if (!std::filesystem::is_regular_file(status)) reader.fail(0, "is not a regular file");
  // When the size cannot be read, the check is skipped and the cap in read_result_stream still
  // applies.
  if (std::filesystem::file_size(file, error) > kMaxReportBytes && !error) {
    reader.fail(0, "too large to be a planner report");
  }
  // errno is cleared so that an older value is not blamed for this open. EIO stands in when the
  // open fails without setting errno.
  errno = 0;
  std::ifstream in(file, std::ios::binary);
  if (!in)
    reader.fail(0, std::string("cannot be opened: ") + std::strerror(errno != 0 ? errno : EIO));
  return read_result_stream(in, path);
}

std::string describe(const ResultFileError& error) {
  std::string text = error.file_name;
  if (error.line > 0) text += " line " + std::to_string(error.line);
  return text + ": " + error.message;
}

}  // namespace pairs
