/*
 * Follows router MACs from their table to the chips at three depths: as calls on a recording
 * helper, as entries in the test helper's output, and as entries on the chips of a simulated
 * switch. SimRouterMacWorld joins the whole path: configuration and union feed the router MAC
 * machine, which fills the table, and the programming machine passes the table's keys to the
 * hardware helper. After a change the simulation has to run before chip contents are read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MacAddrTestWorld.h"
#include "VornMacRouterMacTestWorld.h"

namespace {

using Bridging::MacVlanPair;
using IxoTypes::MacAddressTableEntry;
using RouterMacTest::mac;

constexpr Bridging::EntryType kRouterMac = Bridging::EntryType::configuredStatic;

// Spells a call as RecordingHelper records it. The index 28668 holds because RouterMacTest::World
// sets the oldest chip to type 3.
std::string addMac(U8 last, U32 vlan) {
  return "addMac " + mac(last).text() + "@" + std::to_string(vlan) + " 28668/5 type 4";
}
std::string removeMac(U8 last, U32 vlan) { return "removeMac " + mac(last).text() + "@" + std::to_string(vlan) + " type 4"; }

// Whatever the entry's interface or stored type, a key in the table is an insert to the
// receive FEC as entry type 4, and a key that leaves it a delete.
TEST(VornMacRouterMacProgrammingSm, KeysInAreInsertsToTheReceiveFecAndKeysOutDeletes) {
  RouterMacTest::World w;
  // Stored before start, so the first step shows that keys found at construction are handled too.
  w.table->macEntryIs(MacAddressTableEntry({mac(1), 10}, "Cpu", kRouterMac));
  w.start();
  struct Step {
    const char* name;
    std::function<void()> event;
    std::vector<std::string> calls;
  };
  // The steps build on each other. The key in VLAN 20 is rewritten twice and must cause a call
  // each time, with type 4 even when learnedDynamic is stored. The last step runs the handler
  // without a key and gives one insert, as the key in VLAN 10 is gone by then.
  const Step steps[] = {
      {"a key present at construction", [] {}, {addMac(1, 10)}},
      {"a key added", [&] { w.table->macEntryIs(MacAddressTableEntry({mac(2), 20}, "Cpu", kRouterMac)); },
       {addMac(2, 20)}},
      {"rewritten with the other interface",
       [&] { w.table->macEntryIs(MacAddressTableEntry({mac(2), 20}, "Router", kRouterMac)); }, {addMac(2, 20)}},
      {"stored with another entry type",
       [&] { w.table->macEntryIs(MacAddressTableEntry({mac(2), 20}, "Router", Bridging::EntryType::learnedDynamic)); },
       {addMac(2, 20)}},
      {"a key deleted", [&] { w.table->macEntryDel({mac(1), 10}); }, {removeMac(1, 10)}},
      {"the whole table again", [&] { w.programming->handleRouterMacEntry(); }, {addMac(2, 20)}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.event();
    EXPECT_EQ(w.helper->calls, s.calls);
    w.helper->calls.clear();
  }
}

TEST(VornMacRouterMacProgrammingSm, InTheTestOutputModeTheSameCallsReachTheTestHelper) {
  MacAddrTest::Tables t;
  // Oldest chip type 4 leads to index 126972 here, unlike the 28668 of the recording world.
  t.vornStatus->oldestFapInSystemIs(4);
  // Declared before the machine, which gets a raw pointer to it, so it is destroyed after the
  // machine.
  auto helper = t.testHelper();
  auto table = Qor::makePtr<IxoTypes::MacTable>("routerMacTable");
  auto sm = Hardware::VornMact::vornMacRouterMacProgrammingSmFactory(table, helper.get(), t.vornStatus);
  table->macEntryIs(MacAddressTableEntry({mac(1), 10}, "Router", kRouterMac));
  const Hardware::VornMact::MacHostEntry* out = t.testOutput->macTable({mac(1), 10});
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->destId, Hardware::Vorn::DestinationId(126972, 5));
  EXPECT_EQ(out->entryType, kRouterMac);
  table->macEntryDel({mac(1), 10});
  EXPECT_TRUE(t.testOutput->macTable().empty());
  EXPECT_TRUE(t.macHostTable->hostEntry().empty());
}

// The router MAC machines over the hardware helper and the MAC writer on a simulated switch.
struct SimRouterMacWorld {
  explicit SimRouterMacWorld(std::vector<Sim::SimSystem::ChipSpec> chips, bool fecIndexByRevMajor) : sim(chips) {
    // Set before the machines exist, so it is in place when the first router MAC is programmed.
    sim.sim.vornStatus()->fecIndexByRevMajorIs(fecIndexByRevMajor);
    routing = Qor::makePtr<Routing::RoutingInfo>("routingInfo");
    routing6 = Qor::makePtr<Routing6::RoutingInfo>("routing6Info");
    programming =
        Hardware::VornMact::vornMacRouterMacProgrammingSmFactory(routerMacTable, sim.helper.get(), sim.sim.vornStatus());
    sm = Hardware::VornMact::vornMacRouterMacSmFactory(sim.sim.attachedCoprocessor(), config, urmd, routerMacTable,
                                                        programming.get(), routing, routing6);
  }
  ~SimRouterMacWorld() {
    // Torn down from the top: sm got a raw pointer to programming, and programming one to the
    // helper in sim, so each goes before what it points to.
    sm = nullptr;
    programming = nullptr;
  }
  // The programmed entry of (mac, vlan) on chip fap checks as a static FEC entry with that
  // index; returns whether the chip holds it.
  bool holds(U8 fap, const Ovix::EthAddr& m, U16 vlan, U32 fec) const {
    const auto entry = sim.sim.chip(fap).entry(m, vlan);
    if (!entry) return false;
    EXPECT_TRUE(entry->fec()) << *entry;
    EXPECT_TRUE(entry->swProgrammed()) << *entry;
    EXPECT_FALSE(entry->dynamic()) << *entry;
    // The mask keeps the low 17 bits; the largest index used here, 126972, is below 131072 and
    // fits.
    EXPECT_EQ(entry->payload() & 0x1FFFF, fec) << *entry;
    return true;
  }

  MacAddrTest::SimWorld sim;
  Qor::Ptr<Bridging::Config> config = Qor::makePtr<Bridging::Config>();
  Qor::Ptr<Hardware::Vorn::RouterMacDir> urmd = Qor::makePtr<Hardware::Vorn::RouterMacDir>("urmd");
  Qor::Ptr<IxoTypes::MacTable> routerMacTable = Qor::makePtr<IxoTypes::MacTable>("routerMacTable");
  Qor::Ptr<Routing::RoutingInfo> routing;
  Qor::Ptr<Routing6::RoutingInfo> routing6;
  Qor::Ptr<Hardware::VornMact::VornMacRouterMacProgrammingSm> programming;
  Qor::Ptr<Hardware::VornMact::VornMacRouterMacSm> sm;
};

TEST(VornMacRouterMacProgrammingSm, RouterMacsReachEveryChipWithTheOldestChipsReceiveFecAndLeaveIt) {
  struct Case {
    const char* name;
    std::vector<Sim::SimSystem::ChipSpec> chips;
    bool fecIndexByRevMajor;
    U32 receiveFec;
  };
  // A chip is given as number and type. With chip 0 of type 5 and chip 1 of type 3, both must get
  // 28668: one index serves the whole system, and the older chip decides it, not the first.
  const Case cases[] = {
      {"two chips of type 3", {{0, 3}, {1, 3}}, false, 28668},
      {"types 3 and 5: the oldest chip's", {{0, 5}, {1, 3}}, false, 28668},
      {"types 5 and 7", {{0, 5}, {1, 7}}, false, 126972},
      {"types 4 and 3 by revision major", {{0, 4}, {1, 3}}, true, 28668},
      {"types 7 and 8 by revision major", {{0, 7}, {1, 8}}, true, 126972},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimRouterMacWorld w(c.chips, c.fecIndexByRevMajor);
    w.config->bridgeMacAddrIs(mac(0xbb));
    w.config->vlanConfigIs(Bridging::VlanId(10))->intfIs("Cpu");
    w.urmd->routerMacIs({0, mac(1)}, true);
    w.sim.run();
    for (U8 fap : {0, 1}) {
      SCOPED_TRACE(unsigned{fap});
      EXPECT_TRUE(w.holds(fap, mac(1), 10, c.receiveFec));
      EXPECT_TRUE(w.holds(fap, mac(0xbb), 10, c.receiveFec));
      // The two are the bridge MAC and the union's MAC in VLAN 10; a higher count would mean a
      // stray write.
      EXPECT_EQ(w.sim.sim.chip(fap).entryCount(), 2u);
    }
    w.urmd->routerMacDel({0, mac(1)});
    w.sim.run();
    for (U8 fap : {0, 1}) {
      SCOPED_TRACE(unsigned{fap});
      EXPECT_FALSE(w.holds(fap, mac(1), 10, c.receiveFec));
      // The bridge MAC does not come from the union, so withdrawing the union entry must leave it
      // alone.
      EXPECT_TRUE(w.holds(fap, mac(0xbb), 10, c.receiveFec));
    }
    EXPECT_TRUE(w.sim.tables.macHostTable->hostEntry().empty());
  }
}

TEST(VornMacRouterMacProgrammingSm, AttachedCoprocessorGetsEveryRouterMacAgain) {
  SimRouterMacWorld w({{0, 3}, {1, 3}}, false);
  w.config->bridgeMacAddrIs(mac(0xbb));
  w.config->vlanConfigIs(Bridging::VlanId(10))->intfIs("Cpu");
  w.config->vlanConfigIs(Bridging::VlanId(20))->intfIs("Cpu");
  w.sim.run();
  // One bridge MAC in two Cpu VLANs makes two entries; they must be there before the chip is
  // emptied, or their return would prove nothing.
  ASSERT_EQ(w.sim.sim.chip(1).entryCount(), 2u);
  // A chip that lost its table, as after a reset, is attached again.
  w.sim.sim.chip(1).entryDelAll();
  // No configuration changes here, so this write alone has to bring the entries back.
  w.sim.sim.attachedCoprocessor()->coprocessorIs(
      "Fap1", SchanAccel::Coprocessor(SchanAccel::Fapmask::of(SchanAccel::FapId(1)), 7));
  w.sim.run();
  EXPECT_TRUE(w.holds(1, mac(0xbb), 10, 28668));
  EXPECT_TRUE(w.holds(1, mac(0xbb), 20, 28668));
}

}  // namespace
