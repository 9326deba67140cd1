// The test helper: what its host operations and flushes leave in the output table.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "tests/macaddr/MacAddrTestWorld.h"

namespace {

using namespace MacAddrTest;
using Hardware::VornMact::VornMacAddrSmTestHelper;
using IxoTypes::TableAddStatus;

constexpr DestinationId kFec(kReceiveFec, 5);

// Reduces the output to its keys, so that comparing whole sets also catches an entry that should
// not be there; destinations and entry types need checks of their own.
std::set<MacVlanPair> keysOf(const Hardware::VornMact::VornMacAddrSmTestHelperOutput& out) {
  std::set<MacVlanPair> s;
  for (const auto& [k, e] : out.macTable()) s.insert(k);
  return s;
}

}  // namespace

// Of the five keys only 1, 2 and 5 may reach the output: "Cpu" becomes the receive FEC, an empty
// interface name a drop entry, and the remote host keeps its FEC index 0x300. Ethernet1 and
// Port-Channel1 are refused with notAdded.
TEST(VornMacAddrSmTestHelper, HostOperationsWriteTheOutputAtOnceAndNeverMacTableIn) {
  Tables t;
  auto h = t.testHelper();
  EXPECT_EQ(h->addHost(key(1), "Cpu", 0, false, EntryType::configuredStatic), TableAddStatus::added);
  EXPECT_EQ(h->addHost(key(2), "", 0, false, EntryType::configuredStatic), TableAddStatus::added);
  EXPECT_EQ(h->addHost(key(3), "Ethernet1", 0, false, EntryType::configuredStatic), TableAddStatus::notAdded);
  EXPECT_EQ(h->addHost(key(4), "Port-Channel1", 0, false, EntryType::configuredStatic), TableAddStatus::notAdded);
  EXPECT_EQ(h->addRemoteHost(key(5), "Vxlan1", 0x300, 9, false, EntryType::remoteLearned, false),
            TableAddStatus::added);
  EXPECT_EQ(*t.testOutput->macTable(key(1)), (MacHostEntry{key(1), kFec, EntryType::configuredStatic}));
  EXPECT_EQ(*t.testOutput->macTable(key(2)), (MacHostEntry{key(2), DestinationId::drop(), EntryType::configuredStatic}));
  EXPECT_EQ(*t.testOutput->macTable(key(5)), (MacHostEntry{key(5), DestinationId(0x300, 5), EntryType::remoteLearned}));
  EXPECT_EQ(keysOf(*t.testOutput), (std::set<MacVlanPair>{key(1), key(2), key(5)}));
  // The operations must bypass the input table and the host table, yet still keep a shadow entry
  // and mark the remote key as pending.
  EXPECT_TRUE(t.macTableIn->macEntry().empty());
  EXPECT_TRUE(t.macHostTable->hostEntry().empty());
  EXPECT_NE(t.shadowEntry(hostKey(1)), nullptr);
  EXPECT_TRUE(t.pending->macEntry(key(5)));

  // A null destination is written like any other; a remove deletes at once; nothing in the
  // test helper takes the pending remote mark away.
  h->addMac(mac(6), 10, DestinationId::null(), EntryType::configuredStatic);
  EXPECT_EQ(t.testOutput->macTable(key(6))->destId, DestinationId::null());
  // A remove that succeeds also returns added, so the status cannot tell an add from a remove.
  EXPECT_EQ(h->removeHost(key(5), EntryType::remoteLearned), TableAddStatus::added);
  EXPECT_EQ(t.testOutput->macTable(key(5)), nullptr);
  EXPECT_EQ(t.shadowEntry(hostKey(5)), nullptr);
  EXPECT_TRUE(t.pending->macEntry(key(5)));
}

TEST(VornMacAddrSmTestHelper, SmallOperationsTraceOnly) {
  Tables t;
  auto h = t.testHelper();
  // The limit stays 524288 although the status says 1000: this helper does not take it from the
  // configured table size.
  t.vornStatus->maxMacTableSizeIs(1000);
  EXPECT_EQ(h->getMaxRemoteMacs(), 524288U);
  h->configureAgingTime(300);
  EXPECT_EQ(t.macAging->agingTime(), 0);
  h->enableLearning("Ethernet1", false);
  EXPECT_TRUE(t.macLearning->learnEnable().empty());
  // The LAG gets a destination first, so that a missing mapping cannot be the reason why no flush
  // entry appears.
  t.lagDestIdMapping->lagToDestIdIs("Port-Channel1", kLag5);
  h->removeLag("Port-Channel1");
  EXPECT_TRUE(t.macFlushTable->flushEntry().empty());
  EXPECT_TRUE(t.testOutput->macTable().empty());
}

TEST(VornMacAddrSmTestHelper, FlushRules) {
  // VLAN 10: a drop entry (1), two receive FEC entries (2, 3) and a remote FEC entry (4);
  // VLAN 20: a drop entry (5) and a FEC entry (6).
  const auto fill = [](VornMacAddrSmTestHelper& h) {
    h.addHost(key(1), "", 0, false, EntryType::configuredStatic);
    h.addHost(key(2), "Cpu", 0, false, EntryType::configuredStatic);
    h.addHost(key(3), "Router", 0, false, EntryType::configuredStatic);
    h.addRemoteHost(key(4), "Vxlan1", 0x400, 1, false, EntryType::remoteConfigured, false);
    h.addHost(key(5, 20), "", 0, false, EntryType::configuredStatic);
    h.addHost(key(6, 20), "Cpu", 0, false, EntryType::configuredStatic);
  };
  struct Case {
    const char* name;
    std::function<void(VornMacAddrSmTestHelper&)> flush;
    std::set<MacVlanPair> left;
  };
  // Trace for VLAN 10: flushVlan removes key 1 alone, the tunnel interface removes 2, 3 and 4, and
  // destination 0x400/5 removes just 4; VLAN 20 stays whole in these three. With VLAN 0 or -1 the
  // destination no longer matters, so 0x400/5, held by key 4 alone, empties the table.
  const Case cases[] = {
      {"every VLAN", [](VornMacAddrSmTestHelper& h) { h.flushAll(); }, {}},
      {"one VLAN, every destination: only its drop entries",
       [](VornMacAddrSmTestHelper& h) { h.flushVlan(10); },
       {key(2), key(3), key(4), key(5, 20), key(6, 20)}},
      {"one VLAN, every FEC (tunnel interface)",
       [](VornMacAddrSmTestHelper& h) { h.flushVlanPort(10, "Vxlan1"); },
       {key(1), key(5, 20), key(6, 20)}},
      {"one VLAN, one FEC",
       [](VornMacAddrSmTestHelper& h) { h.flushVlanDest(10, DestinationId(0x400, 5)); },
       {key(1), key(2), key(3), key(5, 20), key(6, 20)}},
      {"every VLAN for one destination: everything",
       [](VornMacAddrSmTestHelper& h) { h.flushVlanDest(0, DestinationId(0x400, 5)); },
       {}},
      {"VLAN -1 counts as every VLAN",
       [](VornMacAddrSmTestHelper& h) { h.flushVlanDest(-1, DestinationId(17, 2)); },
       {}},
      {"a port has no destination here: nothing",
       [](VornMacAddrSmTestHelper& h) { h.flushVlanPort(10, "Ethernet1"); },
       {key(1), key(2), key(3), key(4), key(5, 20), key(6, 20)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs fresh tables, since a flush deletes entries that the next row counts on.
    Tables t;
    auto h = t.testHelper();
    fill(*h);
    c.flush(*h);
    EXPECT_EQ(keysOf(*t.testOutput), c.left);
    // A flush works on the output directly and must not queue a request in the flush table.
    EXPECT_TRUE(t.macFlushTable->flushEntry().empty());
  }
}
