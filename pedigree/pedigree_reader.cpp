/*
 * Reads a pedigree CSV into a PedigreeTable. find_columns maps each role to one header column,
 * either by the name an option gives or else by a known alias. read_pedigree then walks the rows:
 * it takes the ID, empties any parent written as a code for unknown, and parses the sex and a
 * four-digit birth year. Bad headers, IDs that are unknown codes and CSV errors raise InputError,
 * while MULT parents and birth fields without a year only add warnings and the row is kept.
 * read_whole_file loads the whole file before parsing and refuses anything that is not a regular
 * file.
 */
#include "pedigree/pedigree_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "common/csv_reader.h"

namespace kinship {
namespace {

// The order matches column_roles() and the chosen array in find_columns, so a Column cast to int
// indexes both.
enum class Column { kId, kSire, kDam, kSex, kBorn };
constexpr int kColumnCount = 5;
constexpr int kAbsent = -1;

// role names the column in messages, option is the flag those messages suggest, and needed makes a
// missing column an error rather than an absent role.
struct ColumnRole {
  const char* role;
  std::vector<std::string_view> names;  // header names as common::column_key gives them
  const char* option;
  bool needed;
};

// Built once, on the first call, and shared by every later read.
const std::array<ColumnRole, kColumnCount>& column_roles() {
  static const std::array<ColumnRole, kColumnCount> roles{{
      {"id", {"id", "animal", "indiv", "individual", "ident"}, "--id-column", true},
      {"sire", {"sire", "father"}, "--sire-column", true},
      {"dam", {"dam", "mother"}, "--dam-column", true},
      {"sex", {"sex", "gender"}, "--sex-column", false},
      {"born",
       {"born", "birth", "birthdate", "dateofbirth", "dob", "yob", "birthyear", "year"},
       "--born-column",
       false},
  }};
  return roles;
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  // Sizes are compared first, so values of unequal length skip both lowered copies.
  return a.size() == b.size() && lower(a) == lower(b);
}

// `text` is `lowered` in any case. Compared byte by byte without a copy: the
// reader asks this of every ID and parent of a million rows.
bool is_in_any_case(std::string_view text, std::string_view lowered) {
  if (text.size() != lowered.size()) return false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    // Only ASCII capitals are folded, so `lowered` must already be all lower case; any other byte
    // must match exactly.
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lowered[k]) return false;
  }
  return true;
}

std::array<int, kColumnCount> find_columns(const std::vector<std::string>& header,
                                           const ReadOptions& options, std::string_view file_name) {
  const std::array<const std::string*, kColumnCount> chosen{
      &options.id_column, &options.sire_column, &options.dam_column, &options.sex_column,
      &options.born_column};
  std::array<int, kColumnCount> found{};
  for (int c = 0; c < kColumnCount; ++c) {
    const ColumnRole& role = column_roles()[c];
    found[c] = kAbsent;
    for (int k = 0; k < static_cast<int>(header.size()); ++k) {
      const std::string name = common::column_key(header[k]);
      // A name given by an option matches that header exactly in any case; otherwise the header's
      // column_key must be one of the role's aliases.
      const bool matches = chosen[c]->empty() ? std::find(role.names.begin(), role.names.end(),
                                                          name) != role.names.end()
                                              : equal_ignoring_case(header[k], *chosen[c]);
      if (!matches) continue;
      // The whole header is scanned rather than stopping at the first match, which catches two
      // columns of one role, such as both 'sire' and 'father'.
      if (found[c] != kAbsent) {
        throw InputError(where(file_name, 1) + "two " + role.role + " columns, " +
                         shown(header[found[c]]) + " and " + shown(header[k]) +
                         ": choose one with " + role.option);
      }
      found[c] = k;
    }
    // An optional role with no column stays kAbsent, and its field is never read.
    if (found[c] != kAbsent) continue;
    // A name the user chose must exist even for an optional role such as sex.
    if (!chosen[c]->empty()) {
      throw InputError(where(file_name, 1) + "no column named " + shown(*chosen[c]) + " (" +
                       role.option + ")");
    }
    if (role.needed) {
      std::string names;
      for (std::string_view n : role.names) names += (names.empty() ? "" : ", ") + std::string(n);
      throw InputError(where(file_name, 1) + "no " + role.role + " column (a header named " +
                       names + "; or name it with " + role.option + ")");
    }
  }
  // With --sire-column id and no --id-column, both the ID alias and the chosen sire name land on
  // the 'id' header, and this refuses it.
  for (int a = 0; a < kColumnCount; ++a) {
    for (int b = a + 1; b < kColumnCount; ++b) {
      if (found[a] != kAbsent && found[a] == found[b]) {
        throw InputError(where(file_name, 1) + "column " + shown(header[found[a]]) +
                         " cannot be both the " + column_roles()[a].role + " and the " +
                         column_roles()[b].role);
      }
    }
  }
  return found;
}

// The column of ReadOptions::kept_column (which may also hold a role), or
// kAbsent when none is asked for.
int find_kept_column(const std::vector<std::string>& header, const ReadOptions& options,
                     std::string_view file_name) {
  // Unlike a role, the kept column matches only by its exact name in any case, never by alias, and
  // may be a role's column too.
  if (options.kept_column.empty()) return kAbsent;
  int found = kAbsent;
  for (int k = 0; k < static_cast<int>(header.size()); ++k) {
    if (!equal_ignoring_case(header[k], options.kept_column)) continue;
    if (found != kAbsent) {
      throw InputError(where(file_name, 1) + "two columns named " + shown(options.kept_column) +
                       " (" + options.kept_option + ")");
    }
    found = k;
  }
  if (found == kAbsent) {
    throw InputError(where(file_name, 1) + "no column named " + shown(options.kept_column) + " (" +
                     options.kept_option + ")");
  }
  return found;
}

// The columns found: a byte that is not UTF-8 in any other is no error.
std::vector<std::size_t> columns_read(const std::array<int, kColumnCount>& column, int kept) {
  // Roles come in Column order and then the kept column, so a column can be listed twice when kept
  // is also a role.
  std::vector<std::size_t> read;
  for (int c : column) {
    if (c != kAbsent) read.push_back(static_cast<std::size_t>(c));
  }
  if (kept != kAbsent) read.push_back(static_cast<std::size_t>(kept));
  return read;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int year_at(std::string_view text, std::size_t pos) {
  return (text[pos] - '0') * 1000 + (text[pos + 1] - '0') * 100 + (text[pos + 2] - '0') * 10 +
         (text[pos + 3] - '0');
}

// The year of a birth field: its first four digits when they stand alone
// (2005, 2005-07-14) or begin eight (20050714), else the first run of exactly
// four digits (14/07/2005, 14.07.2005, 12 Mar 2000); kNoYear when there is
// none (38547, a spreadsheet's day number, has none).
int parse_year(std::string_view text) {
  const auto digits_from = [&](std::size_t start) {
    std::size_t end = start;
    while (end < text.size() && is_digit(text[end])) ++end;
    return end - start;
  };
  // Only a field made of exactly eight digits is read as year-first: 20050714 gives 2005, but
  // 20050714x does not.
  if (digits_from(0) == 8 && text.size() == 8) return year_at(text, 0);
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t run = digits_from(start);
    if (run == 4) return year_at(text, start);
    // Runs of other lengths are skipped whole: in 14/07/2005 the runs 14 and 07 are passed until
    // 2005 is reached, and 38547 is skipped as one five-digit run.
    start += run == 0 ? 1 : run;
  }
  return kNoYear;
}

// Zeros only (0, 00, 000): a numeric studbook's way of writing no parent.
bool is_all_zeros(std::string_view value) {
  // Empty is left out here; the empty string is in the token list instead.
  return !value.empty() && value.find_first_not_of('0') == std::string_view::npos;
}

// The codes studbooks and spreadsheets write for an unknown parent, compared
// in any case; the options add more. Each taken as an animal would become
// one founder shared by every animal it stands in for.
class UnknownTokens {
 public:
  explicit UnknownTokens(const std::vector<std::string>& extra)
      : tokens_{"", "na", "n/a", "null", "none", "unk", "unknown", "wild", "?", "-", ".", "-1"} {
    // Extra tokens are lowered to keep is_in_any_case's rule that its second argument is lower
    // case.
    for (const std::string& token : extra) tokens_.push_back(lower(token));
  }
  bool contains(std::string_view value) const {
    // Zeros are tested apart so that any count of them is caught without listing each.
    return is_all_zeros(value) ||
           std::any_of(tokens_.begin(), tokens_.end(),
                       [&](const std::string& token) { return is_in_any_case(value, token); });
  }

 private:
  std::vector<std::string> tokens_;
};

// MULT: one of several possible parents, none known.
bool is_several_parents(std::string_view value) { return is_in_any_case(value, "mult"); }

}  // namespace

Sex parse_sex(std::string_view text) {
  // Whole values in any case; a field that is none of these codes becomes kUnknown without a
  // warning.
  for (std::string_view male : {"m", "male", "1"}) {
    if (is_in_any_case(text, male)) return Sex::kMale;
  }
  for (std::string_view female : {"f", "female", "2"}) {
    if (is_in_any_case(text, female)) return Sex::kFemale;
  }
  return Sex::kUnknown;
}

PedigreeTable read_pedigree(std::string_view bytes, const std::string& file_name,
                            const ReadOptions& options, Diagnostics& diagnostics) {
  try {
    common::CsvReader reader(bytes, file_name);
    PedigreeTable table;
    table.file_name = file_name;
    table.no_sexes = options.no_sexes;
    // An estimate of one row per newline, plus one for a last line without a newline.
    table.rows.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    const UnknownTokens unknown(options.unknown_tokens);
    // The header is checked before any row is read, so a bad header throws before the reader goes
    // on.
    const std::array<int, kColumnCount> column = find_columns(reader.header(), options, file_name);
    const int kept = find_kept_column(reader.header(), options, file_name);
    reader.read_columns(columns_read(column, kept));
    table.has_sex = column[static_cast<int>(Column::kSex)] != kAbsent;
    table.has_born = column[static_cast<int>(Column::kBorn)] != kAbsent;
    std::vector<std::string> fields;
    while (reader.next_row(fields)) {
      const long long number = reader.line();
      PedigreeRow row;
      row.line = number;
      if (kept != kAbsent) row.kept = fields[kept];  // before a role's field is moved out
      row.id = std::move(fields[column[static_cast<int>(Column::kId)]]);
      // A parent field holding such a code is read as empty, so an ID equal to one could never be
      // named as a parent; the row is refused outright.
      if (unknown.contains(row.id) || is_several_parents(row.id)) {
        throw InputError(where(file_name, number) + "the ID " + shown(row.id) +
                         " is a token for an unknown animal");
      }
      // Sire and dam take the same path. Unknown codes are tested first, so an extra token "mult"
      // would empty the field without the MULT warning.
      for (auto [role, parent] : {std::pair{Column::kSire, &row.sire}, {Column::kDam, &row.dam}}) {
        std::string& value = fields[column[static_cast<int>(role)]];
        if (unknown.contains(value)) continue;
        if (is_several_parents(value)) {
          const char* name = role == Column::kSire ? "sire" : "dam";
          diagnostics.warnings.push_back(
              {"parents recorded as MULT",
               file_name,
               where(file_name, number) + name + " " + shown(value) + " of " + shown(row.id) +
                   " stands for several possible " + name + "s: taken as unknown",
               {row.id}});
          continue;
        }
        *parent = std::move(value);
      }
      if (table.has_sex) row.sex = parse_sex(fields[column[static_cast<int>(Column::kSex)]]);
      if (table.has_born) {
        const std::string& born = fields[column[static_cast<int>(Column::kBorn)]];
        row.born = parse_year(born);
        // A blank field or a code for unknown is taken as no year without a warning; only text
        // such as 38547 that has no four-digit run is reported.
        if (row.born == kNoYear && !unknown.contains(born)) {
          diagnostics.warnings.push_back({"birth fields without a four-digit year",
                                          file_name,
                                          where(file_name, number) + "birth " + shown(born) +
                                              " of " + shown(row.id) +
                                              " holds no four-digit year: taken as unknown",
                                          {row.id}});
        }
      }
      table.rows.push_back(std::move(row));
    }
    return table;
  } catch (const common::CsvError& error) {
    // CSV errors from the constructor or from next_row leave as InputError, so callers see one
    // type for an unreadable input.
    throw InputError(common::describe(error));
  }
}

std::string read_whole_file(const std::string& path) {
  struct stat info {};
  // stat gives the size for a single read and lets a non-regular path be refused before any open.
  if (::stat(path.c_str(), &info) != 0) {
    throw InputError(path + ": cannot open: " + std::strerror(errno));
  }
  // A folder, a device or a pipe could block or never end.
  if (!S_ISREG(info.st_mode)) throw InputError(path + ": not a regular file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path + ": cannot open: " + std::strerror(errno));
  // Sized from stat; gcount trims the string if the file shrank since.
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  // Checked with bad() rather than fail(): a short read sets failbit together with eofbit, which
  // is expected when the file shrank.
  if (in.bad()) throw InputError(path + ": cannot read");
  // A file that grew since stat: take the rest too.
  std::ostringstream rest;
  // This reads straight from the buffer even with failbit set on `in`; when nothing is left,
  // `bytes` stays as it is.
  rest << in.rdbuf();
  bytes += rest.str();
  return bytes;
}

PedigreeTable read_pedigree_file(const std::string& path, const ReadOptions& options,
                                 Diagnostics& diagnostics) {
  // The path is the file name that every message of the reader names.
  return read_pedigree(read_whole_file(path), path, options, diagnostics);
}

}  // namespace kinship
