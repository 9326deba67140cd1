// The configuration of one VLAN in the bridging configuration: its member interfaces.
#pragma once

#include <string>

#include "platform/ovix/IntfId.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingTypes.h"

namespace Bridging {

class VlanConfig : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onIntf(const Ovix::IntfId&) {}
  };

  explicit VlanConfig(VlanId vlanId)
      : Qor::Entity("vlanConfig" + std::to_string(vlanId.value())),
        vlanId_(vlanId),
        intf_([this](const Ovix::IntfId& i) { notifiees_.notify(&Notifiee::onIntf, i); }) {}
  const char* fwkType() const override { return "Bridging::VlanConfig"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  VlanId vlanId() const { return vlanId_; }
  // The member interfaces, in name order.
  const Qor::OrderedSet<Ovix::IntfId>& intf() const { return intf_; }
  bool intf(const Ovix::IntfId& i) const { return intf_.contains(i); }
  // Makes the interface a member of the VLAN.
  void intfIs(const Ovix::IntfId& i) { intf_.add(i); }
  void intfDel(const Ovix::IntfId& i) { intf_.del(i); }

 private:
  VlanId vlanId_;
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedSet<Ovix::IntfId> intf_;
};

}  // namespace Bridging
