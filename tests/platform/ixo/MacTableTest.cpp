#include "platform/ixo/MacTable.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>
#include <random>

namespace {

using Bridging::MacVlanPair;
using IxoTypes::MacAddressTableEntry;

// Random adds, replaces and deletes over a small key space (so probes collide and deletions
// shift slots), checked after each against a plain map; a pointer taken to one entry stays
// valid and current across every other write.
TEST(MacTable, LookUpsFollowEveryWriteAndEntriesStayPut) {
  const unsigned seed = 1616;
  SCOPED_TRACE(seed);
  std::mt19937 rng(seed);
  auto t = Qor::makePtr<IxoTypes::MacTable>("macTableIn");
  std::map<MacVlanPair, MacAddressTableEntry> model;
  auto keyOf = [](U32 i) { return MacVlanPair{Ovix::EthAddr::fromU64(0x020000000000ULL + i % 700), 1 + i / 700}; };
  const MacVlanPair pinned{Ovix::EthAddr::fromU64(0x0a0000000001ULL), 9};
  t->macEntryIs(MacAddressTableEntry(pinned, Ovix::IntfId("Ethernet9"), Bridging::EntryType::configuredStatic));
  const MacAddressTableEntry* pin = t->macEntry(pinned);
  ASSERT_NE(pin, nullptr);
  for (int step = 0; step < 20000; ++step) {
    const MacVlanPair k = keyOf(rng() % 1400);
    if (rng() % 3 == 0) {
      t->macEntryDel(k);
      model.erase(k);
    } else {
      const MacAddressTableEntry e(k, Ovix::IntfId("Ethernet" + std::to_string(rng() % 4)),
                                   Bridging::EntryType::learnedDynamic);
      t->macEntryIs(e);
      model.insert_or_assign(k, e);
    }
    const MacAddressTableEntry* got = t->macEntry(k);
    const auto want = model.find(k);
    ASSERT_EQ(got != nullptr, want != model.end()) << "step " << step;
    if (got != nullptr) {
      ASSERT_EQ(*got, want->second) << "step " << step;
    }
    ASSERT_EQ(t->macEntry(pinned), pin) << "step " << step;
  }
  ASSERT_EQ(t->macEntry().size(), model.size() + 1);
  for (U32 i = 0; i < 1400; ++i) {
    const auto want = model.find(keyOf(i));
    const MacAddressTableEntry* got = t->macEntry(keyOf(i));
    ASSERT_EQ(got != nullptr, want != model.end()) << i;
    if (got != nullptr) {
      EXPECT_EQ(*got, want->second);
    }
  }
  EXPECT_EQ(pin->intf(), Ovix::IntfId("Ethernet9"));
  t->macEntryDel(pinned);
  EXPECT_EQ(t->macEntry(pinned), nullptr);
}

// A walk finds what the index finds, whether it meets the keys in the order the entries lie,
// out of order, or keys that are gone; a store after a walk's look-up changes that entry only,
// and a place freed by a deletion serves the next new key.
TEST(MacTable, WalksFindWhatLookUpsFind) {
  const unsigned seed = 2712;
  SCOPED_TRACE(seed);
  std::mt19937 rng(seed);
  auto t = Qor::makePtr<IxoTypes::MacTable>("macTableIn");
  std::vector<MacVlanPair> keys;
  for (U32 i = 0; i < 3000; ++i) {
    keys.push_back(MacVlanPair{Ovix::EthAddr::fromU64(0x020000000000ULL + i * 7919), 1 + i % 5});
    t->macEntryIs(MacAddressTableEntry(keys.back(), Ovix::IntfId("Ethernet1"), Bridging::EntryType::learnedDynamic));
  }
  for (U32 i = 0; i < keys.size(); i += 11) t->macEntryDel(keys[i]);
  std::vector<MacVlanPair> order = keys;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (rng() % 10 == 0) std::swap(order[i], order[rng() % order.size()]);
  }
  IxoTypes::MacTable::Walk walk;
  std::size_t inStep = 0;
  for (const MacVlanPair& k : order) {
    ASSERT_EQ(t->macEntry(k, walk), t->macEntry(k)) << k;
    inStep += walk.inStep() ? 1 : 0;
    if (t->macEntry(k) != nullptr && rng() % 4 == 0) {
      const MacAddressTableEntry moved(k, Ovix::IntfId("Ethernet2"), Bridging::EntryType::learnedDynamic);
      t->macEntryIs(moved, walk);
      ASSERT_EQ(*t->macEntry(k), moved);
    }
  }
  EXPECT_GT(inStep, order.size() / 2) << "most keys were met in the order their entries lie";
  std::size_t onPort2 = 0;
  for (const auto& [k, e] : t->macEntry()) onPort2 += e.intf() == Ovix::IntfId("Ethernet2") ? 1 : 0;
  EXPECT_GT(onPort2, 0u);
  EXPECT_EQ(t->macEntry().size(), keys.size() - (keys.size() + 10) / 11);
  const MacAddressTableEntry* gone = nullptr;
  for (const auto& [k, e] : t->macEntry()) {
    gone = &e;
    break;
  }
  const MacVlanPair goneKey = gone->key();
  t->macEntryDel(goneKey);
  const MacVlanPair fresh{Ovix::EthAddr::fromU64(0x0b0000000001ULL), 7};
  t->macEntryIs(MacAddressTableEntry(fresh, Ovix::IntfId("Ethernet3"), Bridging::EntryType::configuredStatic));
  EXPECT_EQ(t->macEntry(fresh), gone) << "the freed place is reused";
  EXPECT_EQ(t->macEntry(goneKey), nullptr);
}

}  // namespace
