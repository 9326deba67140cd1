// The Vorn chips' routing status helper. Of the forwarding-abstraction layer's routing status
// operations it implements only the router MAC and virtual router MAC notifications, and both
// only trace: router MACs reach the hardware through the router MAC directories and the router
// MAC state machines, never through this helper.
#pragma once

#include "platform/ixo/RoutingStatusSmHelper.h"

namespace Hardware::VornMact {

class VornMacRoutingStatusHelper : public IxoHelper::RoutingStatusSmHelper {
 public:
  VornMacRoutingStatusHelper(Qor::Name name, const Qor::Ptr<Ixo::L3Status>& ixoL3Status);
  const char* fwkType() const override { return "Hardware::VornMact::VornMacRoutingStatusHelper"; }

  void handleRouterMac(const Ovix::EthAddr& address, bool add) override;
  // Traces, then handleRouterMac(address, add).
  void handleVirtualRouterMac(const Ovix::EthAddr& address, bool add) override;

  // Held, not consulted.
  const Qor::Ptr<Ixo::L3Status>& ixoL3Status() const { return ixoL3Status_; }

 private:
  Qor::Ptr<Ixo::L3Status> ixoL3Status_;
};

// A new helper; the framework makes it by the type name
// "Hardware::VornMact::VornMacRoutingStatusHelper" as well, with no layer-3 status.
Qor::Ptr<VornMacRoutingStatusHelper> vornMacRoutingStatusHelperFactory(const Qor::Name& name,
                                                                       const Qor::Ptr<Ixo::L3Status>& ixoL3Status);

}  // namespace Hardware::VornMact
