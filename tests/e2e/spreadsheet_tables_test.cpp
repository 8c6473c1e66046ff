// Every table a companion reads, saved the ways spreadsheets save it, with
// each separator: a column name holding the other separators, quoted fields
// holding the file's own, an empty column at the end, empty rows as
// separators only, a byte order mark, a notes column (or a list's comment)
// saved from a Latin-1 spreadsheet, which no program reads. Each gives what
// the plain file gives, byte for byte. A byte that is not UTF-8 in a column
// a program reads is refused by its line and column.
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/companion_runs.h"

namespace companions::testing {
namespace {

enum class Shape {
  kHeaderWithOtherSeparators,
  kQuotedSeparators,
  kEmptyTrailingColumn,
  kSeparatorRows,
  kByteOrderMark,
  kLatin1Notes,
};

struct ShapeName {
  Shape shape;
  const char* name;
  bool for_lists;  // whether a one-column list (not a table) has the shape too
};

const ShapeName kShapes[] = {
    {Shape::kHeaderWithOtherSeparators, "a column name with the other separators", false},
    {Shape::kQuotedSeparators, "quoted fields holding the separator", false},
    {Shape::kEmptyTrailingColumn, "an empty last column", true},
    {Shape::kSeparatorRows, "rows of separators only", true},
    {Shape::kByteOrderMark, "a byte order mark", true},
    {Shape::kLatin1Notes, "notes in Latin-1", true},
};

std::vector<std::string> split(const std::string& text, char at) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, at);) parts.push_back(part);
  if (!text.empty() && text.back() == at) parts.emplace_back();
  return parts;
}

std::string joined(const std::vector<std::string>& fields, char separator) {
  std::string line;
  for (std::size_t n = 0; n < fields.size(); ++n) {
    if (n > 0) line += separator;
    line += fields[n];
  }
  return line;
}

// `plain` (comma separated, unquoted, LF line ends) saved with `separator`
// in `shape`.
std::string saved_as(const std::string& plain, char separator, Shape shape) {
  std::vector<std::vector<std::string>> rows;
  for (const std::string& line : split(plain, '\n')) {
    if (!line.empty()) rows.push_back(split(line, ','));
  }
  const std::size_t columns = rows.front().size();
  const std::string others = separator == ';'   ? "note, reason"
                             : separator == ',' ? "note; reason"
                                                : "note, reason; why";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (shape == Shape::kHeaderWithOtherSeparators) rows[r].push_back(r == 0 ? others : "seen");
    if (shape == Shape::kQuotedSeparators) {
      rows[r].push_back(r == 0 ? "note" : "\"seen" + std::string(1, separator) + " twice\"");
    }
    if (shape == Shape::kEmptyTrailingColumn) rows[r].emplace_back();
    if (shape == Shape::kLatin1Notes) rows[r].push_back(r == 0 ? "r\xE9sum\xE9" : "\xE9t\xE9");
  }
  std::string saved = shape == Shape::kByteOrderMark ? "\xEF\xBB\xBF" : "";
  const std::string empty_row(columns - 1, separator);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    saved += joined(rows[r], separator) + "\n";
    if (shape == Shape::kSeparatorRows && r % 2 == 0) saved += empty_row + "\n";
  }
  if (shape == Shape::kSeparatorRows) saved += empty_row + "\n";
  return saved;
}

// A candidate list as a one-column sheet saves it.
std::string list_saved_as(const std::string& plain, char separator, Shape shape) {
  std::string saved = shape == Shape::kByteOrderMark ? "\xEF\xBB\xBF" : "";
  if (shape == Shape::kLatin1Notes) saved += "# \xE9t\xE9 \xE0 revoir\n";
  for (const std::string& id : split(plain, '\n')) {
    if (id.empty()) continue;
    saved += id + (shape == Shape::kEmptyTrailingColumn ? std::string(1, separator) : "") + "\n";
    if (shape == Shape::kSeparatorRows) saved += std::string(2, separator) + "\n";
  }
  return saved;
}

struct Reader {
  const char* file;
  bool is_list;
  const char* program;
  std::string args;
  const char* output;  // a file the run writes, or nullptr for standard output
};

TEST_F(CompanionRuns, EveryTableAsSpreadsheetsSaveIt) {
  const std::string table = std::string(kTableArgs) + " --out new.dat";
  const Reader readers[] = {
      {"pedigree.csv", false, KINSHIP_TABLE_EXE, table, "new.dat"},
      {"males.txt", true, KINSHIP_TABLE_EXE, table, "new.dat"},
      {"females.txt", true, KINSHIP_TABLE_EXE, table, "new.dat"},
      {"quotas.csv", false, PLAN_MATINGS_EXE, kMatingsArgs, nullptr},
      {"matings.csv", false, PLAN_MATINGS_EXE, kMatingsArgs, nullptr},
      {"forbid.csv", false, PLAN_MATINGS_EXE, kMatingsArgs, nullptr},
      {"herd.dat.ids.csv", false, PLAN_MATINGS_EXE, kMatingsArgs, nullptr},
      {"herd.dat.ids.csv", false, PLAN_PAIRS_EXE, kPairsArgs, nullptr},
      {"pedigree.csv", false, HERD_REPORT_EXE, kHerdArgs, nullptr},
      {"living.txt", true, HERD_REPORT_EXE, kHerdArgs, nullptr},
  };
  for (const Reader& reader : readers) {
    const std::string plain = read_bytes(herd(reader.file));
    auto outcome = [&] {
      const Outcome r = run(reader.program, reader.args);
      std::string written = reader.output
                                ? read_bytes(herd(reader.output)) +
                                      read_bytes(herd(std::string(reader.output) + ".ids.csv"))
                                : "";
      if (reader.output) {
        fs::remove(herd(reader.output));
        fs::remove(herd(std::string(reader.output) + ".ids.csv"));
      }
      return std::tuple{r.status, r.out + written, r.err};
    };
    const auto expected = outcome();
    ASSERT_EQ(std::get<0>(expected), 0) << reader.file << ": " << std::get<2>(expected);
    for (const ShapeName& shape : kShapes) {
      if (reader.is_list && !shape.for_lists) continue;
      for (const char separator : {',', ';', '\t'}) {
        SCOPED_TRACE(std::string(reader.file) + " for " + reader.program + ", " + shape.name +
                     ", separator '" + separator + "'");
        write_bytes(herd(reader.file), reader.is_list ? list_saved_as(plain, separator, shape.shape)
                                                      : saved_as(plain, separator, shape.shape));
        EXPECT_EQ(outcome(), expected) << read_bytes(herd(reader.file));
      }
    }
    write_bytes(herd(reader.file), plain);
  }
}

// A byte that is not UTF-8 in a column a program reads (an ID, a parent, a
// count) is refused with the file, the line and the column, and how to save
// UTF-8; nothing is written.
TEST_F(CompanionRuns, ABytePastUtf8InAColumnReadIsRefusedByLineAndColumn) {
  struct Case {
    const char* file;
    std::string bytes;
    const char* program;
    std::string args;
    std::string message;  // the first line of standard error
  };
  const std::string cure =
      " are not UTF-8: the file is in another encoding (Latin-1, Windows-1252, Shift_JIS...): "
      "save it as UTF-8 (a spreadsheet's \"CSV UTF-8\") or convert it, e.g. iconv -f "
      "WINDOWS-1252 -t UTF-8";
  const std::string table = std::string(kTableArgs) + " --out new.dat";
  const std::string ids = read_bytes(herd("herd.dat.ids.csv"));
  const std::string ids_latin1 =
      ids.substr(0, ids.find(",m1,")) + ",m\xF6" + ids.substr(ids.find(",m1,") + 3);
  const Case cases[] = {
      {"pedigree.csv", "id,sire,dam,sex,born\na,,,M,2000\nb,,,F,2000\nm1,a,b\xE9,M,2005\n",
       KINSHIP_TABLE_EXE, table, "error: pedigree.csv:4: in column 'dam', the bytes 0xE9" + cure},
      {"pedigree.csv",
       "id,sire,dam,sex,born\na,,,M,2000\nb,,,F,2000\nm1,a,b,M,\xE9"
       "2005\n",
       HERD_REPORT_EXE, kHerdArgs,
       "error: pedigree.csv:4: in column 'born', the bytes 0xE9 0x32 0x30 0x30" + cure},
      {"males.txt", "m1\nm\xE9\n", KINSHIP_TABLE_EXE, table,
       "error: males.txt:2: in the ID, the bytes 0xE9" + cure},
      {"living.txt", "m1\n\xE9t\xE9\n", HERD_REPORT_EXE, kHerdArgs,
       "error: living.txt:2: in the ID, the bytes 0xE9 0x74 0xE9" + cure},
      {"quotas.csv", "male,min,max\nm2,3,3\xA0\n", PLAN_MATINGS_EXE, kMatingsArgs,
       "plan-matings: quotas.csv line 2: in column 'max', the bytes 0xA0" + cure},
      {"forbid.csv", "male,f\xE9male\nm1,f4\n", PLAN_MATINGS_EXE, kMatingsArgs,
       "plan-matings: forbid.csv line 1: the header has no column female (expected male,female)"},
      {"herd.dat.ids.csv", ids_latin1, PLAN_PAIRS_EXE, kPairsArgs,
       "plan-pairs: herd.dat.ids.csv line 2: in column 'pedigree_id', the bytes 0xF6" + cure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " for " + c.program);
    const std::string plain = read_bytes(herd(c.file));
    write_bytes(herd(c.file), c.bytes);
    const std::vector<std::pair<std::string, std::string>> before = contents();
    const Outcome r = run(c.program, c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.message);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(contents(), before);
    write_bytes(herd(c.file), plain);
  }
}

// What the plain files give: each constraint file was taken (f1 left out,
// f2 mated twice, m1 without f4, m2 at his 3), studbook IDs throughout.
TEST_F(CompanionRuns, TheHerdsPlainPlan) {
  const Outcome r = run(PLAN_MATINGS_EXE, kMatingsArgs);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "male,female,kinship,backup_male,backup_kinship,increase,changes\n"
            "m1,f2,0.125,,,,\n"
            "m2,f2,0.125,,,,\n"
            "m2,f3,0.125,,,,\n"
            "m2,f4,0.25,,,,\n");
  const Outcome pairs = run(PLAN_PAIRS_EXE, kPairsArgs);
  EXPECT_EQ(pairs.status, 0) << pairs.err;
  EXPECT_TRUE(
      pairs.out.starts_with("male,female,kinship,backup_male,backup_kinship,increase,"
                            "changes\nm1,f"))
      << pairs.out;
}

}  // namespace
}  // namespace companions::testing
