// The wide probe of the MAC and VLAN index finds what the slot-by-slot probe finds.
#include <gtest/gtest.h>

#include <vector>

#include "platform/state/MacVlanIndex.h"

namespace {

using Bridging::MacVlanIndex;
using Bridging::MacVlanPair;

// Keys spread at random (splitmix64 of i), so that some share a tag with a key near them.
MacVlanPair keyOf(U64 i) {
  U64 z = i + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  z ^= z >> 31;
  return {Ovix::EthAddr::fromU64(z & 0xFFFFFFFFFFFFULL), static_cast<U32>(1 + (z >> 48) % 4094)};
}

// An index filled to just below 7/8 has long runs of used slots, runs across the array's end,
// windows with no empty slot and slots whose tags match another key's: for every present and
// absent key the wide probe gives the slot the plain probe gives.
TEST(MacVlanIndexWideProbe, GivesThePlainProbesSlotForPresentAndAbsentKeys) {
  struct Case {
    const char* what;
    std::size_t slots;
  };
  const Case cases[] = {{"the least index", 16}, {"a small index", 256}, {"a full table's index", 1U << 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const U32 present = static_cast<U32>(c.slots * 7 / 8);
    std::vector<MacVlanPair> keys;
    for (U32 i = 0; i < present; ++i) keys.push_back(keyOf(i));
    const auto keyAt = [&](U32 p) -> const MacVlanPair& { return keys[p]; };
    MacVlanIndex index;
    index.anew(c.slots);
    for (U32 p = 0; p < present; ++p) index.add(MacVlanIndex::hashOf(keys[p]), p);
    const MacVlanIndex::Slots& slots = index.slotView();

    U32 wrong = 0;
    U32 wrapped = 0;
    U32 full = 0;
    U32 sameTag = 0;  // used slots in a key's window whose tag is its own but not its key
    for (U32 i = 0; i < present + present / 4; ++i) {
      const MacVlanPair k = keyOf(i);
      const U64 hash = MacVlanIndex::hashOf(k);
      const U32 plain = slots.probe(k, hash, keyAt);
      wrong += slots.probeWide(k, hash, keyAt) != plain;
      if (i < present && slots.positionAt(plain) != i) ++wrong;
      if (i >= present && slots.used(plain)) ++wrong;
      const U32 home = slots.homeOf(hash);
      wrapped += home + MacVlanIndex::Slots::kWindow > c.slots;
      bool anyEmpty = false;
      for (U32 s = home; s < home + MacVlanIndex::Slots::kWindow && s < c.slots; ++s) anyEmpty |= !slots.used(s);
      full += !anyEmpty;
      for (U32 s = home; slots.used(s) && s < home + MacVlanIndex::Slots::kWindow; s = (s + 1) & slots.mask) {
        sameTag += (slots.at[s] & ~slots.mask) == slots.tagOfHash(hash) && slots.positionAt(s) != i;
      }
    }
    EXPECT_EQ(wrong, 0U);
    EXPECT_GT(wrapped, 0U) << "no probe started near the array's end";
    if (c.slots > 16) {
      EXPECT_GT(full, 0U) << "no probe met a window without an empty slot";
    }
    if (c.slots > 256) {
      EXPECT_GT(sameTag, 0U) << "no probe met another key's tag";
    }
  }
}

}  // namespace
