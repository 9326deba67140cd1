// LAG destination ids through the whole agent: what reaches both chips, macTableIn and the
// bridging status when a LAG id passes to another LAG, and when a LAG id lies beyond what the
// chips' LAG mode can address.
#include <gtest/gtest.h>

#include "platform/qor/Trace.h"
#include "registers/VornMactCpuRequestRequest.h"
#include "tests/agent/PollSwitchWorld.h"

namespace {

using AgentTest::AgentSwitchWorld;
using AgentTest::PollSwitchWorld;
using Hardware::Vorn::LagDestinationId;
using Hardware::VornMact::AgentSm;

LagDestinationId lagDest(U32 lagId) { return {true, true, lagId, Hardware::Vorn::kNoSystemPhyPortId}; }

// A host the chip learned on the LAG of that LAG id.
Sim::SimMacEntry learnedOnLag(const Ovix::EthAddr& mac, U16 vlan, U32 lagId) {
  Sim::SimMacEntry::Record record =
      Sim::SimMacEntry::of(AgentSwitchWorld::kChipType, mac, vlan, 0xC000 | lagId, true, 7).record();
  Hardware::VornMactCpuRequestRequest v(AgentSwitchWorld::kChipType, record.data(), Sim::SimMacEntry::kRecordBytes,
                                        true, 0);
  v.lemReqPayloadSysportBitIs(1);
  v.lemReqPayloadHwLagBitsIs(3);
  return Sim::SimMacEntry(AgentSwitchWorld::kChipType, record);
}

// Port-Channel3 had LAG id 6; Port-Channel1 takes it before Port-Channel3 loses its usable
// destination. Port-Channel3 then keeps no mapping, so its removal has nothing to flush, and
// the hosts of Port-Channel1 stay on both chips.
TEST(LagDestIdEndToEnd, RemovingALagWhoseIdPassedToAnotherKeepsTheOthersHosts) {
  PollSwitchWorld w;
  const Ovix::IntfId first("Port-Channel3");
  const Ovix::IntfId other("Port-Channel1");
  w.chipStatus->lagStatusIs(first, lagDest(6));
  w.chipStatus->lagMemberIdIs(first, "Ethernet4", 0);
  w.chipStatus->lagStatusIs(other, lagDest(5));
  w.chipStatus->lagMemberIdIs(other, "Ethernet6", 0);
  AgentSm& sm = w.startPolling();

  w.chipStatus->lagStatusIs(other, lagDest(6));
  const Bridging::MacVlanPair host{Ovix::EthAddr(0, 0, 0, 0, 0xcc, 6), 10};
  for (U8 fap : {1, 2}) ASSERT_TRUE(w.sim.chip(fap).entryIs(learnedOnLag(host.mac, 10, 6)));
  w.nextPoll();
  ASSERT_TRUE(w.inMacTableIn(host));
  ASSERT_EQ(w.inMacTableIn(host)->intf(), other);

  w.chipStatus->lagStatusIs(first, LagDestinationId{});
  EXPECT_EQ(sm.lagDestIdMapping()->lagToDestId(first), nullptr);
  sm.macAddrSmHelper()->removeLag(first);
  w.chipStatus->lagStatusDel(first);
  for (int poll = 0; poll < 3; ++poll) w.nextPoll();

  for (U8 fap : {1, 2}) EXPECT_TRUE(w.chipHolds(fap, host.mac, 10)) << unsigned{fap};
  ASSERT_TRUE(w.inMacTableIn(host));
  EXPECT_EQ(w.inMacTableIn(host)->intf(), other);
}

// In LAG mode 1 the chips address LAG ids up to 0x1FF; LAG id 0x205 (within maxLagId) would
// reach them as LAG 5. Its static host is refused, so nothing is written for it; no poll then
// finds an entry of an unknown LAG to flush, nor publishes the host on Port-Channel5.
TEST(LagDestIdEndToEnd, ALagIdBeyondTheLagModesMaskReachesNoChip) {
  struct Case {
    const char* name;
    bool lag5;  // Port-Channel5 is LAG 5, with a static host of its own
  };
  const Case cases[] = {{"no LAG 5", false}, {"LAG 5 exists", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PollSwitchWorld w;
    const Ovix::IntfId beyond("Port-Channel7");
    const Ovix::IntfId lag5("Port-Channel5");
    w.chipStatus->lagModeIs(Hardware::Vorn::LagMode::lagMode1);
    ASSERT_GE(w.chipStatus->maxLagId(), 0x205u);
    w.chipStatus->lagStatusIs(beyond, lagDest(0x205));
    w.chipStatus->lagMemberIdIs(beyond, "Ethernet4", 0);
    const Bridging::MacVlanPair onBeyond{Ovix::EthAddr(0, 0, 0, 0, 0x77, 1), 10};
    const Bridging::MacVlanPair onLag5{Ovix::EthAddr(0, 0, 0, 0, 0x55, 1), 10};
    w.staticMacIs(10, onBeyond.mac, beyond.name());
    if (c.lag5) {
      w.chipStatus->lagStatusIs(lag5, lagDest(5));
      w.chipStatus->lagMemberIdIs(lag5, "Ethernet5", 0);
      w.staticMacIs(10, onLag5.mac, lag5.name());
    }
    Qor::TraceCapture trace("VornMacPollerHandle", 9);
    AgentSm& sm = w.startPolling();
    for (int poll = 0; poll < 3; ++poll) w.nextPoll();
    ASSERT_GE(sm.macAddrPollerSm()->macPollCounter(), 2u);

    for (U8 fap : {1, 2}) {
      SCOPED_TRACE(unsigned{fap});
      EXPECT_FALSE(w.chipHolds(fap, onBeyond.mac, 10));
      EXPECT_EQ(w.chipHolds(fap, onLag5.mac, 10), c.lag5);
    }
    EXPECT_EQ(trace.count("Enqueuing flush for stale hw lag"), 0u);
    EXPECT_FALSE(w.inMacTableIn(onBeyond));
    EXPECT_FALSE(w.published(onBeyond));
    if (c.lag5) {
      ASSERT_TRUE(w.published(onLag5));
      EXPECT_EQ(w.published(onLag5)->intf, lag5);
    }
  }
}

}  // namespace
