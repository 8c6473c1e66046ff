/*
 * Produces the two output files' text and writes them. planner_ids keeps the candidates' IDs or
 * renumbers them. table_text writes the header and the female line, then the male lines, which
 * male_lines_in_parts splits into contiguous ranges formatted by male_lines on several threads and
 * joined in order. id_map_text builds one CSV row per candidate, and write_table_files hands both
 * texts to common::write_files_whole.
 */
#include "kinship/table_writer.h"

#include <algorithm>
#include <cstdio>

#include "common/csv_field.h"
#include "common/shortest_decimal.h"
#include "common/whole_file.h"
#include "pedigree/parallel_parts.h"

namespace kinship {
namespace {

// The largest value an int32 holds, so every kept ID fits id_numbers' cast.
constexpr long long kLargestPlannerId = 2147483647;  // 2^31 - 1

bool is_plain_planner_id(const std::string& id) {
  // At most 10 digits keeps `value` far inside long long. "007" fails on the leading zero;
  // "2147483648" passes the size test but fails the range test.
  if (id.empty() || id.size() > 10 || id[0] < '1' || id[0] > '9') return false;
  long long value = 0;
  for (char c : id) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= kLargestPlannerId;
}

std::string four_decimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

// The lines of males [first, last): each his ID and his kinship with every
// female, formatted a line at a time in a buffer with room for the longest.
LargeText male_lines(const KinshipTable& table, const std::vector<std::string>& ids, int first,
                     int last) {
  // Each value needs a separator blank plus at most the longest shortest decimal; a line also
  // needs the ID and a newline.
  constexpr std::size_t kRoom = common::kLongestShortestDecimal + 1;  // a blank and a value
  LargeText out;
  std::vector<char> line;
  for (int i = first; i < last; ++i) {
    // The buffer only grows, so one allocation serves every male of the range.
    line.resize(std::max(line.size(), ids[i].size() + table.females * kRoom + 1));
    char* at = std::copy(ids[i].begin(), ids[i].end(), line.data());
    // The kinship values are row-major, one row of `females` values per male, so row i starts at i
    // * females.
    const double* kinship = table.kinship.data() + static_cast<std::size_t>(i) * table.females;
    for (int j = 0; j < table.females; ++j) {
      *at++ = ' ';
      at = common::put_shortest_decimal(at, kinship[j]);
    }
    *at++ = '\n';
    const auto length = static_cast<std::size_t>(at - line.data());
    // The first line tells roughly how long the others are.
    if (i == first) out.reserve(length + length * (last - first) / 16 * 17);
    out.append(line.data(), length);
  }
  return out;
}

// Values formatted per thread at least: smaller tables take one thread.
constexpr std::size_t kValuesPerThread = 1 << 18;

// The male lines in contiguous parts, formatted side by side by `threads`
// threads (0: chosen by the table's size).
std::vector<LargeText> male_lines_in_parts(const KinshipTable& table,
                                           const std::vector<std::string>& ids, int threads) {
  if (threads <= 0) {
    // With no thread count given, part_count decides how many parts the table's size calls for.
    threads = part_count(static_cast<std::size_t>(table.males) * table.females, kValuesPerThread);
  }
  // Never more parts than males; with no males there are no parts and the vector is empty.
  const int parts = std::min(table.males, threads);
  std::vector<LargeText> lines(std::max(parts, 0));
  // Splits the males evenly, in long long to avoid overflow: 10 males in 3 parts start at 0, 3, 6
  // and end at 10.
  const auto first_of = [&](int part) {
    return static_cast<int>(static_cast<long long>(table.males) * part / parts);
  };
  run_parts(parts, [&](int part) {
    lines[part] = male_lines(table, ids, first_of(part), first_of(part + 1));
  });
  return lines;
}

}  // namespace

// All or nothing: one ID that is not a plain number renumbers every candidate, so ["12", "A7"]
// becomes ["1", "2"].
std::vector<std::string> planner_ids(const std::vector<std::string>& candidate_ids) {
  bool own = true;
  for (const std::string& id : candidate_ids) own = own && is_plain_planner_id(id);
  if (own) return candidate_ids;
  std::vector<std::string> numbers;
  for (std::size_t k = 0; k < candidate_ids.size(); ++k) numbers.push_back(std::to_string(k + 1));
  return numbers;
}

LargeText table_text(const KinshipTable& table, const std::vector<std::string>& ids, int threads) {
  LargeText out;
  out.append(std::to_string(table.males) + " " + std::to_string(table.females) + "\n");
  for (int j = 0; j < table.females; ++j) {
    if (j > 0) out += ' ';
    // The female IDs follow the male IDs in `ids`.
    out.append(ids[table.males + j]);
  }
  out += "\n";
  const std::vector<LargeText> parts = male_lines_in_parts(table, ids, threads);
  std::size_t size = out.size();
  for (const LargeText& part : parts) size += part.size();
  out.reserve(size);
  // The parts are joined in part order, so the text does not depend on the thread count.
  for (const LargeText& part : parts) out += part;
  return out;
}

std::string id_map_text(const Pedigree& pedigree, const Candidates& candidates,
                        const KinshipTable& table, const std::vector<std::string>& ids,
                        const std::string& digest) {
  std::string out =
      "planner_id,pedigree_id,role,sex,born,inbreeding,equivalent_generations,table_digest\n";
  // k indexes ids, inbreeding and equivalent_generations in the same order as the candidates,
  // males then females.
  std::size_t k = 0;
  for (const auto& [list, role] :
       {std::pair{&candidates.males, "male"}, {&candidates.females, "female"}}) {
    for (std::int32_t a : *list) {
      out += ids[k] + "," + common::csv_field(pedigree.ids[a], true) + "," + role + "," +
             sex_word(pedigree.sex[a]) + "," +
             (pedigree.born[a] == kNoYear ? "" : std::to_string(pedigree.born[a])) + "," +
             common::shortest_decimal(table.inbreeding[k]) + "," +
             four_decimals(table.equivalent_generations[k]) + "," + digest + "\n";
      ++k;
    }
  }
  return out;
}

void write_table_files(const std::string& data_file, std::string_view table,
                       std::string_view id_map, const common::ReplaceStep& replace) {
  // The data file first: it is renamed into place last, after its map.
  const common::FileContents files[] = {{data_file, table}, {data_file + ".ids.csv", id_map}};
  if (const auto failure = common::write_files_whole(files, replace)) {
    throw OutputError(failure->path + ": cannot write: " + failure->reason());
  }
}

}  // namespace kinship
