/*
 * Orders warnings so those about the candidates or their ancestors come first.
 * candidates_and_ancestors marks those animals by walking the parent links. ordered_warnings
 * groups warnings by kind in first-seen order; for each kind it lists up to kShownPerKind near
 * warnings in full, adds a count line for the rest, and sums the far ones into one line per kind
 * placed after every near line.
 */
#include "kinship/warnings.h"

#include <algorithm>

#include "pedigree/kind_count.h"

namespace kinship {
namespace {

constexpr const char* kNearMark = "in the candidates' ancestry: ";

bool touches(const Warning& warning, const Pedigree& pedigree, const std::vector<bool>& near) {
  // A warning naming no animal counts as about the candidates. Named IDs not found in the pedigree
  // count as far.
  if (warning.animals.empty()) return true;
  return std::any_of(warning.animals.begin(), warning.animals.end(), [&](const std::string& id) {
    const std::int32_t animal = pedigree.find(id);
    return animal != Pedigree::kUnknown && near[animal];
  });
}

// The kinds in the order their first warning was found.
std::vector<std::string> kinds_in_order(const std::vector<Warning>& warnings) {
  std::vector<std::string> kinds;
  for (const Warning& warning : warnings) {
    if (std::find(kinds.begin(), kinds.end(), warning.kind) == kinds.end()) {
      kinds.push_back(warning.kind);
    }
  }
  return kinds;
}

}  // namespace

std::vector<bool> candidates_and_ancestors(const Pedigree& pedigree, const Candidates& candidates) {
  std::vector<bool> near(static_cast<std::size_t>(pedigree.size()), false);
  std::vector<std::int32_t> stack;
  for (const auto* list : {&candidates.males, &candidates.females}) {
    for (std::int32_t a : *list) stack.push_back(a);
  }
  // Depth-first walk from every candidate. Unknown parents are skipped, and each animal is marked
  // once, so shared ancestors are visited once and a cycle in the links still ends.
  while (!stack.empty()) {
    const std::int32_t a = stack.back();
    stack.pop_back();
    if (a == Pedigree::kUnknown || near[a]) continue;
    near[a] = true;
    stack.push_back(pedigree.sire[a]);
    stack.push_back(pedigree.dam[a]);
  }
  return near;
}

std::vector<std::string> ordered_warnings(const std::vector<Warning>& warnings,
                                          const Pedigree& pedigree, const Candidates& candidates) {
  const std::vector<bool> near = candidates_and_ancestors(pedigree, candidates);
  const std::vector<std::string> kinds = kinds_in_order(warnings);
  std::vector<std::string> first, rest;
  for (const std::string& kind : kinds) {
    // `file_name` ends as the file of the kind's last warning and names it in the summary lines.
    std::size_t shown = 0, near_count = 0, far_count = 0;
    std::string file_name;
    for (const Warning& warning : warnings) {
      if (warning.kind != kind) continue;
      file_name = warning.file_name;
      if (!touches(warning, pedigree, near)) {
        ++far_count;
        continue;
      }
      ++near_count;
      if (shown++ < kShownPerKind) first.push_back(kNearMark + warning.text);
    }
    // If kShownPerKind is n and a kind has n + 3 near warnings, the first n are listed and one
    // line says "... and 3 more".
    if (near_count > kShownPerKind) {
      const std::size_t more = near_count - kShownPerKind;
      first.push_back(file_name + ": ... and " + std::to_string(more) + " more " +
                      kind_for_count(more, kind) + " in the candidates' ancestry");
    }
    if (far_count > 0) {
      rest.push_back(file_name + ": " + std::to_string(far_count) + " " +
                     kind_for_count(far_count, kind) +
                     " outside the candidates' ancestry (not listed: " +
                     (far_count == 1 ? "it changes" : "they change") +
                     " nothing in the table; herd-report --problems FILE lists each)");
    }
  }
  // The far counts of all kinds go after the near lines of all kinds.
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

}  // namespace kinship
