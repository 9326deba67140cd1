#include "platform/ixo/MacTable.h"

#include <gtest/gtest.h>

#include <map>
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

}  // namespace
