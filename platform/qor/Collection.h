// Keyed collections with per-member notification. The owning entity passes a callback that
// notifies its notifiees with the key; it runs once per changed member:
// - writing a value equal to the stored one notifies nobody;
// - deleting a present member notifies once, deleting an absent one nobody;
// - a collection made with a default value reads missing members as that value and deletes
//   a member when the default is written.
// forEach walks a snapshot of the keys, so a handler may delete the member it stands on.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/qor/FatalAssertion.h"
#include "platform/qor/Types.h"

namespace Qor {

template <class K, class V, class Map>
class KeyedCollection {
 public:
  using Key = K;
  using Value = V;
  using OnChange = std::function<void(const K&)>;

  explicit KeyedCollection(OnChange onChange = {}, std::optional<V> missing = std::nullopt)
      : onChange_(std::move(onChange)), missing_(std::move(missing)) {}

  std::size_t size() const { return map_.size(); }
  bool empty() const { return map_.empty(); }
  bool contains(const K& k) const { return map_.find(k) != map_.end(); }
  const V* find(const K& k) const {
    auto it = map_.find(k);
    return it == map_.end() ? nullptr : &it->second;
  }
  // The member's value, or the default (or V{}) when missing.
  V value(const K& k) const {
    auto it = map_.find(k);
    if (it != map_.end()) return it->second;
    return missing_ ? *missing_ : V{};
  }

  // Returns whether the collection changed. A replaced or deleted value (an entity reference,
  // say) is released only after the notification, never in the middle of a change of the map.
  bool set(const K& k, const V& v) {
    if (missing_ && v == *missing_) return del(k);
    auto [it, added] = map_.try_emplace(k, v);
    if (added) {
      changed(k);
      return true;
    }
    if (it->second == v) return false;
    [[maybe_unused]] const V previous = std::exchange(it->second, v);
    changed(k);
    return true;
  }
  // k may be the stored key itself, so it is copied before the member goes.
  bool del(const K& k) {
    auto it = map_.find(k);
    if (it == map_.end()) return false;
    const K key = it->first;
    [[maybe_unused]] const V gone = std::move(it->second);
    map_.erase(it);
    changed(key);
    return true;
  }
  void delAll() {
    for (const K& k : keys()) del(k);
  }

  std::vector<K> keys() const {
    std::vector<K> out;
    out.reserve(map_.size());
    for (const auto& kv : map_) out.push_back(kv.first);
    return out;
  }
  // Calls fn(key, value) for each member present when the walk reaches it. Key and value are
  // copies, so they stay valid when fn deletes or rewrites the member.
  template <class F>
  void forEach(F&& fn) const {
    for (const K& k : keys()) {
      auto it = map_.find(k);
      if (it == map_.end()) continue;
      const V v = it->second;
      fn(k, v);
    }
  }
  // Plain iteration, for walks whose body does not change the collection.
  auto begin() const { return map_.begin(); }
  auto end() const { return map_.end(); }

 private:
  void changed(const K& k) {
    if (onChange_) onChange_(k);
  }
  OnChange onChange_;
  std::optional<V> missing_;
  Map map_;
};

template <class K, class V, class H = std::hash<K>>
using HashMap = KeyedCollection<K, V, std::unordered_map<K, V, H>>;
template <class K, class V, class C = std::less<K>>
using OrderedMap = KeyedCollection<K, V, std::map<K, V, C>>;

// A set of keys, notifying per member added or removed.
template <class K, class Set = std::unordered_set<K>>
class KeySet {
 public:
  using OnChange = std::function<void(const K&)>;
  explicit KeySet(OnChange onChange = {}) : onChange_(std::move(onChange)) {}

  std::size_t size() const { return set_.size(); }
  bool empty() const { return set_.empty(); }
  bool contains(const K& k) const { return set_.count(k) != 0; }
  bool add(const K& k) {
    if (!set_.insert(k).second) return false;
    if (onChange_) onChange_(k);
    return true;
  }
  // k may be the stored member itself, so it is copied before the member goes.
  bool del(const K& k) {
    auto it = set_.find(k);
    if (it == set_.end()) return false;
    const K key = *it;
    set_.erase(it);
    if (onChange_) onChange_(key);
    return true;
  }
  void delAll() {
    for (const K& k : keys()) del(k);
  }
  std::vector<K> keys() const { return std::vector<K>(set_.begin(), set_.end()); }
  // Calls fn(key) for each member present when the walk reaches it.
  template <class F>
  void forEach(F&& fn) const {
    for (const K& k : keys()) {
      if (contains(k)) fn(k);
    }
  }
  auto begin() const { return set_.begin(); }
  auto end() const { return set_.end(); }

 private:
  OnChange onChange_;
  Set set_;
};

template <class K>
using OrderedSet = KeySet<K, std::set<K>>;

// A first-in first-out queue; each enqueue notifies.
template <class V>
class Queue {
 public:
  using OnChange = std::function<void()>;
  explicit Queue(OnChange onChange = {}) : onChange_(std::move(onChange)) {}

  std::size_t size() const { return q_.size(); }
  bool empty() const { return q_.empty(); }
  const V& front() const {
    assertThat(!q_.empty(), "Queue::front on an empty queue");
    return q_.front();
  }
  void enq(V v) {
    q_.push_back(std::move(v));
    if (onChange_) onChange_();
  }
  V deq() {
    assertThat(!q_.empty(), "Queue::deq on an empty queue");
    V v = std::move(q_.front());
    q_.pop_front();
    return v;
  }
  void clear() { q_.clear(); }
  auto begin() const { return q_.begin(); }
  auto end() const { return q_.end(); }

 private:
  OnChange onChange_;
  std::deque<V> q_;
};

// A set of bit indexes below a fixed size, notifying per bit that changes. Bits past the size
// read as clear; writing one is a broken invariant.
class BitSet {
 public:
  using OnChange = std::function<void(U32)>;
  explicit BitSet(U32 size, OnChange onChange = {}) : bits_(size, false), onChange_(std::move(onChange)) {}

  U32 size() const { return static_cast<U32>(bits_.size()); }
  bool test(U32 i) const { return i < bits_.size() && bits_[i]; }
  bool set(U32 i, bool v) {
    assertThat(i < bits_.size(), "BitSet index out of range");
    if (bits_[i] == v) return false;
    bits_[i] = v;
    if (onChange_) onChange_(i);
    return true;
  }
  U32 count() const {
    U32 n = 0;
    for (bool b : bits_) n += b ? 1 : 0;
    return n;
  }

 private:
  std::vector<bool> bits_;
  OnChange onChange_;
};

}  // namespace Qor
