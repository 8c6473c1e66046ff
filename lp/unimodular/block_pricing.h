// Phase 2's pricing structure on the sign tableau: the largest gain of every
// block of 64 lanes, kept up to date instead of rescanned.
#pragma once

#include <algorithm>
#include <vector>

#include "lp/unimodular/block_kernel.h"
#include "lp/unimodular/words.h"

namespace lp {

// Phase 2's pricing, kept up to date instead of rescanned, on the gains of
// the columns (lp/unimodular/block_kernel.h). Gains are grouped in blocks of
// 64 (one word of a tableau row) and blocks in groups of 32. An exchange step
// moves the gains of the blocks where the pivot row has entries and finds
// each such block's largest gain in the same pass; a group where blocks
// moved takes its largest gain from theirs before the next choice. Only the
// blocks that reach the largest gain of all are searched for their best
// column by the tie-break.
//
// The gains lie in lanes (slots) that need not be the columns in order:
// `columns` holds the column of each lane (any number for a lane whose gain
// is NaN), and the tie-break reads it there.
class BlockPricing {
 public:
  void reset(double* gain, const Word* upper, int cols, const int* columns) {
    gain_ = gain;
    upper_ = upper;
    columns_ = columns;
    const int blocks = (cols + kWordBits - 1) / kWordBits;
    block_top_.assign(blocks, kNone);
    block_key_.assign(blocks, 0);
    key_known_.assign(blocks, 0);
    kernel_ = blocks::move_and_find_top_kernel();
    one_behind_ = blocks::moves_one_at_a_time();
    const int groups = (blocks + kGroup - 1) / kGroup;
    group_top_.assign(groups, kNone);
    group_stale_.assign(groups, 1);
    pending_ = kNoBlock;
    for (int b = 0; b < blocks; ++b) move(b, 0, 0, 0.0);
    settle();
  }

  // Block b's gains in `down` lose `step`, those in `up` gain it. With the
  // plain kernel the block's largest gain is taken one block later, after
  // the next block's move (blocks::move_gains); every block's is known again
  // by the next choice.
  void move(int b, Word down, Word up, double step) {
    double* g = gain_ + static_cast<std::size_t>(b) * kWordBits;
    if (!one_behind_) {
      record_top(b, kernel_(g, down, up, step));
      return;
    }
    blocks::move_gains(g, down, up, step);
    settle();
    pending_ = b;
  }

  // Block b's largest gain.
  double top(int b) {
    settle();
    return block_top_[b];
  }
  // Block b's largest gain is `top`, found by a kernel of the caller's.
  void set_top(int b, double top) { record_top(b, top); }
  // Block b's gains changed: its largest gain is taken afresh.
  void retake_top(int b) {
    record_top(b, blocks::find_top(gain_ + static_cast<std::size_t>(b) * kWordBits));
  }

  // The gain in lane k (1-based) changed.
  void refresh(int k) { move((k - 1) / kWordBits, 0, 0, 0.0); }

  // The column with the largest gain and its tie-break, 0 when no gain is 0
  // or more.
  int best_column() {
    settle();
    double top = kNone;
    for (std::size_t g = 0; g < group_top_.size(); ++g) {
      if (group_stale_[g]) rescan_group(static_cast<int>(g));
      top = std::max(top, group_top_[g]);
    }
    if (top < 0.0) return 0;  // no column can improve
    // Every block that reaches the top (the zeros of both signs alike) has a
    // candidate; the keys decide between them.
    blocks::Key best = 0;
    const int count = static_cast<int>(block_top_.size());
    for (std::size_t g = 0; g < group_top_.size(); ++g) {
      if (!(group_top_[g] == top)) continue;
      const int last = std::min(count, static_cast<int>(g + 1) * kGroup);
      for (int b = static_cast<int>(g) * kGroup; b < last; ++b) {
        if (!(block_top_[b] == top)) continue;
        if (!key_known_[b]) {
          // Known until the block moves again: with many equal gains, most
          // blocks that reach the top did not move in the last step.
          const std::size_t at = static_cast<std::size_t>(b) * kWordBits;
          block_key_[b] = blocks::best_in_block(gain_ + at, upper_[b], top, columns_ + at).key;
          key_known_[b] = 1;
        }
        best = std::max(best, block_key_[b]);
      }
    }
    return blocks::BlockBest{best}.column();
  }

 private:
  static constexpr int kGroup = 32;      // blocks per group
  static constexpr double kNone = -1.0;  // below every gain that can improve
  static constexpr int kNoBlock = -1;

  // Block b's largest gain is now top: its group's is taken again before
  // the next choice (once per group, however many of its blocks moved).
  void record_top(int b, double top) {
    block_top_[b] = top;
    key_known_[b] = 0;
    group_stale_[b / kGroup] = 1;
  }

  // The largest gain of the block moved last, when it is still to be taken.
  void settle() {
    if (pending_ == kNoBlock) return;
    record_top(pending_, blocks::find_top(gain_ + static_cast<std::size_t>(pending_) * kWordBits));
    pending_ = kNoBlock;
  }

  // Group g's largest gain, in four independent chains. No block's is NaN;
  // which zero wins among equal ones does not matter, as only comparisons
  // read the result.
  void rescan_group(int g) {
    const int first = g * kGroup;
    const int last = std::min(static_cast<int>(block_top_.size()), first + kGroup);
    double top[4] = {kNone, kNone, kNone, kNone};
    int b = first;
    for (; b + 4 <= last; b += 4) {
      for (int c = 0; c < 4; ++c) top[c] = block_top_[b + c] > top[c] ? block_top_[b + c] : top[c];
    }
    for (; b < last; ++b) top[0] = block_top_[b] > top[0] ? block_top_[b] : top[0];
    group_top_[g] = std::max(std::max(top[0], top[1]), std::max(top[2], top[3]));
    group_stale_[g] = 0;
  }

  double* gain_ = nullptr;         // gains, padded with NaN to whole blocks
  const Word* upper_ = nullptr;    // bit k-1: the column of lane k sits at its upper bound
  const int* columns_ = nullptr;   // column of each lane
  std::vector<double> block_top_;  // largest gain of each block (negative: none improves)
  blocks::Kernel kernel_ = nullptr;
  bool one_behind_ = false;             // the plain kernel, in its halves
  int pending_ = kNoBlock;              // block moved whose largest gain is still to be taken
  std::vector<blocks::Key> block_key_;  // key of each block's best column, where known
  std::vector<char> key_known_;         // by block: 1 where block_key_ holds
  std::vector<double> group_top_;       // by group of kGroup blocks: its largest gain
  std::vector<char> group_stale_;       // by group: 1 where a block moved since group_top_
};

}  // namespace lp
