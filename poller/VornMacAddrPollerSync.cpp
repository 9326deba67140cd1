// The poll synchronisation: one complete picture of the polled chip reconciled with macTableIn.
// The pass keeps nothing between runs; its remote flush set lives for one pass.
#include <optional>
#include <set>

#include "macaddr/VornFecIndex.h"
#include "platform/ringlog/RingLog.h"
#include "poller/VornMacAddrPollerSm.h"
#include "poller/VornMacPollRecordDecoder.h"
#include "poller/VornMacPollTrace.h"

namespace Hardware::VornMact {
namespace {

using Bridging::EntryType;
using Hardware::Vorn::DestinationId;
using Hardware::Vorn::DestIdType;
using IxoTypes::MacAddressTableEntry;

const Ovix::IntfId kVxlanIntf("Vxlan1");
constexpr U32 kDropNextHopId = 0xFFFFFFFD;
constexpr Ixo::IxoTunnelId kInvalidTunnelId = 0xFFFF;
constexpr U32 kNoDestinationValue = 0xFFFF;

bool isAllZeroIgnored(const VornMacTableEntry& e) {
  return e.key.mac.isZero() && (e.entryType == EntryType::learnedDynamic || e.entryType == EntryType::remoteLearned);
}

// One run of syncHwPollMacTables over the poller's tables.
class PollSync {
  static constexpr std::size_t kFar = 16;
  static constexpr std::size_t kNear = 8;

 public:
  explicit PollSync(VornMacAddrPollerSm& poller)
      : poller_(poller),
        macTable_(*poller.macTable()),
        macTableIn_(*poller.macTableIn()),
        vornStatus_(poller.vornStatus()),
        helper_(*poller.ixoHelper()),
        flushTable_(*poller.pollerMacFlushTable()) {}

  void run() {
    receiveFec_ = vornFecReceiveL2FecIndex(vornStatus_);
    dropFec_ = vornFecDropFecIndex(vornStatus_);
    // The writes of the pass change none of the sources of the refresh rule.
    sources_ = poller_.refreshSources();
    const Qor::TraceFacility& trace = pollerTrace();
    quiet_ = !trace.enabled(3) && !trace.enabled(7) && !trace.enabled(9);
    // Handlers of the writes below never touch the picture, so it is walked in place. The
    // removal of missing entries reads the picture, and only keys the picture lacks, which
    // this walk never touches: it may run after the walk, and not at all when every key of
    // macTableIn is a polled key.
    // The chip is read in the same order each poll, and the keys a poll found new were stored
    // in macTableIn in that order: the walk finds each key after the one found before, reading
    // both tables in sequence. Out of that order, macTableIn's slots and entries lie anywhere
    // in memory: the walk then fetches the index slot of the key kFar ahead, and the entry of
    // the key kNear ahead, so that each look-up finds both at hand.
    std::vector<VornMacTableEntry> kept;
    const auto& picture = macTable_.macEntry();
    auto near = picture.begin();
    auto far = picture.begin();
    for (std::size_t i = 0; i < kFar && far != picture.end(); ++i, ++far) {
      if (i == kNear) near = far;
    }
    for (auto it = picture.begin(); it != picture.end(); ++it) {
      if (far != picture.end()) {
        __builtin_prefetch(&(*far).second, 0, 3);
        if (!walk_.inStep()) macTableIn_.macEntryPrefetch((*far).first);
        ++far;
      }
      if (near != picture.end()) {
        if (!walk_.inStep()) {
          if (const MacAddressTableEntry* x = macTableIn_.macEntry((*near).first)) __builtin_prefetch(x, 0, 3);
        }
        ++near;
      }
      const VornMacTableEntry& entry = (*it).second;
      if (!handlePolledEntry(entry)) kept.push_back(entry);
    }
    if (poller_.pollerStatus()->currPollType() == macPoll_ && polledKeysInMacTableIn_ != macTableIn_.macEntry().size()) removeMissingEntries();
    emptyPicture(kept);
    flushRemoteMacs();
  }

 private:
  void emptyPicture(std::vector<VornMacTableEntry>& kept) {
    macTable_.macEntryDelAll();
    for (VornMacTableEntry& e : kept) macTable_.macEntryIs(std::move(e));
  }

  bool protectedFromRemoval(const Bridging::MacVlanPair& key) const {
    const PendingMacTable* pending = poller_.pendingLearnedRemoteMacTable().get();
    if (pending != nullptr && pending->macEntry(key)) return true;
    return ownWriteInFlight(key);
  }
  bool ownWriteInFlight(const Bridging::MacVlanPair& key) const {
    const OwnMacWrites* own = poller_.ownMacWrites().get();
    return own != nullptr && own->inFlight(key);
  }

  void removeMissingEntries() {
    std::vector<MacAddressTableEntry> missing;
    for (const auto& [key, entry] : macTableIn_.macEntry()) {
      if (macTable_.macEntry(key) == nullptr) missing.push_back(entry);
    }
    for (const MacAddressTableEntry& e : missing) {
      if (protectedFromRemoval(e.key())) {
        // Its hardware write has not completed yet, so the picture could not hold it.
        QTRACE(pollerTrace(), 7, "syncHwPollMacTables" << " supressed remove " << e.key() << " entryType "
                                                       << e.entryType() << " from macTableIn");
        continue;
      }
      QTRACE(pollerTrace(), 7, "syncHwPollMacTables" << " remove " << e.key() << " entryType " << e.entryType()
                                                     << " from macTableIn.");
      macTableIn_.macEntryDel(e.key());
    }
  }

  // Returns false for the one entry that stays in the picture.
  bool handlePolledEntry(const VornMacTableEntry& polled) {
    if (quiet_ && polled.destId.idType() != static_cast<U8>(DestIdType::fec) && !isAllZeroIgnored(polled)) {
      // Mostly the chip holds what macTableIn holds. Then an entry that no remote check
      // concerns, and no trace line describes, only meets the refresh rule: macTableIn's entry
      // stands, without the polled one made, a move evaluated or a LAG check.
      const MacAddressTableEntry* x = macTableIn_.macEntry(polled.key, walk_);
      std::optional<VornMacTableEntry> scratch;
      const VornMacTableEntry& e = asWritten(polled, x, scratch);
      if (x != nullptr && x->entryType() == e.entryType && x->tunnelId() == 0 && x->intf() == e.intfName.intf() &&
          !ownWriteInFlight(e.key)) {
        ++polledKeysInMacTableIn_;
        refresh(e);
        return true;
      }
      return handleLookedUp(e, MacAddressTableEntry(e.key, e.intfName, e.entryType), x);
    }
    if (isAllZeroIgnored(polled)) {
      QTRACE(pollerTrace(), 7, "syncHwPollMacTables" << " Ignoring all-zeroes mac address: " << "on Intf "
                                                     << polled.intfName << ", vlan " << polled.key.vlanId);
      if (macTableIn_.macEntry(polled.key, walk_) != nullptr) ++polledKeysInMacTableIn_;
      return false;
    }
    const MacAddressTableEntry* x = macTableIn_.macEntry(polled.key, walk_);
    if (ownWriteInFlight(polled.key)) return ignoreStale(polled, x);
    std::optional<VornMacTableEntry> scratch;
    const VornMacTableEntry& e = asWritten(polled, x, scratch);
    MacAddressTableEntry p(e.key, e.intfName, e.entryType);
    if (e.destId.idType() == static_cast<U8>(DestIdType::fec) && e.destId.value() != receiveFec_) {
      if (!remoteChecksKeep(e, p)) {
        removeRemoteEntry(e);
        return true;
      }
    }
    QTRACE(pollerTrace(), 7, " Intf " << e.intfName << " Vlan " << e.key.vlanId << " MAC " << e.key.mac
                                      << ", polled entry type " << p.entryType() << ", polled entry tunnelId "
                                      << p.tunnelId());
    return handleLookedUp(e, p, x);
  }

  // The polled entry, or, when its type is the chip's reading of the type macTableIn's entry x
  // holds, the polled entry with x's type (made in scratch): the chip cannot hold that type.
  static const VornMacTableEntry& asWritten(const VornMacTableEntry& e, const MacAddressTableEntry* x,
                                            std::optional<VornMacTableEntry>& scratch) {
    if (x == nullptr || x->entryType() == e.entryType || polledEntryTypeOf(x->entryType()) != e.entryType) return e;
    scratch.emplace(e).entryType = x->entryType();
    return *scratch;
  }

  // The chip may have been read before this agent's own write of the key reached it: the
  // picture is stale for the key, and macTableIn keeps what the write put there.
  bool ignoreStale(const VornMacTableEntry& e, const MacAddressTableEntry* x) {
    QTRACE(pollerTrace(), 7, "syncHwPollMacTables" << " own write in flight, polled entry ignored " << e.key);
    if (x != nullptr) ++polledKeysInMacTableIn_;
    return true;
  }

  // The rest of handlePolledEntry, given the polled entry p and macTableIn's entry x of its key.
  bool handleLookedUp(const VornMacTableEntry& e, const MacAddressTableEntry& p, const MacAddressTableEntry* x) {
    if (ownWriteInFlight(e.key)) return ignoreStale(e, x);
    ++polledKeysInMacTableIn_;  // every way on from here leaves the key in macTableIn
    if (x == nullptr) {
      macTableIn_.macEntryIs(p);
      refresh(e);
      return true;
    }
    if (e.destId.idType() == VornMacPollRecordDecoder::kMulticastIdType) {
      // The chip's multicast entries name no interface: one is never a host's move, and
      // nothing the chip helper could write again.
      QTRACE(pollerTrace(), 7, "syncHwPollMacTables" << " multicast entry kept as " << x->intf() << " " << e.key);
      return true;
    }
    QTRACE(pollerTrace(), 9, " Found an existing macTableIn entry: Intf " << x->intf() << " Vlan " << x->key().vlanId
                                                                           << " MAC " << x->key().mac << ", entry type "
                                                                           << x->entryType() << ", entry tunnelId "
                                                                           << x->tunnelId());
    const bool moved = VornMacAddrPollerSm::evaluateMacMove(*x, p);
    if (x->intf() != p.intf() && lagChecksEndHandling(*x, p)) return true;
    if (moved) {
      QTRACE(pollerTrace(), 7, "Host move detected: " << e.intfName << " " << e.key.vlanId << " " << e.key.mac
                                                      << ", fdb entry type " << x->entryType()
                                                      << ", fdb entry tunnelId " << x->tunnelId()
                                                      << ", polled entry type " << p.entryType()
                                                      << ", polled entry tunnelId " << p.tunnelId());
      macTableIn_.macEntryIs(p, walk_);
      return true;
    }
    refresh(e);
    return true;
  }

  void refresh(const VornMacTableEntry& e) {
    if (!refreshProgrammedDynamicEntry(e, sources_)) return;
    if (e.destId.value() == kNoDestinationValue) {
      // A LAG payload of all ones or a multicast destination: nothing the chip helper can write.
      QTRACE(pollerTrace(), 2, "syncHwPollMacTables" << " Not reprogramming " << e.key.mac << " vlanId:"
                                                     << e.key.vlanId << ": no destination " << e.destId);
      return;
    }
    QTRACE(pollerTrace(), 7, "Reprogram dynamic s/w programmed entry: " << e.key.mac << " vlanId:" << e.key.vlanId
                                                                        << " ageStatus: " << e.ageStatus);
    helper_.addMac(e.key.mac, e.key.vlanId, e.destId, e.entryType);
  }

  // True when the checks have handled the entry (macTableIn keeps x).
  bool lagChecksEndHandling(const MacAddressTableEntry& x, const MacAddressTableEntry& p) {
    if (vornStatus_->lagStatus(x.intf()) == nullptr) return false;
    if (vornStatus_->lagMemberId(x.intf(), p.intf()) != Hardware::Vorn::kNoLagMemberId) {
      // The chip holds the entry on a member of the LAG software holds it on: stale.
      const DestinationId d = helper_.destIdFromIntf(p.intf());
      if (d.value() != kNoDestinationValue) {
        QTRACE(pollerTrace(), 6, "syncHwPollMacTables" << " Enqueing flush for stale sw lag member: " << p.intf());
        flushTable_.flushEntryIs(FlushTableEntry{0, d}, true);
      }
      return true;
    }
    const DestinationId oldDest = helper_.destIdFromIntf(x.intf());
    const DestinationId newDest = helper_.destIdFromIntf(p.intf());
    QTRACE(pollerTrace(), 7, "syncHwPollMacTables" << " polledEntry intf " << p.intf() << " newDestId " << newDest
                                                   << " fdbEntry intf " << x.intf() << " oldDestId " << oldDest);
    if (oldDest.isNull() && newDest.value() != kNoDestinationValue &&
        flushTable_.flushEntry(FlushTableEntry{0, newDest})) {
      // The LAG lost its destination and the port's flush is queued: the move is that flush's.
      QTRACE(pollerTrace(), 2, "syncHwPollMacTables" << " Ignore " << "host move of mac " << x.key().mac << ", vlan "
                                                     << x.key().vlanId << " from " << x.intf() << " to " << p.intf());
      RingLog::log("VornMacAddrPollerSm::", "syncHwPollMacTables", " Ignore ", "host move of ", x.key().mac, " from ",
                   x.intf(), " ", "to ", p.intf());
      return true;
    }
    return false;
  }

  // False when the remote entry is to be removed; may give p its tunnel id.
  bool remoteChecksKeep(const VornMacTableEntry& e, MacAddressTableEntry& p) {
    const U32 vlan = e.key.vlanId;
    const bool configured = Bridging::isEntryTypeConfigured(e.entryType);
    bool remove = false;
    if (!configured) {
      const VornMactVxlanHelper* vxlan = poller_.vxlanHelper().get();
      const Ixo::VXLAN::RemoteMacInfoDir* dir = vxlan != nullptr ? vxlan->remoteMacInfoDir().get() : nullptr;
      if (dir == nullptr || !dir->vtiUp(kVxlanIntf)) {
        flushAllRemote_ = true;
        remove = true;
      } else if (!hasVniMapping(*dir, vlan)) {
        remoteFlushVlans_.insert(static_cast<S32>(vlan));
        QTRACE(pollerTrace(), 7, "syncHwPollMacTables" << " remove remote MAC " << e.key.mac << " in VLAN " << vlan
                                                       << " since VTI is down and/or "
                                                       << "VLAN to VNI mapping has been removed");
        remove = true;
      }
    }
    const bool dropFec = e.destId.value() == dropFec_;
    const U32 nextHopId = dropFec ? kDropNextHopId : e.destId.value();
    const Ixo::IxoTunnelId* tunnelId = tunnelOf(nextHopId);
    if (tunnelId != nullptr && *tunnelId != kInvalidTunnelId) {
      p.tunnelIdIs(*tunnelId);
      return !remove;
    }
    if (configured || dropFec) return !remove;
    QTRACE(pollerTrace(), 7, "syncHwPollMacTables" << " remove remote MAC " << e.key.mac << " in VLAN " << vlan
                                                   << " since tunnelId is invalid " << " dest id " << e.destId.value());
    return false;
  }

  static bool hasVniMapping(const Ixo::VXLAN::RemoteMacInfoDir& dir, U32 vlan) {
    const Ixo::VXLAN::IxoVniInfo* vniInfo = dir.vniInfo().get();
    return vniInfo != nullptr && vniInfo->vniEntry(kVxlanIntf, static_cast<U16>(vlan)) != Ixo::VXLAN::VniEntry{};
  }

  const Ixo::IxoTunnelId* tunnelOf(U32 nextHopId) const {
    const VornMactVxlanHelper* vxlan = poller_.vxlanHelper().get();
    if (vxlan == nullptr || !vxlan->ixoVtepHelper()) return nullptr;
    return vxlan->ixoVtepHelper()->nextHopIdToTunnelIdMap(Ixo::IxoNextHopId(nextHopId));
  }

  void removeRemoteEntry(const VornMacTableEntry& e) {
    macTableIn_.macEntryDel(e.key);
    helper_.removeMac(e.key.mac, e.key.vlanId, e.entryType);
  }

  void flushRemoteMacs() {
    if (flushAllRemote_) {
      QTRACE(pollerTrace(), 6, "Flushing all remote MACs");
      helper_.flushVlanDestIntf(0, kVxlanIntf);
      return;
    }
    for (const S32 vlan : remoteFlushVlans_) {
      QTRACE(pollerTrace(), 6, "Flushing all remote MACs in VLAN " << vlan);
      helper_.flushVlanDestIntf(vlan, kVxlanIntf);
    }
  }

  VornMacAddrPollerSm& poller_;
  VornMacTable& macTable_;
  IxoTypes::MacTable& macTableIn_;
  const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus_;
  VornMacAddrSmHelperBase& helper_;
  MacFlushTable& flushTable_;
  U32 receiveFec_ = 0;
  U32 dropFec_ = 0;
  std::set<S32> remoteFlushVlans_;
  bool flushAllRemote_ = false;
  IxoTypes::MacTable::Walk walk_;
  RefreshSources sources_;
  bool quiet_ = false;  // no trace line of a polled entry's handling is on
  // Polled keys that macTableIn holds after their handling.
  std::size_t polledKeysInMacTableIn_ = 0;
};

}  // namespace

void VornMacAddrPollerSm::syncHwPollMacTables() {
  if (!initialized_) return;
  QTRACE(pollerTrace(), 9, "VornMacAddrPollerSm::syncHwPollMacTables");
  PollSync(*this).run();
}

bool VornMacAddrPollerSm::evaluateMacMove(const IxoTypes::MacAddressTableEntry& x,
                                          const IxoTypes::MacAddressTableEntry& p) {
  QTRACE(pollerTrace(), 3, "evaluateMacMove" << " evaluate macs " << p << " v/s " << x);
  bool moved;
  if (Bridging::isEntryTypeRemote(p.entryType()) && Bridging::isEntryTypeRemote(x.entryType()) &&
      p.tunnelId() != 0 && x.tunnelId() != 0) {
    moved = p.tunnelId() != x.tunnelId();
  } else {
    moved = Bridging::isEntryTypeRemote(x.entryType()) != Bridging::isEntryTypeRemote(p.entryType()) ||
            Bridging::isEntryTypePeer(x.entryType()) != Bridging::isEntryTypePeer(p.entryType()) ||
            x.intf() != p.intf();
  }
  if (moved) {
    QTRACE(pollerTrace(), 7, "Entry Type mismatch for " << x.key() << ", fdb entry type " << x.entryType()
                                                        << ", fdb entry tunnelId " << x.tunnelId()
                                                        << ", polled entry type " << p.entryType());
  }
  return moved;
}

bool VornMacAddrPollerSm::refreshProgrammedDynamicEntry(const VornMacTableEntry& entry) const {
  return Hardware::VornMact::refreshProgrammedDynamicEntry(entry, refreshSources());
}

RefreshSources VornMacAddrPollerSm::refreshSources() const {
  const VornMactVxlanHelper* vxlan = vxlanHelper_.get();
  const Ixo::VXLAN::RemoteMacInfoDir* dir = vxlan != nullptr ? vxlan->remoteMacInfoDir().get() : nullptr;
  return RefreshSources{dir != nullptr ? dir->receivedHostTable().get() : nullptr, l2RibOutput_.get(),
                        mlagStatus_.get(), mlagHostTable_.get()};
}

}  // namespace Hardware::VornMact
