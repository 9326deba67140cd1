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
#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "platform/qor/ForEachCopy.h"
#include "platform/qor/KeyValueArrow.h"
#include "platform/qor/HugePageAllocator.h"
#include "platform/state/BridgingTypes.h"
#include "platform/state/MacVlanIndex.h"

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
    Qor::KeyValueArrow<Key, V> operator->() const { return {**this}; }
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
    const U32 slot = index_.slotOf(k, keyAt());
    return slot == Index::kNone ? nullptr : &members_[index_.positionAt(slot)];
  }

  // Stores v under v.key; returns whether the collection changed.
  bool set(const V& v) { return set(V(v)); }
  bool set(V&& v) {
    const Key k = v.key;
    if (index_.full(members_.size() + 1)) indexAnew(index_.slotsFor(members_.size() + 1), size32());
    const U64 hash = Index::hashOf(k);
    const U32 slot = index_.probe(k, hash, keyAt());
    if (index_.used(slot)) {
      V& m = members_[index_.positionAt(slot)];
      if (m == v) return false;
      [[maybe_unused]] const V previous = std::exchange(m, std::move(v));
      changed(k);
      return true;
    }
    index_.put(slot, hash, size32());
    members_.push_back(std::move(v));
    changed(k);
    return true;
  }
  bool del(const Key& key) {
    const U32 slot = index_.slotOf(key, keyAt());
    if (slot == Index::kNone) return false;
    const Key k = key;  // key may be the stored key itself
    const U32 at = index_.positionAt(slot);
    index_.erase(slot, keyAt());
    if (at + 1 != members_.size()) {
      // The last member moves into the hole; its index entry follows it.
      index_.positionAtIs(index_.slotOf(members_.back().key, keyAt()), at);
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
    Members gone;
    gone.swap(members_);
    index_.clear();
    for (const V& m : gone) changed(m.key);
    // The array's storage serves the next fill (a poll refills the table it emptied), unless a
    // handler stored meanwhile.
    if (members_.empty()) {
      gone.clear();
      members_.swap(gone);
    }
  }
  // Every member goes at once without a notification, for a map whose changes nobody watches
  // now; the storage serves the next fill.
  void delAllUnwatched() {
    members_.clear();
    index_.clear();
  }

  // A bulk fill, for a map whose changes nobody watches now: members are made in place, in
  // order, and each is indexed kFillLag members after it was made, when the index slot that
  // was fetched for it as the next one was made has arrived (its hash, computed for that
  // fetch, waits in a ring meanwhile). A later member of a key already held replaces the
  // earlier one in its place, as set() would. A fill of more members than announced grows the
  // index as it goes. Between fillStart() and fillDone() the map is only filled.
  void fillStart(std::size_t n) {
    const std::size_t slots = index_.slotsFor(members_.size() + n);
    if (slots != index_.slots()) indexAnew(slots, size32());
    members_.reserve(members_.size() + n);
    fillIndexed_ = size32();
    fillHashed_ = fillIndexed_;
    fillRepeats_.clear();
  }
  // The place of the next member: the members before it are whole.
  V& fillNext() {
    const U32 n = size32();
    if (n > fillIndexed_) {
      // The oldest waiting member leaves the ring before the newest takes its place.
      if (n - fillIndexed_ > kFillLag) fillIndex(fillIndexed_++);
      const U64 hash = Index::hashOf(members_[n - 1].key);
      fillHashes_[(n - 1) % kFillLag] = hash;
      fillHashed_ = n;
      index_.prefetchHash(hash);
    }
    if (index_.full(n + 1)) fillGrow(n + 1);
    return members_.emplace_back();
  }
  // The member last made is not one.
  void fillDrop() { members_.pop_back(); }
  void fillDone() {
    while (fillIndexed_ < members_.size()) fillIndex(fillIndexed_++);
    if (fillRepeats_.empty()) return;
    // A repeated key's later members have been moved into the earlier ones: what is left of
    // them goes, and the index is made again for the positions that moved.
    std::size_t next = 0;
    U32 kept = 0;
    for (U32 i = 0; i < members_.size(); ++i) {
      if (next < fillRepeats_.size() && fillRepeats_[next] == i) {
        ++next;
        continue;
      }
      if (kept != i) members_[kept] = std::move(members_[i]);
      ++kept;
    }
    members_.erase(members_.begin() + kept, members_.end());
    indexAnew(index_.slots(), kept);
    fillRepeats_.clear();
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
    Qor::forEachCopy(*this, fn);
  }
  // Plain iteration over (key, value) pairs, for walks whose body does not change the map.
  Iterator begin() const { return Iterator(members_.begin()); }
  Iterator end() const { return Iterator(members_.end()); }

 private:
  // The 4 MB of slots of a full table, read at random, lie on huge pages where the kernel
  // gives them.
  using Index = Bridging::BasicMacVlanIndex<Qor::HugePageAllocator<U32>>;
  // The members of a full table, 25 MB, are written and read in order: the ordinary heap serves
  // them as well.
  using Members = std::vector<V>;

  auto keyAt() const {
    return [this](U32 position) -> const Key& { return members_[position].key; };
  }
  U32 size32() const { return static_cast<U32>(members_.size()); }
  // An index of that many slots, of the first `members` members.
  void indexAnew(std::size_t slots, U32 members) {
    index_.anew(slots);
    for (U32 i = 0; i < members; ++i) index_.add(Index::hashOf(members_[i].key), i);
  }
  // Indexes a member of the fill, or moves it into the earlier member of its key.
  void fillIndex(U32 position) {
    V& m = members_[position];
    const U64 hash = position < fillHashed_ ? fillHashes_[position % kFillLag] : Index::hashOf(m.key);
    const U32 slot = index_.probe(m.key, hash, keyAt());
    if (index_.used(slot)) {
      members_[index_.positionAt(slot)] = std::move(m);
      fillRepeats_.push_back(position);
    } else {
      index_.put(slot, hash, position);
    }
  }
  // A fill past the members announced: a larger index of the members indexed so far, but for
  // those moved into an earlier member of their key.
  void fillGrow(std::size_t positions) {
    index_.anew(index_.slotsFor(positions));
    std::size_t next = 0;
    for (U32 i = 0; i < fillIndexed_; ++i) {
      if (next < fillRepeats_.size() && fillRepeats_[next] == i) {
        ++next;
        continue;
      }
      index_.add(Index::hashOf(members_[i].key), i);
    }
  }
  void changed(const Key& k) {
    if (onChange_) onChange_(k);
  }

  // How many members behind the newest a fill indexes.
  static constexpr U32 kFillLag = 32;

  OnChange onChange_;
  Members members_;
  Index index_;
  U32 fillIndexed_ = 0;            // the fill's members below it are indexed
  U32 fillHashed_ = 0;             // the hashes of the fill's members below it are in fillHashes_
  std::array<U64, kFillLag> fillHashes_{};  // by position modulo kFillLag
  std::vector<U32> fillRepeats_;  // positions of the fill's members moved into an earlier one
};

}  // namespace Hardware::VornMact
