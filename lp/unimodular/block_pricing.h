#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "lp/iteration.h"
#include "lp/unimodular/block_kernel.h"
#include "lp/unimodular/words.h"

namespace lp {

// Phase 2's pricing, kept up to date instead of rescanned, on the gains of
// the columns (lp/unimodular/block_kernel.h). Columns are grouped in blocks of 64 (one
// word of a tableau row) and blocks in groups of 32. An exchange step moves
// the gains of the blocks where the pivot row has entries and finds each such
// block's best column again in the same pass; a group whose best block got
// worse is rescanned before the next choice.
class BlockPricing {
 public:
  void reset(double* gain, const Word* upper, int cols) {
    gain_ = gain;
    upper_ = upper;
    const int blocks = (cols + blocks::kBlock - 1) / blocks::kBlock;
    block_key_.assign(blocks, 0);
    kernel_ = blocks::move_and_rescan_kernel();
    const int groups = (blocks + kGroup - 1) / kGroup;
    group_key_.assign(groups, 0);
    group_best_.assign(groups, 0);
    group_stale_.assign(groups, 1);
    for (int b = 0; b < blocks; ++b) move(b, 0, 0, 0.0);
  }

  // Block b's gains in `down` lose `step`, those in `up` gain it.
  void move(int b, Word down, Word up, double step) {
    const blocks::BlockBest best = kernel_(gain_ + static_cast<std::size_t>(b) * blocks::kBlock,
                                           upper_[b], down, up, step, b * blocks::kBlock + 1);
    const blocks::Key old_key = block_key_[b];
    block_key_[b] = best.key;
    const int g = b / kGroup;
    if (best.key > group_key_[g]) {
      group_key_[g] = best.key;
      group_best_[g] = b;
      group_stale_[g] = 0;  // above every other block of the group
    } else if (group_best_[g] == b && best.key < old_key) {
      group_stale_[g] = 1;
    }
  }

  // The gain of column j changed.
  void refresh(int j) { move((j - 1) / blocks::kBlock, 0, 0, 0.0); }

  Pricing choose(double tol) {
    int best_group = -1;
    blocks::Key best_key = 0;
    for (std::size_t g = 0; g < group_key_.size(); ++g) {
      if (group_stale_[g]) rescan_group(static_cast<int>(g));
      if (group_key_[g] > best_key) {
        best_key = group_key_[g];
        best_group = static_cast<int>(g);
      }
    }
    if (best_group < 0) return {true, 0};  // no column can improve
    const int column = blocks::BlockBest{block_key_[group_best_[best_group]]}.column();
    return {std::fabs(gain_[column - 1]) < tol, column};
  }

 private:
  static constexpr int kGroup = 32;  // blocks per group

  void rescan_group(int g) {
    const int first = g * kGroup;
    const int last = std::min(static_cast<int>(block_key_.size()), first + kGroup);
    blocks::Key best_key = 0;
    int best = first;
    for (int b = first; b < last; ++b) {
      if (block_key_[b] > best_key) {
        best_key = block_key_[b];
        best = b;
      }
    }
    group_key_[g] = best_key;
    group_best_[g] = best;
    group_stale_[g] = 0;
  }

  double* gain_ = nullptr;       // gains, padded with NaN to whole blocks
  const Word* upper_ = nullptr;  // bit j-1: column j sits at its upper bound
  std::vector<blocks::Key> block_key_;
  blocks::Kernel kernel_ = nullptr;
  std::vector<blocks::Key> group_key_;
  std::vector<int> group_best_;  // block with the highest key of each group
  std::vector<char> group_stale_;
};

}  // namespace lp
