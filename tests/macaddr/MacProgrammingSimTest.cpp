// MAC programming end to end: the forwarding-abstraction layer's machine calls the chip
// helper, the MAC writer sends the pending writes on the main ring, and the simulated chips
// execute them; the tests read the chips' tables. The parity handler shares the ring.
#include <gtest/gtest.h>

#include "macaddr/VornFecIndex.h"
#include "platform/ixo/MacAddrSm.h"
#include "shadow/VornMactParityHandlerSm.h"
#include "tests/macaddr/MacAddrTestWorld.h"

namespace {

using namespace MacAddrTest;

// Seventeen bits, because a FEC index such as 0x1EFFD does not fit in the sixteen that the system
// port checks use.
constexpr U32 kDestinationBits = 0x1FFFF;

// The layer's machine over the bridging configuration, with the helper of the world.
struct ProgrammingWorld : SimWorld {
  // The SimWorld base is complete by now, so the helper and the tables handed to the machine
  // exist.
  ProgrammingWorld() {
    macAddrSm = Qor::makePtr<Ixo::MacAddrSm>(acsd, nullptr, tables.macTableIn, nullptr, tables.bridgingStatus, nullptr,
                                             config, nullptr, nullptr, nullptr, nullptr, nullptr, helper, nullptr,
                                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    macAddrSm->hasNotificationActiveIs(true);
    macAddrSm->initializedIs(true);
  }
  // The machine was given the helper, so it is released before ~SimWorld drops the writer and the
  // helper.
  ~ProgrammingWorld() { macAddrSm = nullptr; }
  void configure(U8 last, const char* intf, U16 vlan = 10) {
    config->fdbConfigIs(vlan)->configuredHostIs(Bridging::ConfiguredHost{mac(last), intf, EntryType::configuredStatic});
  }
  // The chip's entry of a key on every chip, the same on each; none when a chip lacks it.
  std::optional<Sim::SimMacEntry> everyChipEntry(const MacVlanPair& k) const {
    // Each entry is compared with the one from the chip before, which carries equality across all
    // chips. Only the payload is compared; the other fields of the result are those of the last
    // chip. An empty result can mean that the key is missing or that the chips differ, so a caller
    // that must prove absence looks at each chip itself.
    std::optional<Sim::SimMacEntry> first;
    for (const SchanAccel::FapId fap : sim.fapmask().fapIds()) {
      const auto e = sim.chip(fap.value()).entry(k.mac, static_cast<U16>(k.vlanId));
      if (!e) return std::nullopt;
      if (first && e->payload() != first->payload()) return std::nullopt;
      first = e;
    }
    return first;
  }

  Qor::Ptr<Ixo::IxoCommonSmData> acsd = Qor::makePtr<Ixo::IxoCommonSmData>("acsd");
  Qor::Ptr<Bridging::Config> config = Qor::makePtr<Bridging::Config>();
  Qor::Ptr<Ixo::MacAddrSm> macAddrSm;
};

}  // namespace

TEST(MacProgrammingSim, StaticEntriesReachEveryChipAndLeaveWhenRemoved) {
  ProgrammingWorld w;
  w.configure(1, "Ethernet1");
  w.configure(2, "Port-Channel1");
  w.configure(3, "Ethernet9");  // no port: not programmed
  w.run();
  const auto port = w.everyChipEntry(key(1));
  ASSERT_TRUE(port);
  EXPECT_TRUE(port->sysport());
  EXPECT_EQ(port->payload() & 0xFFFF, 17U);
  EXPECT_TRUE(port->swProgrammed());
  EXPECT_FALSE(port->dynamic());
  const auto lag = w.everyChipEntry(key(2));
  ASSERT_TRUE(lag);
  EXPECT_EQ(lag->hwLagBits(), 3U);
  EXPECT_FALSE(w.everyChipEntry(key(3)));
  // Two entries on each chip, which keys 1 and 2 account for, show that key 3 is really absent and
  // does not merely differ between chips.
  for (const SchanAccel::FapId fap : w.sim.fapmask().fapIds()) EXPECT_EQ(w.sim.chip(fap.value()).entryCount(), 2U);

  // A move rewrites the entry; a removal deletes it from every chip.
  w.configure(1, "Ethernet2");
  w.config->fdbConfig(10)->configuredHostDel(mac(2));
  w.run();
  EXPECT_EQ(w.everyChipEntry(key(1))->payload() & 0xFFFF, 18U);
  for (const SchanAccel::FapId fap : w.sim.fapmask().fapIds()) {
    EXPECT_FALSE(w.sim.chip(fap.value()).entry(mac(2), 10));
    EXPECT_EQ(w.sim.chip(fap.value()).entryCount(), 1U);
  }
  // One entry is left in the layer's table and in the shadow as well, matching the single entry on
  // each chip.
  EXPECT_EQ(w.tables.macTableIn->macEntry().size(), 1U);
  EXPECT_EQ(w.tables.shadow->numEntries(), 1U);
}

TEST(MacProgrammingSim, RemoteHostLandsWithItsFecAndLeavesThePendingTableOnCompletion) {
  ProgrammingWorld w;
  // With completions held the chips still execute the writes, which opens the gap between an entry
  // landing and its completion that this test looks into.
  w.sim.coprocessor().holdCompletionsIs(true);
  ASSERT_EQ(w.helper->addRemoteHost(key(1), "Vxlan1", 0x1234, 7, false, EntryType::remoteLearned, false),
            IxoTypes::TableAddStatus::added);
  ASSERT_EQ(w.helper->addRemoteHost(key(2), "Vxlan1", 0xFFFFFFFD, 7, false, EntryType::remoteConfigured, false),
            IxoTypes::TableAddStatus::added);
  w.run();
  const auto learned = w.everyChipEntry(key(1));
  ASSERT_TRUE(learned);
  EXPECT_TRUE(learned->fec());
  EXPECT_EQ(learned->payload() & kDestinationBits, 0x1234U);
  EXPECT_TRUE(learned->dynamic());
  const auto dropped = w.everyChipEntry(key(2));
  ASSERT_TRUE(dropped);
  // The requested index 0xFFFFFFFD is wider than the destination field, so the entry must carry
  // the drop FEC index worked out for this chip status instead.
  EXPECT_EQ(dropped->payload() & kDestinationBits, Hardware::VornMact::vornFecDropFecIndex(w.sim.vornStatus()));
  // In the chips, not yet completed: still pending.
  EXPECT_TRUE(w.tables.pending->macEntry(key(1)));
  // Nothing is written again here; letting the completions through is what empties the pending
  // table.
  w.sim.coprocessor().holdCompletionsIs(false);
  w.run();
  EXPECT_TRUE(w.tables.pending->macEntry().empty());
}

TEST(MacProgrammingSim, LayerFlushRequestsBecomeQueuedFlushes) {
  ProgrammingWorld w;
  // The requests cover a port in one VLAN, a LAG with VLAN 0, and a VLAN with no interface. The
  // world is not run afterwards, so the entries are read while still queued.
  w.macAddrSm->processFlushReq(10, "Ethernet1");
  w.macAddrSm->processFlushReq(0, "Port-Channel1");
  w.macAddrSm->processFlushReq(20, "");
  std::set<Hardware::VornMact::FlushTableEntry> queued;
  for (const auto& [e, v] : w.tables.macFlushTable->flushEntry()) queued.insert(e);
  // Ethernet1 becomes its system port 17. Port-Channel1 becomes 0xC005, which is LAG id 5 with the
  // top two bits set. The empty interface name becomes the null destination.
  const std::set<Hardware::VornMact::FlushTableEntry> expected{
      {10, DestinationId(17, 2)}, {0, DestinationId(0xC005, 3)}, {20, DestinationId::null()}};
  EXPECT_EQ(queued, expected);
}

namespace {

// The parity handler on the writer's ring, made before or after the writer so that its
// completion reactor runs first or second.
struct SharedRingWorld {
  explicit SharedRingWorld(bool parityFirst) : world(std::nullopt) {
    world.emplace();
    if (parityFirst) {
      // SimWorld has already made a writer, so it is dropped and made again after the parity
      // handler, with the same ring, tables and batch size of 4505.
      world->writer = nullptr;
      parity = makeParity();
      world->writer = Hardware::VornMact::VornMacAddrSchanSm::VornMacAddrSchanSmIs(
          Qor::activityManager()->clock(), world->sim.ring().config, world->sim.ring().status, 4505,
          world->tables.macHostTable, world->sim.attachedCoprocessor(), world->sim.vornStatus(), world->tables.pending);
    } else {
      parity = makeParity();
    }
  }
  ~SharedRingWorld() { parity = nullptr; }
  Qor::Ptr<Hardware::VornMact::VornMactParityHandlerSm> makeParity() {
    return Hardware::VornMact::VornMactParityHandlerSm::VornMactParityHandlerSmIs(
        world->sim.ring().config, world->sim.ring().status, 4505, interrupts, world->sim.attachedCoprocessor(),
        pollerStatus, agingRequest, world->tables.shadow, world->sim.vornStatus(), redundancy,
        Hardware::VornMact::VornMactInfo{});
  }
  // Running at once sends whatever is queued, so a host added earlier without a run goes out
  // together with this one.
  void learnRemote(U8 last) {
    world->helper->addRemoteHost(key(last), "Vxlan1", 0x100 + last, 1, false, EntryType::remoteLearned, false);
    world->run();
  }

  std::optional<SimWorld> world;
  Qor::Ptr<Vorn::Interrupts::AgentInterruptData> interrupts =
      Qor::makePtr<Vorn::Interrupts::AgentInterruptData>("mactInterruptData");
  Qor::Ptr<Hardware::VornMact::MactPollerStatus> pollerStatus = Hardware::VornMact::mactPollerStatusFactory();
  Qor::Ptr<Hardware::VornMact::MactAgingRequest> agingRequest = Qor::makePtr<Hardware::VornMact::MactAgingRequest>();
  Qor::Ptr<Redundancy::RedundancyStatus> redundancy = Qor::makePtr<Redundancy::RedundancyStatus>();
  Qor::Ptr<Hardware::VornMact::VornMactParityHandlerSm> parity;
};

}  // namespace

TEST(MacProgrammingSim, EveryCompletedLearnedRemoteInsertLeavesThePendingTableWhicheverHandlerRunsFirst) {
  for (const bool parityFirst : {true, false}) {
    SCOPED_TRACE(parityFirst ? "parity handler first" : "MAC writer first");
    SharedRingWorld s(parityFirst);
    SimWorld& w = *s.world;
    w.sim.coprocessor().holdCompletionsIs(true);
    // Batches: the parity handler's mark, the writer's inserts of 1 and 2, the parity
    // handler's sweep, the writer's insert of 3.
    s.parity->doEnqueueMarkOrSweepCmd(SchanAccel::FapId(0), Hardware::VornMact::MactCmdType::macMark_);
    // Added without a run, so that key 1 is still queued when learnRemote adds key 2 and both
    // share one batch.
    w.helper->addRemoteHost(key(1), "Vxlan1", 0x101, 1, false, EntryType::remoteLearned, false);
    s.learnRemote(2);
    s.parity->doEnqueueMarkOrSweepCmd(SchanAccel::FapId(0), Hardware::VornMact::MactCmdType::macSweep_);
    s.learnRemote(3);
    const U32 held = w.sim.coprocessor().heldBatches();
    // The loop releases one batch for each of its four rows, so with fewer held the rows would not
    // line up with the batches.
    ASSERT_GE(held, 4U);
    // Releasing the mark changes nothing, the writer's first batch takes out 1 and 2 together, the
    // sweep again changes nothing, and the last batch takes out 3. A completion of the parity
    // handler must therefore never clear a key that is still waiting for its own insert.
    const std::vector<std::set<U8>> pendingAfter = {{1, 2, 3}, {3}, {3}, {}};
    for (std::size_t i = 0; i < pendingAfter.size(); ++i) {
      SCOPED_TRACE(i);
      w.sim.coprocessor().releaseBatches(1);
      w.run();
      std::set<U8> pending;
      for (const U8 k : {1, 2, 3}) {
        if (w.tables.pending->macEntry().contains(key(k))) pending.insert(k);
      }
      EXPECT_EQ(pending, pendingAfter[i]);
    }
    // Once everything is released nothing may be left over: no completed command still waits to be
    // consumed, the acknowledged version has caught up with the last one enqueued, and the parity
    // handler has no version of its own outstanding. This has to hold in both handler orders.
    EXPECT_TRUE(w.sim.ring().status->cmdsCompleted().empty());
    EXPECT_EQ(w.sim.ring().config->completedVersionAck(), w.sim.ring().config->enqueueVersion());
    EXPECT_TRUE(s.parity->ownVersions().empty());
  }
}
