// The shadow table's key-to-index collection: a hash map from host key to table index that
// stores only the index, 4 bytes a slot, and finds a slot's key in the index-to-entry
// collection it is made over. It is an open-addressing table with linear probing, sized once
// for maxEntries at a load of two thirds at most, so it never grows or rehashes; a deletion
// shifts the following members back instead of leaving tombstones.
//
// A member (key, idx) may be set only while the entry collection holds an entry of that key at
// idx, and stays valid as long as it does: the table keeps both collections in step.
// The read side is that of the framework's keyed collections: value() of a missing key is 0.
#pragma once

#include <utility>
#include <vector>

#include "platform/qor/Types.h"
#include "platform/state/BridgingTypes.h"
#include "shadow/MacShadowEntryArray.h"

namespace Hardware::VornMact {

class MacShadowKeyIndex {
 public:
  // entries is not owned and must outlive the index.
  MacShadowKeyIndex(const MacShadowEntryArray& entries, U32 maxEntries);

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool contains(const Bridging::HostKey& key) const { return find(key) != nullptr; }
  const U32* find(const Bridging::HostKey& key) const;
  // The key's index, 0 when missing.
  U32 value(const Bridging::HostKey& key) const {
    const U32* idx = find(key);
    return idx ? *idx : 0;
  }

  // Both return whether the collection changed.
  bool set(const Bridging::HostKey& key, U32 idx);
  bool del(const Bridging::HostKey& key);

  std::vector<Bridging::HostKey> keys() const;
  template <class F>
  void forEach(F&& fn) const {
    for (const Bridging::HostKey& k : keys()) {
      if (const U32* idx = find(k)) {
        const U32 v = *idx;
        fn(k, v);
      }
    }
  }

  class Iterator {
   public:
    Iterator(const MacShadowKeyIndex* index, std::size_t slot) : index_(index), slot_(slot) {}
    std::pair<Bridging::HostKey, U32> operator*() const {
      const U32 idx = index_->slots_[slot_];
      return {index_->keyAt(idx), idx};
    }
    Iterator& operator++() {
      slot_ = index_->nextUsed(slot_ + 1);
      return *this;
    }
    friend bool operator==(const Iterator&, const Iterator&) = default;

   private:
    const MacShadowKeyIndex* index_;
    std::size_t slot_;
  };
  // Plain iteration, in slot order, for walks whose body does not change the collection.
  Iterator begin() const { return Iterator(this, nextUsed(0)); }
  Iterator end() const { return Iterator(this, slots_.size()); }

 private:
  static constexpr U32 kFree = 0;
  std::size_t home(const Bridging::HostKey& key) const;
  const Bridging::HostKey& keyAt(U32 idx) const;
  // The slot holding the key, or the free slot where it would go.
  std::size_t probe(const Bridging::HostKey& key) const;
  std::size_t nextUsed(std::size_t slot) const;

  const MacShadowEntryArray& entries_;  // not owned
  std::size_t size_ = 0;
  unsigned shift_;                      // 64 - log2(slot count)
  std::vector<U32> slots_;              // an index, or kFree
};

}  // namespace Hardware::VornMact
