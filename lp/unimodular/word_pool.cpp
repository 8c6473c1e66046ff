#include "lp/unimodular/word_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lp {

void WordPool::reset(std::size_t words) {
  release();
  const std::size_t bytes = std::max<std::size_t>(words, 1) * sizeof(Word);
#if defined(__linux__)
  if (bytes >= kHugePage / 2) {
    // Fresh pages come zeroed; one extra huge page leaves room to start on
    // a huge-page boundary.
    const std::size_t length = bytes + kHugePage;
    void* map = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) throw std::bad_alloc();
    const std::uintptr_t start =
        (reinterpret_cast<std::uintptr_t>(map) + kHugePage - 1) / kHugePage * kHugePage;
#if defined(MADV_HUGEPAGE)
    madvise(reinterpret_cast<void*>(start), (bytes + kHugePage - 1) / kHugePage * kHugePage,
            MADV_HUGEPAGE);
#endif
    map_ = map;
    map_length_ = length;
    words_ = reinterpret_cast<Word*>(start);
    return;
  }
#endif
  words_ = static_cast<Word*>(std::calloc(bytes, 1));
  if (words_ == nullptr) throw std::bad_alloc();
}

void WordPool::release() {
#if defined(__linux__)
  if (map_ != nullptr) {
    munmap(map_, map_length_);
    map_ = nullptr;
    words_ = nullptr;
  }
#endif
  std::free(words_);
  words_ = nullptr;
}

}  // namespace lp
