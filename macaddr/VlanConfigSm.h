// Follows the CPU interface's membership of one configured VLAN: while "Cpu" is a member, the
// bridge MAC address and the router MACs of the union for VLAN 0 or this VLAN are entries of the
// router MAC table in this VLAN; otherwise they are not. It writes the table through its owner.
#pragma once

#include <memory>

#include "platform/qor/Notifier.h"
#include "platform/state/BridgingConfig.h"

namespace Hardware::VornMact {

class VornMacRouterMacSm;

class VlanConfigSm : public Qor::PtrInterface {
 public:
  // Evaluates the membership of "Cpu" at once.
  VlanConfigSm(const Qor::Ptr<const Bridging::Config>& bridgingConfig,
               const Qor::Ptr<const Bridging::VlanConfig>& vlanConfig, VornMacRouterMacSm* parent);
  const char* fwkType() const override { return "Hardware::VornMact::VlanConfigSm"; }

  const Qor::Ptr<const Bridging::Config>& bridgingConfig() const { return bridgingConfig_; }
  const Qor::Ptr<const Bridging::VlanConfig>& vlanConfig() const { return qorVlanConfig_->notifier(); }
  Bridging::VlanId vlanId() const { return vlanId_; }
  VornMacRouterMacSm* parent() const { return parent_; }

  void handleInitialized();
  // handleVlanPortConfig("Cpu").
  void handleVlanPortConfig();
  // One member interface joined or left the VLAN; only "Cpu" matters.
  void handleVlanPortConfig(const Ovix::IntfId& intfId);
  // Writes or deletes every router MAC entry of this VLAN.
  void addRemoveCpuStaticMacs(bool add);
  // Deletes this VLAN's entries before the machine goes.
  void doCleanup();

 private:
  class QorVlanConfig : public Qor::Reactor<const Bridging::VlanConfig> {
   public:
    QorVlanConfig(VlanConfigSm* owner, const Qor::Ptr<const Bridging::VlanConfig>& c)
        : Qor::Reactor<const Bridging::VlanConfig>(owner, c), owner_(owner) {}
    void onIntf(const Ovix::IntfId& intfId) override { owner_->handleVlanPortConfig(intfId); }

   private:
    VlanConfigSm* owner_;  // not owned
  };

  Qor::Ptr<const Bridging::Config> bridgingConfig_;
  std::unique_ptr<QorVlanConfig> qorVlanConfig_;
  Bridging::VlanId vlanId_;
  VornMacRouterMacSm* parent_;  // not owned
};

}  // namespace Hardware::VornMact
