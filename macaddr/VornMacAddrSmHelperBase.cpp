/*
 * Turns host adds, removes and flushes from the MAC address state machine into calls on the six
 * virtuals that a derived helper overrides. An add first settles on one DestinationId, from the
 * interface or from the next hop, and leaves without writing if there is none. That same
 * destination then goes to addMac and to the shadow table, so the later audit can compare the two
 * sides. The flush methods reduce their arguments to a VLAN and a destination for flushVlanDest
 * and do not touch the shadow table themselves.
 */
#include "macaddr/VornMacAddrSmHelperBase.h"

#include "macaddr/MacAddrTrace.h"
#include "macaddr/VornDestination.h"
#include "macaddr/VornFecIndex.h"
#include "platform/ixo/IxoBaseHelper.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/ringlog/RingLog.h"

namespace Hardware::VornMact {
namespace {

using Hardware::Vorn::DestIdType;
using Hardware::Vorn::DestinationId;

// addRemoteHost accepts exactly this interface, while flushVlanDestIntf takes whatever
// isVxlanTunnel() recognises.
const Ovix::IntfId kRemoteIntf("Vxlan1");
// Every FEC destination: what a flush on the VXLAN tunnel interface removes.
constexpr DestinationId kAnyFecDestination(0xFFFF, static_cast<U8>(DestIdType::fec));

// Compares the value alone, whatever the type, so a FEC destination holding the null value counts
// as none too. Both add paths ask this before writing, because the hardware helper's addMac stops
// the process on the null destination.
bool isNoDestination(const DestinationId& d) { return d.value() == DestinationId::null().value(); }

}  // namespace

// The shadow table may be null: adds and removes then skip their shadow step and handleVerify
// returns at once. The pending table has no such check and must be set before a remoteLearned host
// is added.
VornMacAddrSmHelperBase::VornMacAddrSmHelperBase(Qor::Name name,
                                                 const Qor::Ptr<PendingMacTable>& pendingLearnedRemoteMacTable,
                                                 const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                                 const Qor::Ptr<const Bridging::Status>& bridgingStatus,
                                                 const Qor::Ptr<MacShadowTable>& shadowTable,
                                                 const Qor::Ptr<HostKeyTable>& missingInFdbStatus,
                                                 const Qor::Ptr<HostKeyTable>& missingInShadowTable)
    : IxoHelper::IxoHelperMacAddrSm(std::move(name)),
      pendingLearnedRemoteMacTable_(pendingLearnedRemoteMacTable),
      vornStatus_(vornStatus),
      bridgingStatus_(bridgingStatus),
      shadowTable_(shadowTable),
      missingInFdbStatus_(missingInFdbStatus),
      missingInShadowTable_(missingInShadowTable) {}

// Both refusals for the entry type and the one for a missing destination come before the first
// write, so notAdded means that the published table, the write queue and the shadow table are as
// they were.
IxoTypes::TableAddStatus VornMacAddrSmHelperBase::addHost(const Bridging::MacVlanPair& key, Ovix::IntfId intf,
                                                          U16 /*tunnelId*/, bool /*movedToLocal*/,
                                                          Bridging::EntryType entryType) {
  QTRACE(macAddrSmTrace(), 4, "VornMacAddrSmHelperBase::addHost " << intf << " vlan " << key.vlanId << " mac " << key.mac);
  RingLog::log("VornMacAddrSmHelperBase::", "addHost ", intf, " vlan ", key.vlanId, " mac ", key.mac);
  // Another agent's state may carry a kind this table has no meaning for: refuse it whole.
  if (Bridging::isEntryTypeInvalid(entryType)) {
    QTRACE(macAddrSmTrace(), 2, "VornMacAddrSmHelperBase::addHost " << key << " Invalid entry type " << entryType);
    return TableAddStatus::notAdded;
  }
  // Starts as drop so that an empty interface reaches the writes below with a valid destination; a
  // named interface overwrites it.
  DestinationId destId = DestinationId::drop();
  if (intf.empty()) {
    QTRACE(macAddrSmTrace(), 4, " drop entry");
    // The chip takes no learned or controller entry that drops: its insert would stop.
    if (Bridging::entryTypeHas(entryType, Bridging::kEntryTypeDynamic | Bridging::kEntryTypeController)) {
      QTRACE(macAddrSmTrace(), 2, "VornMacAddrSmHelperBase::addHost " << key << " " << entryType
                                                                       << " cannot drop, not added");
      return TableAddStatus::notAdded;
    }
  } else {
    destId = destIdFromIntf(intf);
    if (isNoDestination(destId)) return TableAddStatus::notAdded;
  }
  // The tunnel ID is published as 0 for a host added here, whatever the caller passed.
  updateMacAddrTableIn(key, intf, entryType, 0, true);
  addMac(key.mac, key.vlanId, destId, entryType);
  QTRACE(macAddrSmTrace(), 4, intf << " Adding to shadow " << key.vlanId << " " << key.mac);
  // The shadow must get the same destination and entry type as addMac: handleVerify resolves the
  // interface again and reports the key if the record differs.
  addToShadow(key, destId, entryType);
  return TableAddStatus::added;
}

IxoTypes::TableAddStatus VornMacAddrSmHelperBase::addLearntLocalAndRemoveRemoteHost(const Bridging::MacVlanPair& key,
                                                                                    Ovix::IntfId intf,
                                                                                    Bridging::EntryType entryType) {
  QTRACE(macAddrSmTrace(), 4, "VornMacAddrSmHelperBase::addLearntLocalAndRemoveRemoteHost"
                         << " Key:" << key << " Intf:" << intf << " Entry Type: " << entryType);
  return TableAddStatus::added;
}

IxoTypes::TableAddStatus VornMacAddrSmHelperBase::removeHost(const Bridging::MacVlanPair& key,
                                                             Bridging::EntryType entryType) {
  QTRACE(macAddrSmTrace(), 4, "VornMacAddrSmHelperBase::removeHost vlan " << key.vlanId << " mac " << key.mac);
  RingLog::log("VornMacAddrSmHelperBase::", "removeHost", " vlan ", key.vlanId, " mac ", key.mac);
  // A removal needs just the key and entry type, so the interface goes out empty and the tunnel as
  // 0, with add set to false.
  updateMacAddrTableIn(key, Ovix::IntfId(), entryType, 0, false);
  removeMac(key.mac, key.vlanId, entryType);
  QTRACE(macAddrSmTrace(), 4, key.vlanId << " Deleting from shadow " << key.mac);
  // The VLAN number serves as the Fid, with the same cast as in addToShadow, so the removal looks
  // for the key under which the add stored it.
  if (shadowTable_) shadowTable_->delEntry(Bridging::HostKey{static_cast<Bridging::Fid>(key.vlanId), key.mac});
  return TableAddStatus::added;
}

IxoTypes::TableAddStatus VornMacAddrSmHelperBase::addRemoteHost(const Bridging::MacVlanPair& key, Ovix::IntfId intf,
                                                                Ixo::IxoNextHopId nextHopId, U16 tunnelId,
                                                                bool movedToRemote, Bridging::EntryType entryType,
                                                                bool isUpdate) {
  QTRACE(macAddrSmTrace(), 4, "VornMacAddrSmHelperBase::addRemoteHost"
                         << " Key:" << key << " Intf:" << intf << " NextHop:" << nextHopId << " TunnelId:" << tunnelId
                         << " Moved?" << movedToRemote << " Entry Type: " << entryType << "isUpdate: " << isUpdate);
  RingLog::log("VornMacAddrSmHelperBase::", "addRemoteHost", " Key:", key, " Intf:", intf, " NextHop:", nextHopId,
               " TunnelId:", tunnelId, " Moved?", movedToRemote, " Entry Type: ", entryType, "isUpdate: ", isUpdate);
  Qor::assertThat(intf == kRemoteIntf, "intf == Ovix::IntfId(\"Vxlan1\")");
  if (!Bridging::isEntryTypeRemote(entryType)) {
    QTRACE(macAddrSmTrace(), 4, key << " " << entryType << " is not valid remote MAC");
    RingLog::log(key, " ", entryType, " is not valid remote MAC");
    Ixo::IxoBaseHelper::ixoAssert("Invalid entryType passed to VornMacAddrSmHelper::addRemoteMac");
    return TableAddStatus::added;
  }
  // The destination first: a next hop that gives none, or one out of range, must leave no
  // published entry that is never programmed.
  const DestinationId destId = destIdFromNextHopId(nextHopId);
  if (isNoDestination(destId)) {
    QTRACE(macAddrSmTrace(), 2, "VornMacAddrSmHelperBase::addRemoteHost Key: " << key << " NextHop:" << nextHopId
                                                                     << " gives no destination, not added");
    RingLog::log("VornMacAddrSmHelperBase::", "addRemoteHost", " Key: ", key, " NextHop:", nextHopId,
                 " gives no destination, not added");
    return TableAddStatus::notAdded;
  }
  updateMacAddrTableIn(key, intf, entryType, tunnelId, true);
  // Other remote entry types get no pending mark. The mark is set before addMac queues the write,
  // so it is already in place when that write exists.
  if (entryType == Bridging::EntryType::remoteLearned) {
    pendingLearnedRemoteMacTable_->macEntryIs(key, true);
    QTRACE(macAddrSmTrace(), 4, " Key: " << key << " Entry Type: " << entryType << " destId " << destId
                                << " added to pendingLearnedRemoteMacTable");
    RingLog::log(" Key: ", key, " Entry Type: ", entryType, " destId ", destId, " added to pendingLearnedRemoteMacTable");
  }
  addMac(key.mac, key.vlanId, destId, entryType);
  QTRACE(macAddrSmTrace(), 4, " Key: " << key << " Entry Type: " << entryType << " destId " << destId << " added to shadow");
  addToShadow(key, destId, entryType);
  return TableAddStatus::added;
}

// Both sentinel IDs must be ruled out first, since the last step would otherwise use their raw
// values as FEC indexes. For example, an ordinary next hop 37 gives the FEC destination 37. A
// result that holds the null value is not stopped here but left for addRemoteHost to refuse.
DestinationId VornMacAddrSmHelperBase::destIdFromNextHopId(Ixo::IxoNextHopId nextHopId) const {
  Qor::assertThat(nextHopId != Ixo::IxoNextHopId::invalidNextHopId(),
                  "nextHopId != Ixo::IxoNextHopId::invalidNextHopId()");
  Qor::assertThat(nextHopId != Ixo::IxoNextHopId::unprogrammedNextHopId(),
                  "nextHopId != Ixo::IxoNextHopId::unprogrammedNextHopId()");
  // The drop next hop is a marker rather than an index, so it is swapped for the chip's drop FEC
  // before the range check.
  const U32 fec =
      nextHopId == Ixo::IxoNextHopId::dropNextHopId() ? vornFecDropFecIndex(vornStatus_) : nextHopId.value();
  return checkedDestinationId(fec, DestIdType::fec);
}

void VornMacAddrSmHelperBase::addToShadow(const Bridging::MacVlanPair& key, const DestinationId& destId,
                                          Bridging::EntryType entryType) {
  if (!shadowTable_) return;
  shadowTable_->addEntry(MacShadowEntry{Bridging::HostKey{static_cast<Bridging::Fid>(key.vlanId), key.mac}, destId,
                                        entryType});
}

void VornMacAddrSmHelperBase::flushVlanPort(S32 vlanId, Ovix::IntfId intf) {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSmHelperBase::flushVlanPort(vlanId=" << vlanId << ", intf=" << intf << ")");
  flushVlanDestIntf(vlanId, intf);
}

// The null destination stands for any destination here. The U16 argument cannot carry -1, but 0
// still means every VLAN, so flushVlan(0) asks for the same as flushAll().
void VornMacAddrSmHelperBase::flushVlan(U16 vlanId) {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSmHelperBase::flushVlan(vlanId=" << vlanId << ")");
  flushVlanDest(vlanId, DestinationId::null());
}

// A LAG takes the same path as a port: destIdFromIntf has to resolve both kinds of interface.
void VornMacAddrSmHelperBase::flushVlanLag(S32 vlanId, Ovix::IntfId intf) {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSmHelperBase::flushVlanLag(vlanId=" << vlanId << ", intf=" << intf << ")");
  flushVlanDestIntf(vlanId, intf);
}

void VornMacAddrSmHelperBase::flushAll() {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSmHelperBase::flushAll");
  flushVlanDest(0, DestinationId::null());
}

// The VLAN is passed on untouched, so 0 or -1 reaches flushVlanDest as it came.
void VornMacAddrSmHelperBase::flushVlanDestIntf(S32 vlanId, Ovix::IntfId intf) {
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSmHelperBase::flushVlanDestIntf(vlanId=" << vlanId << ", intf=" << intf << ")");
  // Hosts behind the tunnel carry the FECs of their own next hops, so no single destination covers
  // them. This test must stay ahead of the lookup below, as isNoDestination would reject the
  // wildcard's value 0xFFFF.
  if (intf.isVxlanTunnel()) {
    flushVlanDest(vlanId, kAnyFecDestination);
    return;
  }
  const DestinationId destId = destIdFromIntf(intf);
  if (!isNoDestination(destId)) {
    flushVlanDest(vlanId, destId);
    return;
  }
  // An unresolved interface must not be passed on: flushVlanDest would read the null destination
  // as any destination and flush far more than this interface's hosts.
  QTRACE(macAddrSmTrace(), 2, "flushVlanDestIntf" << " Invalid DestinationId for " << intf);
  RingLog::log("VornMacAddrSmHelperBase::", "flushVlanDestIntf", " Invalid DestinationId for ", intf);
}

// The defaults from here down let the host logic run without hardware. With destIdFromIntf giving
// null, addHost refuses a named interface, and a flush by an interface other than the tunnel ends
// in the trace.
void VornMacAddrSmHelperBase::updateMacAddrTableIn(const Bridging::MacVlanPair&, Ovix::IntfId, Bridging::EntryType,
                                                   U16, bool) {}

void VornMacAddrSmHelperBase::addMac(const Ovix::EthAddr&, U32, const DestinationId&, Bridging::EntryType) {}

void VornMacAddrSmHelperBase::removeMac(const Ovix::EthAddr&, U32, Bridging::EntryType) {}

DestinationId VornMacAddrSmHelperBase::destIdFromLagDestId(const Hardware::Vorn::LagDestinationId&) {
  return DestinationId::null();
}

DestinationId VornMacAddrSmHelperBase::destIdFromIntf(Ovix::IntfId) { return DestinationId::null(); }

void VornMacAddrSmHelperBase::flushVlanDest(S32, const DestinationId&) {}

}  // namespace Hardware::VornMact
