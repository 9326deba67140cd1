// The key index of a simulated chip's MAC table: table key (MAC above VSI) to table index, in
// one open-addressing array with linear probing, so that a lookup or an insert touches one or
// two cache lines and never allocates.
//
// Deleting a table entry need not touch the index: the chip checks every index it finds
// against the table (isLive), so the key of a deleted entry simply stops counting. Such stale
// keys are dropped whenever the array would be more than half full, and the array grows only
// for live keys. A whole-table flush thus erases hundreds of thousands of entries without one
// random access into the index.
#pragma once

#include <vector>

#include "platform/qor/Types.h"

namespace Sim {

class SimKeyIndex {
 public:
  SimKeyIndex() { clear(); }

  // Keys held, stale ones included.
  std::size_t size() const { return size_; }
  // The index held for the key, or null; the caller checks that it is live.
  const U32* find(U64 key) const {
    for (std::size_t i = home(key);; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  // Maps the key to value, adding it or replacing a stale index. isLive(key, index) tells
  // whether a held pair still stands for a table entry.
  template <class IsLive>
  void assign(U64 key, U32 value, IsLive&& isLive) {
    if (Slot* s = slotOf(key)) {
      s->value = value;
      return;
    }
    if (2 * (size_ + 1) > slots_.size()) compact(isLive);
    place(key, value);
    ++size_;
  }
  void clear() {
    size_ = 0;
    slots_.assign(kInitialSlots, Slot{});
    reshape(kInitialSlots);
  }

 private:
  static constexpr std::size_t kInitialSlots = 1024;

  // Key, index and the used mark side by side: a probe costs one cache line.
  struct Slot {
    U64 key = 0;
    U32 value = 0;
    U32 used = 0;
  };

  std::size_t home(U64 key) const {
    // Fibonacci hashing: the high bits of the product spread neighbouring keys apart.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> shift_) & mask_;
  }
  Slot* slotOf(U64 key) {
    for (std::size_t i = home(key);; i = (i + 1) & mask_) {
      if (!slots_[i].used) return nullptr;
      if (slots_[i].key == key) return &slots_[i];
    }
  }
  void place(U64 key, U32 value) {
    std::size_t i = home(key);
    while (slots_[i].used) i = (i + 1) & mask_;
    slots_[i] = Slot{key, value, 1};
  }
  // Keeps the live keys only, in an array at most a quarter full.
  template <class IsLive>
  void compact(IsLive&& isLive) {
    std::size_t live = 0;
    for (const Slot& s : slots_) live += (s.used && isLive(s.key, s.value)) ? 1 : 0;
    std::size_t count = kInitialSlots;
    while (count < 4 * (live + 1)) count *= 2;
    std::vector<Slot> old(count);
    old.swap(slots_);
    reshape(count);
    size_ = 0;
    for (const Slot& s : old) {
      if (s.used && isLive(s.key, s.value)) {
        place(s.key, s.value);
        ++size_;
      }
    }
  }
  void reshape(std::size_t count) {
    mask_ = count - 1;
    shift_ = 64;
    for (std::size_t s = count; s > 1; s >>= 1) --shift_;
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  unsigned shift_ = 64;
  std::size_t size_ = 0;
};

}  // namespace Sim
