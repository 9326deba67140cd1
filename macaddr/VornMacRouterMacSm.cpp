/*
 * Decides which MAC and VLAN pairs belong in the router MAC table and whether they point at
 * "Router" or "Cpu". Its inputs are the union entries, the bridge MAC address, the VLAN
 * configuration and the routing state, and its own table writes go through
 * addRemoveRouterMacInVlan. Several inputs can place the same key, so deleting a withdrawn entry
 * or an old bridge address is followed by a pass of the VLAN's machine that restores what is still
 * due. An attached coprocessor changes no table entry; it makes the programming machine send the
 * table again.
 */
#include "macaddr/VornMacRouterMacSm.h"

#include <optional>
#include <vector>

#include "macaddr/RoutingEnabled.h"
#include "platform/qor/RangeException.h"
#include "platform/qor/Trace.h"
#include "platform/ringlog/RingLog.h"

namespace Hardware::VornMact {
namespace {

using Bridging::VlanId;
using Hardware::Vorn::RouterMacEntry;

const Qor::TraceFacility& trace() { return Qor::traceFacility("VornMacAddrSm"); }

// Router MAC entries are configured static entries.
constexpr Bridging::EntryType kRouterMacEntryType = Bridging::EntryType::configuredStatic;

const char* addText(bool add) { return add ? "Add" : "Remove"; }

}  // namespace

// bridgeMacAddr_ records the address in force at construction, which handleBridgeMacAddr later
// needs to find the keys to delete.
VornMacRouterMacSm::VornMacRouterMacSm(const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
                                       const Qor::Ptr<const Bridging::Config>& bridgingConfig,
                                       const Qor::Ptr<const Hardware::Vorn::RouterMacDir>& routerMacDir,
                                       const Qor::Ptr<IxoTypes::MacTable>& routerMacTable,
                                       VornMacRouterMacProgrammingSm* routerMacProgrammingSm,
                                       const Qor::Ptr<const Routing::RoutingInfo>& routingInfo,
                                       const Qor::Ptr<const Routing6::RoutingInfo>& routing6Info)
    : qorAttachedCoprocessor_(std::make_unique<QorAttachedCoprocessor>(this, attachedCoprocessor)),
      qorBridgingConfig_(std::make_unique<QorBridgingConfig>(this, bridgingConfig)),
      qorRouterMacDir_(std::make_unique<QorRouterMacDir>(this, routerMacDir)),
      routerMacTable_(routerMacTable),
      routerMacProgrammingSm_(routerMacProgrammingSm),
      qorRoutingInfo_(std::make_unique<QorRoutingInfo>(this, routingInfo)),
      qorRouting6Info_(std::make_unique<QorRouting6Info>(this, routing6Info)),
      bridgeMacAddr_(bridgingConfig->bridgeMacAddr()) {
  // VLAN machines come first because handling an entry whose value is false looks them up to
  // restore shared keys.
  handleVlanConfig();
  handleRouterMac();
}

Qor::Ptr<VornMacRouterMacSm> vornMacRouterMacSmFactory(
    const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
    const Qor::Ptr<const Bridging::Config>& bridgingConfig,
    const Qor::Ptr<const Hardware::Vorn::RouterMacDir>& routerMacDir, const Qor::Ptr<IxoTypes::MacTable>& routerMacTable,
    VornMacRouterMacProgrammingSm* routerMacProgrammingSm, const Qor::Ptr<const Routing::RoutingInfo>& routingInfo,
    const Qor::Ptr<const Routing6::RoutingInfo>& routing6Info) {
  Qor::Ptr<VornMacRouterMacSm> sm = Qor::makePtr<VornMacRouterMacSm>(
      attachedCoprocessor, bridgingConfig, routerMacDir, routerMacTable, routerMacProgrammingSm, routingInfo, routing6Info);
  sm->hasNotificationActiveIs(true);
  return sm;
}

Qor::Ptr<VlanConfigSm> VornMacRouterMacSm::vlanConfigSm(VlanId vlanId) const {
  auto it = vlanConfigSm_.find(vlanId);
  return it == vlanConfigSm_.end() ? nullptr : it->second;
}

void VornMacRouterMacSm::handleVlanConfig() {
  QTRACE(trace(), 8, "VornMacRouterMacSm::handleVlanConfig");
  bridgingConfig()->vlanConfig().forEach(
      [this](const VlanId& vlanId, const Qor::Ptr<Bridging::VlanConfig>&) { handleVlanConfig(vlanId); });
}

void VornMacRouterMacSm::handleVlanConfig(VlanId vlanId) {
  QTRACE(trace(), 5, "VornMacRouterMacSm::handleVlanConfig " << vlanId);
  const Qor::Ptr<const Bridging::VlanConfig> config = bridgingConfig()->vlanConfig(vlanId);
  if (!config) {
    if (vlanConfigSm(vlanId)) {
      QTRACE(trace(), 8, "Deleting VlanConfigSm for vlan " << vlanId);
      vlanConfigSmDel(vlanId);
    }
    return;
  }
  const Qor::Ptr<VlanConfigSm> existing = vlanConfigSm(vlanId);
  if (existing && existing->vlanConfig() == config) {
    QTRACE(trace(), 8, "VlanConfigSm for vlan " << vlanId << " already exists");
    return;
  }
  // A new configuration entity for the VLAN: the machine watching the old one goes with the
  // entries it placed, and a machine for the new one places them again as it says.
  if (existing) {
    QTRACE(trace(), 8, "Replacing VlanConfigSm for vlan " << vlanId);
    vlanConfigSmDel(vlanId);
  }
  QTRACE(trace(), 8, "Creating VlanConfigSm for vlan " << vlanId);
  Qor::Ptr<VlanConfigSm> sm = Qor::makePtr<VlanConfigSm>(bridgingConfig(), config, this);
  sm->hasNotificationActiveIs(true);
  vlanConfigSm_.emplace(vlanId, sm);
}

void VornMacRouterMacSm::vlanConfigSmDel(VlanId vlanId) {
  auto it = vlanConfigSm_.find(vlanId);
  if (it == vlanConfigSm_.end()) return;
  // doCleanup runs while the map still lists the machine. The local reference keeps it alive
  // through the erase, and erasing by id does not rely on the iterator staying valid across
  // doCleanup.
  const Qor::Ptr<VlanConfigSm> gone = it->second;
  gone->doCleanup();
  vlanConfigSm_.erase(vlanId);
}

void VornMacRouterMacSm::handleRouterMac() {
  QTRACE(trace(), 8, "VornMacRouterMacSm::handleRouterMac");
  routerMacDir()->routerMac().forEach([this](const RouterMacEntry& entry, bool) { handleRouterMac(entry); });
}

void VornMacRouterMacSm::handleRouterMac(const RouterMacEntry& entry) {
  QTRACE(trace(), 5, "VornMacRouterMacSm::handleRouterMac " << entry);
  const bool present = routerMacDir()->routerMac(entry);
  // VLAN 0 stands for every configured VLAN: with VLANs 1, 10 and 20 configured, an entry for MAC
  // M and VLAN 0 is handled as M in 1, in 10 and in 20.
  if (entry.vlanId == 0) {
    bridgingConfig()->vlanConfig().forEach([this, &entry, present](const VlanId& vlanId,
                                                                    const Qor::Ptr<Bridging::VlanConfig>&) {
      handleRouterMacInVlan(entry.mac, vlanId, present);
    });
    return;
  }
  // A producer's VLAN outside the range names no VLAN of this switch; the other entries of a
  // walk still count.
  std::optional<VlanId> vlanId;
  try {
    vlanId.emplace(entry.vlanId);
  } catch (const Qor::RangeException& e) {
    QTRACE(trace(), 2, "VornMacRouterMacSm::handleRouterMac " << entry << " skipped: " << e.what());
    return;
  }
  handleRouterMacInVlan(entry.mac, *vlanId, present);
}

// Entries for MAC M in VLAN 0 and in VLAN 10 share the key of M and 10. When the second is
// withdrawn the key is deleted, and the machine of VLAN 10 writes it back for the first. Without
// that step the table would lose a MAC still in use.
void VornMacRouterMacSm::handleRouterMacInVlan(const Ovix::EthAddr& mac, VlanId vlanId, bool present) {
  addRemoveRouterMacInVlan(mac, vlanId, present);
  if (present) return;
  // The table is keyed by MAC and VLAN alone: the delete may have taken a key that the bridge
  // MAC address or another union entry still places here, which the VLAN's machine writes back.
  if (const Qor::Ptr<VlanConfigSm> sm = vlanConfigSm(vlanId)) sm->handleVlanPortConfig();
}

// Routing changes the interface stored with a key, not the key itself, so entries still held are
// rewritten without a delete first. For example, M in VLAN 10 goes from "Cpu" to "Router" when
// routing is enabled. The programming machine ignores the interface, so this does not alter the
// destination it chooses.
void VornMacRouterMacSm::handleRouting() {
  const bool enabled = routingEnabled(routingInfo(), routing6Info());
  QTRACE(trace(), 5, "VornMacRouterMacSm::handleRouting routing is " << (enabled ? "enabled" : "disabled"));
  const Ovix::EthAddr bridgeMac = bridgingConfig()->bridgeMacAddr();
  std::vector<VlanId> vlans;
  for (const auto& [vlanId, sm] : vlanConfigSm_) vlans.push_back(vlanId);
  for (const VlanId& vlanId : vlans) {
    QTRACE(trace(), 8, "VornMacRouterMacSm::handleRouting reprogram bridge MAC " << bridgeMac << " in vlan " << vlanId);
    addRemoveBridgeMacInVlan(bridgeMac, vlanId, true);
  }
  handleRouterMac();
}

void VornMacRouterMacSm::handleBridgeMacAddr() {
  // The configuration already holds the new address, so the old one has to come from the cached
  // copy.
  const Ovix::EthAddr previous = bridgeMacAddr_;
  bridgeMacAddr_ = bridgingConfig()->bridgeMacAddr();
  QTRACE(trace(), 5, "VornMacRouterMacSm::handleBridgeMacAddr " << previous << " -> " << bridgeMacAddr_);
  if (previous == bridgeMacAddr_) return;
  std::vector<VlanId> vlans;
  for (const auto& [vlanId, sm] : vlanConfigSm_) vlans.push_back(vlanId);
  for (const VlanId& vlanId : vlans) {
    // The delete comes before the machine's pass: if the address goes from A to B and a union
    // entry has A in VLAN 10, the pass puts A back beside B. In the other order A would be lost.
    addRemoveBridgeMacInVlan(previous, vlanId, false);
    // Writes the new address, and the old one back where a union entry still places it.
    if (const Qor::Ptr<VlanConfigSm> sm = vlanConfigSm(vlanId)) sm->handleVlanPortConfig();
  }
}

void VornMacRouterMacSm::handleAttachedCoprocessor(const Qor::String8& name) {
  const SchanAccel::Coprocessor coprocessor = attachedCoprocessor()->coprocessor(name);
  QTRACE(trace(), 5,
         "VornMacRouterMacSm::handleAttachedCoprocessor " << name << (coprocessor.valid() ? " attached" : " detached"));
  // The programming machine is called directly because the table has not changed, yet the new
  // chips need its existing keys. A default or invalid coprocessor is only logged.
  if (!(coprocessor == SchanAccel::Coprocessor()) && coprocessor.valid()) {
    routerMacProgrammingSm_->handleRouterMacEntry();
    return;
  }
  QTRACE(trace(), 2, "VornMacRouterMacSm::handleAttachedCoprocessor " << name << " coprocessor not valid");
  RingLog::log("VornMacRouterMacSm::handleAttachedCoprocessor", " coprocessor not valid ", name);
}

void VornMacRouterMacSm::addRemoveRouterMacInVlan(const Ovix::EthAddr& mac, VlanId vlanId, bool add) {
  QTRACE(trace(), 5,
         "VornMacRouterMacSm::addRemoveRouterMacInVlan mac " << mac << " vlanId " << vlanId << " - " << addText(add));
  const Bridging::MacVlanPair key{mac, vlanId.value()};
  // A delete skips the configuration checks below, so a key can still be removed after its VLAN or
  // the VLAN's "Cpu" interface has gone.
  if (!add) {
    routerMacTable_->macEntryDel(key);
    return;
  }
  const Qor::Ptr<const Bridging::VlanConfig> config = bridgingConfig()->vlanConfig(vlanId);
  // A VLAN without configuration or without "Cpu" gets no router MAC. This return leaves an
  // existing key untouched; removal needs a call with add false.
  if (!config || !config->intf(Ovix::IntfId("Cpu"))) return;
  const Ovix::IntfId intf(routingEnabled(routingInfo(), routing6Info()) ? "Router" : "Cpu");
  routerMacTable_->macEntryIs(IxoTypes::MacAddressTableEntry(key, intf, kRouterMacEntryType));
}

// The zero check covers removal too, so going from an unset address to the first real one deletes
// no key.
void VornMacRouterMacSm::addRemoveBridgeMacInVlan(const Ovix::EthAddr& bridgeMacAddr, VlanId vlanId, bool add) {
  // An address not configured yet is no router MAC of any VLAN.
  if (bridgeMacAddr.isZero()) {
    QTRACE(trace(), 8, "VornMacRouterMacSm::addRemoveBridgeMacInVlan bridge MAC not set, vlan " << vlanId);
    return;
  }
  addRemoveRouterMacInVlan(bridgeMacAddr, vlanId, add);
}

}  // namespace Hardware::VornMact
