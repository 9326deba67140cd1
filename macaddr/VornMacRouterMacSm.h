// Keeps the router MAC table in step with the union of router MACs "urmd", the bridge MAC
// address and the configured VLANs: the key (M, V) is present while VLAN V is configured,
// "Cpu" is a member of V, and M is the bridge MAC address or the MAC of a union entry for
// VLAN 0 or V. An entry's interface is "Router" while routing is on, otherwise "Cpu"; its entry
// type is 4. One VlanConfigSm per configured VLAN follows the CPU interface's membership. It
// writes only the router MAC table, and asks the programming machine to program the whole
// table again when a valid coprocessor is attached.
#pragma once

#include <map>
#include <memory>

#include "macaddr/VlanConfigSm.h"
#include "macaddr/VornMacRouterMacProgrammingSm.h"
#include "platform/ixo/MacTable.h"
#include "platform/qor/Notifier.h"
#include "platform/schanaccel/CoprocessorStatus.h"
#include "platform/state/BridgingConfig.h"
#include "platform/state/RouterMacDir.h"
#include "platform/state/Routing.h"

namespace Hardware::VornMact {

class VornMacRouterMacSm : public Qor::PtrInterface {
 public:
  // Creates a per-VLAN machine for every configured VLAN, then goes through the union.
  VornMacRouterMacSm(const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
                     const Qor::Ptr<const Bridging::Config>& bridgingConfig,
                     const Qor::Ptr<const Hardware::Vorn::RouterMacDir>& routerMacDir,
                     const Qor::Ptr<IxoTypes::MacTable>& routerMacTable,
                     VornMacRouterMacProgrammingSm* routerMacProgrammingSm,
                     const Qor::Ptr<const Routing::RoutingInfo>& routingInfo,
                     const Qor::Ptr<const Routing6::RoutingInfo>& routing6Info);
  const char* fwkType() const override { return "Hardware::VornMact::VornMacRouterMacSm"; }

  const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor() const {
    return qorAttachedCoprocessor_->notifier();
  }
  const Qor::Ptr<const Bridging::Config>& bridgingConfig() const { return qorBridgingConfig_->notifier(); }
  const Qor::Ptr<const Hardware::Vorn::RouterMacDir>& routerMacDir() const { return qorRouterMacDir_->notifier(); }
  const Qor::Ptr<IxoTypes::MacTable>& routerMacTable() const { return routerMacTable_; }
  VornMacRouterMacProgrammingSm* routerMacProgrammingSm() const { return routerMacProgrammingSm_; }
  const Qor::Ptr<const Routing::RoutingInfo>& routingInfo() const { return qorRoutingInfo_->notifier(); }
  const Qor::Ptr<const Routing6::RoutingInfo>& routing6Info() const { return qorRouting6Info_->notifier(); }
  const std::map<Bridging::VlanId, Qor::Ptr<VlanConfigSm>>& vlanConfigSm() const { return vlanConfigSm_; }
  // The machine of a VLAN, or null.
  Qor::Ptr<VlanConfigSm> vlanConfigSm(Bridging::VlanId vlanId) const;

  // handleVlanConfig(vlanId) for every configured VLAN.
  void handleVlanConfig();
  // The VLAN was configured, replaced by a new configuration, or removed.
  void handleVlanConfig(Bridging::VlanId vlanId);
  // handleRouterMac(entry) for every entry of the union.
  void handleRouterMac();
  // Brings the table up to date for one union entry. An entry whose VLAN is outside 0 to 4094
  // is skipped with a trace.
  void handleRouterMac(const Hardware::Vorn::RouterMacEntry& entry);
  // Writes every entry again with the interface of the routing state now.
  void handleRouting();
  // Moves the bridge MAC address's entries to the new address in every VLAN.
  void handleBridgeMacAddr();
  void handleAttachedCoprocessor(const Qor::String8& name);

  // Writes (in a configured VLAN that "Cpu" is a member of) or deletes one table entry.
  void addRemoveRouterMacInVlan(const Ovix::EthAddr& mac, Bridging::VlanId vlanId, bool add);
  // The same for the bridge MAC address, which is not written while it is not set (all zeros).
  void addRemoveBridgeMacInVlan(const Ovix::EthAddr& bridgeMacAddr, Bridging::VlanId vlanId, bool add);

 private:
  class QorAttachedCoprocessor : public Qor::Reactor<const SchanAccel::CoprocessorStatus> {
   public:
    QorAttachedCoprocessor(VornMacRouterMacSm* owner, const Qor::Ptr<const SchanAccel::CoprocessorStatus>& s)
        : Qor::Reactor<const SchanAccel::CoprocessorStatus>(owner, s), owner_(owner) {}
    void onCoprocessor(const Qor::String8& name) override { owner_->handleAttachedCoprocessor(name); }

   private:
    VornMacRouterMacSm* owner_;  // not owned
  };
  class QorBridgingConfig : public Qor::Reactor<const Bridging::Config> {
   public:
    QorBridgingConfig(VornMacRouterMacSm* owner, const Qor::Ptr<const Bridging::Config>& c)
        : Qor::Reactor<const Bridging::Config>(owner, c), owner_(owner) {}
    void onVlanConfig(Bridging::VlanId vlanId) override { owner_->handleVlanConfig(vlanId); }
    void onBridgeMacAddr() override { owner_->handleBridgeMacAddr(); }

   private:
    VornMacRouterMacSm* owner_;  // not owned
  };
  class QorRouterMacDir : public Qor::Reactor<const Hardware::Vorn::RouterMacDir> {
   public:
    QorRouterMacDir(VornMacRouterMacSm* owner, const Qor::Ptr<const Hardware::Vorn::RouterMacDir>& d)
        : Qor::Reactor<const Hardware::Vorn::RouterMacDir>(owner, d), owner_(owner) {}
    void onRouterMac(const Hardware::Vorn::RouterMacEntry& entry) override { owner_->handleRouterMac(entry); }

   private:
    VornMacRouterMacSm* owner_;  // not owned
  };
  template <class Info>
  class QorRouting : public Qor::Reactor<const Info> {
   public:
    QorRouting(VornMacRouterMacSm* owner, const Qor::Ptr<const Info>& i)
        : Qor::Reactor<const Info>(owner, i), owner_(owner) {}
    void onRouting() override { owner_->handleRouting(); }

   private:
    VornMacRouterMacSm* owner_;  // not owned
  };
  using QorRoutingInfo = QorRouting<Routing::RoutingInfo>;
  using QorRouting6Info = QorRouting<Routing6::RoutingInfo>;

  // Writes or deletes the entry of mac in the VLAN, and lets the VLAN's machine write back
  // what the bridge MAC address or another union entry still places under that key.
  void handleRouterMacInVlan(const Ovix::EthAddr& mac, Bridging::VlanId vlanId, bool present);
  // Runs the VLAN's machine's cleanup and deletes it, when there is one.
  void vlanConfigSmDel(Bridging::VlanId vlanId);

  std::unique_ptr<QorAttachedCoprocessor> qorAttachedCoprocessor_;
  std::unique_ptr<QorBridgingConfig> qorBridgingConfig_;
  std::unique_ptr<QorRouterMacDir> qorRouterMacDir_;
  Qor::Ptr<IxoTypes::MacTable> routerMacTable_;
  VornMacRouterMacProgrammingSm* routerMacProgrammingSm_;  // not owned
  std::unique_ptr<QorRoutingInfo> qorRoutingInfo_;
  std::unique_ptr<QorRouting6Info> qorRouting6Info_;
  std::map<Bridging::VlanId, Qor::Ptr<VlanConfigSm>> vlanConfigSm_;
  // The bridge MAC address the table's entries were last written with.
  Ovix::EthAddr bridgeMacAddr_;
};

// A router MAC state machine with its notification on.
Qor::Ptr<VornMacRouterMacSm> vornMacRouterMacSmFactory(
    const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
    const Qor::Ptr<const Bridging::Config>& bridgingConfig,
    const Qor::Ptr<const Hardware::Vorn::RouterMacDir>& routerMacDir, const Qor::Ptr<IxoTypes::MacTable>& routerMacTable,
    VornMacRouterMacProgrammingSm* routerMacProgrammingSm, const Qor::Ptr<const Routing::RoutingInfo>& routingInfo,
    const Qor::Ptr<const Routing6::RoutingInfo>& routing6Info);

}  // namespace Hardware::VornMact
