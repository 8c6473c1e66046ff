/*
 * Sorts each word's first run into groups keyed by its other end and span. place finds a group by
 * linear search or opens a new one, then records the word against its shared-end row in that
 * group's row bit set and word_at_ table. Any conflict makes build clear everything and fail.
 */
#include "lp/unimodular/run_groups.h"

#include <algorithm>

namespace lp::cuts {

bool RunGroups::build(const ColumnEnds& ends) {
  clear();
  for (int w = 0; w < ends.words(); ++w) {
    if (ends.run_count(w) == 0) continue;
    const ColumnEnds::Run& run = ends.run(w, 0);
    // Rows are flattened to word * kWordBits + bit.
    if (!place(w, run.other_word * kWordBits + run.other_bit, run.span,
               run.common_word * kWordBits + run.common_bit)) {
      clear();
      return false;
    }
  }
  return true;
}

void RunGroups::clear() {
  groups_.clear();
  shared_.clear();
  word_at_.clear();
}

bool RunGroups::place(int w, int other, Word span, int row) {
  int g = 0;
  while (g < count() && !(groups_[g].other == other && groups_[g].span == span)) ++g;
  if (g == count()) {
    if (g == kMostGroups) return false;
    groups_.push_back({other, span, row / kWordBits, row / kWordBits});
    // Each new group gets its own block of row bits and of word slots; the word slots read -1
    // until a word is placed there.
    shared_.resize(shared_.size() + kRowWords, 0);
    word_at_.resize(word_at_.size() + kRowWords * kWordBits, -1);
  }
  int& at = word_at_[static_cast<std::size_t>(g) * kRowWords * kWordBits + row];
  if (at >= 0) return false;  // two words with the same ends
  at = w;
  shared_[static_cast<std::size_t>(g) * kRowWords + row / kWordBits] |= Word{1}
                                                                        << (row % kWordBits);
  Group& group = groups_[g];
  group.first_row_word = std::min(group.first_row_word, row / kWordBits);
  group.last_row_word = std::max(group.last_row_word, row / kWordBits);
  return true;
}

}  // namespace lp::cuts
