// The pedigree reader: separators, quotes, header names, unknown tokens, sex
// and birth fields, and the tables it refuses with their messages.
#include "pedigree/pedigree_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace kinship {
namespace {

// Reads the bytes under the name "ped.csv" and expects no errors; warnings may still be recorded.
// The table is returned even when the expectation fails, so later checks still run.
PedigreeTable read(const std::string& bytes, const ReadOptions& options = {}) {
  Diagnostics diagnostics;
  PedigreeTable table = read_pedigree(bytes, "ped.csv", options, diagnostics);
  EXPECT_TRUE(diagnostics.errors.empty());
  return table;
}

// Only these three fields are compared by the Is matcher; sex, birth year and line number are not
// checked by the layout tests.
struct Animal {
  std::string id, sire, dam;
};

// Copies id, sire and dam from each row in file order, so a reordering by the reader would fail
// the comparison.
std::vector<Animal> animals(const PedigreeTable& table) {
  std::vector<Animal> out;
  for (const PedigreeRow& row : table.rows) out.push_back({row.id, row.sire, row.dam});
  return out;
}

// Matches only when both lists have the same length and each row agrees on id, sire and dam at the
// same position; an extra, missing or reordered row fails.
MATCHER_P(Is, expected, "") {
  if (arg.size() != expected.size()) return false;
  for (std::size_t k = 0; k < arg.size(); ++k) {
    if (arg[k].id != expected[k].id || arg[k].sire != expected[k].sire ||
        arg[k].dam != expected[k].dam) {
      return false;
    }
  }
  return true;
}

// The name becomes the test name through the instantiation's lambda, so it must be unique and made
// only of letters, digits and underscores.
struct LayoutCase {
  const char* name;
  std::string bytes;
};

// Test names say what the case is; the bytes would say nothing.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Each LayoutCase runs ReadTheSameAnimals once.
class Layouts : public ::testing::TestWithParam<LayoutCase> {};

// The same three animals in every layout the reader takes.
TEST_P(Layouts, ReadTheSameAnimals) {
  // "A 1" keeps its inner blank and "c;d" keeps its semicolon, so separators inside a quoted or
  // tab-separated field stay in the ID; codes 0, NA, '.' and '-' all become an empty parent.
  const std::vector<Animal> expected{{"A 1", "", ""}, {"b", "", ""}, {"c;d", "A 1", "b"}};
  EXPECT_THAT(animals(read(GetParam().bytes)), Is(expected));
}

// The cases cover comma, semicolon, tab and blank-run separators, blanks trimmed around fields, a
// UTF-8 byte order mark with CRLF endings and empty or blank-only lines skipped, and a last line
// without a line end.
INSTANTIATE_TEST_SUITE_P(
    PedigreeReader, Layouts,
    ::testing::Values(
        LayoutCase{"Comma", "id,sire,dam\nA 1,,\nb,0,NA\n\"c;d\",A 1,b\n"},
        LayoutCase{"CommaWithBlanks", "id , sire , dam\n A 1 , , \nb,.,-\n\"c;d\" , A 1,b\n"},
        LayoutCase{"Semicolon", "ID;Sire;Dam\n\"A 1\";;\nb;0;0\n\"c;d\";A 1;b\n"},
        LayoutCase{"Tab", "animal\tfather\tmother\nA 1\t\t\nb\t0\t0\nc;d\tA 1\tb\n"},
        LayoutCase{"Blanks", "indiv  sire dam\n\"A 1\" 0 0\n  b NA NA\nc;d \"A 1\"   b\n"},
        LayoutCase{"BomCrlfBlankLines",
                   "\xEF\xBB\xBFIdent,Sire,Dam\r\n\r\nA 1,,\r\nb,,\r\n   \r\nc;d,A 1,b\r\n"},
        LayoutCase{"QuotesEverywhereNoLastLineEnd",
                   "\"individual\",\"sire\",\"dam\"\n\"A 1\",,\n\"b\",\"0\",\"0\"\n"
                   "\"c;d\",\"A 1\",\"b\""}),
    [](const auto& info) { return std::string(info.param.name); });

// A doubled quote inside a quoted field yields one quote, and the comma inside the quotes stays
// part of the ID.
TEST(PedigreeReader, DoubledQuoteInsideAQuotedField) {
  const PedigreeTable table = read("id,sire,dam\n\"say \"\"hi\"\", then go\",x,y\n");
  EXPECT_EQ(table.rows.at(0).id, "say \"hi\", then go");
}

TEST(PedigreeReader, ColumnsFoundByNameInAnyOrderWithOthersBeside) {
  // The gazelle file's order: id, dam, sire, then other columns.
  const PedigreeTable table =
      read("\"id\",\"dam\",\"sire\",\"prod\",\"sex\",\"yob\",\"eeza_id\"\n4,2,1,,\"F\",1966,56\n");
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(table.rows[0].sire, "1");
  EXPECT_EQ(table.rows[0].dam, "2");
  EXPECT_EQ(table.rows[0].sex, Sex::kFemale);
  EXPECT_EQ(table.rows[0].born, 1966);
  EXPECT_EQ(table.rows[0].line, 2);
}

TEST(PedigreeReader, ChosenColumnsAndExtraUnknownTokens) {
  // The chosen names differ in case from the header, so matching ignores case; the extra "id"
  // column is ignored because the ID column is named.
  ReadOptions options;
  options.id_column = "Tag";
  options.sire_column = "S";
  options.dam_column = "D";
  options.sex_column = "Geschlecht";
  options.born_column = "Jahr";
  options.unknown_tokens = {"unbek", "?"};
  const PedigreeTable table =
      read("tag,s,d,geschlecht,jahr,id\nx,unbek,?,w,2001-03-04,9\n", options);
  ASSERT_EQ(table.rows.size(), 1u);
  EXPECT_EQ(table.rows[0].id, "x");
  EXPECT_EQ(table.rows[0].sire, "");
  EXPECT_EQ(table.rows[0].dam, "");
  // "w" is not a recognised sex code, so the sex is unknown rather than an error.
  EXPECT_EQ(table.rows[0].sex, Sex::kUnknown);
  EXPECT_EQ(table.rows[0].born, 2001);
}

// The kept column as written (a quoted blank kept), also where it is a
// role's column: copied before the role takes its field.
TEST(PedigreeReader, KeptColumnAsWritten) {
  // "ID" and "sire" are also role columns: the kept value is the raw field, while the role still
  // gets its own copy; for y, whose sire is empty, the kept sire is "".
  for (const char* column : {"Status", "ID", "sire"}) {
    ReadOptions options;
    options.kept_column = column;
    options.kept_option = "--living-column";
    // The quoted "dead " keeps its trailing blank in the kept value.
    const PedigreeTable table = read("id,sire,dam,status\nx,s,,Alive\ny,,,\"dead \"\n", options);
    ASSERT_EQ(table.rows.size(), 2u) << column;
    const std::string name = column;
    const std::vector<std::string> expected = name == "Status"
                                                  ? std::vector<std::string>{"Alive", "dead "}
                                              : name == "ID" ? std::vector<std::string>{"x", "y"}
                                                             : std::vector<std::string>{"s", ""};
    EXPECT_EQ(table.rows[0].kept, expected[0]) << column;
    EXPECT_EQ(table.rows[1].kept, expected[1]) << column;
    EXPECT_EQ(table.rows[0].id, "x") << column;
    EXPECT_EQ(table.rows[0].sire, "s") << column;
  }
  // Without a kept column, kept stays empty even if a status column is present.
  EXPECT_EQ(read("id,sire,dam,status\nx,,,alive\n").rows[0].kept, "");
}

TEST(PedigreeReader, SexAndBirthValues) {
  // M, male and 1 read as male; Female, f and 2 as female; x as unknown. "19990304" and "1999/03"
  // give 1999, while "99" has no four-digit year; its warning is allowed because read checks
  // errors only.
  const PedigreeTable table = read(
      "id,sire,dam,gender,birthdate\n"
      "a,,,M,1999\nb,,,male,19990304\nc,,,1,1999/03\nd,,,Female,\ne,,,f,NA\ng,,,2,99\nh,,,x,\n");
  const std::vector<Sex> sexes{Sex::kMale,   Sex::kMale,   Sex::kMale,   Sex::kFemale,
                               Sex::kFemale, Sex::kFemale, Sex::kUnknown};
  const std::vector<int> years{1999, 1999, 1999, kNoYear, kNoYear, kNoYear, kNoYear};
  ASSERT_EQ(table.rows.size(), sexes.size());
  for (std::size_t k = 0; k < sexes.size(); ++k) {
    EXPECT_EQ(table.rows[k].sex, sexes[k]) << table.rows[k].id;
    EXPECT_EQ(table.rows[k].born, years[k]) << table.rows[k].id;
  }
}

// Every code studbooks write for an unknown parent, in any case; MULT (one
// of several possible parents) too, with a warning of its own.
TEST(PedigreeReader, UnknownParentCodes) {
  // read_pedigree is called directly so the warnings can be inspected.
  Diagnostics diagnostics;
  const PedigreeTable table = read_pedigree(
      "id,sire,dam\na,UNK,unk\nb,Unknown,WILD\nc,wild,?\nd,-,.\ne,NA,na\nf,0,\n"
      "g,MULT,a\nh,a,mult\n",
      "ped.csv", {}, diagnostics);
  // Every code leaves the parent empty; only h's sire and g's dam, the known animal a, remain.
  for (const PedigreeRow& row : table.rows) {
    SCOPED_TRACE(row.id);
    EXPECT_EQ(row.sire, row.id == "h" ? "a" : "");
    EXPECT_EQ(row.dam, row.id == "g" ? "a" : "");
  }
  ASSERT_EQ(diagnostics.warnings.size(), 2u);
  EXPECT_EQ(diagnostics.warnings[0].text,
            "ped.csv:8: sire 'MULT' of 'g' stands for several possible sires: taken as unknown");
  EXPECT_EQ(diagnostics.warnings[1].text,
            "ped.csv:9: dam 'mult' of 'h' stands for several possible dams: taken as unknown");
  // All MULT warnings share this kind, and each names the one animal whose parent was MULT.
  EXPECT_EQ(diagnostics.warnings[1].kind, "parents recorded as MULT");
  EXPECT_EQ(diagnostics.warnings[1].animals, std::vector<std::string>{"h"});
}

// Values a byte or a letter away from a code, or the same letters shifted by
// the case difference outside A-Z, are IDs and sexes of their own.
TEST(PedigreeReader, NearCodesAreNotCodes) {
  // None of these sires, dams or sexes equals a code in any case, so each is kept as written and
  // every sex stays unknown.
  const PedigreeTable table = read(
      "id,sire,dam,sex\n"
      "a,NAN,nb,MALES\nb,unkn,Mul,Mal\nc,MULTI,mULt2,femal\nd,`a,@ULT,FEMALEX\n"
      "e,n/b,N/A0,0\nf,00a,-2,3\n");
  const std::vector<std::array<std::string, 2>> parents{{"NAN", "nb"},      {"unkn", "Mul"},
                                                        {"MULTI", "mULt2"}, {"`a", "@ULT"},
                                                        {"n/b", "N/A0"},    {"00a", "-2"}};
  ASSERT_EQ(table.rows.size(), parents.size());
  for (std::size_t k = 0; k < parents.size(); ++k) {
    EXPECT_EQ(table.rows[k].sire, parents[k][0]) << table.rows[k].id;
    EXPECT_EQ(table.rows[k].dam, parents[k][1]) << table.rows[k].id;
    EXPECT_EQ(table.rows[k].sex, Sex::kUnknown) << table.rows[k].id;
  }
}

TEST(PedigreeReader, ExtraUnknownCodesInAnyCase) {
  // Extra tokens match in any case: "Founder" also catches FOUNDER and founder.
  ReadOptions options;
  options.unknown_tokens = {"Founder"};
  const PedigreeTable table = read("id,sire,dam\na,FOUNDER,founder\n", options);
  EXPECT_EQ(table.rows.at(0).sire, "");
  EXPECT_EQ(table.rows.at(0).dam, "");
}

// The birth column by any of its usual names, in any case and separator.
TEST(PedigreeReader, BirthColumnByItsUsualNames) {
  // Each name must be taken as the birth column whatever its case, blanks or separator; has_born
  // records that such a column was found.
  for (const char* name :
       {"born", "Birth", "Birth Date", "birth_date", "BirthDate", "Date of Birth", "date-of-birth",
        "DOB", "yob", "Birth Year", "birth.year", "YEAR"}) {
    SCOPED_TRACE(name);
    // The header is quoted so names with blanks such as "Date of Birth" stay one field.
    const PedigreeTable table = read("id,sire,dam,\"" + std::string(name) + "\"\na,,,2004\n");
    EXPECT_TRUE(table.has_born);
    EXPECT_EQ(table.rows.at(0).born, 2004);
  }
}

// The year is the field's four-digit year, however the date is written; a
// field without one is unknown and warned about, an unknown code is not.
TEST(PedigreeReader, BirthYearOfEveryDateLayout) {
  struct Case {
    const char* field;
    int year;
  };
  // A four-digit year anywhere in the field is taken; "7/14/05", "99" and the serial number 38547
  // hold none, so they give kNoYear with a warning, while NA and the empty field give kNoYear
  // silently.
  const Case cases[] = {
      {"2005", 2005},         {"2005-07-14", 2005},       {"20050714", 2005},
      {"14/07/2005", 2005},   {"14.07.2005", 2005},       {"12 Mar 2000", 2000},
      {"Mar 12, 2000", 2000}, {"2005-07-14T10:00", 2005}, {"7/14/05", kNoYear},
      {"99", kNoYear},        {"38547", kNoYear},         {"NA", kNoYear},
      {"", kNoYear},
  };
  std::string bytes = "id,sire,dam,born\n";
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    bytes += "a" + std::to_string(k) + ",,,\"" + cases[k].field + "\"\n";
  }
  Diagnostics diagnostics;
  const PedigreeTable table = read_pedigree(bytes, "ped.csv", {}, diagnostics);
  ASSERT_EQ(table.rows.size(), std::size(cases));
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    EXPECT_EQ(table.rows[k].born, cases[k].year) << cases[k].field;
  }
  std::vector<std::string> texts;
  for (const Warning& warning : diagnostics.warnings) texts.push_back(warning.text);
  // Exactly three warnings, in row order, and none for NA or the empty field.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "ped.csv:10: birth '7/14/05' of 'a8' holds no four-digit year: taken as "
                       "unknown",
                       "ped.csv:11: birth '99' of 'a9' holds no four-digit year: taken as unknown",
                       "ped.csv:12: birth '38547' of 'a10' holds no four-digit year: taken as "
                       "unknown"}));
}

// The options are filled positionally in the cases below, so those initialisers follow the member
// order of ReadOptions.
struct RefusedCase {
  const char* name;
  std::string bytes;
  ReadOptions options;
  std::string message;
};

// Test names say what the case is; the bytes would say nothing.
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class Refused : public ::testing::TestWithParam<RefusedCase> {};

// The test fails if the read returns; only InputError is caught, and its message must match the
// expected text in full.
TEST_P(Refused, WithItsMessage) {
  Diagnostics diagnostics;
  try {
    read_pedigree(GetParam().bytes, "ped.csv", GetParam().options, diagnostics);
    FAIL() << "read";
  } catch (const InputError& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

// Sets only the ID column name, leaving the other options at their defaults.
ReadOptions with_id_column(const char* name) {
  ReadOptions options;
  options.id_column = name;
  return options;
}

INSTANTIATE_TEST_SUITE_P(
    PedigreeReader, Refused,
    ::testing::Values(
        RefusedCase{"Empty", "", {}, "ped.csv:1: the file is empty (no header row)"},
        RefusedCase{"Utf16WithItsMark",
                    std::string("\xFF\xFEi\0d\0,\0s\0i\0r\0e\0,\0d\0a\0m\0\n\0", 26),
                    {},
                    "ped.csv: the file is UTF-16 text (or binary), not UTF-8: save it as UTF-8 (a "
                    "spreadsheet's \"CSV UTF-8\") or convert it, e.g. iconv -f UTF-16 -t UTF-8"},
        RefusedCase{"Latin1",
                    "id,sire,dam\nM\xFCller,,\n",
                    {},
                    "ped.csv:2: in column 'id', the bytes 0xFC 0x6C 0x6C 0x65 are not UTF-8: the "
                    "file is in another encoding (Latin-1, Windows-1252, Shift_JIS...): save it as "
                    "UTF-8 (a spreadsheet's \"CSV UTF-8\") or convert it, e.g. iconv -f "
                    "WINDOWS-1252 -t UTF-8"},
        RefusedCase{"MultAsId",
                    "id,sire,dam\nMULT,,\n",
                    {},
                    "ped.csv:2: the ID 'MULT' is a token for an unknown animal"},
        RefusedCase{"NoKeptColumn",
                    "id,sire,dam,status\n",
                    {"", "", "", "", "", {}, "state", "--living-column"},
                    "ped.csv:1: no column named 'state' (--living-column)"},
        RefusedCase{"KeptColumnTwice",
                    "id,sire,dam,Status,STATUS\n",
                    {"", "", "", "", "", {}, "status", "--living-column"},
                    "ped.csv:1: two columns named 'status' (--living-column)"},
        RefusedCase{"KeptColumnNotUtf8",
                    "id,sire,dam,status\nx,,,\xE9\n",
                    {"", "", "", "", "", {}, "status", "--living-column"},
                    "ped.csv:2: in column 'status', the bytes 0xE9 are not UTF-8: the file is in "
                    "another encoding (Latin-1, Windows-1252, Shift_JIS...): save it as UTF-8 (a "
                    "spreadsheet's \"CSV UTF-8\") or convert it, e.g. iconv -f WINDOWS-1252 -t "
                    "UTF-8"},
        RefusedCase{"NoId",
                    "name,sire,dam\n",
                    {},
                    "ped.csv:1: no id column (a header named id, animal, indiv, individual, "
                    "ident; or name it with --id-column)"},
        RefusedCase{"NoSire",
                    "id,dam\n",
                    {},
                    "ped.csv:1: no sire column (a header named sire, father; or name it with "
                    "--sire-column)"},
        RefusedCase{"NoDam",
                    "id;sire;mum\n",
                    {},
                    "ped.csv:1: no dam column (a header named dam, mother; or name it with "
                    "--dam-column)"},
        RefusedCase{"TwoIdColumns",
                    "id,animal,sire,dam\n",
                    {},
                    "ped.csv:1: two id columns, 'id' and 'animal': choose one with --id-column"},
        RefusedCase{"ChosenColumnMissing", "id,sire,dam\n", with_id_column("tag"),
                    "ped.csv:1: no column named 'tag' (--id-column)"},
        RefusedCase{"ChosenColumnTakenTwice", "id,sire,dam\n", with_id_column("sire"),
                    "ped.csv:1: column 'sire' cannot be both the id and the sire"},
        RefusedCase{"FieldCount",
                    "id,sire,dam\na,,\nb,a\n",
                    {},
                    "ped.csv:3: 2 fields where the header has 3"},
        RefusedCase{"UnclosedQuote",
                    "id,sire,dam\n\"a,,\n",
                    {},
                    "ped.csv:2: a quote opened at byte 1 is not closed on its line"},
        RefusedCase{"TextAfterQuote",
                    "id,sire,dam\n\"a\"b,,\n",
                    {},
                    "ped.csv:2: text 'b,,' after a closing quote"},
        RefusedCase{"UnknownTokenAsId",
                    "id,sire,dam\nx,,\nNA,x,\n",
                    {},
                    "ped.csv:3: the ID 'NA' is a token for an unknown animal"},
        RefusedCase{"ControlBytesShownAsQuestionMarks",
                    "id,sire,dam\n\"a\"\x1b[2J,,\n",
                    {},
                    "ped.csv:2: text '?[2J,,' after a closing quote"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kinship
