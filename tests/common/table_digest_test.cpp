// The digest an ID map carries of its table: the counts and IDs always, the
// values only when the IDs are kinship-table's numbering 1, 2, ... through
// the males and on through the females (then the IDs tell nothing apart).
#include "common/table_digest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Ids = std::vector<std::int32_t>;

std::string digest(const Ids& males, const Ids& females, const std::vector<double>& kinship) {
  return common::table_digest(males, females, kinship);
}

TEST(TableDigest, ValuesCountOnlyForTablesNumberedThroughout) {
  const std::vector<double> values = {0, 0.25, 0.25, 0}, edited = {0, 0.25, 0.125, 0};
  // Numbered 1..4: another table of the same counts differs only by its values.
  EXPECT_NE(digest({1, 2}, {3, 4}, values), digest({1, 2}, {3, 4}, edited));
  // The animals' own IDs, the males' happening to be 1 and 2: a value edited
  // by hand keeps the map.
  EXPECT_EQ(digest({1, 2}, {7, 8}, values), digest({1, 2}, {7, 8}, edited));
  EXPECT_EQ(digest({11, 12}, {3, 4}, values), digest({11, 12}, {3, 4}, edited));
  // Other IDs, another order, or the same IDs split otherwise: another table.
  EXPECT_NE(digest({1, 2}, {7, 8}, values), digest({1, 2}, {8, 7}, values));
  EXPECT_NE(digest({1, 2}, {3, 4}, values), digest({1}, {2, 3, 4}, values));
}

}  // namespace
