// The word pool's storage and the range its huge-page advice may cover.
#include "lp/unimodular/word_pool.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace lp {
namespace {

// The page size every case passes to whole_pages_within: 2 << 20 = 2,097,152 bytes, so the 4096
// offsets below leave a start off a page boundary.
constexpr std::size_t kPage = std::size_t{2} << 20;

// One input range (begin, length) and the page-aligned range expected from it; want_begin is only
// compared when want_length is nonzero, so empty results list 0 for it.
struct RangeCase {
  const char* name;
  std::uintptr_t begin;
  std::size_t length;
  std::uintptr_t want_begin;
  std::size_t want_length;
};

// Worked case "start rounded up, end down": begin 4P+4096 rounds up to 5P, end 7P+4096 rounds down
// to 7P, leaving 2P. In the top case begin+length is exactly UINTPTR_MAX, and the expected result
// is empty.
TEST(WordPool, HugePageAdviceStaysWithinTheMapping) {
  const RangeCase cases[] = {
      {"aligned whole pages", 4 * kPage, 3 * kPage, 4 * kPage, 3 * kPage},
      {"start rounded up, end down", 4 * kPage + 4096, 3 * kPage, 5 * kPage, 2 * kPage},
      {"aligned start, ragged end", 4 * kPage, 2 * kPage + 8, 4 * kPage, 2 * kPage},
      {"ragged start, aligned end", 4 * kPage + 4096, 2 * kPage - 4096, 5 * kPage, kPage},
      {"no whole page inside", 4 * kPage + 4096, kPage, 0, 0},
      {"shorter than a page", 4 * kPage, kPage - 1, 0, 0},
      {"empty", 4 * kPage, 0, 0, 0},
      {"at the top of the address space", UINTPTR_MAX - kPage + 2, kPage - 2, 0, 0},
  };
  for (const RangeCase& c : cases) {
    const AddressRange got = whole_pages_within(c.begin, c.length, kPage);
    EXPECT_EQ(got.length, c.want_length) << c.name;
    if (c.want_length != 0) {
      EXPECT_EQ(got.begin, c.want_begin) << c.name;
    }
    // Whatever the table says, any nonempty result must lie inside the input range and start and
    // end on page boundaries.
    if (got.length != 0) {
      EXPECT_GE(got.begin, c.begin) << c.name;
      EXPECT_LE(got.begin + got.length, c.begin + c.length) << c.name;
      EXPECT_EQ(got.begin % kPage, 0u) << c.name;
      EXPECT_EQ(got.length % kPage, 0u) << c.name;
    }
  }
}

TEST(WordPool, StorageComesZeroedAndWritableAtEverySize) {
  // Below, at and above the size from which the pool maps its own pages.
  for (const std::size_t words :
       {std::size_t{0}, std::size_t{1}, kPage / 16, kPage / 8 + 3, 5 * kPage / 8 + 1}) {
    WordPool pool;
    pool.reset(words);
    // reset(0) is still expected to give one readable, writable, zeroed word.
    const std::size_t count = words == 0 ? 1 : words;
    for (std::size_t k = 0; k < count; ++k) ASSERT_EQ(pool.data()[k], 0u) << words;
    pool.data()[0] = 1;
    pool.data()[count - 1] = 2;
    // The words written before the move must still be reachable through the new pool.
    WordPool moved = std::move(pool);
    EXPECT_EQ(moved.data()[count - 1], 2u) << words;
  }
}

}  // namespace
}  // namespace lp
