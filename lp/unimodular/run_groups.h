// Words of one run each (cuts::ColumnEnds::one_run_per_word), grouped by the
// rows their other ends take.
//
// Within a run, a cut moves the lanes whose other end lies outside it when
// the shared end is inside, and those whose other end is inside when the
// shared end is outside. Words whose runs span the same other ends therefore
// move the same lanes, and which of two lane sets depends only on the side of
// the cut their shared end lies on. A step takes each group's two lane sets
// once and goes straight to the words that move, from the cut's own bits over
// the shared ends: words where nothing moves (often most of them) are never
// looked at.
#pragma once

#include <cstdint>
#include <vector>

#include "lp/unimodular/cut_rows.h"

namespace lp::cuts {

// Rows across both sides, numbered as ColumnEnds::Run numbers them.
constexpr int kRowWords = kFirstWords + kSecondWords;

class RunGroups {
 public:
  struct Group {
    int other;  // the row of the other end of each word's first lane
    Word span;  // the run's lanes
    // The shared ends' rows (bit sets over kRowWords words) lie in the
    // words [first_row_word, last_row_word].
    int first_row_word, last_row_word;
  };

  // Groups the words of `ends`, each of which holds at most one run, from
  // its first lane. Returns false (and holds no groups) when two words of a
  // group share their shared end, or when there would be more than
  // kMostGroups groups: the layout is then not one this serves.
  bool build(const ColumnEnds& ends);

  static constexpr int kMostGroups = 64;

  int count() const { return static_cast<int>(groups_.size()); }
  const Group& group(int g) const { return groups_[g]; }
  // Row word k of group g's shared ends.
  Word shared_rows(int g, int k) const {
    return shared_[static_cast<std::size_t>(g) * kRowWords + k];
  }
  // The word of group g whose shared end is `row`.
  int word_at(int g, int row) const {
    return word_at_[static_cast<std::size_t>(g) * kRowWords * kWordBits + row];
  }

 private:
  // Word w, whose run starts with the other end `other` over `span`, its
  // shared end `row`; false where the layout does not fit.
  bool place(int w, int other, Word span, int row);
  void clear();

  std::vector<Group> groups_;
  std::vector<Word> shared_;  // kRowWords per group
  std::vector<int> word_at_;  // kRowWords * kWordBits per group (-1: none)
};

}  // namespace lp::cuts
