// The forwarding-abstraction layer's VLAN helper; the MAC address machine holds it and this
// agent reads nothing of it.
#pragma once

#include "platform/qor/Entity.h"

namespace Ixo {

class VlanHelper : public Qor::Entity {
 public:
  explicit VlanHelper(Qor::Name name = {}) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "Ixo::VlanHelper"; }
};

}  // namespace Ixo
