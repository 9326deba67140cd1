// LAG destination tracking: one LAG status reactor per LAG of the chip status keeps the LAG
// mapping in step with the LAG's destination id, queues a flush of a LAG's entries when its
// last active member leaves, and writes the LAG's software-programmed entries again when its
// destination id changes.
#include "platform/ringlog/RingLog.h"
#include "poller/VornMacAddrPollerSm.h"
#include "poller/VornMacPollTrace.h"

namespace Hardware::VornMact {
namespace {

using Hardware::Vorn::DestinationId;
using Hardware::Vorn::LagDestinationId;

constexpr U32 kNoDestinationValue = 0xFFFF;

// The id under which the chip's MAC table names a LAG destination; the valid flag is not read.
U32 hardwareDestId(const LagDestinationId& d) {
  return d.isLag ? ((Hardware::Vorn::kLagDestinationBits | d.lagId) & 0xFFFF) : d.sysPortId;
}

struct LagDestIdText {
  const LagDestinationId& d;
  friend std::ostream& operator<<(std::ostream& os, const LagDestIdText& t) {
    return os << "LagDestinationId(valid " << t.d.valid << ", isLag " << t.d.isLag << ", lagId " << t.d.lagId
              << ", sysPort " << t.d.sysPortId << ")";
  }
};

}  // namespace

class VornMacAddrPollerSm::QorLagStatus {
 public:
  QorLagStatus(VornMacAddrPollerSm* owner, Ovix::IntfId lagId) : owner_(owner), lagId_(std::move(lagId)) {}
  const Ovix::IntfId& lagId() const { return lagId_; }

  void onMemberId(const Ovix::IntfId& member) { handleMember(member); }
  void onLagDestId() { handleDestId(); }

  void handleMember(const Ovix::IntfId& member) {
    QTRACE(pollerTrace(), 5, "QorLagStatus::" << "handleMember" << " lagId:" << lagId_ << " member:" << member);
    const Hardware::Vorn::Status& status = *owner_->vornStatus();
    if (status.lagMemberId(lagId_, member) != Hardware::Vorn::kNoLagMemberId) {
      QTRACE(pollerTrace(), 5, " Intf " << member << " became a member of lag " << lagId_);
      return;
    }
    QTRACE(pollerTrace(), 5, " Intf " << member << " left lag " << lagId_);
    if (status.lagMemberCount(lagId_) != 0) return;
    const Mlag::Status* mlag = owner_->mlagStatus().get();
    if (mlag != nullptr && mlag->mlagEnabled() && mlag->mlagIntf(lagId_)) {
      // The peer still forwards for an MLAG interface: its entries stay.
      QTRACE(pollerTrace(), 6, "QorLagStatus::" << "handleMember" << " lagId:" << lagId_ << " is part of an MLAG."
                                                << " Do not flush the MAC addresses.");
      return;
    }
    const DestinationId d = owner_->ixoHelper()->destIdFromIntf(lagId_);
    if (d.value() == kNoDestinationValue) return;
    QTRACE(pollerTrace(), 6, "QorLagStatus::" << "handleMember" << " "
                                              << "No more active members in the lag, flushing lag destId " << d);
    owner_->pollerMacFlushTable()->flushEntryIs(FlushTableEntry{0, d}, true);
  }

  void handleDestId() {
    const LagDestinationId* d = owner_->vornStatus()->lagStatus(lagId_);
    if (d != nullptr) lastDestId_ = *d;
    QTRACE(pollerTrace(), 5, "QorLagStatus::" << "handleDestId" << "  valid:" << lastDestId_.valid << " isHwLag:"
                                              << lastDestId_.isLag << " lagNumber:" << lastDestId_.lagId
                                              << " sysPort:" << lastDestId_.sysPortId);
    owner_->doUpdateDestId(lagId_);
    const Ixo::IxoCommonSmData* acsd = owner_->acsd().get();
    if (acsd != nullptr && acsd->verifyData() && acsd->verifyData()->requestVerify()) {
      acsd->verifyData()->doRequestVerify();
    }
  }

  void handleDel() {
    QTRACE(pollerTrace(), 5, "QorLagStatus::" << "handleDel" << " lagId:" << lagId_ << " lagDestId:"
                                              << LagDestIdText{lastDestId_});
    LagDestIdMapping& mapping = *owner_->lagDestIdMapping();
    // The id may have passed to another LAG meanwhile: only this LAG's own pair goes.
    const LagDestinationId* recorded = mapping.lagToDestId(lagId_);
    const LagDestinationId* seen[] = {&lastDestId_, recorded};
    for (const LagDestinationId* d : seen) {
      if (d == nullptr) continue;
      const U32 id = hardwareDestId(*d);
      const Ovix::IntfId* owner = mapping.destIdToLag(id);
      if (owner != nullptr && *owner == lagId_) mapping.destIdToLagDel(id);
    }
    mapping.lagToDestIdDel(lagId_);
  }

 private:
  VornMacAddrPollerSm* owner_;  // not owned
  Ovix::IntfId lagId_;
  // The LAG status's destination id as last seen; the chip status no longer has it when the
  // LAG goes.
  LagDestinationId lastDestId_;
};

void VornMacAddrPollerSm::createLagStatusReactors() {
  for (const Ovix::IntfId& lag : vornStatus_->lagStatus().keys()) handleLagStatus(lag);
}

std::vector<Ovix::IntfId> VornMacAddrPollerSm::lagStatusReactors() const {
  std::vector<Ovix::IntfId> out;
  for (const auto& [lag, reactor] : qorLagStatus_) out.push_back(lag);
  return out;
}

void VornMacAddrPollerSm::handleLagStatus(const Ovix::IntfId& lag) {
  auto it = qorLagStatus_.find(lag);
  if (vornStatus_->lagStatus(lag) == nullptr) {
    if (it == qorLagStatus_.end()) return;
    const std::shared_ptr<QorLagStatus> gone = it->second;
    qorLagStatus_.erase(it);
    gone->handleDel();
    return;
  }
  if (it == qorLagStatus_.end()) {
    it = qorLagStatus_.emplace(lag, std::make_shared<QorLagStatus>(this, lag)).first;
  }
  const std::shared_ptr<QorLagStatus> reactor = it->second;
  reactor->onLagDestId();
}

void VornMacAddrPollerSm::handleLagMemberId(const Ovix::IntfId& lag, const Ovix::IntfId& member) {
  auto it = qorLagStatus_.find(lag);
  if (it == qorLagStatus_.end()) return;
  const std::shared_ptr<QorLagStatus> reactor = it->second;
  reactor->onMemberId(member);
}

void VornMacAddrPollerSm::doUpdateDestId(const Ovix::IntfId& lag) {
  QTRACE(pollerTrace(), 3, "doUpdateDestId" << " " << lag);
  const LagDestinationId* status = vornStatus_->lagStatus(lag);
  if (status == nullptr) {
    QTRACE(pollerTrace(), 2, "doUpdateDestId" << " LagStatus does not exist for lagId " << lag);
    RingLog::log("VornMacAddrPollerSm::", "doUpdateDestId", " LagStatus does not exist for lagId ", lag);
    return;
  }
  for (const auto& [id, owner] : lagDestIdMapping_->destIdToLag()) {
    if (owner != lag) continue;
    const U32 oldId = id;
    lagDestIdMapping_->destIdToLagDel(oldId);
    break;
  }
  // Also when another LAG has taken the old hardware id meanwhile: the LAG's old destination
  // id is no longer its own, and a removal of the LAG would flush that other LAG's hosts.
  lagDestIdMapping_->lagToDestIdDel(lag);
  const LagDestinationId newDest = *status;
  if (!newDest.isLag && newDest.sysPortId == Hardware::Vorn::kNoSystemPhyPortId) {
    QTRACE(pollerTrace(), 2, "doUpdateDestId" << " Lag DestId unavailable: " << LagDestIdText{newDest});
    RingLog::log("VornMacAddrPollerSm::", "doUpdateDestId", " Lag DestId unavailable: ", lag);
    removeConfiguredEntriesOf(lag);
    return;
  }
  lagDestIdMapping_->destIdToLagIs(hardwareDestId(newDest), lag);
  lagDestIdMapping_->lagToDestIdIs(lag, newDest);
  QTRACE(pollerTrace(), 3, " reprogram software programmed entries for " << lag << " using new destId "
                                                                        << LagDestIdText{newDest});
  const DestinationId dest = ixoHelper_->destIdFromLagDestId(newDest);
  if (dest.value() == kNoDestinationValue) {
    // A destination id whose valid flag is clear gives no destination the chip helper can write.
    QTRACE(pollerTrace(), 2, "doUpdateDestId" << " " << lag << " has no destination for "
                                              << LagDestIdText{newDest} << "; entries not reprogrammed");
    RingLog::log("VornMacAddrPollerSm::", "doUpdateDestId", " no destination to reprogram for ", lag);
    removeConfiguredEntriesOf(lag);
    return;
  }
  const auto reprogram = [this, &dest](const Ovix::EthAddr& mac, U32 vlan, Bridging::EntryType type) {
    ixoHelper_->addMac(mac, vlan, dest, type);
    // The shadow holds what was written, so a re-download or a parity recovery writes it too.
    if (shadowTable_ && shadowTable_->initialized()) {
      shadowTable_->addEntry(MacShadowEntry{Bridging::HostKey{static_cast<Bridging::Fid>(vlan), mac}, dest, type});
    }
  };
  if (bridgingConfig_) {
    for (const auto& [fid, fdb] : bridgingConfig_->fdbConfig()) {
      if (!fdb) continue;
      for (const auto& [mac, host] : fdb->configuredHost()) {
        if (host.intf != lag) continue;
        // A router MAC that holds the key keeps it; the static entry is written when it goes.
        if (routerMacTable_ && routerMacTable_->macEntry(Bridging::MacVlanPair{mac, fid}) != nullptr) continue;
        reprogram(mac, fid, Bridging::EntryType::configuredStatic);
      }
    }
  }
  // The shadow's hosts learned on the LAG follow its destination too: the chip may learn them
  // again on the new one before a poll, which leaves macTableIn as it was, and a re-download
  // would write the old destination back.
  if (shadowTable_ && shadowTable_->initialized() && macTableIn_) {
    for (const auto& [key, entry] : macTableIn_->macEntry()) {
      if (entry.intf() != lag || Bridging::isEntryTypeConfigured(entry.entryType())) continue;
      const Bridging::HostKey hostKey{static_cast<Bridging::Fid>(key.vlanId), key.mac};
      const U32 idx = shadowTable_->hasEntry(hostKey);
      if (idx == 0) continue;
      const MacShadowEntry held = shadowTable_->arrayEntry(idx);
      if (held.destination != dest) shadowTable_->addEntry(MacShadowEntry{hostKey, dest, held.entryType});
    }
  }
  if (!Mlag::isMlagPeerState(mlagStatus_.get()) || !mlagHostTable_) return;
  for (const auto& [key, host] : mlagHostTable_->hostEntry()) {
    if (host.intf.name() == lag.name()) reprogram(key.mac, key.vlanId, host.entryType);
  }
}

// A LAG without a destination the chips can address keeps no static entry on them: one left
// there points at a LAG id another LAG may take. The entries are written again when the LAG has
// a destination.
void VornMacAddrPollerSm::removeConfiguredEntriesOf(const Ovix::IntfId& lag) {
  if (!bridgingConfig_ || !macTableIn_ || !ixoHelper_) return;
  for (const auto& [fid, fdb] : bridgingConfig_->fdbConfig()) {
    if (!fdb) continue;
    for (const auto& [mac, host] : fdb->configuredHost()) {
      if (host.intf != lag) continue;
      const Bridging::MacVlanPair key{mac, fid};
      // A router MAC that holds the key keeps it.
      if (routerMacTable_ && routerMacTable_->macEntry(key) != nullptr) continue;
      const IxoTypes::MacAddressTableEntry* entry = macTableIn_->macEntry(key);
      if (entry == nullptr || entry->intf() != lag || entry->entryType() != Bridging::EntryType::configuredStatic) {
        continue;
      }
      ixoHelper_->removeHost(key, Bridging::EntryType::configuredStatic);
    }
  }
}

void VornMacAddrPollerSm::ownMacWritesIs(const Qor::Ptr<const MacHostTable>& macHostTable,
                                         const Qor::Ptr<const SchanAccel::CmdRingConfig>& cmdRingConfig,
                                         const Qor::Ptr<const SchanAccel::CmdRingStatus>& cmdRingStatus) {
  ownMacWrites_ = Qor::makePtr<OwnMacWrites>(macHostTable, cmdRingConfig, cmdRingStatus);
}

}  // namespace Hardware::VornMact
