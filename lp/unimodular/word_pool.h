// Zeroed storage for the bit sets of the sign tableau.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "lp/unimodular/words.h"

namespace lp {

// The whole huge pages of `page` bytes inside the address range [begin, begin
// + length): the start rounded up, the end rounded down; length 0 when no
// whole page fits. Advice on more than that would reach past the mapping.
struct AddressRange {
  std::uintptr_t begin = 0;
  std::size_t length = 0;
};
AddressRange whole_pages_within(std::uintptr_t begin, std::size_t length, std::size_t page);

// Zeroed storage for the bit sets, on huge pages where the system offers them
// for the asking: an exchange step touches rows all over the tableau, and
// with small pages nearly every such access would also miss the address
// translation cache.
class WordPool {
 public:
  WordPool() = default;
  WordPool(WordPool&& other) noexcept { *this = std::move(other); }
  WordPool& operator=(WordPool&& other) noexcept {
    if (this != &other) {
      release();
      std::swap(words_, other.words_);
      std::swap(map_, other.map_);
      std::swap(map_length_, other.map_length_);
    }
    return *this;
  }
  ~WordPool() { release(); }

  // Room for `words` zeroed words (at least one); the old storage goes.
  void reset(std::size_t words);
  Word* data() { return words_; }
  const Word* data() const { return words_; }

 private:
  static constexpr std::size_t kHugePage = std::size_t{2} << 20;

  void release();

  Word* words_ = nullptr;
  void* map_ = nullptr;  // the mapping words_ lies in, when it came from mmap
  std::size_t map_length_ = 0;
};

}  // namespace lp
