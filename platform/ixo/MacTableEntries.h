// The keyed collection of a MacTable: MAC and VLAN to entry, with the notification rules of
// the framework's collections (an equal store notifies nobody; each changed or deleted key
// notifies once, after the change; a replaced or deleted value is released after the
// notification). macTableIn holds one entry per host the chip knows, up to 786,432 of them,
// and a poll looks each of them up, so:
// - entries lie in pages of fixed size that never move, so an entry stays where it is until
//   its key is deleted; a deleted entry's place is reused by a later key;
// - an open-addressing index finds a key with one probe of a compact array: each 32-bit slot
//   holds the entry's position in its low bits and, above them, bits of its key's hash, so
//   that an entry is read only when its hash bits match. The index grows at 7/8 full;
// - a walk that meets the keys in the order their entries lie (a poll reads the chip in the
//   same order each time, and stored the keys it found new in that order) finds each key at
//   the place after the last one found, reading both sides in sequence, without the index.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/qor/ForEachCopy.h"
#include "platform/qor/KeyValueArrow.h"
#include "platform/state/BridgingTypes.h"
#include "platform/state/MacVlanIndex.h"

namespace IxoTypes {

template <class V>
class MacTableEntries {
 public:
  using Key = Bridging::MacVlanPair;
  using OnChange = std::function<void(const Key&)>;

  // Where a walk in member order expects its next key.
  class Walk {
   public:
    // Whether the last look-up found its key where the walk expected it.
    bool inStep() const { return inStep_; }

   private:
    friend class MacTableEntries;
    U32 next_ = 0;
    bool inStep_ = false;
  };

  // Walks (key, value) pairs of references to the members.
  class Iterator {
   public:
    Iterator(const MacTableEntries* c, U32 at) : c_(c), at_(c->nextLive(at)) {}
    std::pair<const Key&, const V&> operator*() const {
      const V& v = c_->at(at_);
      return {v.key(), v};
    }
    Qor::KeyValueArrow<Key, V> operator->() const { return {**this}; }
    Iterator& operator++() {
      at_ = c_->nextLive(at_ + 1);
      return *this;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.at_ == b.at_; }

   private:
    const MacTableEntries* c_;
    U32 at_;
  };

  explicit MacTableEntries(OnChange onChange = {}) : onChange_(std::move(onChange)) {}

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool contains(const Key& k) const { return find(k) != nullptr; }
  const V* find(const Key& k) const {
    const U32 slot = index_.slotOf(k, keyAt());
    return slot == Index::kNone ? nullptr : &at(index_.positionAt(slot));
  }
  // Tries the place after the last key the walk found, then the index.
  const V* find(const Key& k, Walk& walk) const {
    if (walk.next_ < used_ && live_[walk.next_] != 0 && Index::sameKey(at(walk.next_).key(), k)) {
      walk.inStep_ = true;
      if (walk.next_ + kWalkAhead < used_) __builtin_prefetch(&at(walk.next_ + kWalkAhead), 0, 3);
      return &at(walk.next_++);
    }
    walk.inStep_ = false;
    const U32 slot = index_.slotOf(k, keyAt());
    if (slot == Index::kNone) return nullptr;
    walk.next_ = index_.positionAt(slot) + 1;
    return &at(walk.next_ - 1);
  }
  // Asks the processor to fetch the index slot where a look-up of k starts.
  void prefetch(const Key& k) const { index_.prefetch(k); }

  // Stores v under v.key(); returns whether the collection changed.
  bool set(const V& v) {
    const U32 slot = index_.slotOf(v.key(), keyAt());
    return slot != Index::kNone ? replace(index_.positionAt(slot), v) : add(v);
  }
  // The same, trying first the entry the walk found last, without the index.
  bool set(const V& v, const Walk& walk) {
    const U32 last = walk.next_ - 1;
    if (walk.next_ != 0 && last < used_ && live_[last] != 0 && Index::sameKey(at(last).key(), v.key())) {
      return replace(last, v);
    }
    return set(v);
  }
  bool del(const Key& key) {
    const U32 slot = index_.slotOf(key, keyAt());
    if (slot == Index::kNone) return false;
    const Key k = key;  // key may be the stored key itself
    const U32 position = index_.positionAt(slot);
    index_.erase(slot, keyAt());
    [[maybe_unused]] const V gone = std::exchange(at(position), V{});
    live_[position] = 0;
    free_.push_back(position);
    --size_;
    changed(k);
    return true;
  }
  void delAll() {
    for (const Key& k : keys()) del(k);
  }

  std::vector<Key> keys() const {
    std::vector<Key> out;
    out.reserve(size_);
    for (const auto& kv : *this) out.push_back(kv.first);
    return out;
  }
  // Calls fn(key, value) for each member present when the walk reaches it, with copies.
  template <class F>
  void forEach(F&& fn) const {
    Qor::forEachCopy(*this, fn);
  }
  // Plain iteration, for walks whose body does not change the collection.
  Iterator begin() const { return Iterator(this, 0); }
  Iterator end() const { return Iterator(this, used_); }

 private:
  using Index = Bridging::MacVlanIndex;
  static constexpr U32 kPageBits = 12;
  static constexpr U32 kPageSize = U32{1} << kPageBits;
  // How far ahead of a walk in step its entries are fetched.
  static constexpr U32 kWalkAhead = 16;

  bool replace(U32 position, const V& v) {
    V& m = at(position);
    if (m == v) return false;
    const Key k = v.key();
    [[maybe_unused]] const V previous = std::exchange(m, v);
    changed(k);
    return true;
  }
  bool add(const V& v) {
    const Key k = v.key();
    const U32 position = newPosition();
    at(position) = v;
    live_[position] = 1;
    ++size_;
    const U64 hash = Index::hashOf(k);
    index_.put(index_.probe(k, hash, keyAt()), hash, position);
    changed(k);
    return true;
  }

  const V& at(U32 position) const { return pages_[position >> kPageBits][position & (kPageSize - 1)]; }
  V& at(U32 position) { return pages_[position >> kPageBits][position & (kPageSize - 1)]; }
  auto keyAt() const {
    return [this](U32 position) -> const Key& { return at(position).key(); };
  }
  U32 nextLive(U32 position) const {
    while (position < used_ && live_[position] == 0) ++position;
    return position;
  }

  // A free place, else the next unused one; its page is made when first needed.
  U32 newPosition() {
    if (!free_.empty()) {
      const U32 position = free_.back();
      free_.pop_back();
      return position;
    }
    // Every place ever used has a distinct position below 7/8 of the index's slots.
    if (index_.full(used_ + 1)) {
      index_.anew(index_.slotsFor(used_ + 1));
      for (U32 position = 0; position < used_; ++position) {
        if (live_[position] != 0) index_.add(Index::hashOf(at(position).key()), position);
      }
    }
    if ((used_ >> kPageBits) == pages_.size()) pages_.push_back(std::make_unique<V[]>(kPageSize));
    live_.push_back(0);
    return used_++;
  }
  void changed(const Key& k) {
    if (onChange_) onChange_(k);
  }

  OnChange onChange_;
  std::vector<std::unique_ptr<V[]>> pages_;
  std::vector<U8> live_;   // by position: 1 where an entry lies
  std::vector<U32> free_;  // positions of deleted entries, reused first
  U32 used_ = 0;           // positions handed out so far
  std::size_t size_ = 0;
  Index index_;
};

}  // namespace IxoTypes
