// Reads a pedigree: a text table with a header row and one animal per row.
//
// The separator is found on the header line: a tab if it holds one, else a
// semicolon, else a comma, else runs of blanks. Fields may be quoted ("" is a
// quote inside a quoted field); blanks around unquoted fields are dropped. A
// UTF-8 byte order mark and CRLF line ends are accepted; blank lines are
// skipped. Columns are found by their header name, case-insensitive, unless
// named in the options:
//   id    id, animal, indiv, individual, ident
//   sire  sire, father
//   dam   dam, mother
//   sex   sex, gender (optional): M, m, male, 1 are males; F, f, female, 2 females
//   born  born, birth, birth_year, birthyear, yob, birthdate, date_of_birth
//         (optional): a year, or a date that starts with its 4-digit year
// An empty parent field, 0, NA, . and - mean an unknown parent, as do the
// extra tokens of the options.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "kinship/pedigree.h"

namespace kinship {

struct ReadOptions {
  // Header names chosen on the command line; empty: found by the lists above.
  std::string id_column, sire_column, dam_column, sex_column, born_column;
  std::vector<std::string> unknown_tokens;  // beyond the standard ones
};

// Reads the whole table from `bytes`; `file_name` names it in messages.
// Throws InputError for a table that cannot be read (no header, a needed
// column missing or named twice, a row with the wrong number of fields, an
// unclosed quote, an empty ID); collects warnings about values it could not
// use (a birth field that is not a year) into `diagnostics`.
PedigreeTable read_pedigree(std::string_view bytes, const std::string& file_name,
                            const ReadOptions& options, Diagnostics& diagnostics);

// The same from the file at `path` (InputError when it cannot be read).
PedigreeTable read_pedigree_file(const std::string& path, const ReadOptions& options,
                                 Diagnostics& diagnostics);

// The whole content of a regular file; InputError naming `path` otherwise.
std::string read_whole_file(const std::string& path);

}  // namespace kinship
