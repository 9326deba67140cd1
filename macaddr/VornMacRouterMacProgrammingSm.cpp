/*
 * Turns the contents of the router MAC table into inserts and deletes on the chip helper.
 * Construction and handleRouterMacEntry() walk the present keys, while a table notification brings
 * in a single key; both paths end in handleRouterMacEntry(key), which looks the key up again to
 * decide. The helper must be usable when the constructor runs, since its walk already issues
 * inserts.
 */
#include "macaddr/VornMacRouterMacProgrammingSm.h"

#include "macaddr/VornFecIndex.h"
#include "macaddr/VornMacAddrSmHelperBase.h"
#include "platform/qor/Trace.h"

namespace Hardware::VornMact {
namespace {

const Qor::TraceFacility& trace() { return Qor::traceFacility("VornMacAddrSm"); }

// Router MAC entries are configured static entries.
constexpr Bridging::EntryType kRouterMacEntryType = Bridging::EntryType::configuredStatic;

}  // namespace

VornMacRouterMacProgrammingSm::VornMacRouterMacProgrammingSm(const Qor::Ptr<const IxoTypes::MacTable>& routerMacTable,
                                                             VornMacAddrSmHelperBase* macAddrHelper,
                                                             const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus)
    : qorRouterMacTable_(std::make_unique<QorRouterMacTable>(this, routerMacTable)),
      macAddrHelper_(macAddrHelper),
      vornStatus_(vornStatus) {
  handleRouterMacEntry();
}

Qor::Ptr<VornMacRouterMacProgrammingSm> vornMacRouterMacProgrammingSmFactory(
    const Qor::Ptr<const IxoTypes::MacTable>& routerMacTable, VornMacAddrSmHelperBase* macAddrHelper,
    const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus) {
  Qor::Ptr<VornMacRouterMacProgrammingSm> sm =
      Qor::makePtr<VornMacRouterMacProgrammingSm>(routerMacTable, macAddrHelper, vornStatus);
  // Turned on after the constructor's walk, so keys present at creation come from the walk and
  // later changes from notifications.
  sm->hasNotificationActiveIs(true);
  return sm;
}

void VornMacRouterMacProgrammingSm::handleRouterMacEntry() {
  QTRACE(trace(), 8, "VornMacRouterMacProgrammingSm::handleRouterMacEntry");
  routerMacTable()->macEntry().forEach(
      [this](const Bridging::MacVlanPair& key, const IxoTypes::MacAddressTableEntry&) { handleRouterMacEntry(key); });
}

// The entry's interface and entry type are not consulted: a router MAC always goes to the
// receive FEC as a configured static entry.
void VornMacRouterMacProgrammingSm::handleRouterMacEntry(const Bridging::MacVlanPair& key) {
  // The table's present state decides, so one handler serves insertion and removal, and running it
  // again for a key still present repeats the insert.
  if (routerMacTable()->macEntry(key)) {
    QTRACE(trace(), 8,
           "VornMacRouterMacProgrammingSm::handleRouterMacEntry adding router mac: " << key.mac << " to vlan: "
                                                                                     << key.vlanId);
    // The FEC index is read from vornStatus_ at each insert rather than kept, and the destination
    // passes the range check before it reaches the helper.
    const Hardware::Vorn::DestinationId destId = Hardware::Vorn::checkDestinationRange(Hardware::Vorn::DestinationId(
        vornFecReceiveL2FecIndex(vornStatus_), static_cast<U8>(Hardware::Vorn::DestIdType::fec)));
    macAddrHelper_->addMac(key.mac, key.vlanId, destId, kRouterMacEntryType);
    return;
  }
  QTRACE(trace(), 8,
         "VornMacRouterMacProgrammingSm::handleRouterMacEntry removing router mac: " << key.mac << " from vlan: "
                                                                                     << key.vlanId);
  // Removal needs no destination; the entry type is the one used for the insert.
  macAddrHelper_->removeMac(key.mac, key.vlanId, kRouterMacEntryType);
}

}  // namespace Hardware::VornMact
