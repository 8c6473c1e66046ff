// Phase 2's slots: where each variable's gain lies, and each entry of a
// pivot row spelt out by variable (lp/unimodular/glossary.md).
//
// The columns change places at every exchange step, the variables never, so
// phase 2 lays its rows out by variable. A transportation problem's
// variables taken in order form runs (consecutive variables sharing the end
// on one side, their other ends consecutive rows): each run starts a word of
// its own, so that a word holds one run and an exchange step can move its
// gains from the cut without spelling the row out; and words whose runs span
// the same other ends lie side by side, so that a step's moves walk through
// memory in order.
#pragma once

#include <algorithm>
#include <compare>
#include <vector>

#include "lp/unimodular/row_sides.h"
#include "lp/unimodular/words.h"

namespace lp {

struct SlotLayout {
  std::vector<int> slot_of;  // slot_of[v]: variable v's slot, from 1 (slot_of[0] unused)
  int slots = 0;             // slots in all, those left empty between runs included
};

namespace slot_detail {

// How a run goes on: by its first-side end shared (the second-side ends
// consecutive) or by its second-side end shared.
enum class RunShape { kNone, kFirstShared, kSecondShared };

// Each run of variables starts on a word of its own; returns the slots used.
template <typename EndsOf>
int place_runs(int n, const EndsOf& ends_of, std::vector<int>& slot_of) {
  int next = 0;  // the next slot, from 0
  RunShape shape = RunShape::kNone;
  for (int v = 1; v <= n; ++v) {
    const SideEnds e = ends_of(v);
    RunShape continues = RunShape::kNone;
    if (v > 1 && e.first != cuts::kFirstSide - 1 && e.second != cuts::kSecondSide - 1) {
      const SideEnds last = ends_of(v - 1);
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
template <typename EndsOf>
void group_words(int n, const EndsOf& ends_of, int slots, std::vector<int>& slot_of) {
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
    const SideEnds e = ends_of(v);
    int shape = 0;
    if (lanes[w] > 1) shape = ends_of(v + 1).first == e.first ? 1 : 2;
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

}  // namespace slot_detail

// The slots of the variables 1..n whose ends are ends_of(v): each run on a
// word of its own, the words grouped by the other ends their runs span;
// where that would leave more than half as many slots empty as there are
// variables, slot v for variable v.
template <typename EndsOf>
SlotLayout plan_slots(int n, const EndsOf& ends_of) {
  SlotLayout layout;
  layout.slot_of.assign(static_cast<std::size_t>(n) + 1, 0);
  const int slots = slot_detail::place_runs(n, ends_of, layout.slot_of);
  if (slots > n + n / 2) {
    for (int v = 1; v <= n; ++v) layout.slot_of[v] = v;  // too many empty slots: in order
    layout.slots = n;
    return layout;
  }
  slot_detail::group_words(n, ends_of, slots, layout.slot_of);
  layout.slots = slots;
  return layout;
}

}  // namespace lp
