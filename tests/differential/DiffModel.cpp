#include "tests/differential/DiffModel.h"

#include <algorithm>
#include <sstream>

#include "tests/macaddr/MacAddrTestWorld.h"

namespace DiffTest {
namespace {

// A chip learns with age status 7; each aging pass lowers it and removes an entry at 0.
constexpr U8 kLearnedAge = 7;
// A software-programmed dynamic entry a poll finds at this age or lower is written again.
constexpr U8 kRefreshAge = 2;
// The receive FEC of chip type 3 switches.
constexpr U32 kReceiveFec = 28668;

// One aging pass over a chip's dynamic entries.
template <class Entries>
void ageOnce(Entries& held) {
  for (auto it = held.begin(); it != held.end();) {
    if (it->second.age == 0) {
      it = held.erase(it);
    } else {
      --it->second.age;
      ++it;
    }
  }
}

// Puts k into the set, or takes it out.
template <class K>
void memberIs(std::set<K>& set, const K& k, bool member) {
  if (member) {
    set.insert(k);
  } else {
    set.erase(k);
  }
}

std::string hex(U32 v) {
  std::ostringstream os;
  os << "0x" << std::hex << v;
  return os.str();
}

// A port's system port (kStaticIntfs index below kLag1, or Ethernet9's).
U16 portOf(U32 intf) { return intf == kLatePort ? kLatePortId : static_cast<U16>(kFirstPort + intf); }
std::string portDestination(U32 intf) { return "port " + std::to_string(portOf(intf)); }
std::string portShadowDestination(U32 intf) { return "DestinationId(" + std::to_string(portOf(intf)) + ", 2)"; }
// A LAG's destination: 0xC000 above the LAG id.
std::string lagDestination(U32 lagId) { return "lag " + hex(0xC000 | lagId); }
std::string lagShadowDestination(U32 lagId) { return "DestinationId(" + std::to_string(0xC000 | lagId) + ", 3)"; }
std::string fecDestination(U32 fec) { return "fec " + hex(fec); }
std::string fecShadowDestination(U32 fec) { return "DestinationId(" + std::to_string(fec) + ", 5)"; }
// A LAG id the chips' LAG mode can address.
bool lagIdUsable(U32 lagId) { return lagId != kBeyondMaskLagId; }
// A host the chips learn from traffic.
bool learnedHost(U8 host) { return std::find(std::begin(kLearnHosts), std::end(kLearnHosts), host) != std::end(kLearnHosts); }

}  // namespace

std::string keyText(U8 host, U16 vlan) {
  std::ostringstream os;
  os << MacAddrTest::mac(host) << "/" << vlan;
  return os.str();
}

void DiffModel::apply(const Op& op) {
  const Key k{op.host, op.vlan};
  swDynamicSince_ = swDynamicSince_ || !shadowSwDynamic_.empty();
  switch (op.kind) {
    case OpKind::staticSet:
      // Not a learned host on Port-Channel1 while it has no destination to write it over the
      // learned entry.
      if (op.arg == kLag1 && !lagIdUsable(lagId_) && learnedHost(op.host)) break;
      if (lagChangedSince_ && (op.arg == kLag1 || op.arg == kLag2 || onLag(k))) break;
      if (op.arg >= kLag1 && onLag(k) && statics_.at(k) != op.arg) break;
      // The write reaches the attached chips only; a detached chip keeps what it learned until
      // the download writes the static entry over it.
      statics_[k] = op.arg;
      for (U8 chip = 1; chip <= 2; ++chip) {
        if (detached_ != chip) learned_[chip - 1].erase(k);
      }
      shadowLearned_.erase(k);
      staticChanged_.insert(k);
      break;
    case OpKind::staticDel:
      if (lagChangedSince_ && onLag(k)) break;
      statics_.erase(k);
      staticChanged_.insert(k);
      break;
    case OpKind::remoteAdd:
      remotes_[k] = op.arg;
      break;
    case OpKind::remoteDel:
      remotes_.erase(k);
      break;
    case OpKind::learn:
    case OpKind::learnLag:
    case OpKind::learnRemote: {
      if (!pendingFlushes_.empty() || statics_.contains(k) || staticChanged_.contains(k)) break;
      if (detached_ == kUpdaterChip) break;
      // A frame on a member port of Port-Channel1 is learned on the LAG, but for a LAG id the
      // chips cannot address.
      const bool onLag = op.kind == OpKind::learnLag ||
                         (op.kind == OpKind::learn && op.arg < kFirstPort + 2u && lagMembers_.contains(op.arg - kFirstPort));
      if (op.kind == OpKind::learnRemote) {
        if (!tunnelLost(op.arg)) learned_[0][k] = Learned{0, kLearnedAge, 0, op.arg};
      } else if (!onLag) {
        learned_[0][k] = Learned{static_cast<U16>(op.arg), kLearnedAge};
      } else if (!lagMembers_.empty() && lagIdUsable(lagId_)) {
        learned_[0][k] = Learned{0, kLearnedAge, lagId_};
      }
      break;
    }
    case OpKind::learnLag2:
      if (!pendingFlushes_.empty() || statics_.contains(k) || staticChanged_.contains(k)) break;
      if (detached_ == kUpdaterChip || lag2Id_ == 0 || !lag2Usable_ || !lagIdUsable(lag2Id_)) break;
      learned_[0][k] = Learned{0, kLearnedAge, lag2Id_};
      break;
    case OpKind::aging:
      agingPass();
      break;
    case OpKind::flush:
      if (detached_ == 0) pendingFlushes_.emplace_back(op, lagId_);
      break;
    case OpKind::quiesce:
      if (detached_ != 0) {
        synchronise();
        download(detached_);
      }
      synchronise();
      break;
    case OpKind::attach:
      if (detached_ == 0) break;
      synchronise();
      download(detached_);
      break;
    case OpKind::detach:
      if (detached_ != 0) break;
      synchronise();
      detached_ = op.chip;
      break;
    case OpKind::redownload:
      synchronise();
      download(op.chip);
      break;
    case OpKind::parity:
      // Nor while the shadow holds (or has held since the last quiescent point) a software
      // dynamic entry of another source: how the rewrite's fresh age and the aging pass fall
      // together with its refresh or its ageing out is not kept here.
      if (swDynamicSince_) break;
      // The recovery writes the shadow's entries back and removes what software never wrote;
      // the chip's own entries it keeps, except the one the damage took. The recovery then
      // asks for an aging pass. A detached chip has no recovery: the download when it comes
      // back repairs it. No parity error comes while the shadow holds a peer's host (or has since
      // the last quiescent point), so the peer's hosts a chip still holds are among what
      // software never wrote.
      if (!shadowPeer_.empty()) break;
      if (op.damage == kLost) learned_[op.chip - 1].erase(k);
      if (detached_ != op.chip) {
        peer_[op.chip - 1].clear();
        swDynamic_[op.chip - 1].clear();
        agingPass();
      }
      break;
    case OpKind::lagDest:
      // Not onto Port-Channel2's LAG id; not beyond the mask while the peer's hosts might be
      // written to it.
      if (!lagGuardsHold() || lagId_ == op.arg || (lag2Usable_ && lag2Id_ == op.arg)) break;
      if (lagChangedSince_ && staticOnLag()) break;
      if (!lagIdUsable(op.arg) && routerHostOnLag()) break;
      if (!lagIdUsable(op.arg) && (mlagPeer_ || peerEntriesHeld())) break;
      // Nor beyond the mask while a static entry on it has a learned host.
      if (!lagIdUsable(op.arg) && std::any_of(statics_.begin(), statics_.end(), [](const auto& kv) {
            return kv.second == kLag1 && learnedHost(kv.first.host);
          })) {
        break;
      }
      lagId_ = op.arg;
      lagChangedSince_ = true;
      if (lagIdUsable(lagId_)) reprogramPeerHosts();
      break;
    case OpKind::lag2:
      if (!lagGuardsHold() || peerEntriesHeld()) break;
      if (lagChangedSince_ && staticOnLag()) break;
      if ((op.arg == 1 || op.arg == 2) && routerHostOnLag()) break;
      if (op.arg == 0) {
        if (lag2Id_ != 0 && lag2Usable_) break;
        if (op.damage != 0 && lagId_ == kBeyondMaskLagId) break;
        lag2Id_ = op.damage != 0 ? kBeyondMaskLagId : lagId_ == kLag2Id ? kLag2Id + 1 : kLag2Id;
        lag2Usable_ = true;
      } else if (op.arg == 1) {
        if (lag2Id_ == 0 || !lag2Usable_ || !lagIdUsable(lag2Id_)) break;
        std::swap(lagId_, lag2Id_);
        if (lagIdUsable(lagId_)) reprogramPeerHosts();
      } else if (op.arg == 2) {
        if (lag2Id_ == 0 || !lag2Usable_) break;
        lag2Usable_ = false;
      } else {
        if (lag2Id_ == 0) break;
        if (std::any_of(statics_.begin(), statics_.end(), [](const auto& kv) { return kv.second == kLag2; })) break;
        // Its removal flushes what was learned on its destination, when it has one.
        if (lag2Usable_ && lagIdUsable(lag2Id_)) {
          pendingFlushes_.emplace_back(Op{OpKind::flush, 0, 0, kLag2 + 1}, lag2Id_);
        }
        lag2Id_ = 0;
        lag2Usable_ = false;
      }
      lagChangedSince_ = true;
      break;
    case OpKind::intfPresence:
      latePortPresent_ = op.damage != 0;
      break;
    case OpKind::staticGroup:
      // Not this agent's to program: nothing changes anywhere.
      break;
    case OpKind::typedHost:
      if (op.damage == 0) {
        writeSwDynamic(k, SwDynamic{SwKind::controller, op.arg, kLearnedAge});
      } else if (op.damage == 1) {
        for (U8 chip = 1; chip <= 2; ++chip) {
          if (detached_ != chip) swDynamic_[chip - 1].erase(k);
        }
        shadowSwDynamic_.erase(k);
        peerStatics_[k] = op.arg;
      } else {
        removeEverywhere(k);
      }
      break;
    case OpKind::peerRemote:
      if (op.damage <= 1) {
        if (tunnelLost(op.arg)) break;
        writeSwDynamic(k, SwDynamic{SwKind::peerRemote, op.arg, kLearnedAge});
        peerReports_.insert(k);
      } else {
        if (op.damage == 3) removeEverywhere(k);
        peerReports_.erase(k);
      }
      break;
    case OpKind::received:
      if (!tunnelLost(op.arg)) writeSwDynamic(k, SwDynamic{SwKind::received, op.arg, kLearnedAge});
      break;
    case OpKind::repoint: {
      // The poll's stale picture holds the host behind its old next hop, whose tunnel is gone
      // by the time it is synchronised: the host stays behind its new next hop.
      const auto held = shadowSwDynamic_.find(k);
      if (held == shadowSwDynamic_.end() || held->second.kind != SwKind::received) break;
      const U32 old = held->second.dest;
      if (old == op.arg || tunnelLost(old) || tunnelLost(op.arg) || !pendingFlushes_.empty() || held_) break;
      // The updater holds it, and the poll on its way is taken.
      if (!swDynamic_[0].contains(k) || detached_ == kUpdaterChip || lagChangedSince_ || refreshDue()) break;
      // Not while the updater holds a host it learned behind the old next hop, nor while a flush
      // waits or completions have been held (an older poll's picture may hold such a host):
      // whether the poll on its way or a later one removes such a host is timing.
      if (std::any_of(learned_[0].begin(), learned_[0].end(), [old](const auto& kv) { return kv.second.fec == old; })) {
        break;
      }
      writeSwDynamic(k, SwDynamic{SwKind::received, op.arg, kLearnedAge});
      lostTunnels_.insert(old);
      // That poll's picture finds the updater's other remote hosts behind the old next hop
      // without a tunnel: they leave macTableIn and every chip.
      for (const auto& [other, d] : std::map<Key, SwDynamic>(swDynamic_[0])) {
        if (!(other == k) && d.kind != SwKind::controller && d.dest == old) removeEverywhere(other);
      }
      break;
    }
    case OpKind::flushDetach:
      // The flush drops nothing; the chip comes back with a download.
      if (detached_ != 0) break;
      synchronise();
      download(op.chip);
      break;
    case OpKind::tunnelBack:
      synchronise();
      lostTunnels_.clear();
      break;
    case OpKind::hold:
      held_ = true;
      break;
    case OpKind::vlanCpu:
      if (op.arg == 0) {
        vlans_.erase(op.vlan);
      } else {
        vlans_[op.vlan] = op.arg == 2;
      }
      break;
    case OpKind::bridgeMac:
      bridgeMac_ = op.host;
      break;
    case OpKind::routerMac:
      memberIs(routerMacs_, k, op.arg != 0);
      break;
    case OpKind::lagMember:
      // The LAG's static entries stay; when its last member leaves, what it learned is flushed.
      // No member leaves while a chip is detached, as that flush would not reach it.
      if (op.damage == 0 && detached_ != 0) break;
      synchronise();
      if (op.damage != 0) {
        lagMembers_.insert(op.arg);
      } else if (lagMembers_.erase(op.arg) != 0 && lagMembers_.empty() && !mlagPeer_) {
        pendingFlushes_.emplace_back(Op{OpKind::flush, 0, 0, 5}, lagId_);
      }
      break;
    case OpKind::mlagPeer:
      mlagPeer_ = op.arg != 0;
      break;
    case OpKind::peerHost:
      memberIs(peerHosts_, k, op.arg != 0);
      break;
    case OpKind::poll:
    case OpKind::release:
      break;
  }
}

// In MLAG peer state a new destination of Port-Channel1 has the agent write the peer's hosts on
// it to every chip and the shadow, as dynamic entries of the peer.
void DiffModel::reprogramPeerHosts() {
  if (!mlagPeer_) return;
  for (const Key& k : peerHosts_) {
    writePeerHost(k, lagId_);
    shadowPeer_[k] = lagId_;
  }
}

// The interface a LAG id names now: Port-Channel1, Port-Channel2 (kStaticIntfs indexes), or -1.
int DiffModel::lagIntfOf(U32 lagId) const {
  if (!lagIdUsable(lagId)) return -1;
  if (lagId == lagId_) return static_cast<int>(kLag1);
  if (lag2Id_ != 0 && lag2Usable_ && lagId == lag2Id_) return static_cast<int>(kLag2);
  return -1;
}

// Whether the static entry of a key is configured on a LAG.
bool DiffModel::onLag(const Key& k) const {
  const auto it = statics_.find(k);
  return it != statics_.end() && (it->second == kLag1 || it->second == kLag2);
}

// Whether a static entry on a LAG has a host a router MAC or the bridge MAC may take.
bool DiffModel::routerHostOnLag() const {
  return std::any_of(statics_.begin(), statics_.end(), [this](const auto& kv) {
    return onLag(kv.first) && (kv.first.host == kRouterMacHosts[2] || kv.first.host == kBridgeMacHosts[2]);
  });
}

// Whether a static entry is configured on a LAG.
bool DiffModel::staticOnLag() const {
  return std::any_of(statics_.begin(), statics_.end(), [this](const auto& kv) { return onLag(kv.first); });
}

// When a LAG's destination may change: which poll reads the chip before the change and which
// after is timing otherwise.
bool DiffModel::lagGuardsHold() const {
  return detached_ == 0 && !held_ && pendingFlushes_.empty() && !stalePeerHosts();
}

// Whether the updater holds a software dynamic entry that a poll would write again: no poll
// period is taken then.
bool DiffModel::refreshDue() const {
  const auto low = [](const auto& kv) { return kv.second.age <= kRefreshAge; };
  return std::any_of(peer_[0].begin(), peer_[0].end(), low) ||
         std::any_of(swDynamic_[0].begin(), swDynamic_[0].end(), low);
}

// Whether a chip or the shadow holds one of the peer's hosts on a LAG.
bool DiffModel::peerEntriesHeld() const { return !peer_[0].empty() || !peer_[1].empty() || !shadowPeer_.empty(); }

// A software dynamic entry written to every attached chip, afresh, and to the shadow and
// macTableIn, over whatever its key held.
void DiffModel::writeSwDynamic(const Key& k, const SwDynamic& d) {
  for (U8 chip = 1; chip <= 2; ++chip) {
    if (detached_ != chip) swDynamic_[chip - 1][k] = d;
  }
  shadowSwDynamic_[k] = d;
  peerStatics_.erase(k);
}

// A host removed through the chip helper: from every attached chip, the shadow and macTableIn.
void DiffModel::removeEverywhere(const Key& k) {
  for (U8 chip = 1; chip <= 2; ++chip) {
    if (detached_ != chip) swDynamic_[chip - 1].erase(k);
  }
  shadowSwDynamic_.erase(k);
  peerStatics_.erase(k);
}

// A peer's host written to every attached chip, afresh.
void DiffModel::writePeerHost(const Key& k, U32 lag) {
  for (U8 chip = 1; chip <= 2; ++chip) {
    if (detached_ != chip) peer_[chip - 1][k] = Peer{lag, kLearnedAge};
  }
}

// Whether a poll that finds a peer's host on the updater writes it again: it is near the end
// of its age, on Port-Channel1's destination, and the peer still reports it.
bool DiffModel::refreshes(const Key& k, const Peer& p) const {
  return p.age <= kRefreshAge && mlagPeer_ && peerHosts_.contains(k) && p.lag == lagId_;
}

// Whether the shadow holds a peer's host that a new destination of Port-Channel1 would not write
// again: the peer no longer reports it, or MLAG is off.
bool DiffModel::stalePeerHosts() const {
  for (const auto& [k, lag] : shadowPeer_) {
    if (!mlagPeer_ || !peerHosts_.contains(k)) return true;
  }
  return false;
}

// Completions released and the polls done: the flushes asked for have run.
void DiffModel::synchronise() {
  // A destination of Port-Channel1's past that the poll finds on the updater names no LAG: the
  // poll flushes it from every chip.
  std::set<U32> stale;
  for (const auto& [key, l] : learned_[0]) {
    if (l.onLag() && lagIntfOf(l.lag) < 0) stale.insert(l.lag);
  }
  if (detached_ != kUpdaterChip) {
    for (auto& held : learned_) {
      std::erase_if(held, [&stale](const auto& kv) { return kv.second.onLag() && stale.contains(kv.second.lag); });
    }
  }
  for (const auto& [f, lag] : pendingFlushes_) flush(f, lag);
  pendingFlushes_.clear();
  staticChanged_.clear();
  held_ = false;
  swDynamicSince_ = false;
  lagChangedSince_ = false;
  // The poll writes the peer's hosts that are about to age out again, to every chip, while the
  // peer reports them.
  if (detached_ != kUpdaterChip) {
    for (const auto& [k, p] : std::map<Key, Peer>(peer_[0])) {
      if (refreshes(k, p)) writePeerHost(k, p.lag);
    }
    // A peer's host the poll took into macTableIn and no longer finds on the updater leaves
    // macTableIn and the shadow.
    for (auto it = shadowPeer_.begin(); it != shadowPeer_.end();) {
      const auto held = peer_[0].find(it->first);
      if (held != peer_[0].end() && held->second.lag == lagId_) {
        polledPeer_.insert(it->first);
      } else if (polledPeer_.erase(it->first) != 0) {
        it = shadowPeer_.erase(it);
        continue;
      }
      ++it;
    }
  }
  if (detached_ != kUpdaterChip) {
    // A remote host the updater holds behind a next hop without a tunnel is removed from
    // macTableIn and every chip (what another chip holds under its key too), but for configured
    // ones.
    for (const auto& [k, l] : std::map<Key, Learned>(learned_[0])) {
      if (l.fec == 0 || !tunnelLost(l.fec)) continue;
      learned_[0].erase(k);
      if (detached_ != 2) learned_[1].erase(k);
    }
    for (const auto& [k, d] : std::map<Key, SwDynamic>(swDynamic_[0])) {
      if (d.kind != SwKind::controller && tunnelLost(d.dest)) removeEverywhere(k);
    }
    // The poll writes a peer-learned remote host that is about to age out again while the peer
    // reports it; controller and received entries it never writes again.
    for (const auto& [k, d] : std::map<Key, SwDynamic>(swDynamic_[0])) {
      if (d.kind == SwKind::peerRemote && d.age <= kRefreshAge && mlagPeer_ && peerReports_.contains(k)) {
        writeSwDynamic(k, SwDynamic{d.kind, d.dest, kLearnedAge});
      }
    }
    // One the updater no longer holds leaves macTableIn and the shadow.
    std::erase_if(shadowSwDynamic_, [this](const auto& kv) { return !swDynamic_[0].contains(kv.first); });
  }
  // The polls bring what the updater holds into the shadow; a detached updater is not polled.
  if (detached_ != kUpdaterChip) shadowLearned_ = learned_[0];
}

// A download writes every entry of the shadow over what the chip holds, the learned hosts the
// polls brought in too, afresh; the rewrite after it keeps them, and its sweep removes the
// software entries the shadow does not hold.
void DiffModel::download(U8 chip) {
  auto& held = learned_[chip - 1];
  for (const auto& [key, intf] : statics_) held.erase(key);
  for (const auto& [key, l] : shadowLearned_) {
    if (l.fec != 0) continue;
    held[key] = l;
    held[key].age = kLearnedAge;
  }
  // The software entries the shadow does not hold go: the chip's peer hosts are the shadow's.
  peer_[chip - 1].clear();
  for (const auto& [key, lag] : shadowPeer_) peer_[chip - 1][key] = Peer{lag, kLearnedAge};
  swDynamic_[chip - 1].clear();
  for (const auto& [key, d] : shadowSwDynamic_) swDynamic_[chip - 1][key] = SwDynamic{d.kind, d.dest, kLearnedAge};
  if (detached_ == chip) detached_ = 0;
}

// A chip learns with age status 7; each pass lowers it and removes an entry at 0. The pass
// reaches the attached chips only.
void DiffModel::agingPass() {
  for (U8 chip = 1; chip <= 2; ++chip) {
    if (detached_ == chip) continue;
    ageOnce(learned_[chip - 1]);
    ageOnce(peer_[chip - 1]);
    ageOnce(swDynamic_[chip - 1]);
  }
}

// A flush takes the chip-learned entries of its VLAN on its port, or on Port-Channel1's
// destination when the flush was asked for (lag).
void DiffModel::flush(const Op& f, U32 lag) {
  for (auto& held : learned_) std::erase_if(held, [&f, lag](const auto& kv) {
    const Learned& l = kv.second;
    const bool vlan = f.vlan == 0 || kv.first.vlan == f.vlan;
    const bool port = f.arg <= 4 && l.port != 0 && l.port == kFirstPort + f.arg - 1;
    const bool onLag = (f.arg == kLag1 + 1 || f.arg == kLag2 + 1) && l.onLag() && l.lag == lag;
    return vlan && (f.arg == 0 || port || onLag);
  });
}

TableView DiffModel::expected() const {
  TableView v;
  // No ring has anything outstanding and no flush traversal ran with the OLP on.
  for (const char* t : {"chip1", "chip2", "shadow", "macTableIn", "routerMacTable", "rings", "flushTraversals"}) v[t];
  // A router MAC (the bridge MAC or a union entry of VLAN 0 or V) in every configured VLAN V
  // with "Cpu", to the receive FEC, behind "Router" as routing is on; the shadow follows the
  // router MAC table, and the poll brings the entry into macTableIn.
  std::set<Key> routerKeys;
  for (const auto& [vlan, cpu] : vlans_) {
    if (!cpu) continue;
    std::set<U8> hosts;
    if (bridgeMac_ != 0) hosts.insert(bridgeMac_);
    for (const Key& r : routerMacs_) {
      if (r.vlan == 0 || r.vlan == vlan) hosts.insert(r.host);
    }
    for (const U8 host : hosts) {
      routerKeys.insert(Key{host, vlan});
      const std::string key = keyText(host, vlan);
      for (const char* chip : {"chip1", "chip2"}) v[chip].insert(key + " fec " + hex(kReceiveFec) + " sw");
      v["routerMacTable"].insert(key + " Router configuredStatic");
      v["shadow"].insert(key + " configuredStatic DestinationId(" + std::to_string(kReceiveFec) + ", 5)");
      v["macTableIn"].insert(key + " Router configuredStatic");
    }
  }
  // A configured static entry whose interface has a destination (a LAG's usable), unless a router MAC holds its
  // key in a VLAN with "Cpu".
  for (const auto& [k, intf] : statics_) {
    if (routerKeys.contains(k)) continue;
    if (intf == kLatePort && !latePortPresent_) continue;
    const bool lag = intf == kLag1 || intf == kLag2;
    if (lag && lagIntfOf(intf == kLag1 ? lagId_ : lag2Id_) != static_cast<int>(intf)) continue;
    const U32 lagId = intf == kLag1 ? lagId_ : lag2Id_;
    const std::string key = keyText(k.host, k.vlan);
    for (const char* chip : {"chip1", "chip2"}) {
      v[chip].insert(key + " " + (lag ? lagDestination(lagId) : portDestination(intf)) + " sw");
    }
    v["shadow"].insert(key + " configuredStatic " + (lag ? lagShadowDestination(lagId) : portShadowDestination(intf)));
    v["macTableIn"].insert(key + " " + kStaticIntfs[intf] + " configuredStatic");
  }
  for (const auto& [k, intf] : peerStatics_) {
    const std::string key = keyText(k.host, k.vlan);
    for (const char* chip : {"chip1", "chip2"}) v[chip].insert(key + " " + portDestination(intf) + " sw");
    v["shadow"].insert(key + " peerStatic " + portShadowDestination(intf));
    v["macTableIn"].insert(key + " " + kStaticIntfs[intf] + " peerStatic");
  }
  for (std::size_t c = 0; c < swDynamic_.size(); ++c) {
    for (const auto& [k, d] : swDynamic_[c]) {
      const std::string at = d.kind == SwKind::controller ? portDestination(d.dest) : fecDestination(d.dest);
      v["chip" + std::to_string(c + 1)].insert(keyText(k.host, k.vlan) + " " + at + " sw");
    }
  }
  for (const auto& [k, d] : shadowSwDynamic_) {
    const std::string key = keyText(k.host, k.vlan);
    constexpr const char* kTypes[] = {"controller", "peerRemoteLearned", "remoteReceived"};
    const char* type = kTypes[static_cast<std::size_t>(d.kind)];
    if (d.kind == SwKind::controller) {
      v["shadow"].insert(key + " " + type + " " + portShadowDestination(d.dest));
      v["macTableIn"].insert(key + " " + kStaticIntfs[d.dest] + " " + type);
    } else {
      v["shadow"].insert(key + " " + type + " " + fecShadowDestination(d.dest));
      v["macTableIn"].insert(key + " Vxlan1 " + type);
    }
  }
  for (const auto& [k, fec] : remotes_) {
    const std::string key = keyText(k.host, k.vlan);
    for (const char* chip : {"chip1", "chip2"}) v[chip].insert(key + " fec " + hex(fec) + " sw");
    v["shadow"].insert(key + " remoteConfigured DestinationId(" + std::to_string(fec) + ", 5)");
    v["macTableIn"].insert(key + " Vxlan1 remoteConfigured");
  }
  for (std::size_t c = 0; c < peer_.size(); ++c) {
    for (const auto& [k, p] : peer_[c]) {
      v["chip" + std::to_string(c + 1)].insert(keyText(k.host, k.vlan) + " lag " + hex(0xC000 | p.lag) + " sw");
    }
  }
  // The poll takes a peer's host into macTableIn while its LAG id is Port-Channel1's.
  for (const auto& [k, p] : peer_[0]) {
    if (p.lag == lagId_) v["macTableIn"].insert(keyText(k.host, k.vlan) + " " + kStaticIntfs[4] + " peerDynamic");
  }
  for (const auto& [k, lag] : shadowPeer_) {
    v["shadow"].insert(keyText(k.host, k.vlan) + " peerDynamic DestinationId(" + std::to_string(0xC000 | lag) + ", 3)");
  }
  for (const auto& [k, l] : learned_[1]) {
    const std::string at = l.fec != 0 ? "fec " + hex(l.fec)
                           : l.port == 0 ? "lag " + hex(0xC000 | l.lag)
                                         : "port " + std::to_string(l.port);
    v["chip2"].insert(keyText(k.host, k.vlan) + " " + at + " dyn");
  }
  for (const auto& [k, l] : learned_[0]) {
    const std::string key = keyText(k.host, k.vlan);
    if (l.fec != 0) {
      // The shadow leaves the hosts behind the tunnel to the remote host table.
      v["chip1"].insert(key + " fec " + hex(l.fec) + " dyn");
      v["macTableIn"].insert(key + " Vxlan1 remoteLearned");
      continue;
    }
    if (l.port == 0) {
      const int lag = lagIntfOf(l.lag);
      v["chip1"].insert(key + " lag " + hex(0xC000 | l.lag) + " dyn");
      v["macTableIn"].insert(key + " " + kStaticIntfs[lag < 0 ? kLag1 : static_cast<U32>(lag)] + " learnedDynamic");
      v["shadow"].insert(key + " learnedDynamic DestinationId(" + std::to_string(0xC000 | l.lag) + ", 3)");
      continue;
    }
    v["chip1"].insert(key + " port " + std::to_string(l.port) + " dyn");
    v["macTableIn"].insert(key + " Ethernet" + std::to_string(l.port - kFirstPort + 1) + " learnedDynamic");
    // The poller writes the learned hosts into the bridging status, whose hosts the shadow takes.
    v["shadow"].insert(key + " learnedDynamic DestinationId(" + std::to_string(l.port) + ", 2)");
  }
  return v;
}

}  // namespace DiffTest
