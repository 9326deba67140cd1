// The agent on the simulated switch, end to end on the manual clock: what reaches each chip
// and the agent's tables after the start, the first download and the rewrites that follow.
#include <gtest/gtest.h>

#include "platform/grove/GroveMount.h"
#include "platform/qor/ActivityManager.h"
#include "platform/qor/Trace.h"
#include "platform/sim/SimLearning.h"
#include "registers/VornMactCpuRequestRequest.h"
#include "platform/state/HardwareVorn.h"
#include "tests/agent/AgentSwitchWorld.h"

namespace {

using AgentTest::AgentSwitchWorld;
using Hardware::VornMact::AgentSm;

const Ovix::EthAddr kStatic1(0, 0, 0, 0, 0, 1);
const Ovix::EthAddr kStatic2(0, 0, 0, 0, 0, 2);
const Ovix::EthAddr kRouterMac(0, 0x1c, 0x73, 0, 0, 0x99);
const Ovix::EthAddr kLearned(0, 0, 0, 0, 0xaa, 1);

bool shadowHolds(const AgentSm& sm, U16 vlan, const Ovix::EthAddr& mac) {
  return sm.macShadowTable()->hasEntry(Bridging::HostKey{vlan, mac}) != 0;
}

// The poller's start empties the bridging status, here left with the hosts of an earlier run;
// that must not take the static entries and router MACs out of the shadow, or the rewrite a
// second after the first download would sweep them from the chips.
TEST(AgentSwitchEndToEnd, StaticEntriesAndRouterMacsAreOnBothChipsAndStayThroughTheFirstRewrite) {
  AgentSwitchWorld w;
  w.staticMacIs(10, kStatic1, "Ethernet2");
  w.staticMacIs(20, kStatic2, "Ethernet3");
  w.routerMacIs(30, kRouterMac);
  w.bridgingStatus->fdbStatusIs(10)->learnedHostIs({kStatic1, "Ethernet2", Bridging::EntryType::configuredStatic});
  w.bridgingStatus->fdbStatusIs(20)->learnedHostIs({kStatic2, "Ethernet3", Bridging::EntryType::configuredStatic});
  w.bridgingStatus->fdbStatusIs(30)->learnedHostIs({kRouterMac, "Cpu", Bridging::EntryType::configuredStatic});
  AgentSm& sm = w.start();
  ASSERT_TRUE(shadowHolds(sm, 30, kRouterMac));
  Qor::TraceCapture trace("VornMactAgent", 0);
  w.advance(2.0);
  EXPECT_EQ(trace.count("force download MACs to faps: Fapmask(1,2)"), 1u);
  for (U8 fap : {1, 2}) {
    SCOPED_TRACE(unsigned{fap});
    EXPECT_TRUE(w.chipHolds(fap, kStatic1, 10));
    EXPECT_TRUE(w.chipHolds(fap, kStatic2, 20));
    EXPECT_TRUE(w.chipHolds(fap, kRouterMac, 30));
    EXPECT_EQ(w.sim.chip(fap).rejectedMessages(), 0u);
  }
  EXPECT_TRUE(shadowHolds(sm, 10, kStatic1));
  EXPECT_TRUE(shadowHolds(sm, 20, kStatic2));
  EXPECT_TRUE(shadowHolds(sm, 30, kRouterMac));
  EXPECT_TRUE(sm.redownloadedCoprocessor()->coprocessor().empty());
}

// A remote host handed to the chip helper, as the VXLAN machines do, reaches both chips behind
// its next hop's FEC and the shadow, and a re-download writes it again.
TEST(AgentSwitchEndToEnd, ARemoteHostIsProgrammedOnBothChipsAndRewrittenByARedownload) {
  AgentSwitchWorld w(true);
  AgentSm& sm = w.start();
  w.advance(2.0);
  const Ovix::EthAddr remote(0, 0, 0, 0, 0xdd, 4);
  const Bridging::MacVlanPair key{remote, 40};
  sm.remoteMacInfoDir()->hostTable()->entryIs({key, Bridging::EntryType::remoteConfigured, 0x1234});
  EXPECT_EQ(sm.macAddrSmHelper()->addRemoteHost(key, Ovix::IntfId("Vxlan1"), Ixo::IxoNextHopId(0x1234), 1, false,
                                                Bridging::EntryType::remoteConfigured, false),
            IxoTypes::TableAddStatus::added);
  Qor::activityManager()->runUntilIdle();
  for (U8 fap : {1, 2}) EXPECT_TRUE(w.chipHolds(fap, remote, 40)) << unsigned{fap};
  EXPECT_TRUE(shadowHolds(sm, 40, remote));
  w.sim.chip(2).entryDelAll();
  const SchanAccel::Coprocessor first = sm.downloadedCoprocessor()->coprocessor("Fap2");
  sm.downloadedCoprocessor()->coprocessorIs("Fap2", SchanAccel::Coprocessor(first.fapmask(), first.downloadGeneration() + 1));
  w.advance(2.0);
  EXPECT_TRUE(w.chipHolds(2, remote, 40));
}

TEST(AgentSwitchEndToEnd, AnEntryLearnedInAChipReachesMacTableInAndTheBridgingStatus) {
  AgentSwitchWorld w;
  AgentSm& sm = w.start();
  w.advance(2.0);
  auto cli = w.em->getEntity<Hardware::Vorn::CliConfig>("hardware/vorn/system/config/cli");
  ASSERT_TRUE(cli);
  cli->hwMacTablePollingIntervalIs(1.0);
  ASSERT_TRUE(Sim::dataPlaneLearn(w.sim.chip(1), kLearned, 10, AgentSwitchWorld::systemPortOf(4)));
  w.advance(3.0);
  const auto* entry = sm.macTableIn()->macEntry(Bridging::MacVlanPair{kLearned, 10});
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->intf(), Ovix::IntfId("Ethernet4"));
  // The poller writes the learned hosts into the shared bridging status it mounted as writer.
  const auto status = w.em->getEntity<Grove::Bridging::Status>(QorGrove::tablePath("bridging/status"));
  ASSERT_TRUE(status);
  const Bridging::LearnedHost* host = status->groveFdbStatus(Bridging::HostKey{10, kLearned});
  ASSERT_TRUE(host);
  EXPECT_EQ(host->intf, Ovix::IntfId("Ethernet4"));
}

// Without the view of the agent's own pending writes a poll taken before an insert reached the
// chip would remove or undo that entry in macTableIn.
TEST(AgentSwitchEndToEnd, ThePollerFollowsTheAgentsOwnPendingMacWrites) {
  AgentSwitchWorld w;
  AgentSm& sm = w.start();
  w.advance(2.0);
  ASSERT_TRUE(sm.macAddrPollerSm());
  EXPECT_TRUE(sm.macAddrPollerSm()->ownMacWrites());
}

// A flush of one VLAN drops the entries the chips learned in it and nothing else: the static
// entry of that VLAN and the learned entry of another stay, on the chip and in macTableIn.
TEST(AgentSwitchEndToEnd, AVlanFlushLeavesTheStaticEntriesAndTheOtherVlans) {
  AgentSwitchWorld w;
  w.staticMacIs(10, kStatic1, "Ethernet2");
  AgentSm& sm = w.start();
  w.advance(2.0);
  w.em->getEntity<Hardware::Vorn::CliConfig>("hardware/vorn/system/config/cli")->hwMacTablePollingIntervalIs(1.0);
  const Ovix::EthAddr other(0, 0, 0, 0, 0xbb, 2);
  ASSERT_TRUE(Sim::dataPlaneLearn(w.sim.chip(1), kLearned, 10, AgentSwitchWorld::systemPortOf(4)));
  ASSERT_TRUE(Sim::dataPlaneLearn(w.sim.chip(1), other, 20, AgentSwitchWorld::systemPortOf(5)));
  w.advance(3.0);
  ASSERT_TRUE(sm.macTableIn()->macEntry(Bridging::MacVlanPair{kLearned, 10}));
  sm.macAddrSm()->processFlushReq(10, Ovix::IntfId());
  w.advance(5.0);
  EXPECT_FALSE(w.chipHolds(1, kLearned, 10));
  EXPECT_TRUE(w.chipHolds(1, other, 20));
  EXPECT_TRUE(w.chipHolds(1, kStatic1, 10));
  EXPECT_FALSE(sm.macTableIn()->macEntry(Bridging::MacVlanPair{kLearned, 10}));
  EXPECT_TRUE(sm.macTableIn()->macEntry(Bridging::MacVlanPair{other, 20}));
  EXPECT_TRUE(sm.macTableIn()->macEntry(Bridging::MacVlanPair{kStatic1, 10}));
}

// A LAG that loses its last member has its learned entries flushed from the chips; an entry
// learned on a port stays.
TEST(AgentSwitchEndToEnd, ALagLosingItsLastMemberLosesItsLearnedEntriesOnly) {
  AgentSwitchWorld w;
  const Ovix::IntfId lag("Port-Channel1");
  w.chipStatus->lagStatusIs(lag, Hardware::Vorn::LagDestinationId{true, true, 5, Hardware::Vorn::kNoSystemPhyPortId});
  w.chipStatus->lagMemberIdIs(lag, "Ethernet6", 0);
  w.chipStatus->lagMemberIdIs(lag, "Ethernet7", 1);
  AgentSm& sm = w.start();
  w.advance(2.0);
  w.em->getEntity<Hardware::Vorn::CliConfig>("hardware/vorn/system/config/cli")->hwMacTablePollingIntervalIs(1.0);
  const Ovix::EthAddr onLag(0, 0, 0, 0, 0xcc, 3);
  Sim::SimMacEntry lagEntry = Sim::SimMacEntry::of(AgentSwitchWorld::kChipType, onLag, 10, 0xC005, true, 7);
  {
    Sim::SimMacEntry::Record record = lagEntry.record();
    Hardware::VornMactCpuRequestRequest v(AgentSwitchWorld::kChipType, record.data(), Sim::SimMacEntry::kRecordBytes,
                                          true, 0);
    v.lemReqPayloadSysportBitIs(1);
    v.lemReqPayloadHwLagBitsIs(3);
    lagEntry = Sim::SimMacEntry(AgentSwitchWorld::kChipType, record);
  }
  ASSERT_TRUE(w.sim.chip(1).entryIs(lagEntry));
  ASSERT_TRUE(Sim::dataPlaneLearn(w.sim.chip(1), kLearned, 10, AgentSwitchWorld::systemPortOf(4)));
  w.advance(3.0);
  const auto* learned = sm.macTableIn()->macEntry(Bridging::MacVlanPair{onLag, 10});
  ASSERT_TRUE(learned);
  EXPECT_EQ(learned->intf(), lag);
  w.chipStatus->lagMemberIdDel(lag, "Ethernet6");
  w.chipStatus->lagMemberIdDel(lag, "Ethernet7");
  w.advance(5.0);
  EXPECT_FALSE(w.chipHolds(1, onLag, 10));
  EXPECT_TRUE(w.chipHolds(1, kLearned, 10));
  EXPECT_FALSE(sm.macTableIn()->macEntry(Bridging::MacVlanPair{onLag, 10}));
  EXPECT_TRUE(sm.macTableIn()->macEntry(Bridging::MacVlanPair{kLearned, 10}));
}

TEST(AgentSwitchEndToEnd, ARedownloadOfOneCoprocessorRewritesExactlyItsChips) {
  AgentSwitchWorld w(true);
  w.staticMacIs(10, kStatic1, "Ethernet2");
  AgentSm& sm = w.start();
  w.advance(2.0);
  for (U8 fap : {1, 2}) {
    ASSERT_TRUE(w.chipHolds(fap, kStatic1, 10));
    w.sim.chip(fap).entryDel(kStatic1, 10);
  }
  const SchanAccel::Coprocessor first = sm.downloadedCoprocessor()->coprocessor("Fap1");
  sm.downloadedCoprocessor()->coprocessorIs("Fap1", SchanAccel::Coprocessor(first.fapmask(), first.downloadGeneration() + 1));
  w.advance(0.5);
  EXPECT_FALSE(w.chipHolds(1, kStatic1, 10)) << "rewritten before the quantum";
  w.advance(1.0);
  EXPECT_TRUE(w.chipHolds(1, kStatic1, 10));
  EXPECT_FALSE(w.chipHolds(2, kStatic1, 10));
}

// A waiting coprocessor that is not attached has no chip to rewrite: nothing goes to the ring.
TEST(AgentSwitchEndToEnd, ARedownloadOfACoprocessorThatIsNotAttachedSendsNothing) {
  AgentSwitchWorld w;
  w.staticMacIs(10, kStatic1, "Ethernet2");
  AgentSm& sm = w.start();
  w.advance(2.0);
  const U64 enqueued = sm.cmdRingConfig()->enqueueVersion();
  const U64 executed = w.sim.messagesExecuted();
  sm.redownloadedCoprocessor()->coprocessorIs("ghost", SchanAccel::Coprocessor(SchanAccel::Fapmask::of(SchanAccel::FapId(9))));
  Qor::TraceCapture trace("VornMactAgent", 0);
  w.advance(2.0);
  EXPECT_EQ(trace.count("force download MACs to faps: Fapmask()"), 1u);
  EXPECT_EQ(sm.cmdRingConfig()->enqueueVersion(), enqueued);
  EXPECT_EQ(w.sim.messagesExecuted(), executed);
  EXPECT_TRUE(sm.redownloadedCoprocessor()->coprocessor().empty());
}

TEST(AgentSwitchEndToEnd, AParityErrorOnAChipBringsItsTableBack) {
  AgentSwitchWorld w(true);
  w.staticMacIs(10, kStatic1, "Ethernet2");
  w.staticMacIs(20, kStatic2, "Ethernet3");
  AgentSm& sm = w.start();
  w.advance(2.0);
  w.sim.chip(2).entryDelAll();
  sm.mactInterruptData()->interruptLastReportedTimeIs({"Fap2", 10468}, 42.0);
  Qor::activityManager()->runUntilIdle();
  for (U8 fap : {1, 2}) {
    SCOPED_TRACE(unsigned{fap});
    EXPECT_TRUE(w.chipHolds(fap, kStatic1, 10));
    EXPECT_TRUE(w.chipHolds(fap, kStatic2, 20));
  }
}

// A static entry on a port without a system port stays out; once the port map gives it one,
// the change of its version puts the entry into the shadow and rewrites a waiting coprocessor's
// chips with it at once.
TEST(AgentSwitchEndToEnd, APortMapChangeResynchronisesTheStaticEntries) {
  AgentSwitchWorld w(true);
  w.staticMacIs(10, kStatic1, "Ethernet9");
  AgentSm& sm = w.start();
  w.advance(2.0);
  EXPECT_FALSE(shadowHolds(sm, 10, kStatic1));
  w.chipStatus->systemPhyPortIdIs(Ovix::IntfId("Ethernet9"), AgentSwitchWorld::systemPortOf(9));
  const SchanAccel::Coprocessor first = sm.downloadedCoprocessor()->coprocessor("Fap2");
  sm.downloadedCoprocessor()->coprocessorIs("Fap2", SchanAccel::Coprocessor(first.fapmask(), first.downloadGeneration() + 1));
  w.chipStatus->portMapVersionNumberIs(2);
  Qor::activityManager()->runUntilIdle();
  EXPECT_TRUE(shadowHolds(sm, 10, kStatic1));
  EXPECT_TRUE(w.chipHolds(2, kStatic1, 10));
  EXPECT_TRUE(sm.redownloadedCoprocessor()->coprocessor().empty());
}

}  // namespace
