#include "shadow/MacShadowSm.h"

#include "macaddr/VornDestination.h"
#include "macaddr/VornFecIndex.h"
#include "platform/qor/RangeException.h"
#include "platform/qor/Trace.h"
#include "platform/ringlog/RingLog.h"

namespace Hardware::VornMact {

namespace {

using Hardware::Vorn::DestIdType;
using Hardware::Vorn::DestinationId;
using Hardware::Vorn::kLagDestinationBits;
using Hardware::Vorn::kNoSystemPhyPortId;

// Looked up once: the start-up pass and the FID walks trace per host.
const Qor::TraceFacility& trace() {
  static const Qor::TraceFacility& facility = Qor::traceFacility("VornMactShadow");
  return facility;
}

// The low 16 bits of the VLAN id serve as the FID under which remote hosts and router MACs are
// stored.
Bridging::Fid fidOf(const Bridging::MacVlanPair& key) { return static_cast<Bridging::Fid>(key.vlanId & 0xFFFF); }

// Runs one host of a walk over many. A host whose destination is out of range is skipped with
// a trace, so that one bad LAG destination from another agent's state neither loses the hosts
// after it nor stops the start-up pass.
template <class F>
void forOneHostOfWalk(const char* walk, const Ovix::EthAddr& mac, F&& fn) {
  try {
    fn();
  } catch (const Qor::RangeException& e) {
    // Only the range exception is absorbed here; any other exception still ends the walk. The
    // destination check comes before the table write, so a skipped host has written nothing.
    QTRACE(trace(), 0, "MacShadowSm::" << walk << " skipped " << mac << ": " << e.what());
  }
}

}  // namespace

MacShadowSm::MacShadowSm(const Qor::Ptr<const Bridging::Config>& brConfig, const Qor::Ptr<const Bridging::Status>& brStatus,
                         const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                         const Qor::Ptr<const Ixo::VXLAN::HostTable>& remoteHostTable,
                         const Qor::Ptr<const IxoTypes::MacTable>& routerMacTable,
                         const Qor::Ptr<MacShadowTable>& shadowTable)
    : brConfig_(brConfig),
      brStatus_(brStatus),
      vornStatus_(vornStatus),
      remoteHostTable_(remoteHostTable),
      routerMacTable_(routerMacTable),
      shadowTable_(shadowTable) {
  if (brStatus_) qorBrStatus_ = std::make_unique<QorBrStatus>(this, brStatus_);
  if (remoteHostTable_) qorRemoteHostTable_ = std::make_unique<QorRemoteHostTable>(this, remoteHostTable_);
  if (routerMacTable_) qorRouterMacTable_ = std::make_unique<QorRouterMacTable>(this, routerMacTable_);
  if (brStatus_) {
    // These reactors must exist before handleInitialized runs: handleFdbStatus(fid) offers learned
    // hosts through the FID's reactor and does nothing when it finds none.
    for (const auto& [fid, status] : brStatus_->fdbStatus()) fdbStatusReactorIs(fid);
  }
  handleInitialized();
}

Qor::Ptr<MacShadowSm> MacShadowSm::MacShadowSmIs(const Qor::Ptr<const Bridging::Config>& brConfig,
                                                 const Qor::Ptr<const Bridging::Status>& brStatus,
                                                 const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                                 const Qor::Ptr<const Ixo::VXLAN::HostTable>& remoteHostTable,
                                                 const Qor::Ptr<const IxoTypes::MacTable>& routerMacTable,
                                                 const Qor::Ptr<MacShadowTable>& shadowTable) {
  Qor::Ptr<MacShadowSm> sm =
      Qor::makePtr<MacShadowSm>(brConfig, brStatus, vornStatus, remoteHostTable, routerMacTable, shadowTable);
  // Notifications are turned on only after the constructor has returned, so the start-up pass is
  // complete by then.
  sm->hasNotificationActiveIs(true);
  return sm;
}

void MacShadowSm::handleInitialized() {
  handleShadowTable();
  handleFdbConfig();
  handleFdbStatus();
  initialized_ = true;
}

void MacShadowSm::handleShadowTable() {
  QTRACE(trace(), 3, "MacShadowSm::handleShadowTable");
  U32 deleted = 0;
  // The handler deletes from the collection being walked, which forEach allows. A static entry
  // that is not also learned is deleted here too; handleFdbConfig runs next and offers it again
  // once ports are mapped.
  shadowTable_->arrayEntry().forEach([this, &deleted](const U32&, const MacShadowEntry& e) {
    const Qor::Ptr<Bridging::FdbStatus> status = brStatus_->fdbStatus(e.hostKey.fid);
    if (status && status->learnedHost().contains(e.hostKey.address)) return;
    shadowTable_->delEntry(e.hostKey);
    ++deleted;
  });
  RingLog::log("MacShadowSm::", "handleShadowTable", " deleted ", deleted, " stale entries from shadow table ");
}

void MacShadowSm::handleFdbConfig() {
  QTRACE(trace(), 3, "MacShadowSm::handleFdbConfig");
  QTRACE(trace(), 3, "portMapValid = " << vornStatus_->portMapValid() << " portMapVersionNumber = "
                                       << vornStatus_->portMapVersionNumber()
                                       << " systemPhyPortId = " << vornStatus_->systemPhyPortId().size());
  if (vornStatus_->systemPhyPortId().empty()) {
    QTRACE(trace(), 3, " skip, intf not present");
    return;
  }
  U64 total = 0;
  brConfig_->fdbConfig().forEach([this, &total](const Bridging::Fid& fid, const Qor::Ptr<Bridging::FdbConfig>& config) {
    config->configuredHost().forEach([this, fid, &total](const Ovix::EthAddr& mac, const Bridging::ConfiguredHost& h) {
      QTRACE(trace(), 9, "Found static config entry: " << mac << " intf " << h.intf);
      // This agent does not manage static multicast and broadcast addresses (its MAC address
      // state machine leaves them alone): a download must not write them either.
      if (mac.isMulticast()) return;
      ++total;
      forOneHostOfWalk("handleFdbConfig", mac, [&] {
        addLearnedHostToShadow(fid, Bridging::LearnedHost{h.address, h.intf, h.entryType, 0, 0.0});
      });
    });
  });
  QTRACE(trace(), 3, " added " << total << " static entries");
  RingLog::log("MacShadowTable::", "handleFdbConfig", " added ", total, " static entries");
}

void MacShadowSm::handleFdbStatus() {
  for (const Bridging::Fid fid : brStatus_->fdbStatus().keys()) handleFdbStatus(fid);
}

void MacShadowSm::handleFdbStatus(Bridging::Fid fid) {
  const bool exists = brStatus_->fdbStatus().contains(fid);
  QTRACE(trace(), 3, "MacShadowSm::" << "handleFdbStatus" << " Fid:" << fid << " " << (exists ? "does" : "does not")
                                     << " exist");
  if (!exists) {
    flushLearnedEntries(fid);
    return;
  }
  if (QorFdbStatus* reactor = fdbStatus(fid)) reactor->handleLearnedHost();
}

void MacShadowSm::flushLearnedEntries(Bridging::Fid fid) {
  QTRACE(trace(), 3, "MacShadowSm::" << "flushLearnedEntries" << " fid: " << fid);
  const Qor::Ptr<Bridging::FdbConfig> config = brConfig_->fdbConfig(fid);
  shadowTable_->arrayEntry().forEach([&](const U32&, const MacShadowEntry& e) {
    if (e.hostKey.fid != fid) return;
    const Bridging::MacVlanPair key{e.hostKey.address, fid};
    // A FID without configuration, like an absent router MAC or remote host table below, counts as
    // not holding the host, so a missing source never keeps an entry alive.
    const bool configured = config && config->configuredHost().contains(e.hostKey.address);
    const bool routerMac = routerMacTable_ && routerMacTable_->macEntry(key) != nullptr;
    const bool remote = remoteHostTable_ && remoteHostTable_->entry(key) != nullptr;
    if (configured || routerMac || remote) return;
    shadowTable_->delEntry(e.hostKey);
  });
}

// Run for a FID whose status may have appeared, gone or been replaced; the current state of the
// bridging status decides which, so calling it again without a change does nothing.
void MacShadowSm::fdbStatusReactorIs(Bridging::Fid fid) {
  const Qor::Ptr<const Bridging::FdbStatus> status = brStatus_->fdbStatus(fid);
  auto it = fdbStatus_.find(fid);
  if (!status) {
    if (it != fdbStatus_.end()) fdbStatus_.erase(it);
    return;
  }
  if (it == fdbStatus_.end()) {
    fdbStatus_.emplace(fid, std::make_unique<QorFdbStatus>(this, status));
  } else if (it->second->notifier() != status) {
    // The FID now has a different status object, for example after being removed and created
    // again. A reactor left on the old object would not follow the new one's hosts.
    it->second->notifierIs(status);
  }
}

MacShadowSm::QorFdbStatus* MacShadowSm::fdbStatus(Bridging::Fid fid) const {
  auto it = fdbStatus_.find(fid);
  return it == fdbStatus_.end() ? nullptr : it->second.get();
}

void MacShadowSm::QorFdbStatus::handleLearnedHost() {
  QTRACE(trace(), 3, "MacShadowSm::" << "handleLearnedHost");
  for (const Ovix::EthAddr& mac : notifier()->learnedHost().keys()) {
    forOneHostOfWalk("handleLearnedHost", mac, [&] { handleLearnedHost(mac); });
  }
}

// Serves additions, changes and deletions alike: whether the MAC is still in the collection
// decides. Called for a single notification, it lets a range exception through, unlike the walk
// above, which skips the host.
void MacShadowSm::QorFdbStatus::handleLearnedHost(const Ovix::EthAddr& mac) {
  const Bridging::Fid fid = notifier()->fid();
  if (const Bridging::LearnedHost* host = notifier()->learnedHost().find(mac)) {
    QTRACE(trace(), 3, "MacShadowSm::" << "handleLearnedHost" << " adding, Fid " << fid << " mac " << mac);
    // Works on a copy, so the host stays valid whatever happens to the collection while the shadow
    // is updated.
    const Bridging::LearnedHost copy = *host;
    owner_->addLearnedHostToShadow(fid, copy);
    return;
  }
  QTRACE(trace(), 3, "MacShadowSm::" << "handleLearnedHost" << " deleting, Fid " << fid << " mac " << mac);
  owner_->shadowTable_->delEntry(Bridging::HostKey{fid, mac});
}

void MacShadowSm::addLearnedHostToShadow(Bridging::Fid fid, const Bridging::LearnedHost& host) {
  QTRACE(trace(), 3, "MacShadowSm::addLearnedHostToShadow" << " fid: " << fid << " address: " << host.address << " type "
                                                           << host.entryType << " intf: " << host.intf);
  if (Bridging::isEntryTypeInvalid(host.entryType)) {
    QTRACE(trace(), 2, " Ignore new host: " << host);
    RingLog::log("MacShadowSm::", "addLearnedHostToShadow", " Ignore new host type: ",
                  unsigned{Bridging::entryTypeValue(host.entryType)});
    return;
  }
  DestinationId dest = DestinationId::null();
  if (host.intf.empty()) {
    dest = DestinationId::drop();
  } else if (const Hardware::Vorn::LagDestinationId* lag = vornStatus_->lagStatus(host.intf)) {
    // A LAG without a valid destination has no place in the chip; the chip helper programs
    // nothing for it either, so the shadow must not hold an entry a download would write.
    if (!lag->valid) {
      QTRACE(trace(), 2, "MacShadowSm::" << "addLearnedHostToShadow" << " No valid LAG destination" << " for: "
                                         << host.intf);
      RingLog::log("MacShadowSm::", "addLearnedHostToShadow", " No valid LAG destination", " for: ", host.intf);
      return;
    }
    const DestinationId lagDest = Hardware::Vorn::lagToDestination(*lag);
    const U32 value = lag->isLag ? (lagDest.value() | kLagDestinationBits) : lagDest.value();
    dest = checkedDestinationId(value, static_cast<DestIdType>(lagDest.idType()));
    // Nor has a LAG whose id the chips cannot address: the chip helper refuses it too.
    if (!isLagIdAddressable(*vornStatus_, *lag)) {
      QTRACE(trace(), 2, "MacShadowSm::" << "addLearnedHostToShadow" << " LAG id beyond the chips' LAG ids"
                                         << " for: " << host.intf);
      return;
    }
  } else if (host.intf.isVxlanTunnel()) {
    QTRACE(trace(), 2, " Ignoring Remote MAC entry " << host.address << " in FDB Status ");
    RingLog::log("MacShadowSm::", "addLearnedHostToShadow", " Ignoring Remote MAC entry", host.address,
                  " in FDB Status ");
    // A host that moved behind the tunnel is no longer where its learned entry says: a download
    // of that entry would take the host back from the tunnel.
    const Bridging::HostKey key{fid, host.address};
    if (const U32 idx = shadowTable_->hasEntry(key)) {
      const Bridging::EntryType held = shadowTable_->arrayEntry(idx).entryType;
      if (!Bridging::isEntryTypeRemote(held) && !Bridging::isEntryTypeConfigured(held)) shadowTable_->delEntry(key);
    }
    return;
  } else {
    const U16 port = vornStatus_->systemPhyPortId(host.intf);
    if (port != kNoSystemPhyPortId) {
      dest = DestinationId(port, static_cast<U8>(DestIdType::sysPort));
    } else if (host.intf.isRouter() || host.intf.isCpu()) {
      dest = checkedDestinationId(vornFecReceiveL2FecIndex(vornStatus_), DestIdType::fec);
    }
    if (dest.value() == 0xFFFF) {
      QTRACE(trace(), 2, "MacShadowSm::" << "addLearnedHostToShadow" << " No systemPhyPortId" << " for: " << host.intf);
      RingLog::log("MacShadowSm::", "addLearnedHostToShadow", " No systemPhyPortId", " for: ", host.intf);
      return;
    }
  }
  if ((Bridging::isEntryTypeDynamic(host.entryType) || Bridging::isEntryTypeController(host.entryType)) &&
      dest.idType() == 0) {
    QTRACE(trace(), 0, "handleLearnedHost: unexpected drop entry" << " mac=" << host.address << " fid=" << fid
                                                                  << " learnedHost=" << host << " destid=" << dest);
    return;
  }
  QTRACE(trace(), 3, "Adding mac:" << host.address << ", fid:" << fid << ", " << " entryType: " << host.entryType
                                   << ", destId:" << dest << " to shadow table.");
  shadowTable_->addEntry(MacShadowEntry{Bridging::HostKey{fid, host.address}, dest, host.entryType});
}

void MacShadowSm::handleRemoteHostTableEntry(const Bridging::MacVlanPair& key) {
  QTRACE(trace(), 3, "MacShadowSm::handleRemoteHostTableEntry " << key);
  const Bridging::Fid fid = fidOf(key);
  if (const Ixo::VXLAN::HostEntry* remote = remoteHostTable_->entry(key)) {
    U32 fec = remote->fec;
    // Both markers mean that there is no FEC to point at, so nothing is written for the host.
    if (fec == Ixo::VXLAN::HostEntry::kNoFec || fec == Ixo::VXLAN::HostEntry::kNoFecPending) return;
    // The drop marker is not itself a FEC index, so it is swapped for the chip's drop FEC before
    // the range check sees it.
    if (fec == Ixo::VXLAN::HostEntry::kDropFec) fec = vornFecDropFecIndex(vornStatus_);
    const DestinationId dest = checkedDestinationId(fec, DestIdType::fec);
    QTRACE(trace(), 3, " Adding Remote MAC  " << key.mac << " in VLAN " << key.vlanId << " to shadow table. ");
    shadowTable_->addEntry(MacShadowEntry{Bridging::HostKey{fid, key.mac}, dest, remote->entryType});
    return;
  }
  const Qor::Ptr<Bridging::FdbStatus> status = brStatus_->fdbStatus(fid);
  // A host that left the tunnel may already be learned locally under the same key. Deleting then
  // would take away the entry that belongs to the learned host, so it is left in place.
  if (!status || status->learnedHost().contains(key.mac)) return;
  QTRACE(trace(), 3, "MacShadowSm::handleRemoteHostTableEntry" << " Remote MAC  " << key.mac << " in VLAN " << key.vlanId
                                                               << " has been removed. ");
  RingLog::log("MacShadowSm::", "handleRemoteHostTableEntry", " Remote MAC  ", key.mac, " in VLAN ", key.vlanId,
                " has been removed. ");
  shadowTable_->delEntry(Bridging::HostKey{fid, key.mac});
}

void MacShadowSm::handleRouterMacTableEntry(const Bridging::MacVlanPair& key) {
  QTRACE(trace(), 3, "MacShadowSm::handleRouterMacTableEntry " << key);
  const Bridging::Fid fid = fidOf(key);
  if (const IxoTypes::MacAddressTableEntry* e = routerMacTable_->macEntry(key)) {
    // The router MAC takes the learned host's path so that its interface is resolved by the same
    // rules; it can therefore be ignored there, for instance when its interface has no
    // destination.
    const Bridging::LearnedHost host{key.mac, e->intf(), e->entryType(), 0, 0.0};
    QTRACE(trace(), 3, " adding, Fid " << fid << " mac " << key.mac << " learnedHost " << host);
    addLearnedHostToShadow(fid, host);
    return;
  }
  QTRACE(trace(), 3, " deleting, Fid " << fid << " mac " << key.mac);
  shadowTable_->delEntry(Bridging::HostKey{fid, key.mac});
}

}  // namespace Hardware::VornMact
