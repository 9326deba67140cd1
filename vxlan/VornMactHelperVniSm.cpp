/*
 * Carries a VLAN's VNI and interface from the helper configuration to the hardware map
 * configuration, and the resulting hardware status back to the helper status. Both handlers take
 * only the VLAN and read the current state themselves. They meet in the hardware map
 * configuration, which the first writes and the second reads, so it has to be updated before a
 * status is published.
 */
#include "vxlan/VornMactHelperVniSm.h"

#include "platform/qor/FatalAssertion.h"
#include "platform/ringlog/RingLog.h"
#include "vxlan/VxlanTrace.h"

namespace Hardware::VornMact {

using Ixo::VXLAN::VniEntry;
using IxoHelper::IxoHelperVniConfigEntry;
using IxoHelper::VlanVniMapConfigAction;

// Stands in for a VLAN without a configuration entry; its action then picks the branch in
// handleVlanVniMap.
const IxoHelperVniConfigEntry VornMactHelperVniSm::kDefaultConfigEntry{};
// A map entry equal to this one counts as absent when a status is handled.
const VniEntry VornMactHelperVniSm::kDefaultMapEntry{};

VornMactHelperVniSm::VornMactHelperVniSm(const Qor::Ptr<const IxoHelper::IxoHelperVniConfig>& helperVniConfig,
                                         const Qor::Ptr<IxoHelper::IxoHelperVniStatus>& helperVniStatus,
                                         const Qor::Ptr<Hardware::Vorn::VlanToVniMapConfig>& hwVniMapConfig,
                                         const Qor::Ptr<const Hardware::Vorn::VlanToVniMapStatus>& hwVniMapStatus)
    : IxoHelper::IxoHelperVniSm(helperVniConfig, helperVniStatus),
      hwVniMapConfig_(hwVniMapConfig),
      hwVniMapStatus_(hwVniMapStatus) {
  // Without a status map there is nothing to follow, and handleHwVniMapStatus then takes the
  // status as added.
  if (hwVniMapStatus_) qorHwVniMapStatus_ = std::make_unique<QorHwVniMapStatus>(this, hwVniMapStatus_);
}

void VornMactHelperVniSm::handleVlanVniMap(Bridging::VlanId vlan) {
  QTRACE(vxlanTrace(), 5, "VornMactHelperVniSm::handleVlanVniMap vlan " << vlan);
  RingLog::log("VornMactHelperVniSm::handleVlanVniMap vlan ", vlan);
  const auto& config = helperVniConfig();
  const IxoHelperVniConfigEntry* found = config ? config->configEntry(vlan) : nullptr;
  // A null configuration and a VLAN missing from it end up the same here.
  const IxoHelperVniConfigEntry configEntry = found != nullptr ? *found : kDefaultConfigEntry;
  switch (configEntry.action) {
    case VlanVniMapConfigAction::vlanVniMapAdd:
      mapEntryIs(vlan, configEntry);
      return;
    case VlanVniMapConfigAction::vlanVniMapNoChange:
      return;
    case VlanVniMapConfigAction::vlanVniMapDel:
      mapEntryDel(vlan, configEntry);
      return;
  }
  QTRACE(vxlanTrace(), 1, "Unknown action " << configEntry.action);
  Qor::fatal("Unknown action");
}

// A chip that takes the new entry with the status it already reports for the VLAN changes
// nothing in the map status, so nobody would publish the new VNI and interface: publish them
// here whenever the entry of a VLAN with a chip status changes.
void VornMactHelperVniSm::mapEntryIs(Bridging::VlanId vlan, const IxoHelperVniConfigEntry& configEntry) {
  const VniEntry entry{configEntry.vni, vlan.value(), configEntry.intf};
  // Compared before configIs, because the pointer may refer to the stored entry that the write
  // replaces.
  const VniEntry* previous = hwVniMapConfig_->config(vlan);
  const bool changed = previous == nullptr || !(*previous == entry);
  hwVniMapConfig_->configIs(entry);
  // The handler rereads the map, so this must follow the write. If VLAN 10 moves from VNI 100 to
  // 200 while a status exists, 200 is published at once; writing the same entry again publishes
  // nothing.
  if (changed && hasHwStatus(vlan)) handleHwVniMapStatus(vlan);
}

// Only a VLAN without configuration entry is removed; while the chip still reports a status
// for it, the helper status entry stays until that status goes.
void VornMactHelperVniSm::mapEntryDel(Bridging::VlanId vlan, const IxoHelperVniConfigEntry& configEntry) {
  Qor::assertThat(configEntry == kDefaultConfigEntry, "!configEntry");
  hwVniMapConfig_->configDel(vlan);
  // The later call to handleHwVniMapStatus finds no map entry and deletes the helper status then.
  // With no chip status, it is deleted right below.
  if (hasHwStatus(vlan)) return;
  if (const auto& status = helperVniStatus()) status->statusEntryDel(vlan);
}

void VornMactHelperVniSm::handleHwVniMapStatus(Bridging::VlanId vlan) {
  QTRACE(vxlanTrace(), 5, "VornMactHelperVniSm::handleHwVniMapStatus vlan " << vlan);
  RingLog::log("VornMactHelperVniSm::handleHwVniMapStatus vlan ", vlan);
  const VniEntry* found = hwVniMapConfig_->config(vlan);
  const VniEntry mapEntry = found != nullptr ? *found : kDefaultMapEntry;
  const IxoTypes::TableAddStatus status =
      hwVniMapStatus_ ? hwVniMapStatus_->status(vlan) : IxoTypes::TableAddStatus::added;
  const auto& helperStatus = helperVniStatus();
  // Tested before the status is used: without a map entry there is no VNI or interface to publish,
  // so the helper entry goes whatever the chip reports.
  if (mapEntry == kDefaultMapEntry) {
    QTRACE(vxlanTrace(), 2, "VlanToVniMapConfig does not exist for " << vlan << " status " << status);
    RingLog::log("VlanToVniMapConfig does not exist for ", vlan);
    if (helperStatus) helperStatus->statusEntryDel(vlan);
    return;
  }
  QTRACE(vxlanTrace(), 2, "Propagating status of " << status << " for " << mapEntry);
  RingLog::log("Propagating status of ", status, " for vlanId ", vlan);
  // The status map supplies only the status; VNI and interface come from the map configuration.
  if (helperStatus) helperStatus->statusEntryIs({vlan, mapEntry.vni, mapEntry.intf, status});
}

Qor::Ptr<VornMactHelperVniSm> vornMactHelperVniSmFactory(
    const Qor::Ptr<const IxoHelper::IxoHelperVniConfig>& helperVniConfig,
    const Qor::Ptr<IxoHelper::IxoHelperVniStatus>& helperVniStatus,
    const Qor::Ptr<Hardware::Vorn::VlanToVniMapConfig>& hwVniMapConfig,
    const Qor::Ptr<const Hardware::Vorn::VlanToVniMapStatus>& hwVniMapStatus) {
  Qor::Ptr<VornMactHelperVniSm> sm =
      Qor::makePtr<VornMactHelperVniSm>(helperVniConfig, helperVniStatus, hwVniMapConfig, hwVniMapStatus);
  // Set once construction is complete; code that builds the object without this factory has to do
  // it itself.
  sm->hasNotificationActiveIs(true);
  return sm;
}

}  // namespace Hardware::VornMact
