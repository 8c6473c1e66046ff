// The one CSV reading: the same table however an editor saved it, and the
// files it refuses, each with its message.
#include "common/csv_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace common {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// The rows and, at the same index, the physical line the reader reported for each.
struct Table {
  std::vector<std::string> header;
  Rows rows;
  std::vector<long long> lines;
};

// No read_columns call is made here, and as the refusal cases show, every column is then checked
// for UTF-8; reader errors reach the caller as CsvError.
Table read_all(std::string_view bytes) {
  CsvReader reader(bytes, "t.csv");
  Table table{reader.header(), {}, {}};
  std::vector<std::string> fields;
  while (reader.next_row(fields)) {
    table.rows.push_back(fields);
    table.lines.push_back(reader.line());
  }
  return table;
}

struct SavedCase {
  const char* name;
  std::string bytes;
};

// gtest prints a failing parameter through this, by its name instead of its bytes.
void PrintTo(const SavedCase& c, std::ostream* os) { *os << c.name; }

class SavedAs : public ::testing::TestWithParam<SavedCase> {};

// The same three columns and two rows, the last column included in every
// disguise: the reader must hand back the same fields each time.
TEST_P(SavedAs, GivesTheSameFields) {
  // The empty last field of the first row checks that a trailing empty value survives every
  // saving, with blanks, quotes or CRLF.
  const Table table = read_all(GetParam().bytes);
  EXPECT_THAT(table.header, ::testing::ElementsAre("male", "min", "max"));
  EXPECT_EQ(table.rows, (Rows{{"A 1", "0", ""}, {"b,\"c\"", "2", "3"}}));
}

// The lambda names each instance after its case, so a failure reads like
// CsvReader/SavedAs.GivesTheSameFields/Crlf.
INSTANTIATE_TEST_SUITE_P(
    CsvReader, SavedAs,
    ::testing::Values(
        SavedCase{"Comma", "male,min,max\nA 1,0,\n\"b,\"\"c\"\"\",2,3\n"},
        SavedCase{"Crlf", "male,min,max\r\nA 1,0,\r\n\"b,\"\"c\"\"\",2,3\r\n"},
        SavedCase{"BomCrlf", "\xEF\xBB\xBFmale,min,max\r\nA 1,0,\r\n\"b,\"\"c\"\"\",2,3\r\n"},
        SavedCase{"NoLastLineEnd", "male,min,max\nA 1,0,\n\"b,\"\"c\"\"\",2,3"},
        SavedCase{
            "QuotedEveryField",
            "\"male\",\"min\",\"max\"\r\n\"A 1\",\"0\",\"\"\r\n\"b,\"\"c\"\"\",\"2\",\"3\"\r\n"},
        SavedCase{"TrailingBlanksEveryColumn",
                  "male ,min ,max \nA 1 ,0 ,  \n\"b,\"\"c\"\"\" ,2 ,3 \n"},
        SavedCase{"LeadingBlanksEveryColumn",
                  " male, min, max\n A 1, 0, \n \"b,\"\"c\"\"\", 2, 3\n"},
        SavedCase{"QuotedAndPaddedCrlf",
                  "\"male\" , \"min\" , \"max\" \r\n\"A 1\" ,\"0\" , \"\" \r\n"
                  " \"b,\"\"c\"\"\" , \"2\" , \"3\" \r\n"},
        SavedCase{"Semicolon", "male;min;max\nA 1;0;\n\"b,\"\"c\"\"\";2;3\n"},
        SavedCase{"Tab", "male\tmin\tmax\r\nA 1\t0\t\r\n\"b,\"\"c\"\"\"\t2\t3\r\n"},
        SavedCase{"BlankLinesBetween", "male,min,max\n\nA 1,0,\n  \r\n\"b,\"\"c\"\"\",2,3\n\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no comma, semicolon or tab in the header, runs of blanks separate; in the data row a tab
// counts as a blank, and the quoted "" is an empty field.
TEST(CsvReader, RunsOfBlanksWhenTheHeaderHasNoOtherSeparator) {
  const Table table = read_all("male  min max\r\n\"A 1\"   0\t\"\"\r\n");
  EXPECT_THAT(table.header, ::testing::ElementsAre("male", "min", "max"));
  EXPECT_EQ(table.rows, (Rows{{"A 1", "0", ""}}));
}

TEST(CsvReader, RowsKeepTheirPhysicalLines) {
  const Table table = read_all("a,b\r\n\r\n1,2\r\n\r\n\r\n3,4\r\n");
  EXPECT_EQ(table.lines, (std::vector<long long>{3, 6}));
}

// Separators are counted outside quotes only: the quoted semicolon is ignored, leaving the comma.
TEST(CsvReader, SeparatorInsideQuotesOfTheHeaderDoesNotCount) {
  CsvReader reader("\"a;b\",c\n", "t.csv");
  EXPECT_EQ(reader.separator(), ',');
  EXPECT_THAT(reader.header(), ::testing::ElementsAre("a;b", "c"));
}

// A column name may hold another separator, unquoted as spreadsheets save
// it: the header's more frequent one decides, a tab whenever there is one.
TEST(CsvReader, TheHeadersMostFrequentSeparatorDecides) {
  // Worked cases: two semicolons against one comma gives ';'; three commas against two semicolons
  // gives ','; a 1-1 tie in "female;note, reason" gives ';'; a single tab beats two commas; a
  // header with none of them gives 0, the blank-run mode.
  const std::pair<const char*, char> headers[] = {
      {"female;matings;note, reason\n", ';'},
      {"female,matings,note; reason\n", ','},
      {"female;note, reason\n", ';'},
      {"a\tb,c,d;e;f\n", '\t'},
      {"a;b;c,d,e,f\n", ','},
      {"a b\n", 0},
  };
  for (const auto& [header, separator] : headers) {
    EXPECT_EQ(CsvReader(header, "t.csv").separator(), separator) << header;
  }
}

// A spreadsheet saves an empty row as separators alone: skipped as blank
// lines are, while a row of empty quoted fields is a row.
TEST(CsvReader, RowsOfSeparatorsOnlyAreSkipped) {
  const Table table = read_all("a;b;c\n;;\n1;2;3\n ; ;\r\n;;\n\"\";\"\";\"\"\n");
  EXPECT_EQ(table.rows, (Rows{{"1", "2", "3"}, {"", "", ""}}));
  EXPECT_EQ(table.lines, (std::vector<long long>{3, 6}));
  EXPECT_EQ(read_all("a,b\n,\n1,2\n,,\n").rows, (Rows{{"1", "2"}}));
}

// find_column takes alternative names. "birthdate" matches only "Birth Date", but "birth date" and
// "date of birth" each match a different column, and that is refused as two columns for the same
// data.
TEST(CsvReader, ColumnsFoundByNameInAnyCaseAndSeparator) {
  CsvReader reader("ID,Birth Date,date_of-birth\n", "t.csv");
  EXPECT_EQ(reader.find_column({"id"}), 0u);
  EXPECT_EQ(reader.find_column({"sire", "father"}), std::nullopt);
  EXPECT_EQ(reader.find_column({"birthdate"}), 1u);
  try {
    (void)reader.find_column({"birth date", "date of birth"});
    FAIL() << "two matching columns were accepted";
  } catch (const CsvError& error) {
    EXPECT_EQ(describe(error),
              "t.csv:1: two columns 'Birth Date' and 'date_of-birth' for the same data");
  }
}

// One input the reader must refuse, with the exact text describe() gives for it.
struct Refusal {
  const char* what;
  std::string bytes;
  std::string message;  // as describe() gives it
};

// Every refusal of the reader, read by its words.
TEST(CsvReader, RefusesWithFileLineAndValue) {
  // Shared ending of every encoding message; each case adds the source encoding that the suggested
  // iconv call names.
  const std::string cure =
      ": save it as UTF-8 (a spreadsheet's \"CSV UTF-8\") or convert it, e.g. iconv -f ";
  // UTF-16 and UTF-32 messages carry no line, being judged on the file as a whole. UTF-8 faults
  // name the line and the column, or the column's number for a header cell, and show at most four
  // bytes from the bad one. Quote positions count bytes from 1.
  const Refusal refusals[] = {
      {"empty", "", "t.csv:1: the file is empty (no header row)"},
      {"only a byte order mark", "\xEF\xBB\xBF", "t.csv:1: the file is empty (no header row)"},
      {"a field too many", "a,b\n1,2\n1,2,3\n", "t.csv:3: 3 fields where the header has 2"},
      {"a field too few", "a,b\r\n1\r\n", "t.csv:2: 1 field where the header has 2"},
      {"an open quote", "a,b\n1,\"2\n",
       "t.csv:2: a quote opened at byte 3 is not closed on its line"},
      {"an open quote in the header", "\"a,b\n",
       "t.csv:1: a quote opened at byte 1 is not closed on its line"},
      {"text after a quote", "a,b\n\"1\"x,2\n", "t.csv:2: text 'x,2' after a closing quote"},
      {"UTF-16 little-endian with its mark", std::string("\xFF\xFEi\0d\0", 6),
       ("t.csv: the file is UTF-16 text (or binary), not UTF-8" + cure + "UTF-16 -t UTF-8")},
      {"UTF-16 big-endian with its mark", std::string("\xFE\xFF\0i\0d", 6),
       ("t.csv: the file is UTF-16 text (or binary), not UTF-8" + cure + "UTF-16 -t UTF-8")},
      {"UTF-16 without a mark", std::string("i\0d\0,\0s\0\n\0", 10),
       ("t.csv: the file is UTF-16 text (or binary), not UTF-8" + cure + "UTF-16 -t UTF-8")},
      {"UTF-32 with its mark", std::string("\xFF\xFE\0\0i\0\0\0", 8),
       ("t.csv: the file is UTF-32 text, not UTF-8" + cure + "UTF-32 -t UTF-8")},
      {"Latin-1 on line 3", "id,sire\nA,B\nM\xFCller,B\n",
       ("t.csv:3: in column 'id', the bytes 0xFC 0x6C 0x6C 0x65 are not UTF-8: the file is in "
        "another encoding (Latin-1, Windows-1252, Shift_JIS...)" +
        cure + "WINDOWS-1252 -t UTF-8")},
      {"Latin-1 at a field's end, quoted", "id;sire\nA;\"B\xE9\"\n",
       ("t.csv:2: in column 'sire', the bytes 0xE9 are not UTF-8: the file is in another "
        "encoding (Latin-1, Windows-1252, Shift_JIS...)" +
        cure + "WINDOWS-1252 -t UTF-8")},
      {"a sequence cut at the end", "id\nA\xC3",
       ("t.csv:2: in column 'id', the bytes 0xC3 are not UTF-8: the file is in another encoding "
        "(Latin-1, Windows-1252, Shift_JIS...)" +
        cure + "WINDOWS-1252 -t UTF-8")},
      {"Latin-1 in a header cell", "id,s\xE9r\nA,B\n",
       ("t.csv:1: in the header of column 2, the bytes 0xE9 0x72 are not UTF-8: the file is in "
        "another encoding (Latin-1, Windows-1252, Shift_JIS...)" +
        cure + "WINDOWS-1252 -t UTF-8")},
  };
  // SCOPED_TRACE labels every failure with the case's name; a case that reads without throwing
  // fails as "accepted".
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.what);
    try {
      read_all(refusal.bytes);
      ADD_FAILURE() << "accepted";
    } catch (const CsvError& error) {
      EXPECT_EQ(describe(error), refusal.message);
    }
  }
}

TEST(CsvReader, AcceptsEveryUtf8Form) {
  // Two, three and four byte forms, the largest code point included.
  const Table table = read_all("id\n\xC3\xA9\n\xE6\x97\xA5\n\xF0\x9F\x90\x84\n\xF4\x8F\xBF\xBF\n");
  // Four rows means none of the forms was refused or split.
  EXPECT_EQ(table.rows.size(), 4u);
}

// A column the program does not read may hold any bytes (a breeder's notes
// saved from a Latin-1 spreadsheet, its header too); the columns it reads
// must be UTF-8, named by line and column.
TEST(CsvReader, OnlyTheColumnsReadMustBeUtf8) {
  // "\xE9" and "4" are separate literals so the hex escape does not swallow the digit. Columns 1
  // and 2 hold non-UTF-8 bytes, yet row 2 passes and comes back raw, because only columns 0 and 3
  // are checked.
  const std::string bytes =
      "male,note,r\xE9sum\xE9,max\n11,\xE9t\xE9,x\xFF,3\n12,,,\xE9"
      "4\n";
  CsvReader reader(bytes, "q.csv");
  reader.read_columns({0, 3});
  std::vector<std::string> fields;
  ASSERT_TRUE(reader.next_row(fields));
  EXPECT_EQ(fields, (std::vector<std::string>{"11", "\xE9t\xE9", "x\xFF", "3"}));
  try {
    reader.next_row(fields);
    ADD_FAILURE() << "accepted";
  } catch (const CsvError& error) {
    EXPECT_EQ(describe(error),
              "q.csv:3: in column 'max', the bytes 0xE9 0x34 are not UTF-8: the file is in another "
              "encoding (Latin-1, Windows-1252, Shift_JIS...): save it as UTF-8 (a spreadsheet's "
              "\"CSV UTF-8\") or convert it, e.g. iconv -f WINDOWS-1252 -t UTF-8");
  }
}

// Each input has one field that must be refused; read_all stops at its first throw, so each case
// is read on its own.
TEST(CsvReader, RefusesOverlongFormsAndSurrogates) {
  for (const char* bytes : {"id\n\xC0\xAF\n", "id\n\xE0\x80\xAF\n", "id\n\xED\xA0\x80\n",
                            "id\n\xF4\x90\x80\x80\n", "id\n\x80\n"}) {
    SCOPED_TRACE(bytes);
    EXPECT_THROW(read_all(bytes), CsvError);
  }
}

}  // namespace
}  // namespace common
