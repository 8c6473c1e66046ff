// Every table a companion reads, saved the ways spreadsheets save it, with
// each separator: a column name holding the other separators, quoted fields
// holding the file's own, an empty column at the end, empty rows as
// separators only, a byte order mark. Each gives what the plain file gives,
// byte for byte.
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
