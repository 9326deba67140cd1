// The key index of a simulated chip's MAC table: table key (MAC above VSI) to table index, in
// one open-addressing array with linear probing, so that a lookup or an insert touches one or
// two cache lines and never allocates. A slot is 4 bytes: a 12-bit tag of the key's hash above
// the table index + 1 (0 is an empty slot); the key itself is the chip's, read at that index
// when the tag matches. A full table's array is a few megabytes, so that its look-ups mostly
// hit the cache.
//
// Deleting a table entry need not touch the index: a slot counts only while isLive(key, index)
// says that the chip holds that key at that index, so the slot of a deleted entry simply stops
// counting. Such stale slots are dropped whenever the array would be more than 3/4 full, by
// building it again from the chip's live entries, and the array grows only for live keys. A
// whole-table flush thus erases hundreds of thousands of entries without one random access
// into the index.
#pragma once

#include <optional>
#include <vector>

#include "platform/qor/FatalAssertion.h"
#include "platform/qor/Types.h"

namespace Sim {

class SimKeyIndex {
 public:
  SimKeyIndex() { clear(); }

  // Slots held, stale ones included.
  std::size_t size() const { return size_; }
  // Table indexes the index can hold: 0 to kMaxIndex.
  static constexpr U32 kIndexBits = 20;
  static constexpr U32 kMaxIndex = (U32{1} << kIndexBits) - 2;

  // The live index of the key, or none. isLive(key, index) tells whether the chip holds the
  // key at that index.
  template <class IsLive>
  std::optional<U32> find(U64 key, IsLive&& isLive) const {
    if (const U32* s = slotOf(key, isLive)) return indexOf(*s);
    return std::nullopt;
  }
  // Maps the key to index (at most kMaxIndex), adding it or replacing the index of its live
  // slot. forEachLive(fn) calls fn(key, index) for every entry the chip holds.
  template <class IsLive, class ForEachLive>
  void assign(U64 key, U32 index, IsLive&& isLive, ForEachLive&& forEachLive) {
    Qor::assertThat(index <= kMaxIndex, "a table index beyond the key index");
    if (U32* s = const_cast<U32*>(slotOf(key, isLive))) {
      *s = slotValue(key, index);
      return;
    }
    if (4 * (size_ + 1) > 3 * slots_.size()) {
      rebuild(forEachLive);
      // The chip may hold the pair already, and the rebuild placed it.
      if (slotOf(key, isLive) != nullptr) return;
    }
    place(key, index);
    ++size_;
  }
  // Starts loading the cache line of the key's first slot, for a lookup a little later.
  void prefetch(U64 key) const { __builtin_prefetch(&slots_[home(key)]); }
  void clear() {
    size_ = 0;
    slots_.assign(kInitialSlots, 0);
    reshape(kInitialSlots);
  }

 private:
  static constexpr std::size_t kInitialSlots = 1024;

  static constexpr U32 kTagBits = 32 - kIndexBits;

  static U64 hashOf(U64 key) { return key * 0x9E3779B97F4A7C15ULL; }
  // The tag comes from a second product: the first one's high bits already chose the home
  // slot, so they would tell the keys of one neighbourhood apart poorly.
  static U32 tagOf(U64 key) { return static_cast<U32>((key * 0xC2B2AE3D27D4EB4FULL) >> (64 - kTagBits)); }
  static U32 slotValue(U64 key, U32 index) { return (tagOf(key) << kIndexBits) | (index + 1); }
  static U32 indexOf(U32 slot) { return (slot & ((U32{1} << kIndexBits) - 1)) - 1; }
  // Fibonacci hashing: the high bits of the product spread neighbouring keys apart.
  std::size_t home(U64 key) const { return static_cast<std::size_t>(hashOf(key) >> shift_) & mask_; }

  template <class IsLive>
  const U32* slotOf(U64 key, IsLive&& isLive) const {
    const U32 tag = tagOf(key);
    for (std::size_t i = home(key);; i = (i + 1) & mask_) {
      const U32& s = slots_[i];
      if (s == 0) return nullptr;
      if ((s >> kIndexBits) == tag && isLive(key, indexOf(s))) return &s;
    }
  }
  void place(U64 key, U32 index) {
    std::size_t i = home(key);
    while (slots_[i] != 0) i = (i + 1) & mask_;
    slots_[i] = slotValue(key, index);
  }
  // Holds the live entries only, in an array at most 2/3 full.
  template <class ForEachLive>
  void rebuild(ForEachLive&& forEachLive) {
    std::size_t live = 0;
    forEachLive([&](U64, U32) { ++live; });
    std::size_t count = kInitialSlots;
    while (2 * count < 3 * (live + 1)) count *= 2;
    slots_.assign(count, 0);
    reshape(count);
    size_ = 0;
    forEachLive([&](U64 key, U32 index) {
      place(key, index);
      ++size_;
    });
  }
  void reshape(std::size_t count) {
    mask_ = count - 1;
    shift_ = 64;
    for (std::size_t s = count; s > 1; s >>= 1) --shift_;
  }

  std::vector<U32> slots_;
  std::size_t mask_ = 0;
  unsigned shift_ = 64;
  std::size_t size_ = 0;
};

}  // namespace Sim
