/*
 * Builds a caution text for each living animal from the pedigree's warnings. Each warning kind is
 * counted in result.problems in first-seen order and marked as a bit in its member's mask.
 * Warnings that dropped a parent or name a rowless linking parent also become numbered notes. One
 * pass in member order then carries each parent's mask and notes down to its offspring. A last
 * pass over the living counts the living animals reached by each kind and joins the text with ";
 * ".
 */
#include "herd/cautions.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "pedigree/kind_count.h"
#include "pedigree/set_apart.h"

namespace herd {
namespace {

// The warnings whose repair dropped a parent of the animal they name.
constexpr std::string_view kParentDropped[] = {
    "animals recorded as own parent", "parents born after offspring", "parents recorded as MULT"};
constexpr std::string_view kRowlessLinking = "parents without a row that link two or more animals";

// The notes on a member's ancestry: the first few by number, and whether
// there are more.
struct NoteSet {
  static constexpr std::size_t kKept = 3;
  // A value of -1 marks an empty slot.
  std::array<std::int32_t, kKept> notes{-1, -1, -1};
  bool more = false;
};

// Keeps the kKept smallest distinct note numbers in ascending order. For example, {0, 2, 5} merged
// with {1} gives {0, 1, 2} with more set.
NoteSet merged(const NoteSet& a, const NoteSet& b) {
  NoteSet set;
  set.more = a.more || b.more;
  std::size_t n = 0;
  // Insert each note in order, once; past kKept only "more" is kept.
  for (const NoteSet* from : {&a, &b}) {
    for (const std::int32_t note : from->notes) {
      if (note < 0) continue;
      std::size_t at = 0;
      while (at < n && set.notes[at] < note) ++at;
      if (at < n && set.notes[at] == note) continue;
      // The set is full and this note is larger than every kept note, so only the overflow is
      // recorded.
      if (at == NoteSet::kKept) {
        set.more = true;
        continue;
      }
      if (n == NoteSet::kKept) set.more = true;
      // Shifts the larger notes up one place; when the set is full, the last one falls off.
      for (std::size_t k = std::min(n, NoteSet::kKept - 1); k > at; --k)
        set.notes[k] = set.notes[k - 1];
      set.notes[at] = note;
      n = std::min(n + 1, NoteSet::kKept);
    }
  }
  return set;
}

bool is_parent_dropped(const std::string& kind) {
  return std::find(std::begin(kParentDropped), std::end(kParentDropped), kind) !=
         std::end(kParentDropped);
}

// A note's words: the repair's kind and the animal repaired, or the parent
// without a row.
std::string note_text(const kinship::Warning& warning) {
  // The caller skips warnings that name no animal, so front() has an element here.
  const std::string& id = warning.animals.front();
  if (warning.kind == kRowlessLinking) {
    return "parent without a row " + id + ": may stand for an unknown parent";
  }
  return "repaired at " + id + ": " + kinship::kind_for_count(1, warning.kind);
}

// Member number of every pedigree animal, kNone outside the population.
std::vector<std::int32_t> members(const kinship::Pedigree& pedigree, const Population& population) {
  std::vector<std::int32_t> member(static_cast<std::size_t>(pedigree.size()), kNone);
  // population.animal maps a member number to its pedigree index; the inverse is built here.
  for (std::int32_t i = 0; i < population.size(); ++i) member[population.animal[i]] = i;
  return member;
}

}  // namespace

Cautions cautions(const kinship::Pedigree& pedigree, const Population& population,
                  const std::vector<kinship::Warning>& warnings, const AncestryRecord& record,
                  double min_known_ancestry) {
  const std::vector<std::int32_t> member = members(pedigree, population);
  Cautions result;
  // Up to 32 kinds are followed down to the living; warnings are few kinds.
  constexpr std::size_t kFollowedKinds = 32;
  std::vector<std::uint32_t> kinds(population.animal.size(), 0);
  std::vector<NoteSet> notes(population.animal.size());
  std::vector<std::string> note_texts;
  for (const kinship::Warning& warning : warnings) {
    if (warning.animals.empty()) continue;
    const std::int32_t animal = pedigree.find(warning.animals.front());
    // Warnings on animals not in the pedigree or outside the population are skipped.
    if (animal == kinship::Pedigree::kUnknown || member[animal] == kNone) continue;
    const std::int32_t m = member[animal];
    auto kind = std::find_if(result.problems.begin(), result.problems.end(),
                             [&](const ProblemReach& p) { return p.kind == warning.kind; });
    if (kind == result.problems.end()) {
      result.problems.push_back({warning.kind, 0, 0});
      kind = result.problems.end() - 1;
    }
    ++kind->problems;
    const auto k = static_cast<std::size_t>(kind - result.problems.begin());
    // Kinds past the 32nd are still counted but are not followed to the living.
    if (k < kFollowedKinds) kinds[m] |= std::uint32_t{1} << k;
    if (is_parent_dropped(warning.kind) || warning.kind == kRowlessLinking) {
      NoteSet one;
      // A note's number is its index in note_texts, so lower numbers are earlier warnings.
      one.notes[0] = static_cast<std::int32_t>(note_texts.size());
      note_texts.push_back(note_text(warning));
      notes[m] = merged(notes[m], one);
    }
  }
  // Parents first: every member gathers what its parents carry.
  for (std::int32_t i = 0; i < population.size(); ++i) {
    for (const std::int32_t parent : {population.sire[i], population.dam[i]}) {
      if (parent == kNone) continue;
      // This reads each parent's final values only when every parent has a lower member number
      // than its offspring.
      kinds[i] |= kinds[parent];
      // Merging is skipped while no warning has produced a note.
      if (!note_texts.empty()) notes[i] = merged(notes[i], notes[parent]);
    }
  }
  for (std::size_t k = 0; k < population.living.size(); ++k) {
    const std::int32_t i = population.living[k];
    for (std::size_t kind = 0; kind < result.problems.size() && kind < kFollowedKinds; ++kind) {
      result.problems[kind].living_animals += (kinds[i] >> kind) & 1U;
    }
    std::string text;
    const auto add = [&](const std::string& words) { text += (text.empty() ? "" : "; ") + words; };
    // known_ancestry is indexed by member number, while equivalent_generations is indexed by the
    // position in living.
    const double known = record.known_ancestry[i], generations = record.equivalent_generations[k];
    const bool apart = kinship::set_apart(known, min_known_ancestry);
    if (apart || generations < 1.0 || known < kHalfKnown) add(kUnknownAncestry);
    // One flag per living animal, in the same order as text.
    result.set_apart.push_back(apart);
    for (const std::int32_t note : notes[i].notes) {
      if (note >= 0) add(note_texts[static_cast<std::size_t>(note)]);
    }
    if (notes[i].more) add("more in the ancestry (the problems file lists each)");
    result.text.push_back(std::move(text));
  }
  return result;
}

}  // namespace herd
