// The key index of a simulated chip's MAC table: table key (MAC above VSI) to table index, in
// one open-addressing array with linear probing and backward-shift deletion, so that a lookup,
// an insert or an erase touches one or two cache lines and never allocates (the array doubles
// when half full). A whole-table flush erases hundreds of thousands of keys in one pass.
#pragma once

#include <vector>

#include "platform/qor/Types.h"

namespace Sim {

class SimKeyIndex {
 public:
  SimKeyIndex() { rehash(kInitialSlots); }

  std::size_t size() const { return size_; }
  // The index of the key, or null.
  const U32* find(U64 key) const {
    for (std::size_t i = home(key);; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  // Adds a key that is not present.
  void emplace(U64 key, U32 value) {
    if (2 * (size_ + 1) > slots_.size()) rehash(2 * slots_.size());
    place(key, value);
    ++size_;
  }
  void erase(U64 key) {
    std::size_t i = home(key);
    for (;; i = (i + 1) & mask_) {
      if (!slots_[i].used) return;
      if (slots_[i].key == key) break;
    }
    slots_[i].used = 0;
    --size_;
    // Moves back every later key of the run whose home does not lie between the hole and it.
    for (std::size_t j = (i + 1) & mask_; slots_[j].used; j = (j + 1) & mask_) {
      const std::size_t k = home(slots_[j].key);
      const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
      if (stays) continue;
      slots_[i] = slots_[j];
      slots_[j].used = 0;
      i = j;
    }
  }
  // Starts loading the key's home slot, for a walk that erases keys it knows ahead of time.
  void prefetch(U64 key) const { __builtin_prefetch(&slots_[home(key)]); }
  void clear() {
    size_ = 0;
    slots_.clear();
    rehash(kInitialSlots);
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
  void place(U64 key, U32 value) {
    std::size_t i = home(key);
    while (slots_[i].used) i = (i + 1) & mask_;
    slots_[i] = Slot{key, value, 1};
  }
  void rehash(std::size_t count) {
    std::vector<Slot> old(count);
    old.swap(slots_);
    mask_ = count - 1;
    shift_ = 64;
    for (std::size_t s = count; s > 1; s >>= 1) --shift_;
    for (const Slot& s : old) {
      if (s.used) place(s.key, s.value);
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  unsigned shift_ = 64;
  std::size_t size_ = 0;
};

}  // namespace Sim
