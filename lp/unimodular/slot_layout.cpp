#include "lp/unimodular/slot_layout.h"

#include <algorithm>
#include <compare>

#include "lp/unimodular/words.h"

namespace lp {
namespace {

// How a run goes on: by its first-side end shared (the second-side ends
// consecutive) or by its second-side end shared.
enum class RunShape { kNone, kFirstShared, kSecondShared };

// Each run of variables starts on a word of its own; returns the slots used.
int place_runs(std::span<const SideEnds> ends, std::vector<int>& slot_of) {
  const int n = static_cast<int>(ends.size());
  int next = 0;  // the next slot, from 0
  RunShape shape = RunShape::kNone;
  for (int v = 1; v <= n; ++v) {
    const SideEnds e = ends[v - 1];
    RunShape continues = RunShape::kNone;
    if (v > 1 && e.first != cuts::kFirstSide - 1 && e.second != cuts::kSecondSide - 1) {
      const SideEnds last = ends[v - 2];
      if (shape != RunShape::kSecondShared && e.first == last.first &&
          e.second == last.second + 1) {
        continues = RunShape::kFirstShared;
      }
      if (shape != RunShape::kFirstShared && e.second == last.second && e.first == last.first + 1) {
        continues = RunShape::kSecondShared;
      }
    }
    if (continues == RunShape::kNone && v > 1) next = words_for(next) * kWordBits;
    shape = continues;
    slot_of[v] = ++next;
  }
  return next;
}

// The words of `slots` slots reordered so that words whose runs span the
// same other ends lie side by side.
void group_words(std::span<const SideEnds> ends, int slots, std::vector<int>& slot_of) {
  const int n = static_cast<int>(ends.size());
  const int words = words_for(slots);
  std::vector<int> first_variable(words, 0), lanes(words, 0);
  for (int v = n; v >= 1; --v) {
    const int w = (slot_of[v] - 1) / kWordBits;
    first_variable[w] = v;
    ++lanes[w];
  }
  // A word's runs span the other ends from its first lane's on, over its
  // lanes; the shared end is the one its first two lanes have in common.
  struct Key {
    int shape, other, lanes;
    auto operator<=>(const Key&) const = default;
  };
  std::vector<Key> keys(words);
  for (int w = 0; w < words; ++w) {
    const int v = first_variable[w];
    const SideEnds e = ends[v - 1];
    int shape = 0;
    if (lanes[w] > 1) shape = ends[v].first == e.first ? 1 : 2;
    const int other = shape == 1   ? e.second
                      : shape == 2 ? e.first
                                   : e.first * cuts::kSecondSide + e.second;
    keys[w] = {shape, other, lanes[w]};
  }
  std::vector<int> order(words);
  for (int w = 0; w < words; ++w) order[w] = w;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a] < keys[b]; });
  std::vector<int> place(words);
  for (int k = 0; k < words; ++k) place[order[k]] = k;
  for (int v = 1; v <= n; ++v) {
    const int lane = (slot_of[v] - 1) % kWordBits;
    slot_of[v] = place[(slot_of[v] - 1) / kWordBits] * kWordBits + lane + 1;
  }
}

}  // namespace

SlotLayout plan_slots(std::span<const SideEnds> ends) {
  const int n = static_cast<int>(ends.size());
  SlotLayout layout;
  layout.slot_of.assign(static_cast<std::size_t>(n) + 1, 0);
  const int slots = place_runs(ends, layout.slot_of);
  if (slots > n + n / 2) {
    for (int v = 1; v <= n; ++v) layout.slot_of[v] = v;  // too many empty slots: in order
    layout.slots = n;
    return layout;
  }
  group_words(ends, slots, layout.slot_of);
  layout.slots = slots;
  return layout;
}

}  // namespace lp
