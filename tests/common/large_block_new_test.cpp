// The programs' operator new (common/large_block_new.cpp): blocks of 2 MiB
// and more start on a large page, over-aligned types keep their alignment at
// every size, and every block is released by the standard operator delete,
// all of it written and read back whole.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;

std::uintptr_t address(const void* block) { return reinterpret_cast<std::uintptr_t>(block); }

struct alignas(64) CacheLine {
  std::int32_t values[16];
};

// Fills every byte of a block and reads them back: a block shorter than
// asked for shows under the sanitizers, or as a crash.
template <typename T>
bool holds_whole(std::vector<T>& block) {
  auto* bytes = reinterpret_cast<unsigned char*>(block.data());
  const std::size_t size = block.size() * sizeof(T);
  for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<unsigned char>(k * 7);
  for (std::size_t k = 0; k < size; ++k) {
    if (bytes[k] != static_cast<unsigned char>(k * 7)) return false;
  }
  return true;
}

TEST(LargeBlockNew, SizesAroundALargePage) {
  for (const std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, kLargePage - 1,
                                  kLargePage, kLargePage + 1, 3 * kLargePage + 5}) {
    std::vector<unsigned char> block(bytes);
    if (bytes == 0) continue;
    EXPECT_TRUE(holds_whole(block)) << bytes;
#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
    if (bytes >= kLargePage) {
      EXPECT_EQ(address(block.data()) % kLargePage, 0u) << bytes;
    }
#endif
  }
  // New of nothing is a block of its own.
  const std::unique_ptr<char[]> a(new char[0]), b(new char[0]);
  EXPECT_NE(a.get(), nullptr);
  EXPECT_NE(a.get(), b.get());
}

TEST(LargeBlockNew, OverAlignedTypesKeepTheirAlignment) {
  for (const std::size_t count : {std::size_t{1}, std::size_t{3}, kLargePage / 64 - 1,
                                  kLargePage / 64 + 1, 5 * kLargePage / 64}) {
    std::vector<CacheLine> block(count);
    EXPECT_EQ(address(block.data()) % alignof(CacheLine), 0u) << count;
    EXPECT_TRUE(holds_whole(block)) << count;
  }
}

}  // namespace
