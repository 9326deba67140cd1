// The chip helper interface of the forwarding-abstraction layer's routing status machine, and
// the layer-3 status that a helper is made with. The machine calls the operations in the
// order of its own work; every default does nothing.
#pragma once

#include "platform/ovix/EthAddr.h"
#include "platform/ovix/IntfId.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Types.h"

namespace Ixo {

// The forwarding-abstraction layer's layer-3 status, handed to the routing status helper.
class L3Status : public Qor::Entity {
 public:
  explicit L3Status(Qor::Name name = {}) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "Ixo::L3Status"; }
};

using VrfName = Qor::String8;

// The reverse-path check of an interface.
enum class UrpfMode : U8 { disabled = 0, loose = 1, strict = 2 };

// Whether a VLAN interface routes.
enum class VlanRoutingState : U8 { disabled = 0, enabled = 1 };

}  // namespace Ixo

namespace IxoHelper {

class RoutingStatusSmHelper : public Qor::Entity {
 public:
  explicit RoutingStatusSmHelper(Qor::Name name) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "IxoHelper::RoutingStatusSmHelper"; }

  virtual void l3Init(bool /*initialized*/) {}
  virtual void handleRouting(bool /*routing*/, bool /*routing6*/) {}
  virtual void handleMplsRouting(bool /*mplsRouting*/) {}
  virtual void handleRouterMac(const Ovix::EthAddr& /*address*/, bool /*add*/) {}
  virtual void handleVirtualRouterMac(const Ovix::EthAddr& /*address*/, bool /*add*/) {}
  virtual void programIp6McastCaptureAce(bool /*enable*/) {}
  virtual void verifyL3() {}
  virtual void handleL3InternalVlan(Ovix::IntfId /*intf*/, U32 /*vlanId*/) {}
  virtual void handleL3Intf(Ovix::IntfId /*intf*/, U32 /*vlanId*/, U32 /*mtu*/, bool /*enabled*/, bool /*routed*/,
                            const Ixo::VrfName& /*vrf*/) {}
  virtual void handleUrpf(Ovix::IntfId /*intf*/, U32 /*vlanId*/, Ixo::UrpfMode /*urpf*/, Ixo::UrpfMode /*urpf6*/) {}
  virtual void overrideUrpfStage2() {}
  virtual void cleanupStaleIntfs(const Ixo::VrfName& /*vrf*/) {}
  virtual void doUrpfHwInitStage1(bool /*enable*/) {}
  virtual void doUrpfHwInitStage2(bool /*enable*/) {}
  virtual void enableVlanRouting(Ovix::IntfId /*intf*/, U32 /*vlanId*/, Ixo::VlanRoutingState /*state*/) {}
  virtual void verifyL3Intf(Ovix::IntfId /*intf*/, U32 /*vlanId*/, bool /*routed*/, const Ixo::VrfName& /*vrf*/,
                            U32 /*mtu*/) {}
  virtual void handleIpAddressState(U32 /*addressCount*/, bool /*primary*/, bool /*secondary*/) {}
  virtual void handlePeerMacRouting(bool /*enable*/) {}
  virtual void verifyPeerMacRoutingStatus() {}
};

}  // namespace IxoHelper
