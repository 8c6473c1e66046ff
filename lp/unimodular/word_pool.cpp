#include "lp/unimodular/word_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lp {

AddressRange whole_pages_within(std::uintptr_t begin, std::size_t length, std::size_t page) {
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t end = (begin + length) / page * page;
  if (first < begin || end <= first) return {};  // none fits (or the rounding wrapped)
  return {first, static_cast<std::size_t>(end - first)};
}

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
    // Only whole huge pages of this mapping: a rounded-up length from the
    // aligned start could reach into a neighbouring mapping.
    const AddressRange pages =
        whole_pages_within(reinterpret_cast<std::uintptr_t>(map), length, kHugePage);
    if (pages.length != 0) {
      madvise(reinterpret_cast<void*>(pages.begin), pages.length, MADV_HUGEPAGE);
    }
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
