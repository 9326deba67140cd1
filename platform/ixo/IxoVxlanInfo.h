// The VXLAN information the forwarding-abstraction layer's VXLAN machines share. Only those
// machines read it.
#pragma once

#include "platform/ixo/IxoVxlanTrace.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"

namespace Ixo::VXLAN {

class IxoVxlanInfo final : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {};

  explicit IxoVxlanInfo(Qor::Name name) : Qor::Entity(std::move(name)) { traceMade("IxoVxlanInfo " + this->name()); }
  ~IxoVxlanInfo() override { traceReleased("IxoVxlanInfo " + name()); }
  const char* fwkType() const override { return "Ixo::VXLAN::IxoVxlanInfo"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
};

}  // namespace Ixo::VXLAN
