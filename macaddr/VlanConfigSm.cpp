/*
 * Turns one VLAN's CPU membership into adds or deletes of router MAC entries. Construction and
 * each membership event lead to handleVlanPortConfig, which looks the membership up again and
 * hands the outcome to addRemoveCpuStaticMacs. That calls the parent once for the bridge MAC and
 * once for each matching MAC of the union.
 */
#include "macaddr/VlanConfigSm.h"

#include "macaddr/VornMacRouterMacSm.h"
#include "platform/qor/Trace.h"

namespace Hardware::VornMact {
namespace {

using Hardware::Vorn::RouterMacEntry;

const Qor::TraceFacility& trace() { return Qor::traceFacility("VornMacAddrSm"); }

const Ovix::IntfId kCpuIntf("Cpu");

}  // namespace

VlanConfigSm::VlanConfigSm(const Qor::Ptr<const Bridging::Config>& bridgingConfig,
                           const Qor::Ptr<const Bridging::VlanConfig>& vlanConfig, VornMacRouterMacSm* parent)
    : bridgingConfig_(bridgingConfig),
      qorVlanConfig_(std::make_unique<QorVlanConfig>(this, vlanConfig)),
      vlanId_(vlanConfig->vlanId()),
      parent_(parent) {
  // Calls back into the parent, whose routerMacDir must therefore be usable before this machine is
  // made.
  handleInitialized();
}

void VlanConfigSm::handleInitialized() {
  QTRACE(trace(), 5, "VlanConfigSm::handleInitialized vlan " << vlanId_);
  handleVlanPortConfig();
}

void VlanConfigSm::handleVlanPortConfig() {
  QTRACE(trace(), 8, "VlanConfigSm::handleVlanPortConfig vlan " << vlanId_);
  handleVlanPortConfig(kCpuIntf);
}

void VlanConfigSm::handleVlanPortConfig(const Ovix::IntfId& intfId) {
  QTRACE(trace(), 5, "VlanConfigSm::handleVlanPortConfig " << intfId);
  // A member without a name is a configuration fault of another agent, not of this one.
  if (intfId.empty()) {
    QTRACE(trace(), 2, "VlanConfigSm::handleVlanPortConfig empty interface id in vlan " << vlanId_ << " skipped");
    return;
  }
  if (!intfId.isCpu()) {
    QTRACE(trace(), 8, "Not CPU port. Ignore.");
    return;
  }
  if (vlanConfig()->intf(intfId)) {
    QTRACE(trace(), 8, "CPU port in vlan");
    addRemoveCpuStaticMacs(true);
  } else {
    QTRACE(trace(), 8, "CPU port not in vlan");
    addRemoveCpuStaticMacs(false);
  }
}

void VlanConfigSm::addRemoveCpuStaticMacs(bool add) {
  QTRACE(trace(), 5, "VlanConfigSm::addRemoveCpuStaticMacs Vlan: " << vlanId_ << " - " << (add ? "Add" : "Remove"));
  parent_->addRemoveBridgeMacInVlan(bridgingConfig_->bridgeMacAddr(), vlanId_, add);
  parent_->routerMacDir()->routerMac().forEach([this, add](const RouterMacEntry& entry, bool value) {
    // VLAN 0 in an entry matches every VLAN: for VLAN 10, entries of 0 and 10 pass and one of 20
    // is skipped. An entry whose value is false is skipped for deletes too.
    if (!value || (entry.vlanId != 0 && entry.vlanId != vlanId_.value())) return;
    parent_->addRemoveRouterMacInVlan(entry.mac, vlanId_, add);
  });
}

void VlanConfigSm::doCleanup() {
  QTRACE(trace(), 5, "VlanConfigSm::doCleanup");
  // Deletes without asking for the membership, so the entries go even while "Cpu" is still in the
  // VLAN.
  addRemoveCpuStaticMacs(false);
}

}  // namespace Hardware::VornMact
