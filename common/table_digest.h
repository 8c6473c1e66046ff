// A fingerprint of a kinship table's animals, so that a file that goes with
// one table (kinship-table's ID map) can be refused beside a table of other
// animals. It covers the counts and the IDs in order, not the values: a
// value edited by hand keeps the table's map; nor anything of how the data
// file was written (line ends, layout, number spellings).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace common {

// "fnv1a64-" and 16 hexadecimal digits.
std::string table_digest(std::span<const std::int32_t> male_ids,
                         std::span<const std::int32_t> female_ids);

}  // namespace common
