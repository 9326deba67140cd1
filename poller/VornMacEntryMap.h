// The keyed collection of a polled table: MAC and VLAN to entry, with the notification rules
// of the framework's collections (an equal store notifies nobody; each changed or deleted key
// notifies once). A poll stores every entry of a chip's table, up to 786,432 of them, so the
// entries, each holding its own key as `key`, lie in one array, in the order stored (a deletion moves the last entry into the
// hole), and an open-addressing index finds a key with one probe of a compact array: each
// 32-bit slot holds an array position in its low bits and, above them, bits of its key's hash,
// so that a member is read only when its hash bits match. The index grows at 7/8 full, so a
// full poll of 786,432 entries has an index of 4 MB.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/state/BridgingTypes.h"

namespace Hardware::VornMact {

template <class V>
class VornMacEntryMap {
 public:
  using Key = Bridging::MacVlanPair;
  using OnChange = std::function<void(const Key&)>;

  // Walks (key, value) pairs of references to the members.
  class Iterator {
   public:
    using Members = typename std::vector<V>::const_iterator;
    explicit Iterator(Members at) : at_(at) {}
    std::pair<const Key&, const V&> operator*() const { return {at_->key, *at_}; }
    struct Arrow {
      std::pair<const Key&, const V&> pair;
      const std::pair<const Key&, const V&>* operator->() const { return &pair; }
    };
    Arrow operator->() const { return Arrow{**this}; }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    friend bool operator==(const Iterator&, const Iterator&) = default;

   private:
    Members at_;
  };

  explicit VornMacEntryMap(OnChange onChange = {}) : onChange_(std::move(onChange)) {}

  std::size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }
  bool contains(const Key& k) const { return find(k) != nullptr; }
  const V* find(const Key& k) const {
    const U32 slot = slotOf(k);
    return slot == kNone ? nullptr : &members_[positionOf(index_[slot])];
  }
  // Asks the processor to fetch the index slot where a store or look-up of k starts. Without
  // an index the address is null, which a prefetch never faults on.
  void prefetch(const Key& k) const {
    const U32* slot = index_.data() + homeOf(hashOf(k));
#if defined(__x86_64__)
    asm volatile("prefetcht0 (%0)" : : "r"(slot));
#else
    __builtin_prefetch(slot, 0, 3);
#endif
  }

  // Stores v under v.key; returns whether the collection changed.
  bool set(const V& v) { return set(V(v)); }
  bool set(V&& v) {
    const Key k = v.key;
    if (8 * (members_.size() + 1) > 7 * index_.size()) grow();
    const U64 hash = hashOf(k);
    const U32 tag = tagOfHash(hash);
    U32 slot = homeOf(hash);
    for (; index_[slot] != 0; slot = (slot + 1) & mask_) {
      if ((index_[slot] & ~mask_) != tag) continue;
      V& m = members_[positionOf(index_[slot])];
      if (sameKey(m.key, k)) {
        if (m == v) return false;
        [[maybe_unused]] const V previous = std::exchange(m, std::move(v));
        changed(k);
        return true;
      }
    }
    index_[slot] = tag | static_cast<U32>(members_.size() + 1);
    members_.push_back(std::move(v));
    changed(k);
    return true;
  }
  bool del(const Key& key) {
    const U32 slot = slotOf(key);
    if (slot == kNone) return false;
    const Key k = key;  // key may be the stored key itself
    const U32 at = positionOf(index_[slot]);
    erase(slot);
    if (at + 1 != members_.size()) {
      // The last member moves into the hole; its index entry follows it.
      const U32 lastSlot = slotOf(members_.back().key);
      index_[lastSlot] = (index_[lastSlot] & ~mask_) | (at + 1);
      std::swap(members_[at], members_.back());
    }
    [[maybe_unused]] const V gone = std::move(members_.back());
    members_.pop_back();
    changed(k);
    return true;
  }
  // Every member goes at once, keeping the index's size for the next fill; then each key
  // notifies once, absent by then.
  void delAll() {
    std::vector<V> gone;
    gone.swap(members_);
    std::fill(index_.begin(), index_.end(), 0);
    for (const V& m : gone) changed(m.key);
    // The array's storage serves the next fill (a poll refills the table it emptied), unless a
    // handler stored meanwhile.
    if (members_.empty()) {
      gone.clear();
      members_.swap(gone);
    }
  }

  std::vector<Key> keys() const {
    std::vector<Key> out;
    out.reserve(members_.size());
    for (const V& m : members_) out.push_back(m.key);
    return out;
  }
  // Calls fn(key, value) for each member present when the walk reaches it, with copies.
  template <class F>
  void forEach(F&& fn) const {
    for (const Key& k : keys()) {
      if (const V* v = find(k)) {
        const V copy = *v;
        fn(k, copy);
      }
    }
  }
  // Plain iteration over (key, value) pairs, for walks whose body does not change the map.
  Iterator begin() const { return Iterator(members_.begin()); }
  Iterator end() const { return Iterator(members_.end()); }

 private:
  static constexpr U32 kNone = ~U32{0};

  // The MAC's six bytes as one load, in memory order.
  static U64 macBits(const Key& k) {
    static_assert(sizeof(Ovix::EthAddr) == 6 && std::is_trivially_copyable_v<Ovix::EthAddr>);
    U64 x = 0;
    std::memcpy(&x, &k.mac, sizeof k.mac);
    return x;
  }
  static bool sameKey(const Key& a, const Key& b) { return macBits(a) == macBits(b) && a.vlanId == b.vlanId; }
  static U64 hashOf(const Key& k) {
    // The MAC as a number (its last byte lowest), the VLAN above it.
    const U64 mac = __builtin_bswap64(macBits(k)) >> 16;
    const U64 x = mac ^ (U64{k.vlanId} << 48) ^ (U64{k.vlanId} >> 16);
    return x * 0x9E3779B97F4A7C15ULL;
  }
  // The high bits of the hash choose the home slot; the bits below them from bit 32 up,
  // shifted above the position bits (as many as the index has slots: there are fewer members
  // than slots), are the tag. The low bits of a product mix only the low bits of the key.
  U32 homeOf(U64 hash) const { return static_cast<U32>(hash >> shift_) & mask_; }
  U32 tagOfHash(U64 hash) const { return (static_cast<U32>(hash >> 32) << positionBits_) & ~mask_; }
  U32 positionOf(U32 slotValue) const { return (slotValue & mask_) - 1; }
  U32 slotOf(const Key& k) const {
    if (index_.empty()) return kNone;
    const U64 hash = hashOf(k);
    const U32 tag = tagOfHash(hash);
    for (U32 slot = homeOf(hash);; slot = (slot + 1) & mask_) {
      if (index_[slot] == 0) return kNone;
      if ((index_[slot] & ~mask_) == tag && sameKey(members_[positionOf(index_[slot])].key, k)) return slot;
    }
  }
  // Linear probing without tombstones: the entries after the hole that would not be found
  // across it move back into it.
  void erase(U32 slot) {
    U32 hole = slot;
    for (U32 next = (hole + 1) & mask_; index_[next] != 0; next = (next + 1) & mask_) {
      const U32 want = homeOf(hashOf(members_[positionOf(index_[next])].key));
      if (((next - want) & mask_) >= ((next - hole) & mask_)) {
        index_[hole] = index_[next];
        hole = next;
      }
    }
    index_[hole] = 0;
  }
  void grow() {
    const std::size_t slots = index_.empty() ? 16 : 2 * index_.size();
    // Positions and tags share 32 bits: 16M slots leave 8 tag bits; a tag of fewer bits only
    // reads more members.
    index_.assign(slots, 0);
    mask_ = static_cast<U32>(slots - 1);
    positionBits_ = static_cast<U32>(__builtin_ctzll(slots));
    shift_ = 64 - positionBits_;
    for (U32 i = 0; i < members_.size(); ++i) {
      const U64 hash = hashOf(members_[i].key);
      U32 slot = homeOf(hash);
      while (index_[slot] != 0) slot = (slot + 1) & mask_;
      index_[slot] = tagOfHash(hash) | (i + 1);
    }
  }
  void changed(const Key& k) {
    if (onChange_) onChange_(k);
  }

  OnChange onChange_;
  std::vector<V> members_;
  std::vector<U32> index_;  // hash tag above array position + 1; 0 is an empty slot
  U32 mask_ = 0;
  U32 positionBits_ = 0;
  U32 shift_ = 63;
};

}  // namespace Hardware::VornMact
