// The keyed collection of a polled table: MAC and VLAN to entry, with the notification rules
// of the framework's collections (an equal store notifies nobody; each changed or deleted key
// notifies once). A poll stores every entry of a chip's table, up to 786,432 of them, so the
// entries, each holding its own key as `key`, lie in one array, in the order stored (a
// deletion moves the last entry into the hole), and an open-addressing index finds a key with
// one probe of a compact array: each 32-bit slot holds an array position in its low bits and,
// above them, bits of its key's hash, so that a member is read only when its hash bits match.
// The index grows at 7/8 full, so a full poll of 786,432 entries has an index of 4 MB.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/qor/ForEachCopy.h"
#include "platform/qor/HugePageAllocator.h"
#include "platform/qor/KeyValueArrow.h"
#include "platform/state/BridgingTypes.h"
#include "platform/state/MacVlanIndex.h"
#include "poller/FillableArray.h"

namespace Hardware::VornMact {

template <class V>
class VornMacEntryMap {
 public:
  using Key = Bridging::MacVlanPair;
  // The 4 MB of slots of a full table, read at random, lie on huge pages where the kernel
  // gives them.
  using Index = Bridging::BasicMacVlanIndex<Qor::HugePageAllocator<U32>>;
  using OnChange = std::function<void(const Key&)>;

  // Walks (key, value) pairs of references to the members.
  class Iterator {
   public:
    using Members = const V*;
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

  static U64 hashOf(const Key& k) { return Index::hashOf(k); }
  // The same from the MAC as a number (its last byte lowest) and the VLAN.
  static constexpr U64 hashOfFields(U64 mac, U32 vlanId) { return Index::hashOfFields(mac, vlanId); }

  // How many members behind the newest a fill indexes.
  static constexpr U32 kFillLag = 16;

  // A bulk fill, for a map whose changes nobody watches now: members are made in place, in
  // order, and each is indexed kFillLag members after it was kept, when the index slots that
  // were fetched for it (the window of a wide probe, which may span two cache lines) have
  // arrived (its hash waits in a ring meanwhile). A later member of a key already held
  // replaces the earlier one in its place, as set() would. Between fillStart() and fillDone()
  // the map is only filled, through the Filler. A Filler is plain data: a filling loop keeps
  // its own copy, so that the loop's other stores, through byte pointers that may point
  // anywhere, do not make the compiler reload it at each member.
  class Filler {
   public:
    // Room for n more members. It may move the members made so far, so a loop calls it before
    // it makes any.
    void reserve(std::size_t n) { map_->fillReserve(*this, n); }
    // The default-made place of the next member; there must be room for it.
    [[gnu::always_inline]] V& next() { return *std::construct_at(next_); }
    // The member made last is one, of its key's hash (hashOf()).
    [[gnu::always_inline]] void keep(U64 hash) {
      const U32 n = static_cast<U32>(next_ - base_);
      // The oldest waiting member leaves the ring before the newest takes its place.
      if (n - indexed_ == kFillLag) index(indexed_++);
      hashes_[n % kFillLag] = hash;
      slots_.prefetchWide(hash);
      ++next_;
    }
    // The member made last is not one.
    [[gnu::always_inline]] void drop() { std::destroy_at(next_); }

   private:
    friend VornMacEntryMap;
    [[gnu::always_inline]] void index(U32 position) {
      const U64 hash = hashes_[position % kFillLag];
      const V* const base = base_;
      const U32 slot = slots_.probeWide(base[position].key, hash, [base](U32 p) -> const Key& { return base[p].key; });
      if (slots_.used(slot)) [[unlikely]] {
        map_->fillRepeat(position, slots_.positionAt(slot));
      } else {
        slots_.put(slot, hash, position);
      }
    }

    VornMacEntryMap* map_ = nullptr;
    V* base_ = nullptr;  // the members' first place
    V* next_ = nullptr;  // the place of the next member
    typename Index::Slots slots_;
    U32 indexed_ = 0;                     // the members below it are indexed
    std::array<U64, kFillLag> hashes_{};  // of the waiting members, by position modulo kFillLag
  };

  // A fill of about n members.
  Filler fillStart(std::size_t n) {
    Filler f;
    f.map_ = this;
    f.indexed_ = size32();
    fillRepeats_.clear();
    fillReserve(f, n);
    return f;
  }
  // The members f made are the map's, indexed.
  void fillDone(Filler& f) {
    members_.adopt(static_cast<std::size_t>(f.next_ - members_.end()));
    while (f.indexed_ < members_.size()) f.index(f.indexed_++);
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
    members_.eraseFrom(kept);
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
  // The members of a full table, 25 MB, are written and read in order: the ordinary heap serves
  // them as well.
  using Members = FillableArray<V>;

  auto keyAt() const {
    return [this](U32 position) -> const Key& { return members_[position].key; };
  }
  U32 size32() const { return static_cast<U32>(members_.size()); }
  // An index of that many slots, of the first `members` members.
  void indexAnew(std::size_t slots, U32 members) {
    index_.anew(slots);
    for (U32 i = 0; i < members; ++i) index_.add(Index::hashOf(members_[i].key), i);
  }
  // A member of the fill repeats the key of an earlier one: it moves into it.
  [[gnu::noinline]] void fillRepeat(U32 position, U32 earlier) {
    members_[earlier] = std::move(members_[position]);
    fillRepeats_.push_back(position);
  }
  // Room for n more members of the fill f, in the members and in the index; the members it made
  // so far are the map's, not yet indexed from f.indexed_ on. A larger index holds the members
  // indexed so far, but for those moved into an earlier member of their key.
  [[gnu::noinline]] void fillReserve(Filler& f, std::size_t n) {
    if (f.next_ != nullptr) members_.adopt(static_cast<std::size_t>(f.next_ - members_.end()));
    const std::size_t want = members_.size() + n;
    if (want > members_.capacity()) members_.reserve(std::max(want, members_.size() + members_.size() / 2));
    const std::size_t slots = index_.slotsFor(want);
    if (slots != index_.slots()) {
      index_.anew(slots);
      std::size_t next = 0;
      for (U32 i = 0; i < f.indexed_; ++i) {
        if (next < fillRepeats_.size() && fillRepeats_[next] == i) {
          ++next;
          continue;
        }
        index_.add(Index::hashOf(members_[i].key), i);
      }
    }
    f.base_ = members_.begin();
    f.next_ = members_.end();
    f.slots_ = index_.slotView();
  }
  void changed(const Key& k) {
    if (onChange_) onChange_(k);
  }

  OnChange onChange_;
  Members members_;
  Index index_;
  std::vector<U32> fillRepeats_;  // positions of the fill's members moved into an earlier one
};

}  // namespace Hardware::VornMact
