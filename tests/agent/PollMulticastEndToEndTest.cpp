// Multicast entries in the polled chip, through the whole agent: the poll decodes an entry of a
// group MAC as a multicast destination with no interface. Such an entry is never a move of the
// host macTableIn holds under its key: macTableIn, the bridging status and the chips keep that
// host, and no drop entry is written for it.
#include <gtest/gtest.h>

#include "poller/VornMacPollRecordDecoder.h"
#include "tests/agent/PollSwitchWorld.h"

namespace {

using AgentTest::PollSwitchWorld;
using Bridging::EntryType;
using Hardware::VornMact::AgentSm;
using Hardware::VornMact::VornMacPollRecordDecoder;

TEST(PollMulticastEndToEnd, AMulticastEntryInTheChipIsNeverAHostsMove) {
  struct Case {
    const char* name;
    bool chipsOwnMulticastEntry;  // the polled chip holds a multicast group entry, put in directly
  };
  const Case cases[] = {
      {"the host as programmed on its port", false},
      {"a multicast group entry of the chip", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PollSwitchWorld w;
    AgentSm& sm = w.startPolling();
    const Bridging::MacVlanPair key{Ovix::EthAddr(0x01, 0x00, 0x5e, 0, 0, 1), 10};
    ASSERT_EQ(sm.macAddrSmHelper()->addHost(key, Ovix::IntfId("Ethernet2"), 0, false, EntryType::configuredStatic),
              IxoTypes::TableAddStatus::added);
    Qor::activityManager()->runUntilIdle();
    if (c.chipsOwnMulticastEntry) {
      ASSERT_TRUE(w.sim.chip(1).entryIs(Sim::SimMacEntry::of(AgentTest::AgentSwitchWorld::kChipType, key.mac, 10,
                                                             0x1001, false, 0)));
    }
    const std::vector<Sim::SimMacEntry> before{*w.sim.chip(1).entry(key.mac, 10), *w.sim.chip(2).entry(key.mac, 10)};
    for (int poll = 0; poll < 3; ++poll) w.nextPoll();
    ASSERT_GE(sm.macAddrPollerSm()->macPollCounter(), 2u);

    const IxoTypes::MacAddressTableEntry* e = w.inMacTableIn(key);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->intf(), Ovix::IntfId("Ethernet2"));
    EXPECT_EQ(e->entryType(), EntryType::configuredStatic);
    const Bridging::LearnedHost* published = w.published(key);
    ASSERT_TRUE(published);
    EXPECT_EQ(published->intf, Ovix::IntfId("Ethernet2"));
    for (U8 fap : {1, 2}) {
      SCOPED_TRACE(unsigned{fap});
      const std::optional<Sim::SimMacEntry> held = w.sim.chip(fap).entry(key.mac, 10);
      ASSERT_TRUE(held);
      EXPECT_EQ(*held, before[fap - 1u]);
      EXPECT_NE(held->payload() & 0xFFFF, VornMacPollRecordDecoder::kDropDestination);
    }
  }
}

}  // namespace
