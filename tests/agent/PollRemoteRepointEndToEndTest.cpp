// A remote host re-pointed to another next hop while a poll is on its way, through the whole
// agent: the poll read the chip before the rewrite, so its picture still holds the host behind
// the old next hop, whose tunnel is gone by the time the picture is synchronised. The picture
// is stale for that key: the host stays in macTableIn and on both chips behind the new next hop.
#include <gtest/gtest.h>

#include "tests/agent/PollSwitchWorld.h"

namespace {

using AgentTest::PollSwitchWorld;
using Hardware::VornMact::AgentSm;
using Bridging::EntryType;

constexpr U32 kOldNextHop = 0x1234;
constexpr U32 kNewNextHop = 0x1240;

TEST(PollRemoteRepointEndToEnd, AHostRepointedWhileAPollIsOnItsWayStaysBehindItsNewNextHop) {
  PollSwitchWorld w;
  AgentSm& sm = w.startPolling();
  w.tunnelIs(kOldNextHop, 1);
  w.tunnelIs(kNewNextHop, 2);
  const Bridging::MacVlanPair key{Ovix::EthAddr(0, 0, 0, 0, 0xdd, 7), 40};
  const auto point = [&](U32 nextHop, U16 tunnel, bool isUpdate) {
    return sm.macAddrSmHelper()->addRemoteHost(key, Ovix::IntfId("Vxlan1"), Ixo::IxoNextHopId(nextHop), tunnel, false,
                                               EntryType::remoteReceived, isUpdate);
  };
  ASSERT_EQ(point(kOldNextHop, 1, false), IxoTypes::TableAddStatus::added);
  w.nextPoll();
  w.nextPoll();
  const auto fecOf = [&](U8 fap) { return w.sim.chip(fap).entry(key.mac, 40)->payload() & 0x1FFFF; };
  ASSERT_TRUE(w.chipHolds(1, key.mac, 40));
  ASSERT_EQ(fecOf(1), kOldNextHop);

  // The next poll reads the chip, and its completion waits.
  w.sim.holdCompletionsIs(true);
  const U64 polls = sm.macAddrPollerSm()->macPollCounter();
  w.nextPoll();
  ASSERT_EQ(sm.macAddrPollerSm()->macPollCounter(), polls);
  ASSERT_EQ(point(kNewNextHop, 2, true), IxoTypes::TableAddStatus::added);
  w.tunnelDel(kOldNextHop);
  Qor::activityManager()->runUntilIdle();
  w.sim.holdCompletionsIs(false);
  Qor::activityManager()->runUntilIdle();
  ASSERT_GT(sm.macAddrPollerSm()->macPollCounter(), polls);

  for (int poll = 0; poll < 3; ++poll) {
    SCOPED_TRACE(poll);
    for (U8 fap : {1, 2}) {
      EXPECT_TRUE(w.chipHolds(fap, key.mac, 40)) << unsigned{fap};
      if (w.chipHolds(fap, key.mac, 40)) {
        EXPECT_EQ(fecOf(fap), kNewNextHop) << unsigned{fap};
      }
    }
    const IxoTypes::MacAddressTableEntry* e = w.inMacTableIn(key);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->tunnelId(), 2u);
    w.nextPoll();
  }
}

}  // namespace
