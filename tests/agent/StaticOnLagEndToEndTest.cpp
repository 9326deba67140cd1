// A static entry configured on a LAG before the LAG has a usable destination, through the whole
// agent: the poller writes it when the LAG gets one, and removing the configuration then takes it
// out of both chips, the shadow and macTableIn.
#include <gtest/gtest.h>

#include "tests/agent/PollSwitchWorld.h"

namespace {

using AgentTest::PollSwitchWorld;
using Hardware::Vorn::LagDestinationId;

TEST(StaticOnLagEndToEnd, AStaticWrittenWhenItsLagGotADestinationGoesWithItsConfiguration) {
  PollSwitchWorld w;
  const Ovix::IntfId lag("Port-Channel1");
  const Bridging::MacVlanPair key{Ovix::EthAddr(0, 0, 0, 0, 0x1a, 1), 10};
  w.chipStatus->lagStatusIs(lag, LagDestinationId{});
  w.chipStatus->lagMemberIdIs(lag, "Ethernet6", 0);
  Hardware::VornMact::AgentSm& sm = w.startPolling();
  w.staticMacIs(10, key.mac, lag.name());
  w.nextPoll();
  for (U8 fap : {1, 2}) ASSERT_FALSE(w.chipHolds(fap, key.mac, 10)) << "refused while the LAG has no destination";

  w.chipStatus->lagStatusIs(lag, LagDestinationId{true, true, 5, Hardware::Vorn::kNoSystemPhyPortId});
  w.nextPoll();
  for (U8 fap : {1, 2}) ASSERT_TRUE(w.chipHolds(fap, key.mac, 10)) << unsigned{fap};
  ASSERT_TRUE(w.inMacTableIn(key));

  w.config->fdbConfigIs(10)->configuredHostDel(key.mac);
  for (int poll = 0; poll < 2; ++poll) w.nextPoll();
  for (U8 fap : {1, 2}) EXPECT_FALSE(w.chipHolds(fap, key.mac, 10)) << unsigned{fap};
  EXPECT_FALSE(w.inMacTableIn(key));
  EXPECT_EQ(sm.macShadowTable()->hasEntry(Bridging::HostKey{10, key.mac}), 0u);
  const Qor::Ptr<Bridging::FdbStatus> status = w.bridgingStatus->fdbStatus(10);
  EXPECT_FALSE(status && status->learnedHost().contains(key.mac));
}

// A LAG whose destination becomes unusable takes its static entries out of both chips (where
// they would point at a LAG id another LAG may take), the shadow and macTableIn; they come
// back when the LAG has a destination again.
TEST(StaticOnLagEndToEnd, AStaticOnALagThatLosesItsDestinationLeavesTheChipsUntilItHasOneAgain) {
  PollSwitchWorld w;
  const Ovix::IntfId lag("Port-Channel1");
  const Bridging::MacVlanPair key{Ovix::EthAddr(0, 0, 0, 0, 0x1a, 2), 10};
  const LagDestinationId usable{true, true, 5, Hardware::Vorn::kNoSystemPhyPortId};
  w.chipStatus->lagStatusIs(lag, usable);
  w.chipStatus->lagMemberIdIs(lag, "Ethernet6", 0);
  w.staticMacIs(10, key.mac, lag.name());
  Hardware::VornMact::AgentSm& sm = w.startPolling();
  w.nextPoll();
  for (U8 fap : {1, 2}) ASSERT_TRUE(w.chipHolds(fap, key.mac, 10)) << unsigned{fap};

  w.chipStatus->lagStatusIs(lag, LagDestinationId{});
  for (int poll = 0; poll < 2; ++poll) w.nextPoll();
  for (U8 fap : {1, 2}) EXPECT_FALSE(w.chipHolds(fap, key.mac, 10)) << unsigned{fap};
  EXPECT_FALSE(w.inMacTableIn(key));
  EXPECT_EQ(sm.macShadowTable()->hasEntry(Bridging::HostKey{10, key.mac}), 0u);

  w.chipStatus->lagStatusIs(lag, usable);
  w.nextPoll();
  for (U8 fap : {1, 2}) EXPECT_TRUE(w.chipHolds(fap, key.mac, 10)) << unsigned{fap};
  ASSERT_TRUE(w.inMacTableIn(key));
  EXPECT_EQ(w.inMacTableIn(key)->intf(), lag);
  EXPECT_NE(sm.macShadowTable()->hasEntry(Bridging::HostKey{10, key.mac}), 0u);
}

// A router MAC that holds the key of a static entry on the LAG keeps it when the LAG loses its
// destination: only the LAG's own entries leave.
TEST(StaticOnLagEndToEnd, ALagLosingItsDestinationLeavesTheRouterMacOnAStaticsKey) {
  PollSwitchWorld w;
  const Ovix::IntfId lag("Port-Channel1");
  const Ovix::EthAddr shared(0, 0x1c, 0x73, 0, 0, 0x20);
  w.chipStatus->lagStatusIs(lag, LagDestinationId{true, true, 5, Hardware::Vorn::kNoSystemPhyPortId});
  w.chipStatus->lagMemberIdIs(lag, "Ethernet6", 0);
  w.staticMacIs(20, shared, lag.name());
  Hardware::VornMact::AgentSm& sm = w.startPolling();
  w.nextPoll();
  // The router MAC takes the key; the LAG loses its destination before the next poll.
  w.routerMacIs(20, shared);
  Qor::activityManager()->runUntilIdle();
  std::optional<Sim::SimMacEntry> held[3];
  for (U8 fap : {1, 2}) {
    held[fap] = w.sim.chip(fap).entry(shared, 20);
    ASSERT_TRUE(held[fap]) << unsigned{fap};
    ASSERT_TRUE(held[fap]->fec()) << "the router MAC holds the key";
  }

  w.chipStatus->lagStatusIs(lag, LagDestinationId{});
  for (int poll = 0; poll < 2; ++poll) w.nextPoll();
  for (U8 fap : {1, 2}) {
    ASSERT_TRUE(w.sim.chip(fap).entry(shared, 20)) << unsigned{fap};
    EXPECT_EQ(w.sim.chip(fap).entry(shared, 20)->payload(), held[fap]->payload()) << unsigned{fap};
  }
  EXPECT_NE(sm.macShadowTable()->hasEntry(Bridging::HostKey{20, shared}), 0u);
  EXPECT_TRUE(w.inMacTableIn(Bridging::MacVlanPair{shared, 20}));
}

}  // namespace
