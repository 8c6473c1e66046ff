#include "kinship/table_writer.h"

#include <cstdio>

#include "common/csv_field.h"
#include "common/shortest_decimal.h"
#include "common/whole_file.h"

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

const char* sex_word(Sex sex) {
  return sex == Sex::kMale ? "male" : sex == Sex::kFemale ? "female" : "";
}

std::string four_decimals(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", value);
  return text;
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
      out +=
          common::shortest_decimal(table.kinship[static_cast<std::size_t>(i) * table.females + j]);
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
      out += ids[k] + "," + common::csv_field(pedigree.ids[a], true) + "," + role + "," +
             sex_word(pedigree.sex[a]) + "," +
             (pedigree.born[a] == kNoYear ? "" : std::to_string(pedigree.born[a])) + "," +
             common::shortest_decimal(table.inbreeding[k]) + "," +
             four_decimals(table.equivalent_generations[k]) + "\n";
      ++k;
    }
  }
  return out;
}

void write_table_files(const std::string& data_file, const std::string& table,
                       const std::string& id_map) {
  // The data file first: it is renamed into place last, after its map.
  const common::FileContents files[] = {{data_file, table}, {data_file + ".ids.csv", id_map}};
  if (const auto failure = common::write_files_whole(files)) {
    throw OutputError(failure->path + ": cannot write: " + failure->reason());
  }
}

}  // namespace kinship
