// Keeps the chip VLAN-to-VNI map in step with the helper VNI configuration, and the helper VNI
// status in step with the chip's map status. Per VLAN: action 0 writes (or rewrites) the map
// entry, action 1 changes nothing, a VLAN without configuration entry has its map entry
// removed; each change of the chip's status of a VLAN is published while the VLAN has a map
// entry, and the helper status entry goes once neither the map entry nor the chip's status
// is left. It writes the map configuration and the helper status; it only reads the map
// status.
#pragma once

#include <memory>
#include <tuple>

#include "platform/ixo/IxoHelperVniSm.h"
#include "platform/qor/Notifier.h"
#include "platform/state/VlanToVniMapConfig.h"
#include "platform/state/VlanToVniMapStatus.h"

namespace Hardware::VornMact {

class VornMactHelperVniSm : public IxoHelper::IxoHelperVniSm {
 public:
  static const IxoHelper::IxoHelperVniConfigEntry kDefaultConfigEntry;
  static const Ixo::VXLAN::VniEntry kDefaultMapEntry;

  VornMactHelperVniSm(const Qor::Ptr<const IxoHelper::IxoHelperVniConfig>& helperVniConfig,
                      const Qor::Ptr<IxoHelper::IxoHelperVniStatus>& helperVniStatus,
                      const Qor::Ptr<Hardware::Vorn::VlanToVniMapConfig>& hwVniMapConfig,
                      const Qor::Ptr<const Hardware::Vorn::VlanToVniMapStatus>& hwVniMapStatus);
  const char* fwkType() const override { return "Hardware::VornMact::VornMactHelperVniSm"; }

  // The helper configuration of one VLAN reaches the chip map.
  void handleVlanVniMap(Bridging::VlanId vlan) override;
  // The chip's status of one VLAN reaches the helper status.
  void handleHwVniMapStatus(Bridging::VlanId vlan);

  const Qor::Ptr<Hardware::Vorn::VlanToVniMapConfig>& hwVniMapConfig() const { return hwVniMapConfig_; }
  const Qor::Ptr<const Hardware::Vorn::VlanToVniMapStatus>& hwVniMapStatus() const { return hwVniMapStatus_; }
  // The inputs, in the constructor's order, for comparing with another set.
  auto inputs() const {
    return std::tuple(helperVniConfig().get(), helperVniStatus().get(), hwVniMapConfig_.get(), hwVniMapStatus_.get());
  }

 private:
  class QorHwVniMapStatus : public Qor::Reactor<const Hardware::Vorn::VlanToVniMapStatus> {
   public:
    QorHwVniMapStatus(VornMactHelperVniSm* owner, const Qor::Ptr<const Hardware::Vorn::VlanToVniMapStatus>& s)
        : Qor::Reactor<const Hardware::Vorn::VlanToVniMapStatus>(owner, s), owner_(owner) {}
    void onStatus(Bridging::VlanId vlan) override { owner_->handleHwVniMapStatus(vlan); }

   private:
    VornMactHelperVniSm* owner_;  // not owned
  };

  void mapEntryIs(Bridging::VlanId vlan, const IxoHelper::IxoHelperVniConfigEntry& configEntry);
  void mapEntryDel(Bridging::VlanId vlan, const IxoHelper::IxoHelperVniConfigEntry& configEntry);
  bool hasHwStatus(Bridging::VlanId vlan) const { return hwVniMapStatus_ && hwVniMapStatus_->hasStatus(vlan); }

  Qor::Ptr<Hardware::Vorn::VlanToVniMapConfig> hwVniMapConfig_;
  Qor::Ptr<const Hardware::Vorn::VlanToVniMapStatus> hwVniMapStatus_;
  std::unique_ptr<QorHwVniMapStatus> qorHwVniMapStatus_;
};

Qor::Ptr<VornMactHelperVniSm> vornMactHelperVniSmFactory(
    const Qor::Ptr<const IxoHelper::IxoHelperVniConfig>& helperVniConfig,
    const Qor::Ptr<IxoHelper::IxoHelperVniStatus>& helperVniStatus,
    const Qor::Ptr<Hardware::Vorn::VlanToVniMapConfig>& hwVniMapConfig,
    const Qor::Ptr<const Hardware::Vorn::VlanToVniMapStatus>& hwVniMapStatus);

}  // namespace Hardware::VornMact
