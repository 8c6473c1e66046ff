#include "kinship/table_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace kinship {
namespace {

constexpr long long kLargestPlannerId = 2147483647;  // 2^31 - 1

bool is_plain_planner_id(const std::string& id) {
  if (id.empty() || id.size() > 10 || id[0] < '1' || id[0] > '9') return false;
  long long value = 0;
  for (char c : id) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= kLargestPlannerId;
}

// A field of the ID map, quoted when it holds a separator, a quote, a line
// end or blanks at its ends.
std::string csv_field(const std::string& text) {
  const bool plain = text.find_first_of(",\"\r\n") == std::string::npos &&
                     (text.empty() || (text.front() != ' ' && text.back() != ' '));
  if (plain) return text;
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

const char* sex_word(Sex sex) {
  return sex == Sex::kMale ? "male" : sex == Sex::kFemale ? "female" : "";
}

std::string four_decimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
}

std::string system_reason() { return std::strerror(errno); }

// Writes `bytes` to a new temporary file beside `target`; returns its name.
std::string write_temporary(const std::string& target, const std::string& bytes) {
  std::string name = target + ".XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) throw OutputError(target + ": cannot write: " + system_reason());
  // mkstemp makes the file private; give it the modes a new file would get.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  std::size_t done = 0;
  bool ok = ::fchmod(fd, 0666 & ~mask) == 0;
  while (ok && done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    ok = wrote > 0;
    if (ok) done += static_cast<std::size_t>(wrote);
  }
  const std::string reason = ok ? std::string() : system_reason();
  if (::close(fd) != 0 && ok) {
    ::unlink(name.c_str());
    throw OutputError(target + ": cannot write: " + system_reason());
  }
  if (!ok) {
    ::unlink(name.c_str());
    throw OutputError(target + ": cannot write: " + reason);
  }
  return name;
}

}  // namespace

std::vector<std::string> planner_ids(const std::vector<std::string>& candidate_ids) {
  bool own = true;
  for (const std::string& id : candidate_ids) own = own && is_plain_planner_id(id);
  if (own) return candidate_ids;
  std::vector<std::string> numbers;
  for (std::size_t k = 0; k < candidate_ids.size(); ++k) numbers.push_back(std::to_string(k + 1));
  return numbers;
}

std::string shortest_decimal(double value) {
  if (value == 0.0) return "0";
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string table_text(const KinshipTable& table, const std::vector<std::string>& ids) {
  std::string out = std::to_string(table.males) + " " + std::to_string(table.females) + "\n";
  for (int j = 0; j < table.females; ++j) {
    out += (j == 0 ? "" : " ") + ids[table.males + j];
  }
  out += "\n";
  for (int i = 0; i < table.males; ++i) {
    out += ids[i];
    for (int j = 0; j < table.females; ++j) {
      out += ' ';
      out += shortest_decimal(table.kinship[static_cast<std::size_t>(i) * table.females + j]);
    }
    out += "\n";
  }
  return out;
}

std::string id_map_text(const Pedigree& pedigree, const Candidates& candidates,
                        const KinshipTable& table, const std::vector<std::string>& ids) {
  std::string out = "planner_id,pedigree_id,role,sex,born,inbreeding,equivalent_generations\n";
  std::size_t k = 0;
  for (const auto& [list, role] :
       {std::pair{&candidates.males, "male"}, {&candidates.females, "female"}}) {
    for (std::int32_t a : *list) {
      out += ids[k] + "," + csv_field(pedigree.ids[a]) + "," + role + "," +
             sex_word(pedigree.sex[a]) + "," +
             (pedigree.born[a] == kNoYear ? "" : std::to_string(pedigree.born[a])) + "," +
             shortest_decimal(table.inbreeding[k]) + "," +
             four_decimals(table.equivalent_generations[k]) + "\n";
      ++k;
    }
  }
  return out;
}

void write_table_files(const std::string& data_file, const std::string& table,
                       const std::string& id_map) {
  const std::string map_file = data_file + ".ids.csv";
  const std::string table_temporary = write_temporary(data_file, table);
  std::string map_temporary;
  try {
    map_temporary = write_temporary(map_file, id_map);
  } catch (const OutputError&) {
    ::unlink(table_temporary.c_str());
    throw;
  }
  if (::rename(map_temporary.c_str(), map_file.c_str()) != 0) {
    const std::string reason = system_reason();
    ::unlink(table_temporary.c_str());
    ::unlink(map_temporary.c_str());
    throw OutputError(map_file + ": cannot write: " + reason);
  }
  if (::rename(table_temporary.c_str(), data_file.c_str()) != 0) {
    // The map alone would describe a table that is not there.
    const std::string reason = system_reason();
    ::unlink(table_temporary.c_str());
    ::unlink(map_file.c_str());
    throw OutputError(data_file + ": cannot write: " + reason);
  }
}

}  // namespace kinship
