#include "common/table_digest.h"

#include <bit>

namespace common {
namespace {

// FNV-1a over 64 bits: enough to tell tables apart by accident, which is
// all it is for (not a defence against a forged map).
class Fnv1a64 {
 public:
  void add(std::uint64_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) {
      hash_ ^= (value >> (8 * k)) & 0xFF;  // little-endian on every machine
      hash_ *= 0x100000001B3ULL;
    }
  }
  std::uint64_t value() const { return hash_; }

 private:
  std::uint64_t hash_ = 0xCBF29CE484222325ULL;
};

// Whether the IDs are 1, 2, ... through the males, then on through the females.
bool numbered_in_order(std::span<const std::int32_t> male_ids,
                       std::span<const std::int32_t> female_ids) {
  std::int64_t next = 1;
  for (const auto* ids : {&male_ids, &female_ids}) {
    for (std::int32_t id : *ids) {
      if (id != next++) return false;
    }
  }
  return true;
}

}  // namespace

std::string table_digest(std::span<const std::int32_t> male_ids,
                         std::span<const std::int32_t> female_ids,
                         std::span<const double> kinship) {
  Fnv1a64 hash;
  hash.add(male_ids.size(), 8);
  hash.add(female_ids.size(), 8);
  for (const auto* ids : {&male_ids, &female_ids}) {
    for (std::int32_t id : *ids) hash.add(static_cast<std::uint32_t>(id), 4);
  }
  if (numbered_in_order(male_ids, female_ids)) {
    for (double value : kinship) hash.add(std::bit_cast<std::uint64_t>(value), 8);
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text = "fnv1a64-";
  for (int shift = 60; shift >= 0; shift -= 4) text += kDigits[(hash.value() >> shift) & 15];
  return text;
}

}  // namespace common
