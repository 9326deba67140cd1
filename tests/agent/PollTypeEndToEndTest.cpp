// Entry types the chip cannot tell apart, through the whole agent: the chip holds a controller
// entry (7) as one learned by the MLAG peer (5), one configured on the peer (6) as a local static
// (4), and a remote host the peer learned (10) as a received one (11). The polls leave macTableIn
// and the bridging status with the types software programmed, and refresh by those types.
#include <gtest/gtest.h>

#include "tests/agent/PollSwitchWorld.h"

namespace {

using AgentTest::PollSwitchWorld;
using Hardware::VornMact::AgentSm;
using Bridging::EntryType;

constexpr U32 kNextHop = 0x1234;

TEST(PollTypeEndToEnd, PolledEntriesKeepTheTypesSoftwareProgrammed) {
  PollSwitchWorld w;
  AgentSm& sm = w.startPolling();
  w.tunnelIs(kNextHop, 7);
  auto mlagStatus = w.em->getEntity<Mlag::Status>("mlag/status");
  ASSERT_TRUE(mlagStatus);
  mlagStatus->mlagStateIs(Mlag::MlagState::primary);

  struct Host {
    const char* name;
    Bridging::MacVlanPair key;
    const char* intf;
    EntryType type;
  };
  const Host hosts[] = {
      {"controller", {Ovix::EthAddr(0, 0, 0, 0, 0x70, 1), 10}, "Ethernet2", EntryType::controller},
      {"configured on the peer", {Ovix::EthAddr(0, 0, 0, 0, 0x60, 1), 20}, "Ethernet3", EntryType::peerStatic},
      {"remote, learned by the peer", {Ovix::EthAddr(0, 0, 0, 0, 0xa0, 1), 30}, "Vxlan1", EntryType::peerRemoteLearned},
  };
  const Host& peerRemote = hosts[2];
  auto mlagHosts = w.em->getEntity<Mlag::HostTable>("mlag/hostTable");
  ASSERT_TRUE(mlagHosts);
  mlagHosts->hostEntryIs(
      {{static_cast<U16>(peerRemote.key.vlanId), peerRemote.key.mac}, Ovix::IntfId("Vxlan1"), peerRemote.type});
  for (const Host& h : hosts) {
    const IxoTypes::TableAddStatus added =
        Bridging::isEntryTypeRemote(h.type)
            ? sm.macAddrSmHelper()->addRemoteHost(h.key, Ovix::IntfId(h.intf), Ixo::IxoNextHopId(kNextHop), 0, false,
                                                  h.type, false)
            : sm.macAddrSmHelper()->addHost(h.key, Ovix::IntfId(h.intf), 0, false, h.type);
    ASSERT_EQ(added, IxoTypes::TableAddStatus::added) << h.name;
  }
  Qor::activityManager()->runUntilIdle();

  const auto expectTypes = [&](const char* when) {
    for (const Host& h : hosts) {
      SCOPED_TRACE(std::string(h.name) + ", " + when);
      for (U8 fap : {1, 2}) EXPECT_TRUE(w.chipHolds(fap, h.key.mac, static_cast<U16>(h.key.vlanId))) << unsigned{fap};
      const IxoTypes::MacAddressTableEntry* e = w.inMacTableIn(h.key);
      ASSERT_TRUE(e);
      EXPECT_EQ(e->entryType(), h.type);
      EXPECT_EQ(e->intf(), Ovix::IntfId(h.intf));
      const Bridging::LearnedHost* published = w.published(h.key);
      ASSERT_TRUE(published);
      EXPECT_EQ(published->entryType, h.type);
      EXPECT_EQ(published->intf, Ovix::IntfId(h.intf));
    }
  };
  for (int poll = 0; poll < 3; ++poll) w.nextPoll();
  ASSERT_GE(sm.macAddrPollerSm()->macPollCounter(), 2u);
  expectTypes("after the first polls");

  // The peer still reports its remote host: each poll that finds it aged far enough writes it
  // again, so the aging passes never take it from the chips.
  for (int pass = 0; pass < 12; ++pass) {
    w.agingPass();
    w.nextPoll();
  }
  SCOPED_TRACE("after the aging passes");
  for (U8 fap : {1, 2}) EXPECT_TRUE(w.chipHolds(fap, peerRemote.key.mac, 30)) << unsigned{fap};
  const IxoTypes::MacAddressTableEntry* e = w.inMacTableIn(peerRemote.key);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->entryType(), EntryType::peerRemoteLearned);
  ASSERT_TRUE(w.published(peerRemote.key));
  EXPECT_EQ(w.published(peerRemote.key)->entryType, EntryType::peerRemoteLearned);

  // Once the peer no longer reports it, the host ages out like any dynamic entry.
  mlagHosts->hostEntryDel({30, peerRemote.key.mac});
  for (int pass = 0; pass < 12; ++pass) {
    w.agingPass();
    w.nextPoll();
  }
  EXPECT_FALSE(w.chipHolds(1, peerRemote.key.mac, 30));
  EXPECT_FALSE(w.inMacTableIn(peerRemote.key));
}

}  // namespace
