/*
 * Writes an English account of how the planner would read a data file, without planning.
 * check_data_file reads the file with read_planner_data_file. On an error or a counts refusal it
 * writes one refusal line and returns 1. Otherwise it writes the layout and the counts, the lines
 * with values left unused, repeated IDs, values outside 0..1 and the first row, and returns 0. The
 * unused lines are shown from a second, raw reading of the file. Row line numbers come from
 * row_line, which counts one line per read.
 */
#include "driver/data_file_check.h"

#include <fstream>
#include <unordered_map>
#include <variant>
#include <vector>

#include "common/shortest_decimal.h"
#include "common/shown_bytes.h"
#include "common/system_path.h"
#include "driver/planner_data.h"
#include "planfiles/data_file_words.h"

namespace planner {
namespace {

using datafile::DataFile;
using datafile::KinshipData;
using datafile::Layout;

// A line of the file as the check shows it: printable ASCII, at most 80 bytes.
std::string shown_line(std::string_view bytes) {
  return common::shown_bytes(bytes, {common::ShownEncoding::kAscii, 80, '"', false});
}

// The physical lines of the file, for the lines with values left unused.
std::vector<std::string> file_lines(const std::string& path) {
  // Binary mode keeps the CR of a CR LF line end, and the next line drops it. A file that will not
  // open gives no lines, so the unused entries then show an empty text.
  std::ifstream in(common::system_path(path), std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The line of male i's row (0-based): each read of a file that reads whole
// takes one line.
long long row_line(const DataFile& file, int i) {
  const KinshipData& data = file.data;
  return file.layout == Layout::kTable ? 3LL + i : 2LL + data.males + data.females + i;
}

std::string describe_refusal(const CountsRefusal& refusal) {
  std::string text;
  // Each reason after the first is joined with "; ", so all three may appear on one line.
  const auto add = [&](const std::string& reason) { text += (text.empty() ? "" : "; ") + reason; };
  if (refusal.too_many_males) {
    add("more males than the planner's limit of " + std::to_string(kMaxMales));
  }
  if (refusal.too_many_females) {
    add("more females than the planner's limit of " + std::to_string(kMaxFemales));
  }
  if (refusal.females_not_multiple) add("the female count is not a multiple of the male count");
  return text;
}

void write_unused(const DataFile& file, const std::vector<std::string>& lines, std::ostream& out) {
  if (file.unused.empty()) {
    out << "values left unused: none\n";
    return;
  }
  out << "values left unused (the planner ignores the rest of a line after the values a read "
         "needs; a comma separates values, so 0,25 is the two values 0 and 25):\n";
  for (const datafile::UnusedValues& unused : file.unused) {
    // Line numbers start at 1; a number past the lines read shows an empty text instead of
    // indexing out of range.
    const auto at = static_cast<std::size_t>(unused.line - 1);
    out << "  line " << unused.line << ": " << unused.on_line << " values, " << unused.read
        << " read: " << (at < lines.size() ? shown_line(lines[at]) : std::string()) << "\n";
  }
}

void write_repeated(const std::vector<std::int32_t>& ids, const char* kind, std::ostream& out,
                    bool& any) {
  std::unordered_map<std::int32_t, std::size_t> first;
  for (std::size_t n = 0; n < ids.size(); ++n) {
    // emplace keeps the first position of each ID; on a repeat it fails and returns that first
    // entry.
    const auto [at, added] = first.emplace(ids[n], n);
    if (added) continue;
    if (!any) out << "repeated IDs (the planner takes them as they are):\n";
    // `any` is shared by the male and female calls, so the heading is written once at most.
    any = true;
    // Positions are shown from 1: male ID 7 at indexes 0 and 3 prints "males 1 and 4". Each later
    // repeat is paired with the first position, not the previous one.
    out << "  " << kind << " ID " << ids[n] << ": " << kind << "s " << at->second + 1 << " and "
        << n + 1 << "\n";
  }
}

void write_outside(const DataFile& file, std::ostream& out) {
  const KinshipData& data = file.data;
  long long count = 0;
  std::string first;
  for (int i = 0; i < data.males; ++i) {
    for (int j = 0; j < data.females; ++j) {
      const double value = data.k(i + 1, j + 1);
      // A NaN fails both comparisons and so counts as outside.
      if (value >= 0.0 && value <= 1.0) continue;
      // Only the first outside value in row order, males then females, is kept for the message;
      // the rest only add to the count.
      if (count++ == 0) {
        first = "line " + std::to_string(row_line(file, i)) + ", male " +
                std::to_string(data.male_ids[static_cast<std::size_t>(i)]) + ", female " +
                std::to_string(data.female_ids[static_cast<std::size_t>(j)]) + ": " +
                common::shortest_decimal(value);
      }
    }
  }
  if (count == 0) {
    out << "values outside 0..1: none\n";
    return;
  }
  out << "values outside 0..1 (taken as they are): " << count << ", the first at " << first << "\n";
}

void write_first_row(const DataFile& file, std::ostream& out) {
  const KinshipData& data = file.data;
  out << "first row as read: line " << row_line(file, 0) << ", male " << data.male_ids[0] << ":";
  for (int j = 0; j < data.females; ++j) {
    out << " " << data.female_ids[static_cast<std::size_t>(j)] << "="
        << common::shortest_decimal(data.k(1, j + 1));
  }
  out << "\n";
}

}  // namespace

int check_data_file(const std::string& path, std::ostream& out) {
  // The system path is what gets read; the path as given is what the report shows.
  PlannerData read = read_planner_data_file(common::system_path(path), path);
  out << "data file: " << path << "\n";
  if (const auto* error = std::get_if<datafile::DataFileError>(&read)) {
    out << "the planner would refuse it: " << pairs::describe(*error) << "\n";
    return 1;
  }
  if (const auto* refusal = std::get_if<CountsRefusal>(&read)) {
    out << "the planner would refuse it: " << describe_refusal(*refusal) << "\n";
    return 1;
  }
  const DataFile& file = std::get<DataFile>(read);
  const KinshipData& data = file.data;
  out << "layout: "
      << (file.layout == Layout::kTable
              ? "table (line 2 the female IDs, then one line per male: his ID and his values)"
              : "list (one ID per line, males then females, then one line of values per male)")
      << "\n";
  out << "counts: " << data.males << " males, " << data.females << " females\n";
  // The file is read a second time, raw, so that each unused line can be shown as written.
  write_unused(file, file_lines(path), out);
  bool repeated = false;
  write_repeated(data.male_ids, "male", out, repeated);
  write_repeated(data.female_ids, "female", out, repeated);
  if (!repeated) out << "repeated IDs: none\n";
  write_outside(file, out);
  write_first_row(file, out);
  out << "the planner would plan this file\n";
  return 0;
}

}  // namespace planner
