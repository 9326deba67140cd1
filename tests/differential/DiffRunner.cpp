#include "tests/differential/DiffRunner.h"

#include <algorithm>
#include <array>
#include <exception>
#include <optional>
#include <set>
#include <sstream>

#include "platform/qor/ActivityManager.h"
#include "platform/sim/SimLearning.h"
#include "platform/state/Mlag.h"
#include "tests/differential/DiffWorld.h"
#include "registers/VornMactCpuRequestRequest.h"
#include "tests/macaddr/MacAddrTestWorld.h"
#include "tests/poller/PollWorld.h"

namespace DiffTest {
namespace {

std::string hex(U64 v) {
  std::ostringstream os;
  os << "0x" << std::hex << v;
  return os.str();
}

std::string chipRow(const Sim::SimMacEntry& e) {
  std::ostringstream os;
  os << e.mac() << "/" << e.vsi();
  if (e.fec()) {
    os << " fec " << hex(e.payload() & 0x1FFFF);
  } else if (e.hwLagBits() != 0) {
    os << " lag " << hex(e.payload() & 0xFFFF);
  } else if (e.sysport()) {
    os << " port " << (e.payload() & 0xFFFF);
  } else {
    os << " payload " << hex(e.payload());
  }
  if (e.dynamic() && !e.swProgrammed()) os << " dyn";
  if (e.swProgrammed()) os << " sw";
  return os.str();
}

// The traversals that dropped entries on each chip since the last quiescent point, but for the
// sweeps of a download's or a parity recovery's rewrite, which run outside the flush chain with
// the OLP as the chip has it: those left are the flushes'.
struct FlushTraversals {
  // Takes what the chips recorded so far.
  void keep(DiffWorld& w) {
    for (const U8 fap : {kUpdater, kOtherChip}) {
      Sim::SimFlushDbState& state = w.sim.chip(fap).flushDbState();
      auto& held = kept[fap - 1];
      held.insert(held.end(), state.flushTraversals().begin(), state.flushTraversals().end());
      state.flushTraversalsDelAll();
    }
  }
  // Drops what a chip recorded since the last keep.
  static void forget(DiffWorld& w, U8 fap) { w.sim.chip(fap).flushDbState().flushTraversalsDelAll(); }
  std::array<std::vector<Sim::SimFlushDbState::FlushTraversal>, 2> kept;
};

TableView agentView(const DiffWorld& w, const FlushTraversals& flushes) {
  TableView v;
  for (const U8 fap : {kUpdater, kOtherChip}) {
    auto& rows = v["chip" + std::to_string(fap)];
    for (const Sim::SimMacEntry& e : w.sim.chip(fap).entries()) rows.insert(chipRow(e));
  }
  auto& shadow = v["shadow"];
  for (const auto& [idx, e] : w.agentSm->macShadowTable()->arrayEntry()) {
    std::ostringstream os;
    os << e.hostKey.address << "/" << e.hostKey.fid << " " << e.entryType << " " << e.destination;
    shadow.insert(os.str());
  }
  auto& router = v["routerMacTable"];
  for (const auto& [k, e] : w.agentSm->routerMacTable()->macEntry()) {
    std::ostringstream os;
    os << k.mac << "/" << k.vlanId << " " << e.intf() << " " << e.entryType();
    router.insert(os.str());
  }
  // Every ring with anything outstanding: enqueued batches not completed, completions not
  // acknowledged or not drained, commands not completed, batches not taken.
  auto& rings = v["rings"];
  for (const auto& pair : w.agentSm->cmdRingSm()->configStatus()->pairs()) {
    const SchanAccel::CmdRingConfig& c = *pair.config;
    const U64 completed = pair.status ? pair.status->completedVersion() : 0;
    const bool drained = !pair.status || pair.status->cmdsCompleted().empty();
    if (c.enqueueVersion() == completed && c.completedVersionAck() == completed && drained &&
        c.outstandingCmds() == 0 && !c.hasQueuedCmdBatch()) {
      continue;
    }
    std::ostringstream os;
    os << c.name() << " enqueued " << c.enqueueVersion() << " completed " << completed << " acknowledged "
       << c.completedVersionAck() << (drained ? "" : " undrained") << " outstanding " << c.outstandingCmds()
       << (c.hasQueuedCmdBatch() ? " queued" : "");
    rings.insert(os.str());
  }
  // Every flush traversal since the last quiescent point that ran with the OLP on, and every
  // chip whose OLP is off with the flush chain at rest.
  auto& olp = v["flushTraversals"];
  for (const U8 fap : {kUpdater, kOtherChip}) {
    if (!w.sim.chip(fap).flushDbState().olpEnabled()) olp.insert("chip" + std::to_string(fap) + " OLP off at rest");
  }
  for (const U8 fap : {kUpdater, kOtherChip}) {
    const auto& traversals = flushes.kept[fap - 1];
    const auto on = std::count_if(traversals.begin(), traversals.end(), [](const auto& t) { return t.olpEnabled; });
    if (on != 0) {
      olp.insert("chip" + std::to_string(fap) + " " + std::to_string(on) + " of " + std::to_string(traversals.size()) +
                 " traversals with the OLP on");
    }
  }
  auto& in = v["macTableIn"];
  for (const auto& [k, e] : w.agentSm->macTableIn()->macEntry()) {
    std::ostringstream os;
    os << k.mac << "/" << k.vlanId << " " << e.intf() << " " << e.entryType();
    in.insert(os.str());
  }
  return v;
}

// Rows only one side holds, table by table; empty when they agree.
std::string differenceOf(const TableView& agent, const TableView& model) {
  std::ostringstream os;
  for (const auto& [table, expected] : model) {
    const auto it = agent.find(table);
    const std::set<std::string> none;
    const std::set<std::string>& held = it == agent.end() ? none : it->second;
    for (const std::string& r : expected) {
      if (!held.contains(r)) os << "  " << table << ": missing   " << r << "\n";
    }
    for (const std::string& r : held) {
      if (!expected.contains(r)) os << "  " << table << ": unexpected " << r << "\n";
    }
  }
  return os.str();
}

// Completions released, and two polls: the first starts the flushes queued since the last,
// the second reads their result.
void synchronise(DiffWorld& w) {
  auto& cop = w.sim;
  cop.holdCompletionsIs(false);
  while (cop.heldBatches() != 0) {
    cop.releaseBatches(cop.heldBatches());
    w.run();
  }
  w.run();
  w.nextPoll();
  w.nextPoll();
}

// A download of a chip's coprocessor, and the rewrite from the shadow a quantum later, whose
// sweep is forgotten.
void downloadAndRewrite(DiffWorld& w, U8 fap, FlushTraversals& traversals) {
  traversals.keep(w);
  w.download(fap);
  DiffWorld::advance(w.agentSm->redownloadClockQuantum());
  FlushTraversals::forget(w, fap);
}

// The chip whose coprocessor is detached; 0 when none is.
U8 detachedChip(const DiffWorld& w) {
  for (const U8 fap : {kUpdater, kOtherChip}) {
    if (!w.attached(fap)) return fap;
  }
  return 0;
}

// The damage of a parity error, done straight to the chip's table.
void damage(DiffWorld& w, const Op& op) {
  Sim::SimChip& chip = w.sim.chip(op.chip);
  const Ovix::EthAddr m = MacAddrTest::mac(op.host);
  const auto held = chip.entry(m, op.vlan);
  switch (op.damage) {
    case kLost:
      chip.entryDel(m, op.vlan);
      break;
    case kAdded:
      chip.entryIs(PollTest::simEntry(chip.chipType(), PollTest::Record{m, op.vlan, kStrayPort, false, true, false,
                                                                        true, false, 0}));
      break;
    case kCorrupted:
      if (held && held->swProgrammed()) {
        chip.entryIs(PollTest::simEntry(chip.chipType(), PollTest::Record{m, op.vlan, kStrayPort, false, true, false,
                                                                          true, false, 0}));
      }
      break;
    default:
      break;
  }
}

// The dynamic entry the updater chip writes when it learns a host from traffic on a LAG (to
// the LAG's destination) or through the VXLAN tunnel (to the FEC of the tunnel's next hop).
void learnFromTraffic(Sim::SimChip& chip, const Ovix::EthAddr& mac, U16 vlan, U32 payload, bool fec) {
  Sim::SimMacEntry e = Sim::SimMacEntry::of(chip.chipType(), mac, vlan, payload, true, 7);
  Sim::SimMacEntry::Record record = e.record();
  Hardware::VornMactCpuRequestRequest v(chip.chipType(), record.data(), Sim::SimMacEntry::kRecordBytes, true, 0);
  if (fec) {
    v.lemReqPayloadFecBitIs(1);
  } else {
    v.lemReqPayloadSysportBitIs(1);
    v.lemReqPayloadHwLagBitsIs(3);
  }
  chip.entryIs(Sim::SimMacEntry(chip.chipType(), record));
}

// Whether the updater holds a dynamic entry software wrote that a poll would write again: when
// a poll read while completions are held does so is timing.
bool softwareDynamicToRefresh(DiffWorld& w) {
  for (const Sim::SimMacEntry& e : w.sim.chip(kUpdater).entries()) {
    if (e.swProgrammed() && e.dynamic() && e.ageStatus() <= 2) return true;
  }
  return false;
}

// The peer's hosts the shadow holds.
std::set<Mlag::HostEntryKey> shadowPeerHosts(const DiffWorld& w) {
  std::set<Mlag::HostEntryKey> held;
  for (const auto& [idx, e] : w.agentSm->macShadowTable()->arrayEntry()) {
    if (e.entryType == Bridging::EntryType::peerDynamic) {
      held.insert(Mlag::HostEntryKey{static_cast<U16>(e.hostKey.fid), e.hostKey.address});
    }
  }
  return held;
}

// Whether one of the peer's hosts the shadow held is one that a new destination of
// Port-Channel1 would not write again (the peer no longer reports it, or the switch is not in
// MLAG peer state): left out, as the agent would keep its old destination.
bool stalePeerHosts(const DiffWorld& w, const std::set<Mlag::HostEntryKey>& held) {
  const Qor::Ptr<Mlag::Status> status = w.mlagStatus();
  const Qor::Ptr<Mlag::HostTable> hosts = w.mlagHostTable();
  for (const Mlag::HostEntryKey& k : held) {
    if (!Mlag::isMlagPeerState(status.get()) || hosts->hostEntry(k) == Mlag::HostEntry{}) return true;
  }
  return false;
}

// What the operations since the last quiescent point leave to timing: the hosts whose static
// entry changed, and whether a flush waits.
struct SinceQuiesce {
  std::set<std::pair<U8, U16>> staticChanged;
  bool flushWaits = false;
  bool lagDestChanged = false;
  bool held = false;
  // The peer's hosts the shadow held: a poll may have taken one out since, which the model sees
  // only at the next quiescent point. No parity error comes while there is one (how the
  // recovery's rewrite, its aging pass and the refresh of such an entry fall together is not
  // kept by the model).
  std::set<Mlag::HostEntryKey> peerHosts;
  // Whether the shadow held a controller entry, a peer-learned or a received remote host.
  bool swDynamic = false;
};

// Whether the shadow holds a software dynamic entry of another source than the MLAG peer's LAG.
bool shadowHoldsSwDynamic(const DiffWorld& w) {
  for (const auto& [idx, e] : w.agentSm->macShadowTable()->arrayEntry()) {
    const Bridging::EntryType t = e.entryType;
    if (t == Bridging::EntryType::controller || t == Bridging::EntryType::peerRemoteLearned ||
        t == Bridging::EntryType::remoteReceived) {
      return true;
    }
  }
  return false;
}

// Whether a chip or the shadow holds one of the MLAG peer's hosts on a LAG.
bool peerEntriesHeld(DiffWorld& w) {
  for (const U8 fap : {kUpdater, kOtherChip}) {
    for (const Sim::SimMacEntry& e : w.sim.chip(fap).entries()) {
      if (e.swProgrammed() && e.dynamic() && e.hwLagBits() != 0) return true;
    }
  }
  return !shadowPeerHosts(w).empty();
}

const Hardware::Vorn::LagDestinationId* lagStatusOf(const DiffWorld& w, U32 intf) {
  return w.chipStatus->lagStatus(kStaticIntfs[intf]);
}

Hardware::Vorn::LagDestinationId lagDestOf(U32 lagId) {
  return Hardware::Vorn::LagDestinationId{true, true, lagId, Hardware::Vorn::kNoSystemPhyPortId};
}

// The timing a LAG's change of destination must keep out of (see lagDest).
bool lagChangeAllowed(const DiffWorld& w, const SinceQuiesce& since) {
  return detachedChip(w) == 0 && !since.held && !since.flushWaits && !stalePeerHosts(w, since.peerHosts);
}

// A host the chips learn from traffic.
bool learnedHost(U8 host) { return std::find(std::begin(kLearnHosts), std::end(kLearnHosts), host) != std::end(kLearnHosts); }

// Whether a static entry configured on the interface has a host the chips learn.
bool learnedStaticOn(const DiffWorld& w, U32 intf) {
  for (const U16 vlan : kVlans) {
    const auto fdb = w.config->fdbConfig(vlan);
    if (!fdb) continue;
    for (const U8 host : kLearnHosts) {
      const auto* h = fdb->configuredHost(MacAddrTest::mac(host));
      if (h != nullptr && h->intf == Ovix::IntfId(kStaticIntfs[intf])) return true;
    }
  }
  return false;
}

// Whether the static entry of a key is configured on the interface.
bool staticOn(const DiffWorld& w, U8 host, U16 vlan, U32 intf) {
  const auto fdb = w.config->fdbConfig(vlan);
  const auto* h = fdb ? fdb->configuredHost(MacAddrTest::mac(host)) : nullptr;
  return h != nullptr && h->intf == Ovix::IntfId(kStaticIntfs[intf]);
}

// Whether a static entry is configured on the interface.
bool staticsOn(const DiffWorld& w, U32 intf) {
  for (const U16 vlan : kVlans) {
    for (const U8 host : kStaticHosts) {
      if (staticOn(w, host, vlan, intf)) return true;
    }
  }
  return false;
}

// Whether the static entry of a key is configured on a LAG.
bool staticOnLag(const DiffWorld& w, U8 host, U16 vlan) {
  const auto fdb = w.config->fdbConfig(vlan);
  const auto* h = fdb ? fdb->configuredHost(MacAddrTest::mac(host)) : nullptr;
  return h != nullptr &&
         (h->intf == Ovix::IntfId(kStaticIntfs[kLag1]) || h->intf == Ovix::IntfId(kStaticIntfs[kLag2]));
}

// Whether a static entry is configured on a LAG.
bool staticOnLag(const DiffWorld& w) {
  for (const U16 vlan : kVlans) {
    for (const U8 host : kStaticHosts) {
      if (staticOnLag(w, host, vlan)) return true;
    }
  }
  return false;
}

// Whether a static entry on a LAG has a host a router MAC or the bridge MAC may take.
bool routerHostOnLag(const DiffWorld& w) {
  for (const U16 vlan : kVlans) {
    for (const U8 host : {kRouterMacHosts[2], kBridgeMacHosts[2]}) {
      if (staticOnLag(w, host, vlan)) return true;
    }
  }
  return false;
}

// The type macTableIn holds for a key; none when it holds no entry.
std::optional<Bridging::EntryType> inMacTableIn(const DiffWorld& w, const Bridging::MacVlanPair& key) {
  const auto* e = w.agentSm->macTableIn()->macEntry(key);
  if (e == nullptr) return std::nullopt;
  return e->entryType();
}

// The static multicast and broadcast addresses of staticGroup.
Ovix::EthAddr groupAddr(U8 which) {
  return which == 0 ? Ovix::EthAddr(0x01, 0x00, 0x5e, 0, 0, 0x01) : Ovix::EthAddr(0xff, 0xff, 0xff, 0xff, 0xff, 0xff);
}

void applyToWorld(DiffWorld& w, const Op& op, SinceQuiesce& since, FlushTraversals& traversals) {
  const Bridging::MacVlanPair key{MacAddrTest::mac(op.host), op.vlan};
  since.peerHosts.merge(shadowPeerHosts(w));
  since.swDynamic = since.swDynamic || shadowHoldsSwDynamic(w);
  switch (op.kind) {
    case OpKind::staticSet:
      if (op.arg == kLag1 && lagStatusOf(w, kLag1)->lagId == kBeyondMaskLagId && learnedHost(op.host)) break;
      if (since.lagDestChanged && (op.arg == kLag1 || op.arg == kLag2 || staticOnLag(w, op.host, op.vlan))) break;
      if (op.arg >= kLag1 && staticOnLag(w, op.host, op.vlan) && !staticOn(w, op.host, op.vlan, op.arg)) break;
      since.staticChanged.insert({op.host, op.vlan});
      w.config->fdbConfigIs(op.vlan)->configuredHostIs(
          Bridging::ConfiguredHost{key.mac, kStaticIntfs[op.arg], Bridging::EntryType::configuredStatic});
      break;
    case OpKind::staticDel:
      if (since.lagDestChanged && staticOnLag(w, op.host, op.vlan)) break;
      since.staticChanged.insert({op.host, op.vlan});
      if (auto fdb = w.config->fdbConfig(op.vlan)) fdb->configuredHostDel(key.mac);
      break;
    case OpKind::remoteAdd:
      w.helper().addRemoteHost(key, "Vxlan1", op.arg, 1, false, Bridging::EntryType::remoteConfigured, false);
      break;
    case OpKind::remoteDel:
      if (w.agentSm->macTableIn()->macEntry(key) != nullptr) {
        w.helper().removeHost(key, Bridging::EntryType::remoteConfigured);
      }
      break;
    case OpKind::learn:
    case OpKind::learnLag:
    case OpKind::learnRemote: {
      Sim::SimChip& chip = w.sim.chip(kUpdater);
      const auto held = chip.entry(key.mac, op.vlan);
      if (since.flushWaits || since.staticChanged.contains({op.host, op.vlan}) || !w.attached(kUpdater)) break;
      if (held && held->swProgrammed()) break;
      // A frame on a member port of Port-Channel1 is learned on the LAG.
      const bool onLag = op.kind == OpKind::learnLag ||
                         (op.kind == OpKind::learn && op.arg < kFirstPort + 2u && w.chipStatus->lagMemberId(kStaticIntfs[4], kStaticIntfs[op.arg - kFirstPort]) !=
                                                          Hardware::Vorn::kNoLagMemberId);
      const U32 lagId = lagStatusOf(w, kLag1)->lagId;
      if (op.kind == OpKind::learnRemote) {
        if (!w.tunnelLost(op.arg)) learnFromTraffic(chip, key.mac, op.vlan, op.arg, true);
      } else if (!onLag) {
        Sim::dataPlaneLearn(chip, key.mac, op.vlan, static_cast<U16>(op.arg));
      } else if (w.chipStatus->lagMemberCount(kStaticIntfs[4]) != 0 && lagId != kBeyondMaskLagId) {
        // A chip in this LAG mode has no LAG of a LAG id beyond its mask to learn on.
        learnFromTraffic(chip, key.mac, op.vlan, 0xC000 | lagId, false);
      }
      break;
    }
    case OpKind::learnLag2: {
      Sim::SimChip& chip = w.sim.chip(kUpdater);
      const auto held = chip.entry(key.mac, op.vlan);
      if (since.flushWaits || since.staticChanged.contains({op.host, op.vlan}) || !w.attached(kUpdater)) break;
      if (held && held->swProgrammed()) break;
      const auto* lag2 = lagStatusOf(w, kLag2);
      if (lag2 == nullptr || !lag2->isLag || lag2->lagId == kBeyondMaskLagId) break;
      learnFromTraffic(chip, key.mac, op.vlan, 0xC000 | lag2->lagId, false);
      break;
    }
    case OpKind::aging:
      w.agingPass();
      break;
    case OpKind::flush:
      if (detachedChip(w) != 0) break;
      since.flushWaits = true;
      if (op.arg == 0) {
        if (op.vlan == 0) {
          w.helper().flushAll();
        } else {
          w.helper().flushVlan(op.vlan);
        }
      } else if (op.arg <= 4) {
        w.helper().flushVlanPort(op.vlan, kStaticIntfs[op.arg - 1]);
      } else {
        w.helper().flushVlanLag(op.vlan, kStaticIntfs[op.arg - 1]);
      }
      break;
    case OpKind::parity:
      if (!since.peerHosts.empty() || since.swDynamic) break;
      damage(w, op);
      traversals.keep(w);
      w.parityInterrupt(op.chip);
      // The recovery's sweep runs on the main ring at once, outside the flush chain.
      traversals.forget(w, op.chip);
      break;
    case OpKind::lagDest: {
      if (!lagChangeAllowed(w, since) || lagStatusOf(w, kLag1)->lagId == op.arg) break;
      const auto* lag2 = lagStatusOf(w, kLag2);
      if (lag2 != nullptr && lag2->isLag && lag2->lagId == op.arg) break;
      if (op.arg == kBeyondMaskLagId && (Mlag::isMlagPeerState(w.mlagStatus().get()) || peerEntriesHeld(w))) break;
      if (op.arg == kBeyondMaskLagId && learnedStaticOn(w, kLag1)) break;
      if (since.lagDestChanged && staticOnLag(w)) break;
      if (op.arg == kBeyondMaskLagId && routerHostOnLag(w)) break;
      since.lagDestChanged = true;
      w.chipStatus->lagStatusIs(kStaticIntfs[4], Hardware::Vorn::LagDestinationId{
                                                           true, true, op.arg, 4096});
      break;
    }
    case OpKind::lag2: {
      if (!lagChangeAllowed(w, since) || peerEntriesHeld(w)) break;
      if (since.lagDestChanged && staticOnLag(w)) break;
      if ((op.arg == 1 || op.arg == 2) && routerHostOnLag(w)) break;
      const auto* lag2 = lagStatusOf(w, kLag2);
      const bool usable = lag2 != nullptr && lag2->isLag;
      const Ovix::IntfId intf(kStaticIntfs[kLag2]);
      if (op.arg == 0) {
        if (usable) break;
        if (op.damage != 0 && lagStatusOf(w, kLag1)->lagId == kBeyondMaskLagId) break;
        const U32 lagId = op.damage != 0                             ? kBeyondMaskLagId
                          : lagStatusOf(w, kLag1)->lagId == kLag2Id ? kLag2Id + 1
                                                                      : kLag2Id;
        w.chipStatus->lagStatusIs(intf, lagDestOf(lagId));
        w.chipStatus->lagMemberIdIs(intf, Ovix::IntfId("Ethernet" + std::to_string(kLag2Member)), 0);
      } else if (op.arg == 1) {
        if (!usable || lag2->lagId == kBeyondMaskLagId) break;
        // The two LAGs exchange their LAG ids in one turn.
        const U32 first = lagStatusOf(w, kLag1)->lagId;
        const U32 second = lag2->lagId;
        w.chipStatus->lagStatusIs(intf, lagDestOf(first));
        w.chipStatus->lagStatusIs(kStaticIntfs[kLag1], lagDestOf(second));
      } else if (op.arg == 2) {
        if (!usable) break;
        w.chipStatus->lagStatusIs(intf, Hardware::Vorn::LagDestinationId{});
      } else {
        if (lag2 == nullptr) break;
        if (staticsOn(w, kLag2)) break;
        // Its removal flushes what was learned on its destination, when it has one.
        if (usable && lag2->lagId != kBeyondMaskLagId) since.flushWaits = true;
        w.helper().removeLag(intf);
        w.chipStatus->lagMemberIdDel(intf, Ovix::IntfId("Ethernet" + std::to_string(kLag2Member)));
        w.chipStatus->lagStatusDel(intf);
      }
      since.lagDestChanged = true;
      break;
    }
    case OpKind::intfPresence:
      if (op.damage != 0) {
        w.chipStatus->systemPhyPortIdIs(Ovix::IntfId(kStaticIntfs[kLatePort]), kLatePortId);
      } else {
        w.chipStatus->systemPhyPortIdDel(Ovix::IntfId(kStaticIntfs[kLatePort]));
      }
      break;
    case OpKind::staticGroup: {
      const Ovix::EthAddr group = groupAddr(op.host);
      if (op.damage == 0) {
        w.config->fdbConfigIs(op.vlan)->configuredHostIs(
            Bridging::ConfiguredHost{group, kStaticIntfs[op.arg], Bridging::EntryType::configuredStatic});
      } else if (auto fdb = w.config->fdbConfig(op.vlan)) {
        fdb->configuredHostDel(group);
      }
      break;
    }
    case OpKind::typedHost:
      if (op.damage <= 1) {
        w.helper().addHost(key, kStaticIntfs[op.arg], 0, false,
                           op.damage == 0 ? Bridging::EntryType::controller : Bridging::EntryType::peerStatic);
      } else {
        // Also when a poll has taken an entry the updater aged out from macTableIn: the chip
        // helper removes the key from every chip and the shadow.
        w.helper().removeHost(key, inMacTableIn(w, key).value_or(Bridging::EntryType::controller));
      }
      break;
    case OpKind::peerRemote: {
      const Mlag::HostEntryKey peerKey{op.vlan, key.mac};
      if (op.damage <= 1) {
        if (w.tunnelLost(op.arg)) break;
        w.helper().addRemoteHost(key, "Vxlan1", op.arg, op.damage == 1 ? DiffWorld::tunnelOf(op.arg) : 0, false,
                                 Bridging::EntryType::peerRemoteLearned, inMacTableIn(w, key).has_value());
        w.mlagHostTable()->hostEntryIs(Mlag::HostEntry{peerKey, "Vxlan1", Bridging::EntryType::peerRemoteLearned});
      } else {
        if (op.damage == 3) w.helper().removeHost(key, Bridging::EntryType::peerRemoteLearned);
        w.mlagHostTable()->hostEntryDel(peerKey);
      }
      break;
    }
    case OpKind::received:
      if (w.tunnelLost(op.arg)) break;
      w.helper().addRemoteHost(key, "Vxlan1", op.arg, DiffWorld::tunnelOf(op.arg), false,
                               Bridging::EntryType::remoteReceived, inMacTableIn(w, key).has_value());
      break;
    case OpKind::repoint: {
      if (inMacTableIn(w, key) != Bridging::EntryType::remoteReceived) break;
      const U32 idx = w.agentSm->macShadowTable()->hasEntry(Bridging::HostKey{op.vlan, key.mac});
      if (idx == 0) break;
      const U32 old = w.agentSm->macShadowTable()->arrayEntry(idx).destination.value();
      if (old == op.arg || w.tunnelLost(old) || w.tunnelLost(op.arg) || since.flushWaits || since.held) break;
      const auto learnedBehind = [old](const Sim::SimMacEntry& e) {
        return e.fec() && !e.swProgrammed() && (e.payload() & 0x1FFFF) == old;
      };
      const auto held = w.sim.chip(kUpdater).entries();
      if (std::any_of(held.begin(), held.end(), learnedBehind)) break;
      // The updater holds it, and a poll can be taken.
      if (!w.sim.chip(kUpdater).entry(key.mac, op.vlan) || !w.attached(kUpdater) || since.lagDestChanged ||
          softwareDynamicToRefresh(w)) {
        break;
      }
      // A poll reads the chip and its completion waits; the host is re-pointed and its old next
      // hop loses its tunnel before the poll's picture is synchronised.
      const bool wasHeld = w.sim.holdCompletions();
      w.sim.holdCompletionsIs(true);
      w.nextPoll();
      w.helper().addRemoteHost(key, "Vxlan1", op.arg, DiffWorld::tunnelOf(op.arg), false,
                               Bridging::EntryType::remoteReceived, true);
      w.tunnelDel(old);
      w.run();
      w.sim.holdCompletionsIs(false);
      while (w.sim.heldBatches() != 0) {
        w.sim.releaseBatches(w.sim.heldBatches());
        w.run();
      }
      w.run();
      w.sim.holdCompletionsIs(wasHeld);
      break;
    }
    case OpKind::flushDetach: {
      if (detachedChip(w) != 0) break;
      synchronise(w);
      since = SinceQuiesce{};
      // The flush waits for a poll, which sends the chain's first commands; their completions
      // and the rest come back a batch at a time around the chip's leaving and coming back.
      w.sim.holdCompletionsIs(true);
      w.helper().flushVlan(kEmptyVlan);
      w.run();
      w.nextPoll();
      w.sim.releaseBatches(op.arg);
      w.run();
      w.detach(op.chip);
      w.sim.releaseBatches(op.damage);
      w.run();
      // The chip's download completes behind the completions still held, and the rewrite a
      // quantum after it goes out on the main ring: the chip's traversals are forgotten until
      // the rewrite's sweep has completed.
      traversals.keep(w);
      const SchanAccel::CmdRingConfig& main = *w.agentSm->cmdRingConfig();
      const U64 downloaded = main.enqueueVersion();
      w.download(op.chip);
      DiffWorld::advance(w.agentSm->redownloadClockQuantum());
      while (main.enqueueVersion() == downloaded && w.sim.heldBatches() != 0) {
        w.sim.releaseBatches(1);
        w.run();
        DiffWorld::advance(w.agentSm->redownloadClockQuantum());
      }
      const U64 rewritten = main.enqueueVersion();
      while (w.agentSm->cmdRingStatus()->completedVersion() < rewritten && w.sim.heldBatches() != 0) {
        w.sim.releaseBatches(1);
        w.run();
      }
      FlushTraversals::forget(w, op.chip);
      synchronise(w);
      break;
    }
    case OpKind::tunnelBack:
      synchronise(w);
      since = SinceQuiesce{};
      for (const U32 fec : kRemoteFecs) {
        if (w.tunnelLost(fec)) w.tunnelIs(fec);
      }
      break;
    case OpKind::lagMember:
      if (op.damage == 0 && detachedChip(w) != 0) break;
      synchronise(w);
      since = SinceQuiesce{};
      if (op.damage != 0) {
        w.chipStatus->lagMemberIdIs(kStaticIntfs[4], kStaticIntfs[op.arg], static_cast<U16>(op.arg));
      } else {
        const bool member = w.chipStatus->lagMemberId(kStaticIntfs[4], kStaticIntfs[op.arg]) !=
                            Hardware::Vorn::kNoLagMemberId;
        w.chipStatus->lagMemberIdDel(kStaticIntfs[4], kStaticIntfs[op.arg]);
        // The last member gone, the LAG's learned entries are flushed at the next poll.
        // An MLAG interface keeps them.
        const Mlag::Status& mlag = *w.mlagStatus();
        if (member && w.chipStatus->lagMemberCount(kStaticIntfs[4]) == 0 &&
            !(mlag.mlagEnabled() && mlag.mlagIntf(kStaticIntfs[4]))) {
          since.flushWaits = true;
        }
      }
      break;
    case OpKind::vlanCpu:
      if (op.arg == 0) {
        w.config->vlanConfigDel(Bridging::VlanId(op.vlan));
      } else {
        auto vlan = w.config->vlanConfigIs(Bridging::VlanId(op.vlan));
        vlan->intfIs("Ethernet1");
        if (op.arg == 2) {
          vlan->intfIs("Cpu");
        } else {
          vlan->intfDel("Cpu");
        }
      }
      break;
    case OpKind::bridgeMac:
      w.config->bridgeMacAddrIs(key.mac);
      break;
    case OpKind::routerMac:
      if (op.arg != 0) {
        w.routerMacProducer->routerMacIs(Hardware::Vorn::RouterMacEntry{op.vlan, key.mac}, true);
      } else {
        w.routerMacProducer->routerMacDel(Hardware::Vorn::RouterMacEntry{op.vlan, key.mac});
      }
      break;
    case OpKind::hold:
      since.held = true;
      w.sim.holdCompletionsIs(true);
      break;
    case OpKind::release:
      w.sim.releaseBatches(op.arg);
      break;
    case OpKind::quiesce:
      if (const U8 fap = detachedChip(w)) {
        synchronise(w);
        downloadAndRewrite(w, fap, traversals);
      }
      synchronise(w);
      since = SinceQuiesce{};
      break;
    case OpKind::poll:
      if (!since.lagDestChanged && !softwareDynamicToRefresh(w)) w.nextPoll();
      break;
    case OpKind::mlagPeer: {
      // As the MLAG agent writes its status: configured, Port-Channel1 shared with the peer, and
      // this switch primary; or none of it.
      Mlag::Status& status = *w.mlagStatus();
      const bool on = op.arg != 0;
      status.mlagEnabledIs(on);
      if (on) {
        status.mlagIntfIs(kStaticIntfs[4]);
      } else {
        status.mlagIntfDel(kStaticIntfs[4]);
      }
      status.mlagStateIs(on ? Mlag::MlagState::primary : Mlag::MlagState::inactive);
      break;
    }
    case OpKind::peerHost: {
      const Mlag::HostEntryKey peerKey{op.vlan, key.mac};
      if (op.arg != 0) {
        w.mlagHostTable()->hostEntryIs(Mlag::HostEntry{peerKey, kStaticIntfs[4], Bridging::EntryType::peerDynamic});
      } else {
        w.mlagHostTable()->hostEntryDel(peerKey);
      }
      break;
    }
    case OpKind::redownload:
      // At a quiescent point, so that the shadow holds what the updater learned. The chip keeps
      // what it holds; between the download and the rewrite a quantum later it gains a software
      // entry the agent never wrote (as a command of the chip's last generation may leave),
      // which the rewrite's sweep removes.
      synchronise(w);
      since = SinceQuiesce{};
      traversals.keep(w);
      w.download(op.chip);
      w.sim.chip(op.chip).entryIs(PollTest::simEntry(
          w.sim.chip(op.chip).chipType(),
          PollTest::Record{MacAddrTest::mac(op.host), op.vlan, kStrayPort, false, true, false, true, false, 0}));
      DiffWorld::advance(w.agentSm->redownloadClockQuantum());
      FlushTraversals::forget(w, op.chip);
      break;
    case OpKind::detach:
      if (detachedChip(w) != 0) break;
      synchronise(w);
      since = SinceQuiesce{};
      w.detach(op.chip);
      break;
    case OpKind::attach:
      if (const U8 fap = detachedChip(w)) {
        synchronise(w);
        since = SinceQuiesce{};
        // The rewrite from the shadow comes a quantum later: at the attachment, not after the
        // operations that follow it.
        downloadAndRewrite(w, fap, traversals);
      }
      break;
  }
  w.run();
  traversals.keep(w);
}

}  // namespace

RunResult runOps(const std::vector<Op>& ops) {
  Qor::ActivityManager manager(Qor::Clock::Mode::manual);
  Qor::ActivityManagerScope scope(manager);
  std::size_t step = 0;
  try {
    DiffWorld w;
    DiffModel model;
    SinceQuiesce since;
    FlushTraversals traversals;
    // The start's rewrite swept the chips outside the flush chain.
    for (const U8 fap : {kUpdater, kOtherChip}) FlushTraversals::forget(w, fap);
    for (; step < ops.size(); ++step) {
      applyToWorld(w, ops[step], since, traversals);
      model.apply(ops[step]);
      if (ops[step].kind != OpKind::quiesce) continue;
      const std::string d = differenceOf(agentView(w, traversals), model.expected());
      if (!d.empty()) return RunResult{false, step, d};
      traversals = FlushTraversals{};
    }
  } catch (const std::exception& e) {
    return RunResult{false, step, std::string("  stopped: ") + e.what() + "\n"};
  }
  return RunResult{};
}

// The first row of a difference without its text ("  chip1: missing"): a shorter list must
// still show a difference of that kind, so that shrinking keeps the fault it started from.
std::string kindOf(const std::string& difference) {
  const std::size_t end = difference.find_first_of("0123456789", difference.find(':'));
  return difference.substr(0, end == std::string::npos ? difference.find('\n') : end);
}

std::vector<Op> shrinkOps(std::vector<Op> ops, const RunResult& failure) {
  const std::string kind = kindOf(failure.difference);
  ops.resize(failure.step + 1);
  if (ops.back().kind != OpKind::quiesce) ops.push_back(Op{OpKind::quiesce});
  // Drops each operation but the final quiescent point while the list still disagrees; repeats
  // until a whole pass drops nothing.
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (std::size_t i = ops.size() - 1; i-- > 0;) {
      std::vector<Op> shorter = ops;
      shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(i));
      const RunResult r = runOps(shorter);
      if (!r.agreed && r.difference.find(kind) != std::string::npos) {
        shorter.resize(r.step + 1);
        if (shorter.back().kind != OpKind::quiesce) shorter.push_back(Op{OpKind::quiesce});
        ops = std::move(shorter);
        dropped = true;
        if (i > ops.size() - 1) i = ops.size() - 1;
      }
    }
  }
  return ops;
}

std::string failureReport(U64 seed, const RunResult& failure, const std::vector<Op>& shortest) {
  std::ostringstream os;
  os << "seed " << seed << ": agent and model disagree at step " << failure.step << "\n"
     << failure.difference << "shortest operation list (" << shortest.size() << "):\n";
  for (std::size_t i = 0; i < shortest.size(); ++i) os << "  " << i << ": " << shortest[i] << "\n";
  os << "difference of the shortest list:\n" << runOps(shortest).difference;
  return os.str();
}

}  // namespace DiffTest
