#include "shadow/MacShadowKeyIndex.h"

#include <bit>

#include "platform/qor/FatalAssertion.h"

namespace Hardware::VornMact {
namespace {

// At least 3/2 slots per entry, a power of two, so probes stay short at full fill.
std::size_t slotCount(U32 maxEntries) {
  const U64 wanted = U64{maxEntries} + U64{maxEntries} / 2 + 1;
  return static_cast<std::size_t>(std::bit_ceil(wanted < 16 ? U64{16} : wanted));
}

}  // namespace

MacShadowKeyIndex::MacShadowKeyIndex(const MacShadowEntryArray& entries, U32 maxEntries)
    : entries_(entries),
      shift_(64 - static_cast<unsigned>(std::countr_zero(slotCount(maxEntries)))),
      slots_(slotCount(maxEntries), kFree) {}

std::size_t MacShadowKeyIndex::home(const Bridging::HostKey& key) const {
  // Fibonacci hashing: the high bits of the product mix every key bit.
  const U64 k = key.address.toU64() | (U64{key.fid} << 48);
  return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ULL) >> shift_);
}

const Bridging::HostKey& MacShadowKeyIndex::keyAt(U32 idx) const {
  const MacShadowEntry* e = entries_.find(idx);
  Qor::assertThat(e != nullptr, "keyEntry index without an entry");
  return e->hostKey;
}

std::size_t MacShadowKeyIndex::probe(const Bridging::HostKey& key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t s = home(key);
  while (slots_[s] != kFree && keyAt(slots_[s]) != key) s = (s + 1) & mask;
  return s;
}

const U32* MacShadowKeyIndex::find(const Bridging::HostKey& key) const {
  const std::size_t s = probe(key);
  return slots_[s] == kFree ? nullptr : &slots_[s];
}

bool MacShadowKeyIndex::set(const Bridging::HostKey& key, U32 idx) {
  Qor::assertThat(idx != kFree && keyAt(idx) == key, "keyEntry( key ) names an entry of that key");
  const std::size_t s = probe(key);
  if (slots_[s] == idx) return false;
  if (slots_[s] == kFree) {
    Qor::assertThat(size_ + 1 < slots_.size(), "keyEntry has a free slot");
    ++size_;
  }
  slots_[s] = idx;
  return true;
}

bool MacShadowKeyIndex::del(const Bridging::HostKey& key) {
  const std::size_t mask = slots_.size() - 1;
  std::size_t hole = probe(key);
  if (slots_[hole] == kFree) return false;
  slots_[hole] = kFree;
  --size_;
  // Shift back each following member whose home lies cyclically outside (hole, its slot], so
  // that every member stays reachable from its home without crossing a free slot.
  for (std::size_t s = (hole + 1) & mask; slots_[s] != kFree; s = (s + 1) & mask) {
    const std::size_t h = home(keyAt(slots_[s]));
    if (((s - h) & mask) >= ((s - hole) & mask)) {
      slots_[hole] = slots_[s];
      slots_[s] = kFree;
      hole = s;
    }
  }
  return true;
}

std::vector<Bridging::HostKey> MacShadowKeyIndex::keys() const {
  std::vector<Bridging::HostKey> out;
  out.reserve(size_);
  for (const auto& member : *this) out.push_back(member.first);
  return out;
}

std::size_t MacShadowKeyIndex::nextUsed(std::size_t slot) const {
  while (slot < slots_.size() && slots_[slot] == kFree) ++slot;
  return slot;
}

}  // namespace Hardware::VornMact
