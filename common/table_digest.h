// A fingerprint of a kinship table's animals, so that a file that goes with
// one table (kinship-table's ID map) can be refused beside a table of other
// animals. It covers the counts and the IDs in order, not the values, so
// that a value edited by hand keeps the table's map; nor anything of how the
// data file was written (line ends, layout, number spellings). Where the IDs
// are the numbering 1, 2, ... of males then females that kinship-table gives
// animals whose own IDs are no planner IDs, they say nothing of the animals
// (every table of those counts has them): the values are covered too, so
// that a map of other animals is still refused there.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace common {

// "fnv1a64-" and 16 hexadecimal digits.
// `kinship` holds the values male by male; read only for numbered IDs.
std::string table_digest(std::span<const std::int32_t> male_ids,
                         std::span<const std::int32_t> female_ids, std::span<const double> kinship);

}  // namespace common
