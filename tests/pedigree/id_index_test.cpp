// The ID index through its growth: every ID found, a repeated one refused.
#include "pedigree/id_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kinship {
namespace {

TEST(IdIndex, FindsEveryIdThroughGrowthAndRefusesRepeats) {
  std::vector<std::string> ids;
  IdIndex index;
  EXPECT_EQ(index.find("x", ids), IdIndex::kAbsent);
  for (int k = 0; k < 20000; ++k) {
    ids.push_back("DE" + std::to_string(k * 7919 % 100003));
    ASSERT_EQ(index.insert(k, ids), k);
  }
  for (int k = 0; k < 20000; ++k) ASSERT_EQ(index.find(ids[k], ids), k);
  EXPECT_EQ(index.find("DE", ids), IdIndex::kAbsent);
  EXPECT_EQ(index.find("", ids), IdIndex::kAbsent);
  ids.push_back(ids[123]);
  EXPECT_EQ(index.insert(20000, ids), 123);
}

}  // namespace
}  // namespace kinship
