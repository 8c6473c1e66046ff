// Reads a pedigree: a text table with a header row and one animal per row,
// read as every table of the companions is (common/csv_reader.h: tab,
// semicolon, comma or blank separated, quotes, a byte order mark, CRLF,
// UTF-8 only). Columns are found by their header name in any case, blanks,
// underscores, hyphens and dots left out, unless named in the options:
//   id    id, animal, indiv, individual, ident
//   sire  sire, father
//   dam   dam, mother
//   sex   sex, gender (optional): M, m, male, 1 are males; F, f, female, 2 females
//   born  born, birth, birth date, date of birth, dob, yob, birth year, year
//         (optional): the field's four-digit year (2005, 2005-07-14,
//         14/07/2005, 14.07.2005, 12 Mar 2000); a field without one is
//         unknown, counted in one warning
// An unknown parent is written empty, NA, N/A, NULL, NONE, UNK, UNKNOWN,
// WILD, ?, -, . or -1 (in any case), as zeros only (0, 00, 000), or as one of
// the extra tokens of the options; MULT (one of several possible parents) is
// unknown too, with a warning of its own.
#pragma once

#include <istream>
#include <string>
#include <vector>

#include "pedigree/pedigree.h"

namespace kinship {

struct ReadOptions {
  // Header names chosen on the command line; empty: found by the lists above.
  std::string id_column, sire_column, dam_column, sex_column, born_column;
  std::vector<std::string> unknown_tokens;  // beyond the standard ones
  // One more column whose value each row keeps (PedigreeRow::kept), named in
  // any case; empty: none. `kept_option` names the option that chose it in
  // the message when the header lacks it.
  std::string kept_column, kept_option;
  // One pool of parents, as plants, trees and hermaphrodites have: an animal
  // may be the sire of some and the dam of others, or both parents of one
  // (selfing). Without it, an animal used both ways is an error.
  bool no_sexes = false;
};

// A sex field as the pedigree writes it: m, male or 1, f, female or 2, in any
// case; anything else is unknown.
Sex parse_sex(std::string_view text);

// Reads the whole table from `bytes`; `file_name` names it in messages.
// Throws InputError for a table that cannot be read (no header, a needed
// column missing or named twice, a row with the wrong number of fields, an
// unclosed quote, an ID that is an unknown-parent token, a file that is not
// UTF-8); collects warnings about values it could not use (birth fields
// without a year, MULT parents) into `diagnostics`.
PedigreeTable read_pedigree(std::string_view bytes, const std::string& file_name,
                            const ReadOptions& options, Diagnostics& diagnostics);

// The same from the file at `path` (InputError when it cannot be read).
PedigreeTable read_pedigree_file(const std::string& path, const ReadOptions& options,
                                 Diagnostics& diagnostics);

// The whole content of a regular file; InputError naming `path` otherwise.
std::string read_whole_file(const std::string& path);

}  // namespace kinship
