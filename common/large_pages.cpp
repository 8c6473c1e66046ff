#include "common/large_pages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace common {

void prefer_large_pages() {
#if defined(__linux__) && defined(__GLIBC__) && defined(MADV_HUGEPAGE)
  constexpr std::size_t kLargePage = std::size_t{2} << 20;
  constexpr int kHeapStep = 64 << 20;
  // Big blocks from the heap instead of mappings of their own (up to the
  // largest threshold the allocator takes), the heap grown in big steps and
  // not trimmed in between.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TOP_PAD, kHeapStep);
  mallopt(M_TRIM_THRESHOLD, 2 * kHeapStep);
  // A block big enough to make the heap grow by a step; the fresh part of
  // the heap is then advised, before anything touches it.
  void* probe = std::malloc(kLargePage);
  if (probe == nullptr) return;
  const auto start = reinterpret_cast<std::uintptr_t>(probe);
  // The allocator has written the header of the rest of the heap just past
  // the probe: that small page is in use already, and a large page can only
  // begin past it.
  constexpr std::size_t kHeader = 64;
  const std::uintptr_t begin =
      (start + kLargePage + kHeader + kLargePage - 1) / kLargePage * kLargePage;
  const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  std::free(probe);
  // Only when the block came from the top of the heap just grown (another
  // allocator, a sanitizer's say, hands out memory from elsewhere).
  if (end < begin + kLargePage || end - start > kHeapStep + 2 * kLargePage) return;
  madvise(reinterpret_cast<void*>(begin), (end - begin) / kLargePage * kLargePage, MADV_HUGEPAGE);
  // The stretch below the first large page is kept out of use (never
  // touched, so it costs no memory), so that the blocks that follow start on
  // large pages. The pointer is volatile: a block whose address nobody reads
  // may otherwise be optimised away with its allocation.
  [[maybe_unused]] static void* volatile below_first_large_page = nullptr;
  below_first_large_page = std::malloc(begin - start - kHeader);
#endif
}

}  // namespace common
