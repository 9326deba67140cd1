// The poll synchronisation of the poller: a polled picture against macTableIn, read back from
// macTableIn, the chip helper's writes and flushes and the queued poller flushes.
#include <gtest/gtest.h>

#include <optional>

#include "platform/qor/Trace.h"
#include "poller/VornMacPollRecordDecoder.h"
#include "tests/poller/SyncWorld.h"

namespace {

using namespace SyncTest;

const Ovix::EthAddr kMac = mac(0x01);
constexpr U32 kVlan = 10;
// Default key of the helpers below. It is initialised after kMac and kVlan because objects in one
// file are set up in the order they are written.
const Bridging::MacVlanPair kKey{kMac, kVlan};

// Builds an entry as macTableIn holds it. The tunnel id takes part in the comparison with the
// expected entry, so remote cases must pass it, while local ones keep 0.
MacAddressTableEntry sw(const Ovix::IntfId& intf, EntryType t = EntryType::learnedDynamic, U16 tunnelId = 0,
                        Bridging::MacVlanPair key = kKey) {
  MacAddressTableEntry e(key, intf, t);
  e.tunnelIdIs(tunnelId);
  return e;
}

// Builds an entry as the chip poll reports it. It carries a destination id and an age but no
// tunnel id, which the pass has to derive from the next hop.
VornMacTableEntry polled(const Ovix::IntfId& intf, DestinationId d, EntryType t = EntryType::learnedDynamic,
                         U8 age = 7, Bridging::MacVlanPair key = kKey) {
  VornMacTableEntry e;
  e.key = key;
  e.intfName = intf;
  e.entryType = t;
  // Derived from the type so that the two cannot contradict each other in a case.
  e.hwEntryIsDynamic = Bridging::isEntryTypeDynamic(t);
  e.ageStatus = AgeStatus(age);
  e.destId = d;
  return e;
}

// The second argument selects the kind of destination: 2 is a port, 3 a LAG and 5 a FEC. The same
// payload under another kind is a different destination.
DestinationId port(U32 p) { return DestinationId(p, 2); }
DestinationId remoteFec(U32 fec = kRemoteFec) { return DestinationId(fec, 5); }
std::string add(const VornMacTableEntry& e) { return RecordingHelper::text("add", e.key.mac, e.key.vlanId, e.destId, e.entryType); }
// A hardware delete goes by MAC and VLAN, so its recorded text has a null destination whatever the
// polled entry pointed to.
std::string remove(const VornMacTableEntry& e) {
  return RecordingHelper::text("remove", e.key.mac, e.key.vlanId, DestinationId::null(), e.entryType);
}

// The flush on the VXLAN tunnel interface: every FEC destination.
constexpr DestinationId kAnyFec(0xFFFF, 5);

// The rows are filled by position and stop at the last member they need. Reordering or inserting a
// member here silently shifts the flags of the long rows, as several neighbours are plain bools.
struct Case {
  const char* name;
  std::optional<MacAddressTableEntry> software;
  VornMacTableEntry polledEntry;
  std::optional<MacAddressTableEntry> after;  // in macTableIn
  bool addWrite = false;                      // the polled entry written again
  bool removeWrite = false;                   // the polled entry's hardware delete
  std::vector<FlushTableEntry> helperFlushes = {};
  std::vector<FlushTableEntry> queued = {};  // in pollerMacFlushTable
  // World changes before the pass.
  bool vtiDown = false;
  // Removes the VNI mapping of kVlan only, so the expected flush names that VLAN instead of VLAN
  // 0.
  bool vniGone = false;
  // Tunnel that the remote next hop resolves to. An empty value removes the mapping, and 0xFFFF is
  // a present mapping that the pass must treat like a missing one.
  std::optional<Ixo::IxoTunnelId> tunnel = kTunnel;
  bool queuedPortFlush = false;  // {0, Ethernet4} already queued
  bool receivedHost = false;     // the received host table holds the key
};

TEST(PollSync, OneEntryTable) {
  // The case table needs these two FEC ids before any case has its own world, so a short-lived one
  // supplies them. This relies on every SyncWorld giving the same ids.
  U32 rx = 0;
  U32 dropFec = 0;
  {
    const SyncWorld probe;  // one simulated system at a time
    rx = probe.receiveFec();
    dropFec = probe.dropFec();
  }
  const VornMacTableEntry remoteEntry = polled("Vxlan1", remoteFec(), EntryType::remoteLearned);
  // What a polled remote entry turns into: the pass looks up the tunnel of its FEC and stores it,
  // so the same host shows kTunnel in macTableIn.
  MacAddressTableEntry remoteWithTunnel = sw("Vxlan1", EntryType::remoteLearned, kTunnel);
  // A host seen on Ethernet2 while software has it on Port-Channel1 is not a move, because
  // Ethernet2 is a member of that LAG: software stays and a flush of {0, port 2} is queued. A LAG
  // without destination gives way to the polled port unless a flush of that port is already
  // queued. Learned remote entries need a good tunnel, the VTI up and a VNI mapping, or they leave
  // both software and chip; configured ones and those to the drop FEC are exempt. On a move the
  // type that software holds wins if the chip's bits cannot tell it from the polled type.
  const Case cases[] = {
      {"learned", std::nullopt, polled("Ethernet3", port(3)), sw("Ethernet3")},
      {"unchanged learned entry writes nothing", sw("Ethernet3"), polled("Ethernet3", port(3)), sw("Ethernet3")},
      {"moved between ports", sw("Ethernet3"), polled("Ethernet4", port(4)), sw("Ethernet4")},
      {"moved from a port to a LAG", sw("Ethernet3"), polled(kLag1, DestinationId(0xC005, 3)), sw(kLag1)},
      {"moved from a LAG to another port", sw(kLag1), polled("Ethernet3", port(3)), sw("Ethernet3")},
      {"on a member of the LAG software holds it on", sw(kLag1), polled("Ethernet2", port(2)), sw(kLag1), false,
       false, {}, {{0, port(2)}}},
      {"from a LAG without destination to a port whose flush is queued", sw(kLag2), polled("Ethernet4", port(4)),
       sw(kLag2), false, false, {}, {{0, port(4)}}, false, false, kTunnel, true},
      {"from a LAG without destination, no flush queued", sw(kLag2), polled("Ethernet4", port(4)), sw("Ethernet4")},
      {"all-zero MAC of type 0 is ignored", std::nullopt,
       polled("Ethernet3", port(3), EntryType::learnedDynamic, 7, {Ovix::EthAddr(), kVlan}), std::nullopt},
      {"all-zero MAC of type 4 is handled", std::nullopt,
       polled("Ethernet3", port(3), EntryType::configuredStatic, 0, {Ovix::EthAddr(), kVlan}),
       sw("Ethernet3", EntryType::configuredStatic, 0, {Ovix::EthAddr(), kVlan})},
      {"remote with a good tunnel", std::nullopt, remoteEntry, remoteWithTunnel},
      {"remote on another tunnel is moved", sw("Vxlan1", EntryType::remoteLearned, 3), remoteEntry, remoteWithTunnel},
      {"remote with a missing tunnel", sw("Vxlan1", EntryType::remoteLearned, kTunnel), remoteEntry, std::nullopt,
       false, true, {}, {}, false, false, std::nullopt},
      {"remote with tunnel id 0xFFFF", std::nullopt, remoteEntry, std::nullopt, false, true, {}, {}, false, false,
       Ixo::IxoTunnelId{0xFFFF}},
      {"remote while the VTI is down", remoteWithTunnel, remoteEntry, std::nullopt, false, true, {{0, kAnyFec}}, {},
       true},
      {"remote whose VNI mapping is gone", remoteWithTunnel, remoteEntry, std::nullopt, false, true,
       {{S32{kVlan}, kAnyFec}}, {}, false, true},
      {"configured remote stays whatever the VTI", std::nullopt,
       polled("Vxlan1", remoteFec(), EntryType::remoteConfigured, 0), sw("Vxlan1", EntryType::remoteConfigured), false,
       false, {}, {}, true, true, std::nullopt},
      {"remote to the drop FEC without tunnel stays", std::nullopt,
       polled("", DestinationId(dropFec, 5), EntryType::remoteLearned), sw("", EntryType::remoteLearned), false, false,
       {}, {}, false, false, std::nullopt},
      {"receive FEC is never remote", std::nullopt, polled("Cpu", DestinationId(rx, 5), EntryType::configuredStatic, 0),
       sw("Cpu", EntryType::configuredStatic), false, false, {}, {}, true, true, std::nullopt},
      {"refreshed remote entry of the received host table", sw("Vxlan1", EntryType::remoteReceived, kTunnel),
       polled("Vxlan1", remoteFec(), EntryType::remoteReceived, 2), sw("Vxlan1", EntryType::remoteReceived, kTunnel),
       true, false, {}, {}, false, false, kTunnel, false, true},
      {"learned remote refreshed on add", std::nullopt, polled("Vxlan1", remoteFec(), EntryType::remoteReceived, 2),
       sw("Vxlan1", EntryType::remoteReceived, kTunnel), true, false, {}, {}, false, false, kTunnel, false, true},
      // The chip keeps only the dynamic and software-programmed bits of a type.
      {"controller entry read as peer learned keeps its type", sw("Ethernet3", EntryType::controller),
       polled("Ethernet3", port(3), EntryType::peerDynamic, 2), sw("Ethernet3", EntryType::controller)},
      {"peer static read as static keeps its type", sw("Ethernet3", EntryType::peerStatic),
       polled("Ethernet3", port(3), EntryType::configuredStatic, 0), sw("Ethernet3", EntryType::peerStatic)},
      {"controller entry read as peer learned on another port moves with its type",
       sw("Ethernet3", EntryType::controller), polled("Ethernet4", port(4), EntryType::peerDynamic, 2),
       sw("Ethernet4", EntryType::controller)},
      {"static read as peer learned is a change", sw("Ethernet3", EntryType::configuredStatic),
       polled("Ethernet3", port(3), EntryType::peerDynamic, 2), sw("Ethernet3", EntryType::peerDynamic)},
      {"multicast entry is no move of the host", sw("Ethernet3", EntryType::configuredStatic),
       polled("", DestinationId(3, VornMacPollRecordDecoder::kMulticastIdType), EntryType::configuredStatic, 0),
       sw("Ethernet3", EntryType::configuredStatic)},
      {"moved entry is not refreshed", sw("Ethernet3", EntryType::remoteReceived),
       polled("Vxlan1", remoteFec(), EntryType::remoteReceived, 2), sw("Vxlan1", EntryType::remoteReceived, kTunnel),
       false, false, {}, {}, false, false, kTunnel, false, true},
  };
  // Each case runs with the traces off and with every level on: an entry is handled the same.
  for (const bool traced : {false, true}) {
    // Each case gets a new world, so flushes, writes and mappings cannot leak from one row into
    // the next.
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (traced ? " (traced)" : ""));
      // Declared before the world so that it is destroyed after it and covers the world's whole
      // life. Being optional, it leaves tracing untouched in the first round.
      std::optional<Qor::TraceCapture> trace;
      if (traced) trace.emplace("VornMacPollerHandle", 9);
      SyncWorld w;
      if (c.vtiDown) w.vxlan.remoteMacInfoDir->vtiUpIs("Vxlan1", false);
      if (c.vniGone) w.vxlan.remoteMacInfoDir->vniInfo()->vniEntryDel("Vxlan1", kVlan);
      if (c.tunnel) {
        // Sets the tunnel of the FEC that the remote rows are polled with; rows on ports and LAGs
        // do not depend on it.
        w.vxlanHelper->ixoVtepHelper()->nextHopIdToTunnelIdMapIs(kRemoteFec, *c.tunnel);
      } else {
        w.vxlanHelper->ixoVtepHelper()->nextHopIdToTunnelIdMapDel(kRemoteFec);
      }
      // The port's flush is still outstanding, so an entry polled on that port may be one that the
      // flush is about to clear. The row expects software to stay put and the queue to keep just
      // this one flush.
      if (c.queuedPortFlush) w.flushTable->flushEntryIs(FlushTableEntry{0, port(4)}, true);
      // Makes the key a host received from a remote VTEP. Two such rows expect the polled entry to
      // be written again, while the row where the host has just moved expects no write.
      if (c.receivedHost) {
        w.vxlan.remoteMacInfoDir->receivedHostTable()->entryIs(Ixo::VXLAN::ReceivedEntry{c.polledEntry.key, 0x0a000001});
      }
      if (c.software) w.macTableIn->macEntryIs(*c.software);
      // The picture is the polled side of the comparison. It is filled directly, so no poll of the
      // chip is needed for a case.
      w.picture().macEntryIs(c.polledEntry);

      w.sync();

      const MacAddressTableEntry* after = w.macTableIn->macEntry(c.polledEntry.key);
      EXPECT_EQ(after != nullptr, c.after.has_value());
      if (after != nullptr && c.after) {
        EXPECT_EQ(*after, *c.after);
      }
      // The lookup above covers only the polled key. The size also catches an entry stored under a
      // wrong key.
      EXPECT_EQ(w.macTableIn->macEntry().size(), c.after ? 1u : 0u);
      std::vector<std::string> writes;
      // No row sets both flags, so at most one write is expected. Rows that set neither demand
      // that the chip is left alone, which matters most for unchanged entries.
      if (c.removeWrite) writes.push_back(remove(c.polledEntry));
      if (c.addWrite) writes.push_back(add(c.polledEntry));
      EXPECT_EQ(w.ixoHelper->writes, writes);
      EXPECT_EQ(w.ixoHelper->flushes, c.helperFlushes);
      EXPECT_EQ(w.queuedFlushes(), c.queued);
      // The pass takes handled entries out of the picture. The all-zero MAC of type learnedDynamic
      // is skipped before that and stays, whereas the same MAC as configuredStatic is handled and
      // removed.
      const bool keptInPicture = c.polledEntry.key.mac.isZero() && c.polledEntry.entryType == EntryType::learnedDynamic;
      EXPECT_EQ(w.picture().macEntry().size(), keptInPicture ? 1u : 0u);
    }
  }
}

// An entry that software holds and the picture lacks may be dropped only when the picture comes
// from a macPoll_ pass. After another poll type its absence proves nothing.
TEST(PollSync, MissingEntryLeavesOnlyAfterAFullPoll) {
  struct Case {
    const char* name;
    MactCmdType pollType;
    // Three states: empty means no pending record, true holds the removal back, and false is a
    // record that does not protect the entry.
    std::optional<bool> pendingRemote;
    bool removed;
    const char* trace;
  };
  const Case cases[] = {
      {"after macPoll", macPoll_, std::nullopt, true, " remove MacVlanPair(00:11:22:33:44:01, 10) entryType remoteLearned from macTableIn."},
      {"after another poll type", macPollDiff_, std::nullopt, false, nullptr},
      {"pending remote insert", macPoll_, true, false,
       " supressed remove MacVlanPair(00:11:22:33:44:01, 10) entryType remoteLearned from macTableIn"},
      {"pending remote false", macPoll_, false, true, " remove "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncWorld w;
    // Level 7 so that the remove and suppressed-remove messages are captured.
    Qor::TraceCapture trace("VornMacPollerHandle", 7);
    w.macTableIn->macEntryIs(sw("Vxlan1", EntryType::remoteLearned, kTunnel));
    if (c.pendingRemote) w.pending->macEntryIs(kKey, *c.pendingRemote);
    // The picture was left empty, which is what makes the software entry a missing one.
    w.sync(c.pollType);
    EXPECT_EQ(w.macTableIn->macEntry(kKey) == nullptr, c.removed);
    if (c.trace) {
      EXPECT_TRUE(trace.contains(std::string("syncHwPollMacTables") + c.trace));
    }
    // The chip no longer reports the entry, so dropping it from software needs no hardware delete.
    EXPECT_TRUE(w.ixoHelper->writes.empty());
  }
}

// A configured entry whose insert the agent queued after the poll was requested is not aged
// out: while it waits in the pending writes, and while the ring has not completed the batch
// the writer took it into before the poll request.
TEST(PollSync, OwnPendingConfiguredInsertIsNotRemoved) {
  SyncWorld w;
  auto hosts = Qor::makePtr<MacHostTable>();
  auto ringConfig = Qor::makePtr<SchanAccel::CmdRingConfig>("macRing");
  auto ringStatus = Qor::makePtr<SchanAccel::CmdRingStatus>("macRingStatus");
  // Gives the poller the three places where a write can be: the table of pending hosts, the ring's
  // enqueued batches and its completed version.
  w.poller->ownMacWritesIs(hosts, ringConfig, ringStatus);
  w.macTableIn->macEntryIs(sw("Ethernet3", EntryType::configuredStatic));
  // Runs one pass over an empty picture and reports whether the entry survived. It then puts the
  // entry back, so every call starts from the same software state and the calls differ only in the
  // progress of the write.
  const auto syncKeeps = [&w]() {
    w.sync();
    const bool kept = w.macTableIn->macEntry(kKey) != nullptr;
    w.macTableIn->macEntryIs(sw("Ethernet3", EntryType::configuredStatic));
    return kept;
  };

  // Marks the moment from which the picture counts. Writes not completed by then may be missing
  // from it.
  w.poller->ownMacWrites()->pollRequested();
  hosts->hostEntryIs(MacHostEntry{kKey, port(3), EntryType::configuredStatic});
  EXPECT_TRUE(syncKeeps()) << "queued";
  // Deleting the host, enqueuing the batch and raising the version to 1 imitate the writer. The
  // pending table is empty from here on, so only the remembered batch number can protect the
  // entry.
  hosts->hostEntryDel(kKey);  // the writer takes it into batch 1
  ringConfig->cmdBatchEnq(SchanAccel::schanCmdsFactory());
  ringConfig->enqueueVersionInc(1);
  EXPECT_TRUE(syncKeeps()) << "taken after the poll request";
  // A new poll request does not end the protection by itself: the enqueued version is 1 and the
  // completed version is still 0.
  w.poller->ownMacWrites()->pollRequested();
  EXPECT_TRUE(syncKeeps()) << "batch 1 not complete at the poll request";
  // The completion comes after the last request, so the chip may have been read before the write
  // landed. The entry has to survive this pass too.
  ringStatus->completedVersionIs(1);
  EXPECT_TRUE(syncKeeps()) << "completed after the poll request";
  // Now batch 1 was complete when the poll was requested, so a picture without the entry is
  // believed and the entry is removed.
  w.poller->ownMacWrites()->pollRequested();
  EXPECT_FALSE(syncKeeps()) << "completed before the poll request";
  // Records of taken writes must be released once their batch is covered by a poll, or they would
  // pile up and go on protecting old keys.
  EXPECT_EQ(w.poller->ownMacWrites()->takenCount(), 0u);
}

// A remote host re-pointed after the poll was requested: the picture still shows its old next
// hop, whose tunnel is gone. The own write makes the picture stale for the key, so the remote
// checks do not delete it.
TEST(PollSync, OwnPendingRemoteWriteIsNotRemovedByTheRemoteChecks) {
  // The run without an own write is the control: it shows that the remote checks do delete the
  // entry when nothing marks the picture as stale.
  for (const bool pendingWrite : {false, true}) {
    SCOPED_TRACE(pendingWrite ? "own write pending" : "no own write");
    SyncWorld w;
    auto hosts = Qor::makePtr<MacHostTable>();
    w.poller->ownMacWritesIs(hosts, Qor::makePtr<SchanAccel::CmdRingConfig>("macRing"),
                             Qor::makePtr<SchanAccel::CmdRingStatus>("macRingStatus"));
    w.poller->ownMacWrites()->pollRequested();
    // Software already points at the new tunnel, 9, while the picture below still carries
    // kRemoteFec.
    const MacAddressTableEntry repointed = sw("Vxlan1", EntryType::remoteReceived, 9);
    w.macTableIn->macEntryIs(repointed);
    if (pendingWrite) hosts->hostEntryIs(MacHostEntry{kKey, remoteFec(0x1240), EntryType::remoteReceived});
    // Removing the old next hop's tunnel is what would trigger the delete, as in the
    // missing-tunnel row of the table above.
    w.vxlanHelper->ixoVtepHelper()->nextHopIdToTunnelIdMapDel(kRemoteFec);
    const VornMacTableEntry stale = polled("Vxlan1", remoteFec(), EntryType::remoteReceived);
    w.picture().macEntryIs(stale);
    w.sync();
    if (pendingWrite) {
      ASSERT_NE(w.macTableIn->macEntry(kKey), nullptr);
      // The whole entry is compared, because the stale picture must neither delete it nor move it
      // back to the old next hop.
      EXPECT_EQ(*w.macTableIn->macEntry(kKey), repointed);
      EXPECT_TRUE(w.ixoHelper->writes.empty());
    } else {
      EXPECT_EQ(w.macTableIn->macEntry(kKey), nullptr);
      EXPECT_EQ(w.ixoHelper->writes, std::vector<std::string>{remove(stale)});
    }
  }
}

// A VLAN without VNI mapping is flushed alone; with the VTI down one flush of every VLAN
// takes its place.
TEST(PollSync, VtiDownEndsWithOneFlushOfEveryVlan) {
  for (const bool vtiDown : {false, true}) {
    SCOPED_TRACE(vtiDown ? "VTI down" : "VTI up");
    SyncWorld w;
    // The mapping is missing in both runs, so with the VTI down both reasons for a flush apply at
    // once.
    w.vxlan.remoteMacInfoDir->vniInfo()->vniEntryDel("Vxlan1", kVlan);
    if (vtiDown) w.vxlan.remoteMacInfoDir->vtiUpIs("Vxlan1", false);
    const VornMacTableEntry a = polled("Vxlan1", remoteFec(), EntryType::remoteLearned, 7, {mac(1), 10});
    w.picture().macEntryIs(a);
    w.sync();
    // Expects {10, any FEC} with the VTI up and {0, any FEC} with it down. The exact vector also
    // proves that the VLAN's own flush is not sent in addition.
    EXPECT_EQ(w.ixoHelper->flushes, (std::vector<FlushTableEntry>{{vtiDown ? 0 : 10, kAnyFec}}));
    // The hardware delete of the polled entry does not depend on which flush is chosen.
    EXPECT_EQ(w.ixoHelper->writes, std::vector<std::string>{remove(a)});
  }
}

TEST(PollSync, VlansWithoutVniMappingAreFlushedInAscendingOrder) {
  SyncWorld w;
  // VLAN 20 is the only one of the three that ends up mapped: VLAN 10 loses its mapping on the
  // next line and VLAN 30 never receives one here.
  w.vxlan.remoteMacInfoDir->vniInfo()->vniEntryIs("Vxlan1", Ixo::VXLAN::VniEntry{10020, 20, "Vxlan1"});
  w.vxlan.remoteMacInfoDir->vniInfo()->vniEntryDel("Vxlan1", kVlan);
  // The MACs are numbered so that VLAN 30 occurs twice and the VLANs do not rise with the MAC
  // order.
  for (const auto& [last, vlan] : {std::pair<U8, U32>{1, 30}, {2, 10}, {3, 20}, {4, 30}}) {
    w.picture().macEntryIs(polled("Vxlan1", remoteFec(), EntryType::remoteLearned, 7, {mac(last), vlan}));
  }
  w.sync();
  // Four entries lead to two flushes: VLAN 30 is flushed once for both its hosts, and 10 comes
  // before 30.
  EXPECT_EQ(w.ixoHelper->flushes, (std::vector<FlushTableEntry>{{10, kAnyFec}, {30, kAnyFec}}));
  EXPECT_EQ(w.macTableIn->macEntry().size(), 1u) << "VLAN 20 keeps its mapping";
}

// A refresh whose polled destination is no destination (a LAG payload of all ones) is
// skipped: the chip helper refuses the null destination.
TEST(PollSync, RefreshWithoutDestinationIsSkippedWithATrace) {
  SyncWorld w;
  Qor::TraceCapture trace("VornMacPollerHandle", 2);
  // Kind 3 with payload 0xFFFF is a LAG destination that resolves to none, although the interface
  // name is a valid LAG.
  VornMacTableEntry e = polled(kLag1, DestinationId(0xFFFF, 3), EntryType::remoteReceived, 1);
  // Lists the host as remote in the L2 RIB output, whereas the refresh rows of the one-entry table
  // use the received host table.
  w.vxlan.l2RibOutput->hostIs(L2Rib::HostAndSource{kKey, kLag1, L2Rib::HostAndSource::Source::remote});
  w.picture().macEntryIs(e);
  w.sync();
  EXPECT_TRUE(w.ixoHelper->writes.empty());
  // The empty write list alone would also pass if no refresh had been considered. The message
  // proves that the pass reached the refresh and turned it down.
  EXPECT_TRUE(trace.contains("syncHwPollMacTables Not reprogramming 00:11:22:33:44:01 vlanId:10: no destination"));
}

TEST(PollSync, NothingBeforeTheStartAndTracesOfAMove) {
  SyncWorld w;
  Qor::TraceCapture trace("VornMacPollerHandle", 7);
  w.macTableIn->macEntryIs(sw("Ethernet3"));
  w.picture().macEntryIs(polled("Ethernet4", port(4)));
  w.sync();
  // This message is logged for a difference in interface as well: both types here are
  // learnedDynamic, and only the port has changed from Ethernet3 to Ethernet4.
  EXPECT_TRUE(trace.contains("Entry Type mismatch for MacVlanPair(00:11:22:33:44:01, 10), fdb entry type learnedDynamic, "
                             "fdb entry tunnelId 0, polled entry type learnedDynamic"));
  EXPECT_TRUE(trace.contains("Host move detected: Ethernet4 10 00:11:22:33:44:01, fdb entry type learnedDynamic, fdb "
                             "entry tunnelId 0, polled entry type learnedDynamic, polled entry tunnelId 0"));
}

// The function is static and needs no world. Its first argument is the entry software holds and
// the second is the polled one.
TEST(EvaluateMacMove, Table) {
  struct Case {
    const char* name;
    MacAddressTableEntry x;
    MacAddressTableEntry p;
    bool moved;
  };
  // A change between local, peer, remote and peer remote is a move even on the same interface, but
  // a change of type within the local kind is not. For two remote entries the tunnels decide when
  // both are non-zero: 4 and 4 is no move even from Vxlan1 to Vxlan2, while 4 and 5 is one on the
  // same interface. If one tunnel is 0 it is unknown and the interface decides, so 0 and 5 on
  // Vxlan1 is no move.
  const Case cases[] = {
      {"same port", sw("Ethernet1"), sw("Ethernet1"), false},
      {"other port", sw("Ethernet1"), sw("Ethernet2"), true},
      {"same port, other local type", sw("Ethernet1"), sw("Ethernet1", EntryType::configuredStatic), false},
      {"local to peer", sw("Ethernet1"), sw("Ethernet1", EntryType::peerDynamic), true},
      {"local to remote", sw("Ethernet1"), sw("Ethernet1", EntryType::remoteLearned), true},
      {"remote, equal tunnels, other interfaces", sw("Vxlan1", EntryType::remoteLearned, 4),
       sw("Vxlan2", EntryType::remoteReceived, 4), false},
      {"remote, other tunnels", sw("Vxlan1", EntryType::remoteLearned, 4), sw("Vxlan1", EntryType::remoteLearned, 5),
       true},
      {"remote, one tunnel 0, same interface", sw("Vxlan1", EntryType::remoteLearned, 0),
       sw("Vxlan1", EntryType::remoteLearned, 5), false},
      {"remote, one tunnel 0, other interface", sw("Vxlan1", EntryType::remoteLearned, 0),
       sw("Vxlan2", EntryType::remoteLearned, 5), true},
      {"remote to peer remote", sw("Vxlan1", EntryType::remoteLearned), sw("Vxlan1", EntryType::peerRemoteLearned),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VornMacAddrPollerSm::evaluateMacMove(c.x, c.p), c.moved);
  }
}

}  // namespace
