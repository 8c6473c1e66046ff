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

#include <span>
#include <vector>

#include "lp/unimodular/row_sides.h"

namespace lp {

struct SlotLayout {
  std::vector<int> slot_of;  // slot_of[v]: variable v's slot, from 1 (slot_of[0] unused)
  int slots = 0;             // slots in all, those left empty between runs included
};

// The slots of the variables 1..n whose ends are ends[v-1]: each run on a
// word of its own, the words grouped by the other ends their runs span;
// where that would leave more than half as many slots empty as there are
// variables, slot v for variable v.
SlotLayout plan_slots(std::span<const SideEnds> ends);

}  // namespace lp
