// LAG destination ids through the whole agent: what reaches both chips, macTableIn and the
// bridging status when a LAG id passes to another LAG, and when a LAG id lies beyond what the
// chips' LAG mode can address.
#include <gtest/gtest.h>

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

}  // namespace
