// The simulated chip's key index against a plain map, through the chip's own rule: a deleted
// entry leaves its key behind, and only the live pairs count.
#include "platform/sim/SimKeyIndex.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "platform/sim/SimChip.h"

namespace {

TEST(SimKeyIndex, StaleKeysNeverAnswerAndTheArrayStaysBoundedUnderChurn) {
  constexpr U32 kSeed = 20261227;
  SCOPED_TRACE(testing::Message() << "seed " << kSeed);
  std::mt19937 random(kSeed);
  Sim::SimKeyIndex index;
  std::map<U64, U32> live;  // the model: key -> index of a table entry
  const auto isLive = [&](U64 key, U32 at) {
    auto it = live.find(key);
    return it != live.end() && it->second == at;
  };
  const auto forEachLive = [&](auto&& fn) {
    for (const auto& [key, at] : live) fn(key, at);
  };
  U32 nextIndex = 0;
  for (int step = 0; step < 200000; ++step) {
    const U64 key = random() % 5000 + (U64{random() % 4} << 48);
    if (random() % 3 != 0) {
      live[key] = nextIndex;
      index.assign(key, nextIndex++, isLive, forEachLive);
    } else {
      live.erase(key);  // the chip deletes without telling the index
    }
    const std::optional<U32> found = index.find(key, isLive);
    EXPECT_EQ(found.has_value(), live.count(key) == 1) << "step " << step;
    if (found) {
      EXPECT_EQ(*found, live[key]) << "step " << step;
    }
  }
  for (const auto& [key, at] : live) {
    const std::optional<U32> found = index.find(key, isLive);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, at);
  }
  EXPECT_LE(index.size(), 4 * live.size() + 1024) << "stale keys are dropped as the array fills";
}

TEST(SimKeyIndex, AChipFlushedAndRefilledWithOtherKeysFindsOnlyItsEntries) {
  Sim::SimChip chip(SchanAccel::FapId(0), 3);
  const auto mac = [](U32 i) { return Ovix::EthAddr::fromU64(0x001c73000000ULL + i); };
  for (U32 round = 0; round < 3; ++round) {
    for (U32 i = 0; i < 5000; ++i) ASSERT_TRUE(chip.entryIs(Sim::SimMacEntry::learned(3, mac(round * 5000 + i), 10, 5)));
    ASSERT_EQ(chip.entryCount(), 5000u);
    for (U32 i = 0; i < 5000; i += 2) chip.entryDel(mac(round * 5000 + i), 10);
    EXPECT_EQ(chip.entryCount(), 2500u);
    EXPECT_FALSE(chip.indexOf(mac(round * 5000), 10));
    ASSERT_TRUE(chip.indexOf(mac(round * 5000 + 1), 10));
    EXPECT_EQ(chip.entry(mac(round * 5000 + 1), 10)->mac(), mac(round * 5000 + 1));
    chip.entryDelAll();
    EXPECT_EQ(chip.entryCount(), 0u);
    EXPECT_FALSE(chip.indexOf(mac(round * 5000 + 1), 10));
  }
  // A deleted key written again lands on the lowest free index, and its stale index is replaced.
  ASSERT_TRUE(chip.entryIs(Sim::SimMacEntry::learned(3, mac(1), 10, 5)));
  ASSERT_TRUE(chip.entryIs(Sim::SimMacEntry::learned(3, mac(2), 10, 5)));
  chip.entryDel(mac(1), 10);
  ASSERT_TRUE(chip.entryIs(Sim::SimMacEntry::learned(3, mac(2), 10, 6)));
  ASSERT_TRUE(chip.entryIs(Sim::SimMacEntry::learned(3, mac(1), 10, 7)));
  EXPECT_EQ(chip.indexOf(mac(1), 10), 0u);
  EXPECT_EQ(chip.indexOf(mac(2), 10), 1u);
  EXPECT_EQ(chip.entryCount(), 2u);
}

}  // namespace
