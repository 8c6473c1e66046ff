// An allocator for the large arrays of kinship-table (the table, the passes'
// buffers, the table's text): blocks of at least kLargePage bytes are placed
// on whole 2 MiB pages and offered to the system as huge pages. Fresh memory
// then faults in once per 2 MiB instead of once per 4 KiB; on a virtual
// machine those faults were most of the cost of writing a large table (about
// 0.3 s per 80 MB). Smaller blocks come from operator new.
#pragma once

#if !defined(_WIN32)
#include <sys/mman.h>
#endif

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <vector>

namespace kinship {

inline constexpr std::size_t kLargePage = std::size_t{2} << 20;

template <typename T>
struct LargePageAllocator {
  using value_type = T;

  LargePageAllocator() = default;
  template <typename U>
  LargePageAllocator(const LargePageAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T) - kLargePage) {
      throw std::bad_array_new_length();
    }
    const std::size_t bytes = count * sizeof(T);
    if (bytes < kLargePage) return static_cast<T*>(::operator new(bytes));
    const std::size_t whole_pages = (bytes + kLargePage - 1) / kLargePage * kLargePage;
#if defined(_WIN32)
    // Windows' C library has no aligned_alloc (nor huge pages on offer).
    void* block = ::operator new (whole_pages, std::align_val_t{kLargePage});
#else
    void* block = std::aligned_alloc(kLargePage, whole_pages);
    if (block == nullptr) throw std::bad_alloc();
#endif
#ifdef MADV_HUGEPAGE
    // Advice only: where huge pages are off, the block works as it is.
    ::madvise(block, whole_pages, MADV_HUGEPAGE);
#endif
    return static_cast<T*>(block);
  }

  void deallocate(T* block, std::size_t count) noexcept {
    if (count * sizeof(T) < kLargePage) {
      ::operator delete(block);
    } else {
#if defined(_WIN32)
      ::operator delete (block, std::align_val_t{kLargePage});
#else
      std::free(block);
#endif
    }
  }

  template <typename U>
  bool operator==(const LargePageAllocator<U>&) const noexcept {
    return true;
  }
};

template <typename T>
using LargeVector = std::vector<T, LargePageAllocator<T>>;
using LargeText = std::basic_string<char, std::char_traits<char>, LargePageAllocator<char>>;

}  // namespace kinship
