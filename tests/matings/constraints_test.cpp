// The constraint files and command-line values: what they accept (the CSV
// dialects breeders' spreadsheets write, studbook IDs through the map) and
// each refusal with its exact message.
#include "matings/constraints.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace matings {
namespace {

// Position in these vectors is the index the readers report: male 12 is 1 and female 23 is 2.
const std::vector<std::int32_t> kMales = {11, 12, 13};
const std::vector<std::int32_t> kFemales = {21, 22, 23, 24};

// Without a studbook map (nullptr), constraint files name animals by these planner IDs; "herd.dat"
// is the data-file name that messages quote.
AnimalIndex data_ids() { return AnimalIndex(kMales, kFemales, nullptr, "herd.dat"); }

// Turns a reader's InputError into its described message, or "no error" if nothing is thrown, so
// each refusal is checked as one string; any other exception escapes and fails the test.
std::string error_of(const std::function<void()>& read) {
  try {
    read();
  } catch (const InputError& error) {
    return describe(error);
  }
  return "no error";
}

// One optional range per male in kMales order: 11 gives 1 to 3, unlisted 12 gives an empty
// optional, and 13 with both sides blank gives min 0 and no max.
TEST(Constraints, MaleQuotasWithEmptySidesAndOtherMalesUnlisted) {
  const auto ranges = read_male_quotas("male,min,max\n11,1,3\n13,,\n", "q.csv", data_ids(), 3);
  ASSERT_EQ(ranges.size(), 3u);
  EXPECT_EQ(ranges[0]->min, 1);
  EXPECT_EQ(ranges[0]->max, 3);
  EXPECT_FALSE(ranges[1]);
  EXPECT_EQ(ranges[2]->min, 0);
  EXPECT_FALSE(ranges[2]->max);
}

TEST(Constraints, SpreadsheetDialects) {
  // Semicolons, a byte order mark, CRLF, quotes, blanks, an extra column,
  // columns in another order and blank lines: the same matings.
  const char* files[] = {
      "female,matings\n22,2\n24,0\n",
      "\xEF\xBB\xBF"
      "female;matings\r\n22;2\r\n\r\n24;0\r\n",
      "Matings\tFemale\tnote\n2\t22\tstrong\n0\t\"24\"\t\"rests, lame\"\n",
      " female , matings \n \"22\" , 2 \n24,0",
  };
  for (const char* file : files) {
    SCOPED_TRACE(file);
    // Every dialect must yield the same result: listed females 22 and 24 get 2 and 0, and unlisted
    // 21 and 23 come out as 1.
    EXPECT_EQ(read_female_matings(file, "m.csv", data_ids(), 4), (std::vector<int>{1, 2, 1, 0}));
  }
}

// With the map, files name animals by studbook ID: "SB 2" maps to planner ID 12 (index 1) and F-3
// to 23 (index 2); a planner ID in the file is refused with a hint naming its studbook ID.
TEST(Constraints, StudbookIdsThroughTheMap) {
  const std::unordered_map<std::int32_t, std::string> map = {
      {11, "SB-1"}, {12, "SB 2"}, {13, "SB-3"}, {21, "F-1"}, {22, "F-2"}, {23, "F-3"}, {24, "F-4"}};
  const AnimalIndex animals(kMales, kFemales, &map, "herd.dat");
  const auto pairs = read_forbidden_pairs("male,female\n\"SB 2\",F-3\n", "f.csv", animals);
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0], (std::pair<int, int>{1, 2}));
  EXPECT_EQ(error_of([&] { read_forbidden_pairs("male,female\n12,23\n", "f.csv", animals); }),
            "f.csv line 2: male \"12\" is not a male of herd.dat: it is the planner ID of "
            "studbook animal \"SB 2\"; with --ids, constraint files use studbook IDs");
  EXPECT_EQ(error_of([&] { read_forbidden_pairs("male,female\nSB-9,F-3\n", "f.csv", animals); }),
            "f.csv line 2: male \"SB-9\" is not a male of herd.dat");
}

TEST(Constraints, RefusalsNameFileLineAndValue) {
  struct Case {
    const char* what;
    std::function<void()> read;
    const char* message;
  };
  const AnimalIndex animals = data_ids();
  const Case cases[] = {
      {"unknown male",
       [&] { read_male_quotas("male,min,max\n11,1,2\n99,1,2\n", "q.csv", animals, 3); },
       "q.csv line 3: male \"99\" is not a male of herd.dat"},
      {"a female as a male",
       [&] { read_forbidden_pairs("male,female\n21,22\n", "f.csv", animals); },
       "f.csv line 2: male \"21\" is not a male of herd.dat"},
      {"unknown female",
       [&] { read_female_matings("female,matings\n25,1\n", "m.csv", animals, 4); },
       "m.csv line 2: female \"25\" is not a female of herd.dat"},
      {"male twice",
       [&] { read_male_quotas("male,min,max\n12,1,2\n11,0,1\n12,2,2\n", "q.csv", animals, 3); },
       "q.csv line 4: male \"12\" is listed twice (first on line 2)"},
      {"female twice",
       [&] { read_female_matings("female,matings\n22,1\n\n22,2\n", "m.csv", animals, 4); },
       "m.csv line 4: female \"22\" is listed twice (first on line 2)"},
      {"min above max", [&] { read_male_quotas("male,min,max\n11,4,3\n", "q.csv", animals, 3); },
       "q.csv line 2: min 4 is above max 3 for male \"11\""},
      {"negative count", [&] { read_male_quotas("male,min,max\n11,-1,3\n", "q.csv", animals, 3); },
       "q.csv line 2: min \"-1\" is not a whole number of 0 or more"},
      {"fraction", [&] { read_female_matings("female,matings\n21,1.5\n", "m.csv", animals, 4); },
       "m.csv line 2: matings \"1.5\" is not a whole number of 0 or more"},
      {"empty matings", [&] { read_female_matings("female,matings\n21,\n", "m.csv", animals, 4); },
       "m.csv line 2: matings \"\" is not a whole number of 0 or more"},
      {"missing column",
       [&] { read_male_quotas("male,minimum,max\n11,1,3\n", "q.csv", animals, 3); },
       "q.csv line 1: the header has no column min (expected male,min,max)"},
      {"empty file", [&] { read_forbidden_pairs("", "f.csv", animals); },
       "f.csv line 1: the file is empty (no header row)"},
      {"a field too many",
       [&] { read_forbidden_pairs("male,female\n11,21,x\n", "f.csv", animals); },
       "f.csv line 2: 3 fields where the header has 2"},
      {"open quote", [&] { read_forbidden_pairs("male,female\n11,\"21\n", "f.csv", animals); },
       "f.csv line 2: a quote opened at byte 4 is not closed on its line"},
      {"quota without colon", [] { parse_quota("3"); },
       "--quota \"3\": expected MIN:MAX (either may be empty, as in :3 or 2:)"},
      {"quota not a number", [] { parse_quota("2:x"); },
       "--quota \"2:x\": \"x\" is not a whole number of 0 or more"},
      {"quota negative", [] { parse_quota("-1:3"); },
       "--quota \"-1:3\": \"-1\" is not a whole number of 0 or more"},
      {"quota crossed", [] { parse_quota("4:3"); }, "--quota \"4:3\": MIN is above MAX"},
      {"quota with two colons", [] { parse_quota("1:2:3"); },
       "--quota \"1:2:3\": expected MIN:MAX (either may be empty, as in :3 or 2:)"},
      {"cap not a number", [] { parse_max_kinship("0,25"); },
       "--max-kinship \"0,25\": expected a decimal number such as 0.25"},
      {"cap infinite", [] { parse_max_kinship("inf"); },
       "--max-kinship \"inf\": expected a decimal number such as 0.25"},
  };
  for (const Case& c : cases) {
    // Labels any failure with the case's description, since all cases share one loop.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(error_of(c.read), c.message);
  }
}

// An empty MIN becomes 0 and an empty MAX means no upper limit, ":" included; the kinship cap also
// accepts exponent notation such as 1e-3.
TEST(Constraints, QuotaSides) {
  EXPECT_EQ(parse_quota(":3").min, 0);
  EXPECT_EQ(parse_quota(":3").max, 3);
  EXPECT_EQ(parse_quota("2:").min, 2);
  EXPECT_FALSE(parse_quota("2:").max);
  EXPECT_FALSE(parse_quota(":").max);
  EXPECT_EQ(parse_max_kinship("0.25"), 0.25);
  EXPECT_EQ(parse_max_kinship("1e-3"), 0.001);
}

}  // namespace
}  // namespace matings
