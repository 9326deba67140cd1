// An open-addressing index of MAC and VLAN keys over an array kept by its owner: each 32-bit
// slot holds a position in the array in its low bits (position + 1; 0 is an empty slot) and,
// above them, bits of its key's hash, so that the array is read only where the hash bits
// match. Linear probing without tombstones. The owner passes keyAt(position), the key at a
// position of its array, to every call that compares or moves keys, and keeps the positions
// below 7/8 of the slots (grows the index with anew() before). The slots come from Alloc.
#pragma once

#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/state/BridgingTypes.h"

namespace Bridging {

template <class Alloc = std::allocator<U32>>
class BasicMacVlanIndex {
 public:
  static constexpr U32 kNone = ~U32{0};

  BasicMacVlanIndex() = default;
  // A copy or a move views its own slots.
  BasicMacVlanIndex(const BasicMacVlanIndex& o) : index_(o.index_), slots_(o.slots_) { slots_.at = index_.data(); }
  BasicMacVlanIndex(BasicMacVlanIndex&& o) noexcept : index_(std::move(o.index_)), slots_(o.slots_) {
    slots_.at = index_.data();
    o.index_.clear();
    o.slots_ = Slots{};
  }
  BasicMacVlanIndex& operator=(BasicMacVlanIndex o) noexcept {
    index_.swap(o.index_);
    std::swap(slots_, o.slots_);
    return *this;
  }
  ~BasicMacVlanIndex() = default;

  // The MAC's six bytes in memory order, loaded as four and two joined in a register (six bytes
  // copied into a zeroed word would be read back before the narrower stores reach it).
  static U64 macBits(const MacVlanPair& k) {
    static_assert(sizeof(Ovix::EthAddr) == 6 && std::is_trivially_copyable_v<Ovix::EthAddr>);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&k.mac);
    U32 low;
    U16 high;
    std::memcpy(&low, bytes, sizeof low);
    std::memcpy(&high, bytes + sizeof low, sizeof high);
    return U64{low} | (U64{high} << 32);
  }
  static bool sameKey(const MacVlanPair& a, const MacVlanPair& b) {
    return macBits(a) == macBits(b) && a.vlanId == b.vlanId;
  }
  static U64 hashOf(const MacVlanPair& k) { return hashOfFields(__builtin_bswap64(macBits(k)) >> 16, k.vlanId); }
  // The same from the MAC as a number (its last byte lowest) and the VLAN.
  static constexpr U64 hashOfFields(U64 mac, U32 vlanId) {
    const U64 x = mac ^ (U64{vlanId} << 48) ^ (U64{vlanId} >> 16);
    return x * 0x9E3779B97F4A7C15ULL;
  }

  // The slots and their geometry, owning nothing: a bulk fill keeps a copy in registers. It
  // stays valid until the next anew().
  struct Slots {
    U32* at = nullptr;
    U32 mask = 0;
    U32 positionBits = 0;
    U32 shift = 63;

    // The high bits of the hash choose the home slot; the bits from bit 32 up, shifted above
    // the position bits (there are fewer positions than slots), are the tag. The low bits of a
    // product mix only the low bits of the key.
    U32 homeOf(U64 hash) const { return static_cast<U32>(hash >> shift) & mask; }
    U32 tagOfHash(U64 hash) const { return (static_cast<U32>(hash >> 32) << positionBits) & ~mask; }
    bool used(U32 slot) const { return at[slot] != 0; }
    U32 positionAt(U32 slot) const { return (at[slot] & mask) - 1; }
    // Asks the processor to fetch the slot where a probe for a key of that hash starts.
    // Without slots the address is null, which a prefetch never faults on.
    void prefetch(U64 hash) const {
      const U32* slot = at + homeOf(hash);
#if defined(__x86_64__)
      asm volatile("prefetcht0 (%0)" : : "r"(slot));
#else
      __builtin_prefetch(slot, 0, 3);
#endif
    }
    // The same for the whole window of probeWide(), which may reach into the next line.
    void prefetchWide(U64 hash) const {
      const U32* slot = at + homeOf(hash);
#if defined(__x86_64__)
      asm volatile("prefetcht0 (%0)\n\tprefetcht0 %c1(%0)" : : "r"(slot), "i"(4 * (kWindow - 1)));
#else
      __builtin_prefetch(slot, 0, 3);
      __builtin_prefetch(slot + kWindow - 1, 0, 3);
#endif
    }
    // The slot holding k, else the empty slot where k would go.
    template <class KeyAt>
    U32 probe(const MacVlanPair& k, U64 hash, KeyAt&& keyAt) const {
      const U32 tag = tagOfHash(hash);
      U32 slot = homeOf(hash);
      for (; at[slot] != 0; slot = (slot + 1) & mask) {
        if ((at[slot] & ~mask) == tag && sameKey(keyAt(positionAt(slot)), k)) break;
      }
      return slot;
    }
    // The same: an empty home slot at once, else the kWindow slots from the home compared at
    // once where they do not wrap, so that the probe branches only at a slot whose tag
    // matches, and not on the length of the run of used slots, which a fill of a nearly full
    // index at random cannot foresee. Four slots: a wider window saves more on keys at random
    // but costs keys that lie in order, whose runs the plain probe foresees.
    static constexpr U32 kWindow = 4;
    template <class KeyAt>
    [[gnu::always_inline]] U32 probeWide(const MacVlanPair& k, U64 hash, KeyAt&& keyAt) const {
#if defined(__SSE2__)
      const U32 home = homeOf(hash);
      if (at[home] == 0) return home;
      if (home + kWindow <= mask + 1) [[likely]] {
        const U32 tag = tagOfHash(hash);
        const __m128i zero = _mm_setzero_si128();
        const __m128i tags = _mm_set1_epi32(static_cast<int>(tag));
        const __m128i tagBits = _mm_set1_epi32(static_cast<int>(~mask));
        U32 empty = 0;
        U32 sameTag = 0;
        for (U32 q = 0; q < kWindow / 4; ++q) {
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + home + 4 * q));
          const __m128i e = _mm_cmpeq_epi32(v, zero);
          const __m128i t = _mm_andnot_si128(e, _mm_cmpeq_epi32(_mm_and_si128(v, tagBits), tags));
          empty |= static_cast<U32>(_mm_movemask_ps(_mm_castsi128_ps(e))) << (4 * q);
          sameTag |= static_cast<U32>(_mm_movemask_ps(_mm_castsi128_ps(t))) << (4 * q);
        }
        // The used slots before the first empty one whose tags match.
        const U32 candidates = sameTag & ((empty & (0 - empty)) - 1);
        if (candidates == 0 && empty != 0) [[likely]]
          return home + static_cast<U32>(__builtin_ctz(empty));
      }
#endif
      return probe(k, hash, keyAt);
    }
    // Puts a key of that hash at an empty slot that probe() returned.
    void put(U32 slot, U64 hash, U32 position) const { at[slot] = tagOfHash(hash) | (position + 1); }
  };
  const Slots& slotView() const { return slots_; }

  std::size_t slots() const { return index_.size(); }
  // Whether a new position would pass 7/8 of the slots.
  bool full(std::size_t positions) const { return 8 * positions > 7 * index_.size(); }
  bool used(U32 slot) const { return slots_.used(slot); }
  U32 positionAt(U32 slot) const { return slots_.positionAt(slot); }
  void positionAtIs(U32 slot, U32 position) { index_[slot] = (index_[slot] & ~slots_.mask) | (position + 1); }

  // Asks the processor to fetch the slot where a probe for k starts.
  void prefetch(const MacVlanPair& k) const { slots_.prefetch(hashOf(k)); }
  // The slot holding k, else the empty slot where k would go.
  template <class KeyAt>
  U32 probe(const MacVlanPair& k, U64 hash, KeyAt&& keyAt) const {
    return slots_.probe(k, hash, keyAt);
  }
  // The slot holding k, or kNone.
  template <class KeyAt>
  U32 slotOf(const MacVlanPair& k, KeyAt&& keyAt) const {
    if (index_.empty()) return kNone;
    const U32 slot = probe(k, hashOf(k), keyAt);
    return index_[slot] != 0 ? slot : kNone;
  }
  // Puts a key of that hash at an empty slot that probe() returned.
  void put(U32 slot, U64 hash, U32 position) { slots_.put(slot, hash, position); }
  // Puts a key known to be absent.
  void add(U64 hash, U32 position) {
    U32 slot = slots_.homeOf(hash);
    while (index_[slot] != 0) slot = (slot + 1) & slots_.mask;
    put(slot, hash, position);
  }
  // Empties the slot; the slots after it that would not be found across the hole move back.
  template <class KeyAt>
  void erase(U32 slot, KeyAt&& keyAt) {
    const U32 mask = slots_.mask;
    U32 hole = slot;
    for (U32 next = (hole + 1) & mask; index_[next] != 0; next = (next + 1) & mask) {
      const U32 want = slots_.homeOf(hashOf(keyAt(positionAt(next))));
      if (((next - want) & mask) >= ((next - hole) & mask)) {
        index_[hole] = index_[next];
        hole = next;
      }
    }
    index_[hole] = 0;
  }
  // That many empty slots (a power of two of at least 16).
  void anew(std::size_t slots) {
    // Positions and tags share 32 bits: 16M slots leave 8 tag bits; a tag of fewer bits only
    // reads more of the array.
    index_.assign(slots, 0);
    const U32 positionBits = static_cast<U32>(__builtin_ctzll(slots));
    slots_ = Slots{index_.data(), static_cast<U32>(slots - 1), positionBits, 64 - positionBits};
  }
  // The slots for that many positions: the present count, doubled until they are below 7/8.
  std::size_t slotsFor(std::size_t positions) const {
    std::size_t n = index_.empty() ? 16 : index_.size();
    while (8 * positions > 7 * n) n *= 2;
    return n;
  }
  void clear() { std::fill(index_.begin(), index_.end(), 0); }

 private:
  std::vector<U32, Alloc> index_;
  Slots slots_;
};

using MacVlanIndex = BasicMacVlanIndex<>;

}  // namespace Bridging
