// The keyed collection of a polled table: MAC and VLAN to entry, with the notification rules
// of the framework's collections (an equal store notifies nobody; each changed or deleted key
// notifies once). A poll stores every entry of a chip's table, up to 786,432 of them, so the
// entries lie in one array, in the order stored (a deletion moves the last entry into the
// hole), and an open-addressing index of array positions, each beside 32 bits of its key's
// hash, finds a key with one probe of a compact array: a member is read only when its hash
// bits match.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "platform/state/BridgingTypes.h"

namespace Hardware::VornMact {

template <class V>
class VornMacEntryMap {
 public:
  using Key = Bridging::MacVlanPair;
  using Member = std::pair<Key, V>;
  using OnChange = std::function<void(const Key&)>;

  explicit VornMacEntryMap(OnChange onChange = {}) : onChange_(std::move(onChange)) {}

  std::size_t size() const { return members_.size(); }
  bool empty() const { return members_.empty(); }
  bool contains(const Key& k) const { return find(k) != nullptr; }
  const V* find(const Key& k) const {
    const U32 slot = slotOf(k);
    return slot == kNone ? nullptr : &members_[positionOf(index_[slot])].second;
  }
  // Asks the processor to fetch the index slot where a store or look-up of k starts. Without
  // an index the address is null, which a prefetch never faults on.
  void prefetch(const Key& k) const {
    const U64* slot = index_.data() + homeOf(hashOf(k));
#if defined(__x86_64__)
    asm volatile("prefetcht0 (%0)" : : "r"(slot));
#else
    __builtin_prefetch(slot, 0, 3);
#endif
  }

  // Returns whether the collection changed.
  bool set(const Key& k, const V& v) { return set(k, V(v)); }
  bool set(const Key& k, V&& v) {
    if (index_.empty() || 2 * (members_.size() + 1) > index_.size()) grow();
    const U64 hash = hashOf(k);
    U32 slot = homeOf(hash);
    for (; index_[slot] != 0; slot = (slot + 1) & mask_) {
      if (tagOf(index_[slot]) != tagOfHash(hash)) continue;
      Member& m = members_[positionOf(index_[slot])];
      if (m.first == k) {
        if (m.second == v) return false;
        [[maybe_unused]] const V previous = std::exchange(m.second, std::move(v));
        changed(k);
        return true;
      }
    }
    index_[slot] = slotValue(hash, members_.size());
    members_.emplace_back(k, std::move(v));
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
      const U32 lastSlot = slotOf(members_.back().first);
      index_[lastSlot] = slotValue(hashOf(members_.back().first), at);
      std::swap(members_[at], members_.back());
    }
    [[maybe_unused]] const Member gone = std::move(members_.back());
    members_.pop_back();
    changed(k);
    return true;
  }
  // Every member goes at once, keeping the index's size for the next fill; then each key
  // notifies once, absent by then.
  void delAll() {
    std::vector<Member> gone;
    gone.swap(members_);
    std::fill(index_.begin(), index_.end(), 0);
    for (const Member& m : gone) changed(m.first);
  }

  std::vector<Key> keys() const {
    std::vector<Key> out;
    out.reserve(members_.size());
    for (const Member& m : members_) out.push_back(m.first);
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
  auto begin() const { return members_.begin(); }
  auto end() const { return members_.end(); }

 private:
  static constexpr U32 kNone = ~U32{0};

  static U64 hashOf(const Key& k) {
    const U64 x = k.mac.toU64() ^ (U64{k.vlanId} << 48) ^ (U64{k.vlanId} >> 16);
    return x * 0x9E3779B97F4A7C15ULL;
  }
  // The high bits of the hash choose the home slot, its low 32 bits are the slot's tag.
  U32 homeOf(U64 hash) const { return static_cast<U32>(hash >> shift_) & mask_; }
  static U32 tagOfHash(U64 hash) { return static_cast<U32>(hash); }
  static U32 tagOf(U64 slotValue) { return static_cast<U32>(slotValue >> 32); }
  static U32 positionOf(U64 slotValue) { return static_cast<U32>(slotValue) - 1; }
  static U64 slotValue(U64 hash, std::size_t position) {
    return (U64{tagOfHash(hash)} << 32) | static_cast<U32>(position + 1);
  }
  U32 slotOf(const Key& k) const {
    if (index_.empty()) return kNone;
    const U64 hash = hashOf(k);
    for (U32 slot = homeOf(hash);; slot = (slot + 1) & mask_) {
      if (index_[slot] == 0) return kNone;
      if (tagOf(index_[slot]) == tagOfHash(hash) && members_[positionOf(index_[slot])].first == k) return slot;
    }
  }
  // Linear probing without tombstones: the entries after the hole that would not be found
  // across it move back into it.
  void erase(U32 slot) {
    U32 hole = slot;
    for (U32 next = (hole + 1) & mask_; index_[next] != 0; next = (next + 1) & mask_) {
      const U32 want = homeOf(hashOf(members_[positionOf(index_[next])].first));
      if (((next - want) & mask_) >= ((next - hole) & mask_)) {
        index_[hole] = index_[next];
        hole = next;
      }
    }
    index_[hole] = 0;
  }
  void grow() {
    const std::size_t slots = index_.empty() ? 16 : 2 * index_.size();
    index_.assign(slots, 0);
    mask_ = static_cast<U32>(slots - 1);
    shift_ = 64 - static_cast<U32>(__builtin_ctzll(slots));
    for (U32 i = 0; i < members_.size(); ++i) {
      const U64 hash = hashOf(members_[i].first);
      U32 slot = homeOf(hash);
      while (index_[slot] != 0) slot = (slot + 1) & mask_;
      index_[slot] = slotValue(hash, i);
    }
  }
  void changed(const Key& k) {
    if (onChange_) onChange_(k);
  }

  OnChange onChange_;
  std::vector<Member> members_;
  std::vector<U64> index_;  // hash tag above array position + 1; 0 is an empty slot
  U32 mask_ = 0;
  U32 shift_ = 63;
};

}  // namespace Hardware::VornMact
