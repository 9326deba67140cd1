/*
 * Stands in for the hardware path by keeping the programmed hosts in testOutput_, where a test can
 * look at them. The base class does the checks and shadow updates, then calls addMac, removeMac
 * and flushVlanDest here, which change that table at once instead of queueing. testOutput_ is used
 * without a null check, so it must be set.
 */
#include "macaddr/VornMacAddrSmTestHelper.h"

#include <vector>

#include "macaddr/MacAddrTrace.h"
#include "macaddr/VornDestination.h"
#include "macaddr/VornFecIndex.h"

namespace Hardware::VornMact {
namespace {

using Hardware::Vorn::DestinationId;

}  // namespace

VornMacAddrSmTestHelper::VornMacAddrSmTestHelper(Qor::Name name,
                                                 const Qor::Ptr<PendingMacTable>& pendingLearnedRemoteMacTable,
                                                 const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                                 const Qor::Ptr<const Bridging::Status>& bridgingStatus,
                                                 const Qor::Ptr<MacShadowTable>& shadowTable,
                                                 const Qor::Ptr<HostKeyTable>& missingInFdbStatus,
                                                 const Qor::Ptr<HostKeyTable>& missingInShadowTable,
                                                 const Qor::Ptr<VornMacAddrSmTestHelperOutput>& testOutput)
    : VornMacAddrSmHelperBase(std::move(name), pendingLearnedRemoteMacTable, vornStatus, bridgingStatus, shadowTable,
                              missingInFdbStatus, missingInShadowTable),
      testOutput_(testOutput) {}

// Traced but not stored: nothing in this helper ages entries out of the output table.
void VornMacAddrSmTestHelper::configureAgingTime(S32 agingTime) {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSmTestHelper::configureAgingTime(" << agingTime << ")");
}

void VornMacAddrSmTestHelper::enableLearning(Ovix::IntfId intf, bool enable) {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSmTestHelper::enableLearning " << intf << " " << enable);
}

U32 VornMacAddrSmTestHelper::getMaxRemoteMacs() {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSmTestHelper::getMaxRemoteMacs" << " max size " << kMaxRemoteMacs);
  return kMaxRemoteMacs;
}

// Stores the destination as the base resolved it, because flushVlanDest later matches on it.
void VornMacAddrSmTestHelper::addMac(const Ovix::EthAddr& macaddr, U32 vlanId, const DestinationId& destId,
                                     Bridging::EntryType entryType) {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSmTestHelper::addMac vlan " << vlanId << " mac " << macaddr);
  testOutput_->macTableIs(MacHostEntry{Bridging::MacVlanPair{macaddr, vlanId}, destId, entryType});
}

// The entry type is ignored; MAC and VLAN alone pick the entry.
void VornMacAddrSmTestHelper::removeMac(const Ovix::EthAddr& macaddr, U32 vlanId, Bridging::EntryType) {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSmTestHelper::removeMac vlan " << vlanId << " mac " << macaddr);
  testOutput_->macTableDel(Bridging::MacVlanPair{macaddr, vlanId});
}

// Router and CPU interfaces share the FEC that receives at layer 2. Any other interface gives
// null, so the base's addHost answers notAdded for it, while an empty interface becomes a drop
// entry without coming here.
DestinationId VornMacAddrSmTestHelper::destIdFromIntf(Ovix::IntfId intf) {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSmTestHelper::destIdFromIntf " << intf);
  if (intf.isRouter() || intf.isCpu()) {
    return checkedDestinationId(vornFecReceiveL2FecIndex(vornStatus()), Hardware::Vorn::DestIdType::fec);
  }
  return DestinationId::null();
}

void VornMacAddrSmTestHelper::flushVlanDest(S32 vlanId, const DestinationId& destId) {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSmTestHelper::flushVlanDest(vlanId=" << vlanId << ", destId=" << destId << ")");
  // Both -1 and 0 mean every VLAN, so they are folded into 0 before the comparison; 12 stays 12.
  const U32 vlan = vlanId == -1 ? 0 : static_cast<U32>(vlanId);
  const auto covers = [&](const MacHostEntry& e) {
    if (vlan == 0) return true;
    // A destination with the null value matches on type alone: the base's any-FEC destination on
    // VLAN 12 takes each FEC entry there and leaves entries of other types.
    return e.key.vlanId == vlan && e.destId.idType() == destId.idType() &&
           (e.destId == destId || destId.value() == DestinationId::null().value());
  };
  // Keys are copied out first, since deleting inside the loop would change the table while it is
  // being walked.
  std::vector<Bridging::MacVlanPair> flushed;
  for (const auto& [key, entry] : testOutput_->macTable()) {
    if (covers(entry)) flushed.push_back(key);
  }
  for (const Bridging::MacVlanPair& key : flushed) testOutput_->macTableDel(key);
}

}  // namespace Hardware::VornMact
