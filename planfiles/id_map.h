// The ID map that goes with a data file made from a pedigree: a table read as
// every table of the companions is (common/csv_reader.h: UTF-8, a header row,
// comma, semicolon or tab separated, quotes, CRLF) whose columns planner_id
// and pedigree_id, found by their header names, give each planner ID its
// studbook ID. A column table_digest, where there is one, names the table
// the map was written with (common/table_digest.h). Other columns are
// ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "datafile/data_file.h"

namespace pairs {

using IdMap = std::unordered_map<std::int32_t, std::string>;  // planner ID -> studbook ID
// planner ID -> the animal's equivalent complete generations (the map's
// equivalent_generations column, where a row gives a number).
using Generations = std::unordered_map<std::int32_t, double>;

struct IdMapError {
  std::string file_name;
  long long line = 0;  // 0 for the file as a whole
  std::string message;
};

// Throws IdMapError. Rows without a planner ID are skipped; a planner ID
// given twice must name the same studbook ID both times, and two planner IDs
// never name the same studbook ID; a row whose
// table_digest is not `table_digest`, the digest of the data file the map is
// used with, belongs to another table. A map without that column (or with
// the field empty) is taken as it is.
// With `generations`, it is given the equivalent_generations column, or
// nullopt when the map has none.
IdMap read_id_map_file(const std::string& path, std::string_view table_digest,
                       std::optional<Generations>* generations = nullptr);

// The digest kinship-table records in the ID map of this table: its counts
// and IDs (a value edited by hand keeps the map).
std::string table_digest(const datafile::KinshipData& data);

// Every ID of the data file must have its studbook ID: the message naming the
// first one without, or nothing.
std::optional<std::string> id_map_gap(const IdMap& map, const datafile::KinshipData& data,
                                      const std::string& map_name, const std::string& data_name);
IdMap read_id_map(std::string_view bytes, const std::string& file_name,
                  std::string_view table_digest, std::optional<Generations>* generations = nullptr);

std::string describe(const IdMapError& error);

}  // namespace pairs
