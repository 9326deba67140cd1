#include "platform/ixo/MacTable.h"

#include <bit>
#include <utility>

namespace IxoTypes {

MacTable::MacTable(Qor::Name name)
    : Qor::Entity(std::move(name)), macEntry_([this](const Bridging::MacVlanPair& key) {
        indexChanged(key);
        notifiees_.notify(&Notifiee::onMacEntry, key);
      }) {}

const MacAddressTableEntry* MacTable::macEntry(const Bridging::MacVlanPair& key) const {
  if (index_.empty()) return nullptr;
  const std::size_t mask = index_.size() - 1;
  for (std::size_t i = homeOf(key);; i = (i + 1) & mask) {
    const IndexSlot& s = index_[i];
    if (s.entry == nullptr) return nullptr;
    if (s.key == key) return s.entry;
  }
}

void MacTable::macEntryPrefetch(const Bridging::MacVlanPair& key) const {
  if (!index_.empty()) __builtin_prefetch(&index_[homeOf(key)], 0, 3);
}

void MacTable::macEntryIs(const MacAddressTableEntry& entry) {
  // An equal entry changes nothing; the index answers that without the map's bucket walk.
  const MacAddressTableEntry* held = macEntry(entry.key());
  if (held != nullptr && *held == entry) return;
  // A handler of the change may write again: each write sets and restores its own kind.
  const bool outer = std::exchange(storing_, true);
  macEntry_.set(entry.key(), entry);
  storing_ = outer;
}

void MacTable::macEntryDel(const Bridging::MacVlanPair& key) {
  const bool outer = std::exchange(storing_, false);
  macEntry_.del(key);
  storing_ = outer;
}

// Runs after every change of the map, before the notification: the key was added, its value
// replaced in place, or the key is gone.
void MacTable::indexChanged(const Bridging::MacVlanPair& key) {
  if (!storing_) {
    indexDel(key);
  } else if (macEntry(key) == nullptr) {
    indexPut(key, macEntry_.find(key));
  }
}

std::size_t MacTable::homeOf(const Bridging::MacVlanPair& key) const {
  const U64 h = (key.mac.toU64() ^ (U64{key.vlanId} << 48) ^ (U64{key.vlanId} >> 16)) * 0x9E3779B97F4A7C15ULL;
  // index_.size() is a power of two of at least 16: the top bits of the product pick the slot.
  return static_cast<std::size_t>(h >> (64 - std::countr_zero(index_.size())));
}

void MacTable::indexPut(const Bridging::MacVlanPair& key, const MacAddressTableEntry* entry) {
  // At most half full, so probes stay short and a free slot always ends one.
  if (2 * (indexUsed_ + 1) > index_.size()) indexGrow();
  const std::size_t mask = index_.size() - 1;
  for (std::size_t i = homeOf(key);; i = (i + 1) & mask) {
    IndexSlot& s = index_[i];
    if (s.entry == nullptr) {
      s = IndexSlot{key, entry};
      ++indexUsed_;
      return;
    }
    if (s.key == key) {
      s.entry = entry;
      return;
    }
  }
}

// Linear probing without tombstones: the slots after the freed one move back into it when
// their home lies at or before it.
void MacTable::indexDel(const Bridging::MacVlanPair& key) {
  if (index_.empty()) return;
  const std::size_t mask = index_.size() - 1;
  std::size_t hole = homeOf(key);
  for (;; hole = (hole + 1) & mask) {
    if (index_[hole].entry == nullptr) return;
    if (index_[hole].key == key) break;
  }
  for (std::size_t i = (hole + 1) & mask; index_[i].entry != nullptr; i = (i + 1) & mask) {
    const std::size_t home = homeOf(index_[i].key);
    // Moves back when home is not in the cyclic range (hole, i].
    if (((i - home) & mask) >= ((i - hole) & mask)) {
      index_[hole] = index_[i];
      hole = i;
    }
  }
  index_[hole] = IndexSlot{};
  --indexUsed_;
}

void MacTable::indexGrow() {
  std::vector<IndexSlot> old = std::move(index_);
  index_.assign(old.empty() ? 16 : 2 * old.size(), IndexSlot{});
  indexUsed_ = 0;
  for (const IndexSlot& s : old) {
    if (s.entry != nullptr) indexPut(s.key, s.entry);
  }
}

}  // namespace IxoTypes
