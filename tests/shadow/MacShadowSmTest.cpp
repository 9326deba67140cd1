/*
 * Drives the MAC shadow state machine against real bridging, chip status, remote host and router
 * MAC tables, and reads the outcome back from a shadow table laid over a plain byte vector. The
 * fixture fills the chip status before a test runs. What a test writes before start() goes through
 * the first synchronisation, while what it writes afterwards reaches the shadow inside the writing
 * call, so most checks follow directly without running the activity loop. Entries are looked up by
 * FID and MAC together, and many tests use FID 10 with MACs that differ in their last byte.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/qor/ActivityManager.h"
#include "platform/qor/RangeException.h"
#include "platform/qor/Trace.h"
#include "shadow/MacShadowSm.h"
#include "tests/shadow/RingLogCapture.h"

namespace {

using Bridging::EntryType;
using Bridging::HostKey;
using Bridging::LearnedHost;
using Hardware::Vorn::DestinationId;
using Hardware::VornMact::MacShadowEntry;
using Hardware::VornMact::MacShadowSm;
using Hardware::VornMact::MacShadowTable;

// The exact text of the range error. Tests look for it in a trace, since the error is caught
// before it could reach them.
constexpr const char* kRangeText = "DestinationId::destination < DestinationId::min or > DestinationId::maxRange not allowed";

// The first five bytes are fixed, so mac(4) prints as 00:11:22:33:44:04, the form the deletion
// trace is compared with.
Ovix::EthAddr mac(U8 last) { return Ovix::EthAddr(0x00, 0x11, 0x22, 0x33, 0x44, last); }

// Gen4 chips (receive FEC 0x1EFFC, drop FEC 0x1EFFD). Ethernet1 is system port 17;
// Port-Channel1 a LAG with LAG id 5 that also has a system port; Port-Channel9 a LAG whose
// id is out of range; Port-Channel2 a LAG the chip realises as system port 23; Ethernet5 has
// no system port.
class MacShadowSmTest : public testing::Test {
 protected:
  // 16 bytes plus 12 for each of 64 entries, 784 in all. The 64 must agree with the entry count
  // given to the table below, which works directly in this memory.
  MacShadowSmTest() : region_(16 + 12 * 64, 0) {
    vornStatus_->oldestFapInSystemIs(Hardware::Vorn::fapTypeGen4_);
    vornStatus_->systemPhyPortIdIs("Ethernet1", 17);
    vornStatus_->systemPhyPortIdIs("Port-Channel1", 40);
    // The first flag says whether the LAG has a valid destination, the second whether the LAG id
    // (third value) or the system port (fourth value) addresses it. The value not in use is set
    // out of range: 4096 as system port, or 1024 as LAG id for Port-Channel2.
    vornStatus_->lagStatusIs("Port-Channel1", {true, true, 5, 4096});
    vornStatus_->lagStatusIs("Port-Channel9", {true, true, 0x20000, 4096});
    vornStatus_->lagStatusIs("Port-Channel2", {true, false, 1024, 23});
    shadow_ = Qor::makePtr<MacShadowTable>("mactShadow", region_.data(), 64, vornStatus_, nullptr,
                                           Hardware::VornMact::VornMactInfo{});
  }

  // Creating the state machine already runs the first synchronisation, so the shadow can be
  // checked as soon as this returns.
  void start() {
    sm_ = MacShadowSm::MacShadowSmIs(brConfig_, brStatus_, vornStatus_, remoteHosts_, routerMacs_, shadow_);
  }
  // The shadow entry of a key, or none.
  std::optional<MacShadowEntry> shadowEntry(Bridging::Fid fid, U8 last) const {
    // hasEntry returns the index of the key, with 0 meaning that the key is absent, so index 0 is
    // never used to read an entry.
    const U32 idx = shadow_->hasEntry(HostKey{fid, mac(last)});
    if (idx == 0) return std::nullopt;
    return shadow_->arrayEntry(idx);
  }
  // fdbStatusIs creates the FID's status, still empty, when there is none yet. After start() the
  // state machine therefore sees the FID before the host, and the host arrives as a change it
  // reacts to.
  void learn(Bridging::Fid fid, U8 last, const char* intf, EntryType type = EntryType::learnedDynamic) {
    brStatus_->fdbStatusIs(fid)->learnedHostIs(LearnedHost{mac(last), intf, type, 0, 0.0});
  }
  // The tests call this before start(), or follow it with handleFdbConfig() to have the
  // configuration read again.
  void configure(Bridging::Fid fid, U8 last, const char* intf, EntryType type = EntryType::configuredStatic) {
    brConfig_->fdbConfigIs(fid)->configuredHostIs(Bridging::ConfiguredHost{mac(last), intf, type});
  }
  // The pair takes the MAC first and the FID second, the reverse of HostKey.
  void remote(Bridging::Fid fid, U8 last, U32 fec, EntryType type = EntryType::remoteReceived) {
    remoteHosts_->entryIs(Ixo::VXLAN::HostEntry{Bridging::MacVlanPair{mac(last), fid}, type, fec});
  }

  // Declared before shadow_ and sm_ so that it is destroyed after them: the table holds a pointer
  // into this memory.
  std::vector<U8> region_;
  Qor::Ptr<Hardware::Vorn::Status> vornStatus_ = Qor::makePtr<Hardware::Vorn::Status>();
  Qor::Ptr<Bridging::Config> brConfig_ = Qor::makePtr<Bridging::Config>();
  Qor::Ptr<Bridging::Status> brStatus_ = Qor::makePtr<Bridging::Status>();
  Qor::Ptr<Ixo::VXLAN::HostTable> remoteHosts_ = Qor::makePtr<Ixo::VXLAN::HostTable>("hostTable");
  Qor::Ptr<IxoTypes::MacTable> routerMacs_ = Qor::makePtr<IxoTypes::MacTable>("routerMacTable");
  Qor::Ptr<MacShadowTable> shadow_;
  Qor::Ptr<MacShadowSm> sm_;
};

}  // namespace

// Each case learns one host on its own MAC and checks either the stored destination and type, or
// that nothing was stored and the trace gives the reason.
TEST_F(MacShadowSmTest, LearnedHostDestinationRules) {
  // 4096 counts as having no system port, so this behaves like an interface that was never given
  // one.
  vornStatus_->systemPhyPortIdIs("Ethernet5", 4096);
  // LAGs whose destination is not valid, one of them with a system port of its own.
  vornStatus_->lagStatusIs("Port-Channel3", {false, true, 5, 4096});
  vornStatus_->lagStatusIs("Port-Channel4", {false, false, 1024, 4096});
  // The system port must not rescue the LAG: a LAG without a valid destination is refused before
  // system ports are looked at.
  vornStatus_->systemPhyPortIdIs("Port-Channel4", 41);
  // LAG ids the chips cannot address: beyond maxLagId (1023), and beyond the mask of LAG mode 1.
  vornStatus_->lagStatusIs("Port-Channel6", {true, true, 0x400, 4096});
  // 0x205 is 517, which passes the limit of 1023, so the refusal can come from the mask alone. The
  // LAG id 5 of Port-Channel1 fits both limits.
  vornStatus_->lagStatusIs("Port-Channel7", {true, true, 0x205, 4096});
  vornStatus_->lagModeIs(Hardware::Vorn::LagMode::lagMode1);
  struct Case {
    const char* name;
    const char* intf;
    EntryType type;
    std::optional<DestinationId> expected;  // none: not added
    const char* trace;
  };
  // The second number of a destination is its kind: 2 for a system port, 3 for a LAG, 5 for a FEC
  // and 0 for a drop. LAG id 5 is stored as 0xC005, that is 0xC000 plus the id.
  const Case cases[] = {
      {"system port", "Ethernet1", EntryType::learnedDynamic, DestinationId(17, 2), nullptr},
      {"LAG before its system port", "Port-Channel1", EntryType::learnedDynamic, DestinationId(0xC005, 3), nullptr},
      {"LAG as one system port", "Port-Channel2", EntryType::learnedDynamic, DestinationId(23, 2), nullptr},
      {"LAG without a valid destination", "Port-Channel3", EntryType::configuredStatic, std::nullopt,
       " No valid LAG destination for: Port-Channel3"},
      {"LAG without a valid destination, with a system port", "Port-Channel4", EntryType::learnedDynamic,
       std::nullopt, " No valid LAG destination for: Port-Channel4"},
      {"LAG id beyond maxLagId", "Port-Channel6", EntryType::configuredStatic, std::nullopt,
       " LAG id beyond the chips' LAG ids for: Port-Channel6"},
      {"LAG id beyond the LAG mode's mask", "Port-Channel7", EntryType::learnedDynamic, std::nullopt,
       " LAG id beyond the chips' LAG ids for: Port-Channel7"},
      {"Cpu", "Cpu", EntryType::learnedDynamic, DestinationId(0x1EFFC, 5), nullptr},
      {"Router", "Router", EntryType::configuredStatic, DestinationId(0x1EFFC, 5), nullptr},
      {"configured drop", "", EntryType::configuredStatic, DestinationId(0, 0), nullptr},
      {"dynamic drop", "", EntryType::learnedDynamic, std::nullopt, "handleLearnedHost: unexpected drop entry"},
      {"controller drop", "", EntryType::controller, std::nullopt, "handleLearnedHost: unexpected drop entry"},
      {"VXLAN tunnel", "Vxlan1", EntryType::remoteLearned, std::nullopt, " Ignoring Remote MAC entry "},
      {"no system port", "Ethernet5", EntryType::learnedDynamic, std::nullopt, " No systemPhyPortId for: Ethernet5"},
      {"unknown interface", "Ethernet6", EntryType::configuredStatic, std::nullopt, " No systemPhyPortId"},
      {"invalid entry type", "Ethernet1", static_cast<EntryType>(3), std::nullopt, " Ignore new host: "},
  };
  start();
  U8 last = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new capture for each case, so a message from an earlier case cannot satisfy this one.
    Qor::TraceCapture capture("VornMactShadow");
    // The MAC moves on with each case, so an entry left by an earlier case cannot pass for this
    // one.
    learn(10, ++last, c.intf, c.type);
    const auto got = shadowEntry(10, last);
    if (c.expected) {
      ASSERT_TRUE(got.has_value());
      EXPECT_EQ(got->destination, *c.expected);
      EXPECT_EQ(got->entryType, c.type);
    } else {
      EXPECT_FALSE(got.has_value());
    }
    if (c.trace != nullptr) {
      EXPECT_TRUE(capture.contains(c.trace));
    }
  }
}

// Without a system port Cpu resolves to the receive FEC, as the destination rules above show; with
// one, the port is taken first.
TEST_F(MacShadowSmTest, SystemPortWinsOverTheReceiveFecForCpu) {
  vornStatus_->systemPhyPortIdIs("Cpu", 33);
  start();
  learn(10, 1, "Cpu");
  EXPECT_EQ(shadowEntry(10, 1)->destination, DestinationId(33, 2));
}

TEST_F(MacShadowSmTest, LagIdOutOfRangeThrowsAndTheLoopGoesOn) {
  start();
  Qor::TraceCapture loopTrace("Qor", 0);
  // Posted rather than called directly, because the range error leaves learn() and would otherwise
  // end the test. The loop catches it, writes it to its own trace and still runs the other
  // activity.
  Qor::activityManager()->post([this] { learn(10, 1, "Port-Channel9"); });
  Qor::activityManager()->post([this] { learn(10, 2, "Ethernet1"); });
  Qor::activityManager()->runUntilIdle();
  EXPECT_TRUE(loopTrace.contains(kRangeText));
  EXPECT_FALSE(shadowEntry(10, 1).has_value());
  EXPECT_TRUE(shadowEntry(10, 2).has_value());
}

// During start the error is caught for each host separately, so one bad LAG costs neither the rest
// of its FID nor the other source.
TEST_F(MacShadowSmTest, StartSkipsHostsWithAnOutOfRangeLagAndAddsTheOthers) {
  configure(10, 1, "Port-Channel9");
  configure(10, 2, "Ethernet1");
  learn(20, 3, "Port-Channel9");
  learn(20, 4, "Ethernet1");
  Qor::TraceCapture capture("VornMactShadow", 0);
  start();
  // One from the configuration and one from the learned hosts.
  EXPECT_EQ(capture.count(kRangeText), 2U);
  EXPECT_EQ(shadow_->numEntries(), 2U);
  EXPECT_TRUE(shadowEntry(10, 2).has_value());
  EXPECT_TRUE(shadowEntry(20, 4).has_value());
}

TEST_F(MacShadowSmTest, StartAddsStaticEntriesAndLearnedHostsButNotRemoteHosts) {
  configure(10, 1, "Ethernet1");
  configure(20, 2, "Ethernet5");  // no port: counted, not added
  learn(10, 3, "Port-Channel1");
  remote(10, 4, 0x100);
  Qor::TraceCapture capture("VornMactShadow");
  start();
  // The count covers the configured hosts handled, not those stored: the host on Ethernet5 is
  // included although it has no port. The two entries checked next are one static and one learned.
  EXPECT_TRUE(capture.contains(" added 2 static entries"));
  EXPECT_EQ(shadow_->numEntries(), 2U);
  EXPECT_EQ(shadowEntry(10, 1)->entryType, EntryType::configuredStatic);
  EXPECT_EQ(shadowEntry(10, 3)->destination, DestinationId(0xC005, 3));
  // A remote host that is in its table before start is not picked up by the first synchronisation.
  EXPECT_FALSE(shadowEntry(10, 4).has_value());
  EXPECT_TRUE(sm_->initialized());
}

TEST_F(MacShadowSmTest, StartDropsShadowEntriesTheBridgingStatusDoesNotHold) {
  learn(10, 1, "Ethernet1");
  // Creates FID 30 without hosts, so that its shadow entry is stale because the host is missing
  // and not because the FID is.
  brStatus_->fdbStatusIs(30);
  shadow_->addEntry(MacShadowEntry{HostKey{10, mac(1)}, DestinationId(17, 2), EntryType::learnedDynamic});
  // Three stale entries follow: a MAC that FID 10 does not hold, the learned MAC under FID 20,
  // which has no status, and a MAC in the empty FID 30. The entry type spares none of them.
  shadow_->addEntry(MacShadowEntry{HostKey{10, mac(2)}, DestinationId(17, 2), EntryType::configuredStatic});
  shadow_->addEntry(MacShadowEntry{HostKey{20, mac(1)}, DestinationId(17, 2), EntryType::learnedDynamic});
  shadow_->addEntry(MacShadowEntry{HostKey{30, mac(3)}, DestinationId(17, 2), EntryType::remoteReceived});
  // Opened before start(), since the summary of deletions goes to the ring log and not to the
  // trace.
  RingLogCapture ringLog;
  start();
  EXPECT_TRUE(ringLog.contains("MacShadowSm::handleShadowTable deleted 3 stale entries from shadow table "));
  EXPECT_EQ(shadow_->numEntries(), 1U);
  EXPECT_TRUE(shadowEntry(10, 1).has_value());
}

TEST_F(MacShadowSmTest, FdbConfigResyncOverwritesInPlaceAndNeedsSystemPorts) {
  configure(10, 1, "Ethernet1");
  start();
  // The index is kept to show that the second pass rewrites the entry where it is, instead of
  // deleting it and adding it again.
  const U32 idx = shadow_->hasEntry(HostKey{10, mac(1)});
  vornStatus_->systemPhyPortIdIs("Ethernet1", 18);
  sm_->handleFdbConfig();
  EXPECT_EQ(shadow_->hasEntry(HostKey{10, mac(1)}), idx);
  EXPECT_EQ(shadowEntry(10, 1)->destination, DestinationId(18, 2));
  EXPECT_EQ(shadow_->numEntries(), 1U);

  // Port-Channel1 is still a valid LAG with id 5, yet this pass skips it for want of a system
  // port. A learned host on a LAG needs none, as Port-Channel2 shows in the destination rules.
  vornStatus_->systemPhyPortIdDel("Ethernet1");
  vornStatus_->systemPhyPortIdDel("Port-Channel1");
  configure(10, 2, "Port-Channel1");
  Qor::TraceCapture capture("VornMactShadow");
  sm_->handleFdbConfig();
  EXPECT_TRUE(capture.contains(" skip, intf not present"));
  EXPECT_FALSE(shadowEntry(10, 2).has_value());
}

TEST_F(MacShadowSmTest, FdbStatusComingAndGoing) {
  configure(10, 1, "Ethernet1");
  start();
  // A new FID's hosts present when it appears are not added then; later changes are.
  auto fdb = Qor::makePtr<Bridging::FdbStatus>(10);
  // The host is put in while the status is still detached. learn() could not set this up, as it
  // attaches an empty status first.
  fdb->learnedHostIs(LearnedHost{mac(2), "Ethernet1", EntryType::learnedDynamic, 0, 0.0});
  Qor::TraceCapture capture("VornMactShadow");
  brStatus_->fdbStatusIs(fdb);
  EXPECT_TRUE(capture.contains("MacShadowSm::handleFdbStatus Fid:10 does exist"));
  EXPECT_FALSE(shadowEntry(10, 2).has_value()) << "the FID's reactor did not exist yet";
  learn(10, 4, "Ethernet1");
  EXPECT_TRUE(shadowEntry(10, 4).has_value());
  ASSERT_NE(sm_->fdbStatus(10), nullptr);

  // Removing the learned host alone takes the entry out; the FID and its reactor stay.
  brStatus_->fdbStatusIs(10)->learnedHostDel(mac(4));
  EXPECT_FALSE(shadowEntry(10, 4).has_value());
  EXPECT_TRUE(capture.contains(" deleting, Fid 10 mac 00:11:22:33:44:04"));

  // A FID whose FDB status goes loses its learned entries; the static entry, the remote host
  // and the router MAC have other sources and stay, or a rewrite from the shadow would sweep
  // them from the chips.
  learn(10, 4, "Ethernet1");
  remote(10, 5, 0x100);
  routerMacs_->macEntryIs(IxoTypes::MacAddressTableEntry({mac(6), 10}, "Router", EntryType::configuredStatic));
  learn(20, 7, "Ethernet1");
  learn(20, 8, "Ethernet1");
  // FID 10 holds the static entry 1, the learned 4, the remote 5 and the router MAC 6; FID 20
  // holds 7 and 8. MAC 2 was never added. Deleting the status of FID 10 takes away just MAC 4,
  // which leaves five.
  ASSERT_EQ(shadow_->numEntries(), 6U);
  brStatus_->fdbStatusDel(10);
  EXPECT_TRUE(capture.contains("MacShadowSm::handleFdbStatus Fid:10 does not exist"));
  EXPECT_EQ(sm_->fdbStatus(10), nullptr);
  EXPECT_EQ(shadow_->numEntries(), 5U);
  EXPECT_FALSE(shadowEntry(10, 4).has_value());
  for (U8 kept : {1, 5, 6}) EXPECT_TRUE(shadowEntry(10, kept).has_value()) << unsigned{kept};
  EXPECT_TRUE(shadowEntry(20, 8).has_value());
}

TEST_F(MacShadowSmTest, RemoteHosts) {
  start();
  // Gives FID 10 an FDB status, which the removals below depend on, and makes MAC 9 a host that is
  // both learned and, later, remote.
  learn(10, 9, "Ethernet1");
  struct Case {
    const char* name;
    U32 fec;
    std::optional<DestinationId> expected;
  };
  // 0xFFFFFFFD is translated to the chips' drop FEC 0x1EFFD, while 0xFFFFFFFF and 0xFFFFFFFE both
  // mean that there is nothing to program yet, so no entry appears.
  const Case cases[] = {
      {"FEC", 0x1EF00, DestinationId(0x1EF00, 5)},
      {"drop FEC", 0xFFFFFFFD, DestinationId(0x1EFFD, 5)},
      {"no FEC", 0xFFFFFFFF, std::nullopt},
      {"no FEC yet", 0xFFFFFFFE, std::nullopt},
  };
  U8 last = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    remote(10, ++last, c.fec);
    const auto got = shadowEntry(10, last);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      EXPECT_EQ(*got, (MacShadowEntry{HostKey{10, mac(last)}, *c.expected, EntryType::remoteReceived}));
    }
  }

  // Without a FEC the entry already held stays as it was.
  remote(10, 1, 0xFFFFFFFE);
  EXPECT_EQ(shadowEntry(10, 1)->destination, DestinationId(0x1EF00, 5));

  // The error passes through entryIs to the caller, and it is raised before the shadow is written,
  // so the old destination survives.
  EXPECT_THROW(remote(10, 1, 0x20000), Qor::RangeException);
  EXPECT_EQ(shadowEntry(10, 1)->destination, DestinationId(0x1EF00, 5));

  // Removal: deleted, unless the FDB status holds a learned host of that MAC or has no FID.
  remoteHosts_->entryDel({mac(1), 10});
  EXPECT_FALSE(shadowEntry(10, 1).has_value());
  remote(10, 9, 0x100);
  remoteHosts_->entryDel({mac(9), 10});
  // FID 10 still lists MAC 9 as learned, so removing the remote host must not take the entry away.
  EXPECT_TRUE(shadowEntry(10, 9).has_value());
  // Written straight into the shadow, so that there is certainly an entry for the removal to leave
  // alone.
  shadow_->addEntry(MacShadowEntry{HostKey{40, mac(2)}, DestinationId(0x100, 5), EntryType::remoteReceived});
  remote(40, 2, 0x100);
  remoteHosts_->entryDel({mac(2), 40});
  EXPECT_TRUE(shadowEntry(40, 2).has_value()) << "no FDB status for FID 40";
}

TEST_F(MacShadowSmTest, RouterMacs) {
  start();
  const Bridging::MacVlanPair key{mac(1), 10};
  routerMacs_->macEntryIs(IxoTypes::MacAddressTableEntry(key, "Router", EntryType::configuredStatic));
  // Router and Cpu both lead to the receive FEC, so the second write under the same key leaves the
  // destination unchanged.
  EXPECT_EQ(*shadowEntry(10, 1), (MacShadowEntry{HostKey{10, mac(1)}, DestinationId(0x1EFFC, 5), EntryType::configuredStatic}));
  routerMacs_->macEntryIs(IxoTypes::MacAddressTableEntry(key, "Cpu", EntryType::configuredStatic));
  EXPECT_EQ(shadowEntry(10, 1)->destination, DestinationId(0x1EFFC, 5));
  // Removed without looking at the FDB status, which has no FID 10.
  routerMacs_->macEntryDel(key);
  EXPECT_FALSE(shadowEntry(10, 1).has_value());
}

TEST_F(MacShadowSmTest, AbsentOptionalTablesAreNotWatched) {
  // Bypasses start() to pass null for both optional tables. The writes below go to the fixture's
  // own tables, which this state machine was never given.
  sm_ = MacShadowSm::MacShadowSmIs(brConfig_, brStatus_, vornStatus_, nullptr, nullptr, shadow_);
  remote(10, 1, 0x100);
  routerMacs_->macEntryIs(IxoTypes::MacAddressTableEntry({mac(2), 10}, "Router", EntryType::configuredStatic));
  EXPECT_EQ(shadow_->numEntries(), 0U);
}
