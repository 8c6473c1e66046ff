// A fingerprint of a kinship table, so that a file that goes with one table
// (kinship-table's ID map) can be refused beside another. It covers the
// counts, the IDs in order and the exact bits of every value, and nothing of
// how the data file was written: the same table saved with other line ends,
// in the other layout or with other number spellings has the same digest.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace common {

// "fnv1a64-" and 16 hexadecimal digits. `kinship` holds the values male by
// male: male_ids.size() rows of female_ids.size() values.
std::string table_digest(std::span<const std::int32_t> male_ids,
                         std::span<const std::int32_t> female_ids, std::span<const double> kinship);

}  // namespace common
