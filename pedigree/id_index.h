// Finds an animal by its ID: an open-addressing hash table of animal numbers
// beside the IDs they index. A lookup touches one slot array (the hash is
// kept in the slot, so other IDs are rarely compared) and the one ID it
// finds, which matters with a million animals.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kinship {

class IdIndex {
 public:
  static constexpr std::int32_t kAbsent = -1;

  // Room for `count` IDs without growing.
  void reserve(std::size_t count) {
    if (count * 2 > slots_.size()) rehash(count * 2);
  }

  // The animal whose ID in `ids` is `id`, or kAbsent.
  std::int32_t find(std::string_view id, const std::vector<std::string>& ids) const {
    return find(id, hash_of(id), ids);
  }
  // The same, given hash_of(id).
  std::int32_t find(std::string_view id, std::uint64_t hash,
                    const std::vector<std::string>& ids) const {
    if (slots_.empty()) return kAbsent;
    for (std::size_t k = hash & mask_;; k = (k + 1) & mask_) {
      const Slot& slot = slots_[k];
      if (slot.animal == kAbsent) return kAbsent;
      if (slot.hash == static_cast<std::uint32_t>(hash) && ids[slot.animal] == id) {
        return slot.animal;
      }
    }
  }

  // Ask the processor to fetch ahead of time what a find or insert of an ID
  // of hash `hash` reads: its slot, then (once the slot is at hand) the ID of
  // the animal there. A pass over a million IDs otherwise waits on memory at
  // each.
  void prefetch_slot(std::uint64_t hash) const {
    if (!slots_.empty()) prefetch_address(&slots_[hash & mask_]);
  }
  void prefetch_id(std::uint64_t hash, const std::vector<std::string>& ids) const {
    if (slots_.empty()) return;
    const Slot& slot = slots_[hash & mask_];
    if (slot.animal != kAbsent && slot.hash == static_cast<std::uint32_t>(hash)) {
      prefetch_address(&ids[slot.animal]);
    }
  }

  static std::uint64_t hash_of(std::string_view id) { return std::hash<std::string_view>{}(id); }

  // Adds animal `animal`, whose ID is ids[animal], unless that ID is there
  // already; returns the animal that holds the ID.
  std::int32_t insert(std::int32_t animal, const std::vector<std::string>& ids) {
    if ((size_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? 16 : slots_.size() * 2);
    const std::uint64_t hash = hash_of(ids[animal]);
    for (std::size_t k = hash & mask_;; k = (k + 1) & mask_) {
      Slot& slot = slots_[k];
      if (slot.animal == kAbsent) {
        slot = {static_cast<std::uint32_t>(hash), animal};
        ++size_;
        return animal;
      }
      if (slot.hash == static_cast<std::uint32_t>(hash) && ids[slot.animal] == ids[animal]) {
        return slot.animal;
      }
    }
  }

 private:
  struct Slot {
    std::uint32_t hash = 0;  // low bits of the ID's hash
    std::int32_t animal = kAbsent;
  };

  static void prefetch_address([[maybe_unused]] const void* address) {
#if defined(__GNUC__)
    __builtin_prefetch(address);
#endif
  }

  // Grows to at least `wanted` slots (a power of two). The slots keep the low
  // 32 bits of the hash, all that places them in fewer than 2^32 slots.
  void rehash(std::size_t wanted) {
    std::size_t size = 16;
    while (size < wanted) size *= 2;
    std::vector<Slot> old(size);
    old.swap(slots_);
    mask_ = size - 1;
    for (const Slot& slot : old) {
      if (slot.animal == kAbsent) continue;
      std::size_t k = slot.hash & mask_;
      while (slots_[k].animal != kAbsent) k = (k + 1) & mask_;
      slots_[k] = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

}  // namespace kinship
