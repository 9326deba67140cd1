/*
 * Turns requests for MAC adds, removals and flushes into entries of shared tables and returns
 * without waiting for the hardware. Destinations are resolved first, with the LAG range check
 * applied to interfaces and LAG ids alike. A new request is then reconciled with what is still
 * queued: a host write replaces the one under its key and may clear a pending mark, and a flush
 * first drops the queued flushes it makes redundant. The order inside these steps matters, since
 * each looks at the queue before changing it.
 */
#include "macaddr/VornMacAddrSmHelper.h"

#include <vector>

#include "macaddr/MacAddrTrace.h"
#include "macaddr/VornDestination.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/ringlog/RingLog.h"

namespace Hardware::VornMact {
namespace {

using Hardware::Vorn::DestinationId;

// Callers may write "all VLANs" as 0 or -1; flushVlanDest stores both as 0, so that equal requests
// share one key.
bool isAllVlans(S32 vlanId) { return vlanId == 0 || vlanId == -1; }

}  // namespace

// The LAG rule captures this, so it is tied to this object's address. Inside the lambda the
// unqualified name finds the virtual member, not the free function, so interface lookups get the
// range check too.
VornMacAddrSmHelper::VornMacAddrSmHelper(
    Qor::Name name, const Qor::Ptr<PendingMacTable>& pendingLearnedRemoteMacTable,
    const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus, const Qor::Ptr<const Bridging::Status>& bridgingStatus,
    const Qor::Ptr<MacShadowTable>& shadowTable, const Qor::Ptr<HostKeyTable>& missingInFdbStatus,
    const Qor::Ptr<HostKeyTable>& missingInShadowTable, const Qor::Ptr<MacAging>& macAging,
    const Qor::Ptr<MacHostTable>& macHostTable, const Qor::Ptr<MacFlushTable>& macFlushTable,
    const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig, const VornMactInfo& mactInfo,
    const Qor::Ptr<const LagDestIdMapping>& lagDestIdMapping, const Qor::Ptr<IxoTypes::MacTable>& macTableIn,
    const Qor::Ptr<Hardware::Vorn::Feature::MacLearning>& macLearningDir)
    : VornMacAddrSmHelperBase(std::move(name), pendingLearnedRemoteMacTable, vornStatus, bridgingStatus, shadowTable,
                              missingInFdbStatus, missingInShadowTable),
      macAging_(macAging),
      macHostTable_(macHostTable),
      macFlushTable_(macFlushTable),
      cmdRingConfig_(cmdRingConfig),
      mactInfo_(mactInfo),
      lagDestIdMapping_(lagDestIdMapping),
      macTableIn_(macTableIn),
      macLearningDir_(macLearningDir),
      lagDestIdRule_([this](const Hardware::Vorn::LagDestinationId& d) { return destIdFromLagDestId(d); }) {}

void VornMacAddrSmHelper::hwInit() { QTRACE(macAddrSmTrace(), 1, "VornMacAddrSmHelper::hwInit"); }

void VornMacAddrSmHelper::removeLag(Ovix::IntfId lag) {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSmHelper::removeLag(" << lag << ")");
  // A null mapping counts the same as a LAG with no record.
  const Hardware::Vorn::LagDestinationId* recorded = lagDestIdMapping_ ? lagDestIdMapping_->lagToDestId(lag) : nullptr;
  const Hardware::Vorn::LagDestinationId lagDestId = recorded ? *recorded : Hardware::Vorn::LagDestinationId{};
  // A recorded value that is not valid, or whose destination names nothing, would turn into a
  // flush of every destination (or of a destination no entry has): refuse it like a missing one.
  const DestinationId destId = lagDestId.valid ? destIdFromLagDestId(lagDestId) : DestinationId::null();
  // The member rule also yields null for a LAG id the chips cannot address, so such a record ends
  // here and queues no flush. Only the value is compared; the id type plays no part.
  if (destId.value() == DestinationId::null().value()) {
    QTRACE(macAddrSmTrace(), 2, " Unable to process lag removal, missing destId for " << lag);
    RingLog::log("VornMacAddrSmHelper::", "removeLag", " Unable to process lag removal, missing destId for ", lag);
    return;
  }
  // VLAN 0 with a real destination also drops the queued single-VLAN flushes of that destination.
  flushVlanDest(0, destId);
}

void VornMacAddrSmHelper::configureAgingTime(S32 agingTime) {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSmHelper::configureAgingTime(" << agingTime << ")");
  macAging_->agingTimeIs(agingTime);
}

void VornMacAddrSmHelper::enableLearning(Ovix::IntfId intf, bool enable) {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSmHelper::enableLearning " << intf << " " << enable);
  macLearningDir_->learnEnableIs(intf, enable);
}

void VornMacAddrSmHelper::showL2TableAll(U32) {}

void VornMacAddrSmHelper::verifyLearning(Ovix::IntfId, bool) {}

U32 VornMacAddrSmHelper::getMaxRemoteMacs() {
  const U32 size = vornStatus()->maxMacTableSize();
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSmHelper::getMaxRemoteMacs" << " max size " << size);
  return size;
}

// Changes the software table alone. The hardware write is queued separately by addMac or
// removeMac, and neither of them calls this.
void VornMacAddrSmHelper::updateMacAddrTableIn(const Bridging::MacVlanPair& key, Ovix::IntfId intf,
                                               Bridging::EntryType entryType, U16 tunnelId, bool add) {
  QTRACE(macAddrSmTrace(), 8, "updateMacAddrTableIn " << (add ? "Add" : "Remove") << " software programmed entry: vlan:"
                                             << key.vlanId << ", mac:" << key.mac << ", intf:" << intf
                                             << ", entryType:" << entryType << ", tunnelId: " << tunnelId);
  if (!add) {
    macTableIn_->macEntryDel(key);
    return;
  }
  IxoTypes::MacAddressTableEntry entry(key, intf, entryType);
  // For other entry types the given tunnel id is ignored and the entry keeps its default one.
  if (Bridging::isEntryTypeRemote(entryType)) entry.tunnelIdIs(tunnelId);
  macTableIn_->macEntryIs(entry);
}

void VornMacAddrSmHelper::addMac(const Ovix::EthAddr& macaddr, U32 vlanId, const DestinationId& destId,
                                 Bridging::EntryType entryType) {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSmHelper::addMac vlan " << vlanId << " mac " << macaddr << " destId " << destId);
  // In the host table a null destination means delete, so without this check an add would be
  // queued as a removal of the same key.
  Qor::assertThat(destId.value() != DestinationId::null().value(),
                  "destId.destination() != Hardware::Vorn::DestinationId::null()");
  queueHostEntry(MacHostEntry{Bridging::MacVlanPair{macaddr, vlanId}, destId, entryType});
}

void VornMacAddrSmHelper::removeMac(const Ovix::EthAddr& macaddr, U32 vlanId, Bridging::EntryType entryType) {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSmHelper::removeMac vlan " << vlanId << " mac " << macaddr);
  queueHostEntry(MacHostEntry{Bridging::MacVlanPair{macaddr, vlanId}, DestinationId::null(), entryType});
}

void VornMacAddrSmHelper::queueHostEntry(const MacHostEntry& entry) {
  // The destination has to be tested as well: removeMac may pass remoteLearned with a null
  // destination, and that is a delete.
  const auto isLearnedRemoteInsert = [](const MacHostEntry& e) {
    return e.entryType == Bridging::EntryType::remoteLearned && !e.destId.isNull();
  };
  // With no key pending there is no mark to clear, and the queued write need not be looked up.
  const Qor::Ptr<PendingMacTable>& pending = pendingLearnedRemoteMacTable();
  if (pending && !pending->macEntry().empty() && !isLearnedRemoteInsert(entry)) {
    // This lookup must come before hostEntryIs below, which overwrites the queued write.
    const MacHostEntry* queued = macHostTable_->hostEntry(entry.key);
    // If an insert of key K is still queued when its removal arrives, the mark goes here, because
    // that insert will not complete. If the writer has already taken the insert, nothing is found
    // and the mark stays for the writer to clear on completion.
    if (queued != nullptr && isLearnedRemoteInsert(*queued)) pending->macEntryDel(entry.key);
  }
  macHostTable_->hostEntryIs(entry);
}

DestinationId VornMacAddrSmHelper::destIdFromLagDestId(const Hardware::Vorn::LagDestinationId& lagDestId) {
  // Only the low bits of a LAG id reach the destination, and the chips read only those of the
  // LAG mode's mask: an id above the chips' largest, or above the mask, would name another
  // LAG's destination, or none.
  if (lagDestId.valid && !isLagIdAddressable(*vornStatus(), lagDestId)) {
    QTRACE(macAddrSmTrace(), 2, "VornMacAddrSmHelper::destIdFromLagDestId LAG id " << lagDestId.lagId
                                                                               << " beyond the chips' LAG ids");
    return DestinationId::null();
  }
  // The qualification is needed: the bare name would call this member again without end.
  return Hardware::VornMact::destIdFromLagDestId(lagDestId);
}

DestinationId VornMacAddrSmHelper::destIdFromIntf(Ovix::IntfId intf) {
  // Passing the stored rule matters, since the default argument is the free function, which skips
  // the LAG range check.
  return Hardware::VornMact::destIdFromIntf(vornStatus(), intf, lagDestIdRule_);
}

// The table has a row for each of the four flag pairs, so the return after the loop is just a
// fallback. A new row for an existing pair would have no effect, as the first match wins.
VornMacAddrSmHelper::FlushPurge VornMacAddrSmHelper::flushPurge(bool allVlans, bool anyDest) {
  for (const FlushRule& rule : kFlushRules) {
    if (rule.allVlans == allVlans && rule.anyDest == anyDest) return rule.purge;
  }
  return FlushPurge::none;
}

void VornMacAddrSmHelper::flushVlanDest(S32 vlanId, const DestinationId& destId) {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSmHelper::flushVlanDest(vlanId=" << vlanId << ", destId=" << destId << ")");
  const bool allVlans = isAllVlans(vlanId);
  const S32 queuedVlan = allVlans ? 0 : vlanId;
  // With {10, A}, {20, A} and {10, null} queued, a request for VLAN 0 and A drops the first two
  // and keeps the third. A request for VLAN 10 and null drops the first and third. A request for
  // VLAN 10 and A drops nothing, and is queued even though {10, null} already covers it.
  const FlushPurge purge = flushPurge(allVlans, destId.isNull());
  if (purge == FlushPurge::everything) {
    QTRACE(macAddrSmTrace(), 8, "Purging all queued flush entries " << macFlushTable_->flushEntry().size());
    macFlushTable_->flushEntryDelAll();
  } else if (purge != FlushPurge::none) {
    // Matches are copied out first, because deleting from the table while iterating over it would
    // disturb the loop.
    std::vector<FlushTableEntry> covered;
    for (const auto& [queued, value] : macFlushTable_->flushEntry()) {
      (void)value;
      if (purge == FlushPurge::sameDest ? queued.destId == destId : queued.vlanId == queuedVlan) {
        covered.push_back(queued);
      }
    }
    for (const FlushTableEntry& e : covered) {
      QTRACE(macAddrSmTrace(), 8, "Purging queued flush for vlan: " << e.vlanId << " destId: " << e.destId);
      macFlushTable_->flushEntryDel(e);
    }
  }
  QTRACE(macAddrSmTrace(), 6, " Queuing flush for vlan: " << queuedVlan << " destId: " << destId);
  // Queued after the purge: a request matches its own purge rule, so adding it earlier would
  // remove it again.
  macFlushTable_->flushEntryIs(FlushTableEntry{queuedVlan, destId}, true);
}

}  // namespace Hardware::VornMact
