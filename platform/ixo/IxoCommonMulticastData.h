// The forwarding-abstraction layer's multicast data, shared by its machines; the MAC address
// machine holds it and this agent reads nothing of it.
#pragma once

#include "platform/qor/Entity.h"

namespace Ixo {

class IxoCommonMulticastData : public Qor::Entity {
 public:
  explicit IxoCommonMulticastData(Qor::Name name = {}) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "Ixo::IxoCommonMulticastData"; }
};

}  // namespace Ixo
