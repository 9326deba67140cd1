// The shadow table's index-to-entry collection. Indexes are dense over 1..maxEntries, so the
// entries live in one flat array with a presence bit per index: a lookup is one load, and
// the collection costs the same whatever the fill. It reads like the framework's keyed
// collections: a missing index reads as the empty entry, forEach visits the members present
// when it starts that are still present when it reaches them (a handler may delete any), and
// plain iteration walks the indexes in ascending order.
#pragma once

#include <bit>
#include <utility>
#include <vector>

#include "platform/qor/Types.h"
#include "shadow/MacShadowEntry.h"

namespace Hardware::VornMact {

class MacShadowEntryArray {
 public:
  explicit MacShadowEntryArray(U32 maxEntries);

  U32 maxEntries() const { return maxEntries_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool contains(U32 idx) const { return idx != 0 && idx <= maxEntries_ && isPresent(idx); }
  const MacShadowEntry* find(U32 idx) const { return contains(idx) ? &entries_[idx] : nullptr; }
  // The member's entry, or the empty entry when missing.
  MacShadowEntry value(U32 idx) const { return contains(idx) ? entries_[idx] : MacShadowEntry{}; }

  // idx must lie in 1..maxEntries. Both return whether the collection changed.
  bool set(U32 idx, const MacShadowEntry& entry);
  bool del(U32 idx);

  std::vector<U32> keys() const;
  template <class F>
  void forEach(F&& fn) const {
    const std::vector<U64> present = present_;
    for (std::size_t w = 0; w < present.size(); ++w) {
      for (U64 bits = present[w]; bits != 0; bits &= bits - 1) {
        const U32 idx = static_cast<U32>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
        if (!isPresent(idx)) continue;
        const MacShadowEntry e = entries_[idx];
        fn(idx, e);
      }
    }
  }

  class Iterator {
   public:
    Iterator(const MacShadowEntryArray* array, U32 idx) : array_(array), idx_(idx) {}
    std::pair<U32, const MacShadowEntry&> operator*() const { return {idx_, array_->entries_[idx_]}; }
    Iterator& operator++() {
      idx_ = array_->nextPresent(idx_ + 1);
      return *this;
    }
    friend bool operator==(const Iterator&, const Iterator&) = default;

   private:
    const MacShadowEntryArray* array_;
    U32 idx_;
  };
  // Plain iteration, for walks whose body does not change the collection.
  Iterator begin() const { return Iterator(this, nextPresent(1)); }
  Iterator end() const { return Iterator(this, kEnd); }

 private:
  static constexpr U32 kEnd = 0;
  bool isPresent(U32 idx) const { return ((present_[idx / 64] >> (idx % 64)) & 1U) != 0; }
  // The first present index at or after idx, kEnd when none.
  U32 nextPresent(U32 idx) const;

  U32 maxEntries_;
  std::size_t size_ = 0;
  std::vector<MacShadowEntry> entries_;  // by index; slot 0 unused
  std::vector<U64> present_;             // bit idx % 64 of word idx / 64
};

}  // namespace Hardware::VornMact
