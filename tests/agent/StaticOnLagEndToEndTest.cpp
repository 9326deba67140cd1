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

}  // namespace
