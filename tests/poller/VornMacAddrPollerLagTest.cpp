// LAG destination tracking: the LAG mapping, the member-leave flush and the re-programming of
// a LAG's software-programmed entries, as sequences of chip-status events.
#include <gtest/gtest.h>

#include "platform/qor/Trace.h"
#include "tests/poller/SyncWorld.h"

namespace {

using namespace SyncTest;

// The one LAG that the world does not start with, so adding it exercises the creation of a reactor
// as well as of a mapping.
const Ovix::IntfId kLag3("Port-Channel3");

// With valid set to false only the first flag changes. The LAG id stays filled in, which lets the
// tests tell an invalid destination from a missing one. The last member is the no-port value,
// which the trace below prints as 4096.
LagDestinationId lagDest(U32 lagId, bool valid = true) { return {valid, true, lagId, Hardware::Vorn::kNoSystemPhyPortId}; }

// The mapping both ways, as text: "id>LAG" pairs in id order, then "LAG=lagId" per LAG.
std::string mapping(const LagDestIdMapping& m) {
  // Both directions are printed because they can disagree: when two LAGs claim one id, the first
  // part has one owner for it while the second part lists both LAGs.
  std::ostringstream os;
  // std::hex stays in force on the stream, so std::dec must follow each id. LAG id 5 shows up as
  // c005.
  for (const auto& [id, lag] : m.destIdToLag()) os << std::hex << id << std::dec << ">" << lag << " ";
  // Collected in a map sorted by LAG name, so the text does not depend on the iteration order of
  // lagToDestId.
  std::map<std::string, std::string> byLag;
  for (const auto& [lag, d] : m.lagToDestId()) {
    byLag[lag.name()] = d.isLag ? "lag" + std::to_string(d.lagId) : "port" + std::to_string(d.sysPortId);
  }
  for (const auto& [lag, d] : byLag) os << lag << "=" << d << " ";
  return os.str();
}

// All steps run on one world, and each starts from the mapping the previous one left. Inserting,
// removing or reordering a step therefore changes what the later ones must expect.
TEST(LagTracking, MappingFollowsTheChipStatus) {
  SyncWorld w;
  Qor::TraceCapture trace("VornMacPollerHandle", 5);
  auto& status = *w.sim.vornStatus();
  // Made at the poller's start for both LAGs; Port-Channel2 has no usable destination id.
  EXPECT_EQ(mapping(*w.lagMap), "c005>Port-Channel1 Port-Channel1=lag5 ");
  // Port-Channel2 has a reactor although it has no mapping, so a destination that arrives later
  // can still be picked up.
  EXPECT_EQ(w.poller->lagStatusReactors(), (std::vector<Ovix::IntfId>{kLag1, kLag2}));

  struct Step {
    const char* name;
    std::function<void()> event;
    const char* mappingAfter;
    const char* trace;
  };
  // Ids are hex in the first half of the text and decimal in the second. LAG id 0x4007 maps to
  // c007, the same key as 7, because bit 14 is already set in 0xc000, while the reverse map keeps
  // the raw 16391. System port 300 appears as 12c. In the swap steps Port-Channel1 takes c006
  // while Port-Channel3 still claims it, so the later loss and deletion of Port-Channel3 must not
  // erase an id that now belongs to Port-Channel1.
  const Step steps[] = {
      {"LAG added", [&] { status.lagStatusIs(kLag3, lagDest(6)); },
       "c005>Port-Channel1 c006>Port-Channel3 Port-Channel1=lag5 Port-Channel3=lag6 ",
       "QorLagStatus::handleDestId  valid:1 isHwLag:1 lagNumber:6 sysPort:4096"},
      {"destination changed", [&] { status.lagStatusIs(kLag1, lagDest(7)); },
       "c006>Port-Channel3 c007>Port-Channel1 Port-Channel1=lag7 Port-Channel3=lag6 ", nullptr},
      {"LAG id with bit 14 set", [&] { status.lagStatusIs(kLag1, lagDest(0x4007)); },
       "c006>Port-Channel3 c007>Port-Channel1 Port-Channel1=lag16391 Port-Channel3=lag6 ", nullptr},
      {"system port", [&] { status.lagStatusIs(kLag1, {true, false, 1024, 300}); },
       "12c>Port-Channel1 c006>Port-Channel3 Port-Channel1=port300 Port-Channel3=lag6 ", nullptr},
      {"no port", [&] { status.lagStatusIs(kLag1, {true, false, 1024, 4096}); },
       "c006>Port-Channel3 Port-Channel3=lag6 ", "doUpdateDestId Lag DestId unavailable: "},
      {"two LAGs swap ids: 1 takes 6", [&] { status.lagStatusIs(kLag1, lagDest(6)); },
       "c006>Port-Channel1 Port-Channel1=lag6 Port-Channel3=lag6 ", nullptr},
      {"two LAGs swap ids: 3 loses its destination", [&] { status.lagStatusIs(kLag3, {true, false, 1024, 4096}); },
       "c006>Port-Channel1 Port-Channel1=lag6 ", "doUpdateDestId Lag DestId unavailable: "},
      {"two LAGs swap ids: 3 goes, 1 keeps its id", [&] { status.lagStatusDel(kLag3); },
       "c006>Port-Channel1 Port-Channel1=lag6 ", "QorLagStatus::handleDel lagId:Port-Channel3"},
      {"invalid destination id still maps", [&] { status.lagStatusIs(kLag1, lagDest(8, false)); },
       "c008>Port-Channel1 Port-Channel1=lag8 ", "has no destination"},
      {"LAG with an invalid destination id deleted", [&] { status.lagStatusDel(kLag1); }, "", nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // Without this a message from an earlier step could satisfy the check of a later one.
    trace.clear();
    s.event();
    EXPECT_EQ(mapping(*w.lagMap), s.mappingAfter);
    // A null trace means that the step checks the mapping alone.
    if (s.trace) {
      EXPECT_TRUE(trace.contains(s.trace));
    }
  }
  // Port-Channel1 and Port-Channel3 were deleted in the steps, and their reactors must go with
  // them.
  EXPECT_EQ(w.poller->lagStatusReactors(), (std::vector<Ovix::IntfId>{kLag2}));
  // This test configures no hosts, so a change of mapping alone must not write to the chip.
  EXPECT_TRUE(w.ixoHelper->writes.empty());
}

// The flush is held back only when MLAG is enabled and the LAG is an MLAG interface. Either
// condition alone still flushes.
TEST(LagTracking, LastMemberLeavingQueuesAFlushUnlessMlag) {
  struct Case {
    const char* name;
    bool mlagEnabled;
    bool mlagIntf;
    bool nullMlagStatus;
    bool flushed;
  };
  const Case cases[] = {
      {"plain LAG", false, false, false, true},
      {"MLAG interface", true, true, false, false},
      {"MLAG enabled, not an MLAG interface", true, false, false, true},
      {"MLAG interface while MLAG is disabled", false, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SyncWorld w;
    w.vxlan.mlagStatus->mlagEnabledIs(c.mlagEnabled);
    if (c.mlagIntf) w.vxlan.mlagStatus->mlagIntfIs(kLag1);
    auto& status = *w.sim.vornStatus();
    // Port-Channel1 starts with Ethernet1 and Ethernet2. With Ethernet3 it has three members, so
    // the two deletions that follow leave Ethernet2 and must queue nothing.
    status.lagMemberIdIs(kLag1, "Ethernet3", 2);  // joins
    status.lagMemberIdDel(kLag1, "Ethernet1");
    status.lagMemberIdDel(kLag1, "Ethernet3");
    EXPECT_TRUE(w.queuedFlushes().empty()) << "a member left while others remain";
    status.lagMemberIdDel(kLag1, "Ethernet2");
    // VLAN 0 in a flush entry stands for every VLAN. The destination still resolves here because
    // only the members were deleted, not the LAG's own status.
    const std::vector<FlushTableEntry> lagFlush{{0, w.ixoHelper->destIdFromIntf(kLag1)}};
    EXPECT_EQ(w.queuedFlushes(), c.flushed ? lagFlush : std::vector<FlushTableEntry>{});
  }
}

// Port-Channel2 has no usable destination id, so there is nothing to key a flush on even though
// its last member leaves.
TEST(LagTracking, LastMemberOfALagWithoutDestinationQueuesNothing) {
  SyncWorld w;
  auto& status = *w.sim.vornStatus();
  status.lagMemberIdIs(kLag2, "Ethernet3", 0);
  status.lagMemberIdDel(kLag2, "Ethernet3");
  EXPECT_TRUE(w.queuedFlushes().empty());
}

// A changed destination writes the LAG's static entries (type 4) and, in an MLAG state that
// takes the peer's hosts, its MLAG peer entries with their own types, and puts each in the
// shadow whatever the bridging status holds.
TEST(LagTracking, DestinationChangeReprogramsStaticAndMlagEntries) {
  for (const Mlag::MlagState state : {Mlag::MlagState::primary, Mlag::MlagState::secondary,
                                      Mlag::MlagState::negotiating, Mlag::MlagState::inactive}) {
    SCOPED_TRACE(static_cast<U32>(state));
    SyncWorld w;
    w.bridgingConfig->fdbConfigIs(10)->configuredHostIs({mac(1), kLag1, EntryType::configuredStatic});
    // This host on Ethernet3 and the peer host on Port-Channel2 below are controls: a write for
    // either would mean that the re-programming does not filter by the changed LAG.
    w.bridgingConfig->fdbConfigIs(20)->configuredHostIs({mac(2), "Ethernet3", EntryType::configuredStatic});
    w.vxlan.mlagHostTableAfterCodef->hostEntryIs({{30, mac(3)}, kLag1, EntryType::peerDynamic});
    w.vxlan.mlagHostTableAfterCodef->hostEntryIs({{30, mac(4)}, kLag2, EntryType::peerDynamic});
    w.vxlan.mlagStatus->mlagStateIs(state);
    // Drops whatever the set-up wrote, so the exact comparison below sees only the effect of the
    // destination change.
    w.ixoHelper->writes.clear();

    w.sim.vornStatus()->lagStatusIs(kLag1, lagDest(9));
    const DestinationId d = w.ixoHelper->destIdFromLagDestId(lagDest(9));
    std::vector<std::string> expected{RecordingHelper::text("add", mac(1), 10, d, EntryType::configuredStatic)};
    // Only primary and secondary take the peer's hosts. In the negotiating and inactive states the
    // static entry is still written.
    const bool peerState = state == Mlag::MlagState::primary || state == Mlag::MlagState::secondary;
    // The vectors are compared in order, so static entries must be written before peer entries.
    if (peerState) expected.push_back(RecordingHelper::text("add", mac(3), 30, d, EntryType::peerDynamic));
    EXPECT_EQ(w.ixoHelper->writes, expected);
    EXPECT_TRUE(w.shadow->verifyShadowEntry(10, mac(1), EntryType::configuredStatic, d));
    // The shadow must match the writes in both directions: in the other two states the peer host
    // must be absent from it.
    EXPECT_EQ(w.shadow->verifyShadowEntry(30, mac(3), EntryType::peerDynamic, d), peerState);
  }
}

TEST(LagTracking, InvalidDestinationReprogramsNothingAndNullMlagStatusTakesNoPeerEntries) {
  {
    SyncWorld w;
    w.bridgingConfig->fdbConfigIs(10)->configuredHostIs({mac(1), kLag1, EntryType::configuredStatic});
    w.ixoHelper->writes.clear();
    // An invalid destination still enters the mapping, as the steps above show, but must not reach
    // the chip.
    w.sim.vornStatus()->lagStatusIs(kLag1, lagDest(9, false));
    EXPECT_TRUE(w.ixoHelper->writes.empty());
  }

  // A poller without MLAG status: static entries only, no stop.
  SyncWorld n;
  n.bridgingConfig->fdbConfigIs(10)->configuredHostIs({mac(1), kLag1, EntryType::configuredStatic});
  n.vxlan.mlagHostTableAfterCodef->hostEntryIs({{30, mac(3)}, kLag1, EntryType::peerDynamic});
  // An assignment builds its right side first, so without this reset the old and new pollers would
  // both be attached to the same tables during construction.
  n.poller = nullptr;
  // The null argument after the MLAG host table is the MLAG status. The tables are the world's
  // own, so the checks on the world see what this poller does.
  n.poller = Qor::makePtr<VornMacAddrPollerSm>(
      nullptr, Qor::activityManager()->clock(), n.sim.ring().status, n.sim.attachedCoprocessor(), n.macTableIn,
      n.cliConfig, n.sim.vornStatus(), n.lagMap, n.bridgingConfig, n.bridgingStatus, n.routerMacTable,
      n.vxlan.mlagHostTableAfterCodef, nullptr, n.ixoHelper, n.helper, n.flushTable, n.em, n.macFlushTable,
      n.vxlanHelper, n.shadow, n.pending, n.olpStatus, n.redundancy, n.ssoConfig, n.vxlan.acsd, n.pollerStatus,
      n.vxlan.l2RibOutput);
  n.ixoHelper->writes.clear();
  n.sim.vornStatus()->lagMemberIdDel(kLag1, "Ethernet1");
  n.sim.vornStatus()->lagMemberIdDel(kLag1, "Ethernet2");
  // A null MLAG status counts as no MLAG, so the last member leaving still queues its flush.
  EXPECT_EQ(n.queuedFlushes().size(), 1u);
  n.sim.vornStatus()->lagStatusIs(kLag1, lagDest(9));
  // The peer host on the same LAG is missing from the expected writes, since no MLAG state allows
  // it.
  EXPECT_EQ(n.ixoHelper->writes, std::vector<std::string>{RecordingHelper::text(
                                     "add", mac(1), 10, n.ixoHelper->destIdFromLagDestId(lagDest(9)),
                                     EntryType::configuredStatic)});
}

TEST(LagTracking, DestinationChangeRequestsAVerificationWhenAsked) {
  SyncWorld w;
  const U64 before = w.vxlan.acsd->verifyData()->verifyCount();
  w.sim.vornStatus()->lagStatusIs(kLag1, lagDest(9));
  EXPECT_EQ(w.vxlan.acsd->verifyData()->verifyCount(), before);
  w.vxlan.acsd->verifyData()->requestVerifyIs(true);
  // A different LAG id from the one above, so that the destination really changes again. The count
  // may only move once a verification has been requested.
  w.sim.vornStatus()->lagStatusIs(kLag1, lagDest(10));
  EXPECT_EQ(w.vxlan.acsd->verifyData()->verifyCount(), before + 1);
}

TEST(LagTracking, DoUpdateDestIdOfAnUnknownLagChangesNothing) {
  SyncWorld w;
  Qor::TraceCapture trace("VornMacPollerHandle", 2);
  const std::string before = mapping(*w.lagMap);
  // Calls the method directly, without a status event, for a LAG that has no status entry. It must
  // return with a trace and leave both directions of the mapping alone.
  w.poller->doUpdateDestId("Port-Channel99");
  EXPECT_EQ(mapping(*w.lagMap), before);
  EXPECT_TRUE(trace.contains("doUpdateDestId LagStatus does not exist for lagId Port-Channel99"));
}

}  // namespace
