// The compact MAC and VLAN index: a copy and a move each keep slots of their own.
#include "platform/state/MacVlanIndex.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Bridging::MacVlanIndex;
using Bridging::MacVlanPair;

TEST(MacVlanIndex, CopyAndMoveFindTheKeysInTheirOwnSlots) {
  std::vector<MacVlanPair> keys;
  for (U64 i = 0; i < 100; ++i) keys.push_back({Ovix::EthAddr::fromU64(0x020000000000ULL + i), 1 + U32(i % 3)});
  // The index is given hashes and positions, not keys, so a lookup needs keyAt to compare the real
  // pair. The order of keys must therefore stay fixed while the index is used.
  const auto keyAt = [&](U32 p) -> const MacVlanPair& { return keys[p]; };
  std::optional<MacVlanIndex> original(std::in_place);
  original->anew(original->slotsFor(keys.size()));
  for (U32 p = 0; p < keys.size(); ++p) original->add(MacVlanIndex::hashOf(keys[p]), p);

  const MacVlanIndex copy = *original;
  // Erasing between the copy and the move tells them apart: the copy must still find key 7, the
  // moved index must not.
  original->erase(original->slotOf(keys[7], keyAt), keyAt);
  MacVlanIndex moved = std::move(*original);
  EXPECT_EQ(original->slotOf(keys[8], keyAt), MacVlanIndex::kNone) << "a moved-from index holds nothing";
  // With the source destroyed, a copy or move that still pointed at its slots would fail below.
  original.reset();

  for (U32 p = 0; p < keys.size(); ++p) {
    ASSERT_NE(copy.slotOf(keys[p], keyAt), MacVlanIndex::kNone) << p;
    EXPECT_EQ(copy.positionAt(copy.slotOf(keys[p], keyAt)), p);
    if (p == 7) {
      EXPECT_EQ(moved.slotOf(keys[p], keyAt), MacVlanIndex::kNone);
    } else {
      ASSERT_NE(moved.slotOf(keys[p], keyAt), MacVlanIndex::kNone) << p;
      EXPECT_EQ(moved.positionAt(moved.slotOf(keys[p], keyAt)), p);
    }
  }
}

}  // namespace
