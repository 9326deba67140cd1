// The agent on the simulated switch at the seams of its polls and flushes: an entry in the
// table's last poll chunk, a LAG flush in a LAG mode that gives a LAG fewer destination bits,
// a poll that must not remove what it did not see, and the agent's own writes racing a poll.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/grove/GroveMount.h"
#include "platform/qor/ActivityManager.h"
#include "platform/sim/SimLearning.h"
#include "platform/state/HardwareVorn.h"
#include "registers/VornMactCpuRequestRequest.h"
#include "src-includes/VornMact/VornMactUtils.h"
#include "tests/agent/AgentSwitchWorld.h"

namespace {

using AgentTest::AgentSwitchWorld;
using Hardware::VornMact::AgentSm;

constexpr U16 kVlan = 10;

U16 sysPortOf(const AgentSwitchWorld& w, const char* intf) {
  return w.chipStatus->systemPhyPortId(Ovix::IntfId(intf));
}

// Starts the agent, lets the first download settle and polls every second from then on.
AgentSm& startPolling(AgentSwitchWorld& w) {
  AgentSm& sm = w.start();
  w.advance(2.0);
  w.em->getEntity<Hardware::Vorn::CliConfig>("hardware/vorn/system/config/cli")->hwMacTablePollingIntervalIs(1.0);
  return sm;
}

// The interface macTableIn gives the key, if it holds it.
std::optional<Ovix::IntfId> macTableInIntf(const AgentSm& sm, const Ovix::EthAddr& mac, U16 vlan) {
  const auto* entry = sm.macTableIn()->macEntry(Bridging::MacVlanPair{mac, vlan});
  if (entry == nullptr) return std::nullopt;
  return entry->intf();
}

// The interface of the learned host in the bridging status the poller writes, if it holds it.
std::optional<Ovix::IntfId> bridgedIntf(const AgentSwitchWorld& w, const Ovix::EthAddr& mac, U16 vlan) {
  const auto status = w.em->getEntity<Grove::Bridging::Status>(QorGrove::tablePath("bridging/status"));
  if (!status) return std::nullopt;
  const Bridging::LearnedHost* host = status->groveFdbStatus(Bridging::HostKey{vlan, mac});
  if (host == nullptr) return std::nullopt;
  return host->intf;
}

// A host the chip learned behind a LAG: the LAG marker bits over lagDestination (the LAG id
// and, in LAG modes above 0, member bits above it), with the system-port and hardware LAG bits.
Sim::SimMacEntry lagLearned(Hardware::ChipType chipType, const Ovix::EthAddr& mac, U16 vlan, U16 lagDestination) {
  Sim::SimMacEntry::Record record =
      Sim::SimMacEntry::of(chipType, mac, vlan, Hardware::Vorn::kLagDestinationBits | lagDestination, true, 7).record();
  Hardware::VornMactCpuRequestRequest v(chipType, record.data(), Sim::SimMacEntry::kRecordBytes, true, 0);
  v.lemReqPayloadSysportBitIs(1);
  v.lemReqPayloadHwLagBitsIs(3);
  return Sim::SimMacEntry(chipType, record);
}

Ovix::EthAddr hostMac(U8 group, U32 n) {
  return Ovix::EthAddr(0, 0x10, group, static_cast<U8>(n >> 16), static_cast<U8>(n >> 8), static_cast<U8>(n));
}

// A whole-table poll walks every chunk of the chip's table, the highest first, and copies each
// into its own area of the table copy: hosts at the first and the last index of the last
// chunk reach macTableIn and the bridging status. With the table description simulated a
// poll walks a thirty-second of the chunks, and its last chunk is the thirty-second's.
TEST(PollAndFlushSeamsEndToEnd, HostsInTheLastChunkOfATraversalArePolled) {
  for (const bool simulated : {false, true}) {
    SCOPED_TRACE(simulated ? "simulated table description" : "the chip's table");
    AgentSwitchWorld w;
    if (simulated) w.env.set("VORNMACT_HW_CHUNKS", "12");
    AgentSm& sm = startPolling(w);
    ASSERT_EQ(sm.mactInfo().simulation, simulated);
    Sim::SimChip& chip = w.sim.chip(1);
    const U32 chunks = Hardware::VornMact::lemTraversalChunks(AgentSwitchWorld::kChipType, simulated);
    ASSERT_EQ(chunks, simulated ? 12u : 384u);
    const U32 end = chunks * Hardware::VornMact::kLemChunkEntries;
    ASSERT_LE(end, chip.capacity());
    const U32 lastChunkStart = end - Hardware::VornMact::kLemChunkEntries;
    const U16 port = sysPortOf(w, "Ethernet4");
    const Ovix::EthAddr first = hostMac(1, 1);
    const Ovix::EthAddr last = hostMac(1, 2);
    // The chip takes the lowest free index for a new key: fill the table around the two
    // hosts, then let the fill go, leaving the hosts where they were put.
    for (U32 i = 0; i < end; ++i) {
      const Ovix::EthAddr mac = i == lastChunkStart ? first : i == end - 1 ? last : hostMac(2, i);
      ASSERT_TRUE(chip.entryIs(Sim::SimMacEntry::learned(chip.chipType(), mac, kVlan, port)));
    }
    for (U32 i = 0; i + 1 < end; ++i) {
      if (i != lastChunkStart) chip.entryDel(hostMac(2, i), kVlan);
    }
    ASSERT_EQ(chip.entryCount(), 2u);
    ASSERT_EQ(chip.indexOf(first, kVlan), lastChunkStart);
    ASSERT_EQ(chip.indexOf(last, kVlan), end - 1);
    w.advance(3.0);
    for (const Ovix::EthAddr& mac : {first, last}) {
      SCOPED_TRACE(mac.text());
      EXPECT_EQ(macTableInIntf(sm, mac, kVlan), Ovix::IntfId("Ethernet4"));
      EXPECT_EQ(bridgedIntf(w, mac, kVlan), Ovix::IntfId("Ethernet4"));
    }
  }
}

// In LAG mode m a LAG has 10 - m bits of the destination and the bits above them name its
// members, so a flush of a LAG compares the LAG's bits only. The hosts of the flushed LAG go
// whatever member bits the chip wrote; those of the other LAG, whose id the flushed LAG's
// shares under the mask of the next mode, and of a port stay.
TEST(PollAndFlushSeamsEndToEnd, ALagFlushInLagModesAboveZeroComparesTheLagBitsOnly) {
  struct Case {
    Hardware::Vorn::LagMode mode;
    U16 flushedLag;
    std::vector<U16> flushedDestinations;  // the LAG id with member bits above it
    U16 otherLag;
    std::vector<U16> otherDestinations;
  };
  const Case cases[] = {
      {Hardware::Vorn::LagMode::lagMode1, 5, {0x005, 0x205}, 0x105, {0x105, 0x305}},
      {Hardware::Vorn::LagMode::lagMode2, 5, {0x005, 0x105, 0x305}, 0x085, {0x085, 0x185}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.mode));
    AgentSwitchWorld w;
    const U32 mask = Hardware::Vorn::lagIdMaskForMode(0, c.mode);
    w.chipStatus->lagModeIs(c.mode);
    w.chipStatus->maxLagIdIs(mask);
    const Ovix::IntfId flushed("Port-Channel1");
    const Ovix::IntfId other("Port-Channel2");
    w.chipStatus->lagStatusIs(flushed, Hardware::Vorn::LagDestinationId{true, true, c.flushedLag,
                                                                        Hardware::Vorn::kNoSystemPhyPortId});
    w.chipStatus->lagMemberIdIs(flushed, "Ethernet6", 0);
    w.chipStatus->lagStatusIs(other, Hardware::Vorn::LagDestinationId{true, true, c.otherLag,
                                                                      Hardware::Vorn::kNoSystemPhyPortId});
    w.chipStatus->lagMemberIdIs(other, "Ethernet7", 0);
    AgentSm& sm = startPolling(w);
    Sim::SimChip& chip = w.sim.chip(1);
    struct Host {
      Ovix::EthAddr mac;
      Ovix::IntfId intf;
      bool stays;
    };
    std::vector<Host> hosts;
    U32 n = 0;
    for (U16 dest : c.flushedDestinations) {
      hosts.push_back({hostMac(3, ++n), flushed, false});
      ASSERT_TRUE(chip.entryIs(lagLearned(chip.chipType(), hosts.back().mac, kVlan, dest)));
    }
    for (U16 dest : c.otherDestinations) {
      hosts.push_back({hostMac(3, ++n), other, true});
      ASSERT_TRUE(chip.entryIs(lagLearned(chip.chipType(), hosts.back().mac, kVlan, dest)));
    }
    hosts.push_back({hostMac(3, ++n), Ovix::IntfId("Ethernet4"), true});
    ASSERT_TRUE(Sim::dataPlaneLearn(chip, hosts.back().mac, kVlan, sysPortOf(w, "Ethernet4")));
    w.advance(3.0);
    for (const Host& h : hosts) {
      SCOPED_TRACE(h.mac.text());
      ASSERT_EQ(macTableInIntf(sm, h.mac, kVlan), h.intf);
    }
    w.chipStatus->lagMemberIdDel(flushed, "Ethernet6");
    w.advance(5.0);
    for (const Host& h : hosts) {
      SCOPED_TRACE(h.mac.text());
      EXPECT_EQ(w.chipHolds(1, h.mac, kVlan), h.stays);
      EXPECT_EQ(macTableInIntf(sm, h.mac, kVlan), h.stays ? std::optional<Ovix::IntfId>(h.intf) : std::nullopt);
      EXPECT_EQ(bridgedIntf(w, h.mac, kVlan), h.stays ? std::optional<Ovix::IntfId>(h.intf) : std::nullopt);
    }
  }
}

// A poll of another kind than the whole-table poll reports part of the table only (a diff
// poll: the entries changed since the last one), so what it lacks is no news of a host gone.
// The poller asks for whole-table polls only (the poll helper refuses to start a diff poll),
// so the poll in flight is recorded as a diff poll in the poller status, where the helper
// records the kind of the poll it runs. That poll leaves a host the chip lost in macTableIn
// and the bridging status; the next whole-table poll removes it.
TEST(PollAndFlushSeamsEndToEnd, AHostADiffPollDoesNotReportStaysUntilAWholeTablePoll) {
  AgentSwitchWorld w;
  AgentSm& sm = startPolling(w);
  Sim::SimChip& chip = w.sim.chip(1);
  const Ovix::EthAddr gone = hostMac(4, 1);
  const Ovix::EthAddr kept = hostMac(4, 2);
  ASSERT_TRUE(Sim::dataPlaneLearn(chip, gone, kVlan, sysPortOf(w, "Ethernet4")));
  ASSERT_TRUE(Sim::dataPlaneLearn(chip, kept, kVlan, sysPortOf(w, "Ethernet5")));
  w.advance(3.0);
  ASSERT_EQ(macTableInIntf(sm, gone, kVlan), Ovix::IntfId("Ethernet4"));
  chip.entryDel(gone, kVlan);
  // The next poll runs with its completion held; it is taken as a diff poll when it completes.
  w.sim.holdCompletionsIs(true);
  const U32 polls = sm.macAddrPollerSm()->macPollCounter();
  w.advance(1.0);
  ASSERT_EQ(w.sim.heldBatches(), 1u);
  sm.pollerStatus()->currPollTypeIs(Hardware::VornMact::macPollDiff_);
  w.sim.holdCompletionsIs(false);
  Qor::activityManager()->runUntilIdle();
  ASSERT_EQ(sm.macAddrPollerSm()->macPollCounter(), polls + 1);
  EXPECT_EQ(macTableInIntf(sm, gone, kVlan), Ovix::IntfId("Ethernet4"));
  EXPECT_EQ(bridgedIntf(w, gone, kVlan), Ovix::IntfId("Ethernet4"));
  EXPECT_EQ(macTableInIntf(sm, kept, kVlan), Ovix::IntfId("Ethernet5"));
  w.advance(1.0);
  ASSERT_EQ(sm.macAddrPollerSm()->macPollCounter(), polls + 2);
  EXPECT_EQ(macTableInIntf(sm, gone, kVlan), std::nullopt);
  EXPECT_EQ(bridgedIntf(w, gone, kVlan), std::nullopt);
  EXPECT_EQ(macTableInIntf(sm, kept, kVlan), Ovix::IntfId("Ethernet5"));
}

// A poll requested while one of the agent's own writes of a key is on its way may have read
// the chip before the write landed. The chip executes a write as it is handed over, so the
// chip is made to give such a poll what it held before the write and gets the write's entry
// back before the write and the poll complete: the picture is stale for that key only while
// the write's ring version is above the one completed when the poll was requested. Then
// macTableIn keeps what the write put there, neither removed nor moved back to the learned
// host; a write completed before the poll was requested is no longer shielded, and a key its
// poll lacks leaves.
TEST(PollAndFlushSeamsEndToEnd, AnOwnWriteRacingAPollIsKeptAndOneCompletedBeforeItIsNot) {
  enum class Before { nothing, learnedHost };
  struct Case {
    const char* name;
    Before before;        // what the chip held of the key before the write
    bool completedFirst;  // the write completes before the poll is requested
    std::optional<Ovix::IntfId> after;
  };
  const Case cases[] = {
      {"an insert racing the poll", Before::nothing, false, Ovix::IntfId("Ethernet2")},
      {"an insert over a learned host racing the poll", Before::learnedHost, false, Ovix::IntfId("Ethernet2")},
      {"an insert completed before the poll request", Before::nothing, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AgentSwitchWorld w;
    AgentSm& sm = startPolling(w);
    Sim::SimChip& chip = w.sim.chip(1);
    const Ovix::EthAddr mac = hostMac(5, 1);
    if (c.before == Before::learnedHost) {
      ASSERT_TRUE(Sim::dataPlaneLearn(chip, mac, kVlan, sysPortOf(w, "Ethernet4")));
      w.advance(1.0);
      ASSERT_EQ(macTableInIntf(sm, mac, kVlan), Ovix::IntfId("Ethernet4"));
    }
    const std::optional<Sim::SimMacEntry> old = chip.entry(mac, kVlan);
    const U64 completed = sm.cmdRingStatus()->completedVersion();
    w.sim.holdCompletionsIs(!c.completedFirst);
    w.staticMacIs(kVlan, mac, "Ethernet2");
    Qor::activityManager()->runUntilIdle();
    ASSERT_EQ(sm.cmdRingConfig()->enqueueVersion(), completed + 1) << "one batch carries the write";
    ASSERT_EQ(sm.cmdRingStatus()->completedVersion(), c.completedFirst ? completed + 1 : completed);
    const std::optional<Sim::SimMacEntry> written = chip.entry(mac, kVlan);
    ASSERT_TRUE(written);
    ASSERT_TRUE(written->swProgrammed());
    ASSERT_EQ(macTableInIntf(sm, mac, kVlan), Ovix::IntfId("Ethernet2"));
    // What the next poll reads.
    chip.entryDel(mac, kVlan);
    if (old) {
      ASSERT_TRUE(chip.entryIs(*old));
    }
    const U32 polls = sm.macAddrPollerSm()->macPollCounter();
    w.sim.holdCompletionsIs(true);
    w.advance(1.0);
    ASSERT_EQ(sm.macAddrPollerSm()->macPollCounter(), polls) << "the poll waits for its completion";
    if (!c.completedFirst) {
      chip.entryDel(mac, kVlan);
      ASSERT_TRUE(chip.entryIs(*written));
    }
    w.sim.holdCompletionsIs(false);
    Qor::activityManager()->runUntilIdle();
    ASSERT_EQ(sm.macAddrPollerSm()->macPollCounter(), polls + 1);
    EXPECT_EQ(macTableInIntf(sm, mac, kVlan), c.after);
    EXPECT_EQ(bridgedIntf(w, mac, kVlan), c.after);
    if (const auto* entry = sm.macTableIn()->macEntry(Bridging::MacVlanPair{mac, kVlan})) {
      EXPECT_EQ(entry->entryType(), Bridging::EntryType::configuredStatic);
    }
  }
}

}  // namespace
