/*
 * Turns the living list into pedigree indices and gives rowless parents the sex of their role.
 * find_living collects each not-found or repeated ID with its file and line and sends them to
 * errors grouped by kind, keeping the first occurrence of a repeated ID.
 */
#include "herd/living_list.h"

#include <string_view>
#include <unordered_map>

namespace herd {

std::vector<std::int32_t> find_living(const kinship::Pedigree& pedigree,
                                      const kinship::CandidateList& list,
                                      std::vector<std::string>& errors) {
  using kinship::shown;
  using kinship::where;
  std::vector<std::string> not_found, repeated;
  std::unordered_map<std::string_view, std::size_t> listed;
  std::vector<std::int32_t> living;
  for (std::size_t k = 0; k < list.ids.size(); ++k) {
    const std::string& id = list.ids[k];
    const std::string at = where(list.file_name, list.lines[k]);
    if (const auto [it, inserted] = listed.emplace(id, k); !inserted) {
      repeated.push_back(at + "living animal " + shown(id) + " is listed twice (also at line " +
                         std::to_string(list.lines[it->second]) + ")");
      continue;
    }
    const std::int32_t animal = pedigree.find(id);
    if (animal == kinship::Pedigree::kUnknown) {
      not_found.push_back(at + "living animal " + shown(id) + " is not in " + pedigree.file_name);
      continue;
    }
    living.push_back(animal);
  }
  kinship::append_kind(errors, not_found, list.file_name, "living animals not in the pedigree");
  kinship::append_kind(errors, repeated, list.file_name, "living animals listed more than once");
  // An empty list is an error of its own, even when nothing else was wrong.
  if (list.ids.empty()) errors.push_back(list.file_name + ": no living animals listed");
  return living;
}

void sex_parents_without_row(kinship::Pedigree& pedigree) {
  using kinship::Sex;
  std::vector<bool> sire(static_cast<std::size_t>(pedigree.size()), false),
      dam(static_cast<std::size_t>(pedigree.size()), false);
  for (std::int32_t a = 0; a < pedigree.size(); ++a) {
    if (pedigree.sire[a] != kinship::Pedigree::kUnknown) sire[pedigree.sire[a]] = true;
    if (pedigree.dam[a] != kinship::Pedigree::kUnknown) dam[pedigree.dam[a]] = true;
  }
  for (std::int32_t a = 0; a < pedigree.size(); ++a) {
    // sire[a] == dam[a] skips both a parent used in both roles and an animal used in neither; one
    // used only as a sire becomes male.
    if (pedigree.line[a] != 0 || sire[a] == dam[a]) continue;
    pedigree.sex[a] = sire[a] ? Sex::kMale : Sex::kFemale;
  }
}

}  // namespace herd
