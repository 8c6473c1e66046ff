// A candidate list as editors and spreadsheets save it: the same IDs on the
// same lines, and the files in another encoding refused with their cure.
#include "pedigree/candidate_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pedigree/pedigree.h"

namespace kinship {
namespace {

// One file's bytes and what reading them must give: the IDs in order and, index for index, the
// line each came from.
struct ListCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> ids;
  std::vector<long long> lines;
};

// Test names say what the case is; the bytes would say nothing.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class CandidateLists : public ::testing::TestWithParam<ListCase> {};

TEST_P(CandidateLists, GiveTheIdsWithTheirLines) {
  // The name passed in comes back in the result and prefixes any error message.
  const CandidateList list = read_candidate_list(GetParam().bytes, "males.txt");
  EXPECT_EQ(list.file_name, "males.txt");
  EXPECT_EQ(list.ids, GetParam().ids);
  EXPECT_EQ(list.lines, GetParam().lines);
}

// The last lambda names each instance after ListCase::name instead of its index.
INSTANTIATE_TEST_SUITE_P(
    CandidateList, CandidateLists,
    ::testing::Values(ListCase{"Plain", "a\nb 2\n", {"a", "b 2"}, {1, 2}},
                      ListCase{"NoLastLineEnd", "a\nb", {"a", "b"}, {1, 2}},
                      ListCase{"Crlf", "a\r\nb\r\n", {"a", "b"}, {1, 2}},
                      ListCase{"ByteOrderMarkCrlf",
                               "\xEF\xBB\xBF"
                               "a\r\nb\r\n",
                               {"a", "b"},
                               {1, 2}},
                      // A file converted to CRLF line ends twice.
                      ListCase{"CarriageReturnsDoubled", "a\r\r\nb \r\r\n", {"a", "b"}, {1, 2}},
                      ListCase{"BlanksAndTabsAround", "  a \t\r\n\tb  \n", {"a", "b"}, {1, 2}},
                      ListCase{"CommentsAndBlankLines",
                               "# sires of 2024\r\n\r\na\n   \n  # b is out\nc\n",
                               {"a", "c"},
                               {3, 6}},
                      ListCase{"Quoted",
                               "\"a 1\"\r\n \"say \"\"hi\"\"\" \n\"\"\n",
                               {"a 1", "say \"hi\"", ""},
                               {1, 2, 3}},
                      ListCase{"QuoteInsideAnIdStays", "a\"b\n", {"a\"b"}, {1}},
                      // A one-column sheet with an empty row and an empty column.
                      ListCase{"SeparatorsOnlyRowsAndAfterIds",
                               ",\r\na;;\n;;\n \"b\", \n,,\n\"c,\"\n",
                               {"a", "b", "c,"},
                               {2, 4, 6}},
                      ListCase{"Empty", "", {}, {}},
                      ListCase{"OnlyAByteOrderMark", "\xEF\xBB\xBF", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CandidateList, AnotherEncodingIsRefusedWithItsCure) {
  // Both expected messages share this text; each ends with its own iconv command.
  const std::string cure =
      ": save it as UTF-8 (a spreadsheet's \"CSV UTF-8\") or convert it, e.g. ";
  const std::pair<std::string, std::string> cases[] = {
      {std::string("\xFF\xFE"
                   "a\0\n\0",
                   6),
       "males.txt: the file is UTF-16 text (or binary), not UTF-8" + cure +
           "iconv -f UTF-16 -t UTF-8"},
      {"a\n# not read: \xE9t\xE9\n\xE9t\xE9\n",
       "males.txt:3: in the ID, the bytes 0xE9 0x74 0xE9 are not UTF-8: the file is in another "
       "encoding (Latin-1, Windows-1252, Shift_JIS...)" +
           cure + "iconv -f WINDOWS-1252 -t UTF-8"},
  };
  for (const auto& [bytes, message] : cases) {
    try {
      read_candidate_list(bytes, "males.txt");
      // Reached only when no InputError was thrown; the failure shows the message that was
      // expected.
      ADD_FAILURE() << "read: " << message;
    } catch (const InputError& error) {
      // The whole message is compared, with the file name, line, offending bytes and cure.
      EXPECT_EQ(std::string(error.what()), message);
    }
  }
}

}  // namespace
}  // namespace kinship
