// The program's operator new, linked into the programs that fill hundreds of
// megabytes (a million-animal pedigree's rows, IDs and index): a block of at
// least one large page (2 MiB) starts on a large page, is a whole number of
// them, and is offered to the system as large pages. Fresh memory then
// faults in once per 2 MiB instead of once per 4 KiB; on a virtual machine
// those faults took more time than reading and checking the pedigree itself.
// Smaller blocks are the allocator's as before. Every block comes from
// malloc or aligned_alloc, so the standard operator delete (free, aligned or
// not) releases it. Elsewhere (Windows, the sanitizers' own allocators) nothing is
// replaced.
#include <cstddef>  // defines __GLIBC__

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

// A block of `bytes` starting at a multiple of `alignment` (a power of two).
void* allocate(std::size_t bytes, std::size_t alignment) {
  bytes = std::max<std::size_t>(bytes, 1);
  if (bytes < kLargePage) {
    if (alignment <= alignof(std::max_align_t)) return std::malloc(bytes);
    // aligned_alloc takes whole multiples of the alignment only.
    return std::aligned_alloc(alignment, (bytes + alignment - 1) / alignment * alignment);
  }
  const std::size_t page = std::max(alignment, kLargePage);
  if (bytes > static_cast<std::size_t>(-1) - page) return nullptr;
  const std::size_t whole_pages = (bytes + page - 1) / page * page;
  void* block = std::aligned_alloc(page, whole_pages);
#ifdef MADV_HUGEPAGE
  // Advice only: where large pages are off, the block works as it is.
  if (block != nullptr) ::madvise(block, whole_pages, MADV_HUGEPAGE);
#endif
  return block;
}

}  // namespace

void* operator new(std::size_t bytes) {
  while (true) {
    if (void* block = allocate(bytes, alignof(std::max_align_t))) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

// Arrays of over-aligned types (a cache line per element, say) likewise.
void* operator new(std::size_t bytes, std::align_val_t alignment) {
  while (true) {
    if (void* block = allocate(bytes, static_cast<std::size_t>(alignment))) return block;
    const std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

#endif
