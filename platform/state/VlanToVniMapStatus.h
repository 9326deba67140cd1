// The chip VLAN-to-VNI map status ("hardware/vorn/tunnel/vxlan/vni/status"): per VLAN, how the
// chip took the VLAN's map entry. The chip side writes it; the agent only reads it. A VLAN
// holds a status, 0 (added) included, until the chip removes it; reading a VLAN without one
// gives 0 as well, so hasStatus tells the two apart.
#pragma once

#include "platform/ixo/TableAddStatus.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingTypes.h"

namespace Hardware::Vorn {

class VlanToVniMapStatus final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = "Hardware::Vorn::VlanToVniMapStatus";
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onStatus(Bridging::VlanId) {}
  };

  explicit VlanToVniMapStatus(Qor::Name name = {})
      : Qor::Entity(std::move(name)),
        status_([this](const Bridging::VlanId& v) { notifiees_.notify(&Notifiee::onStatus, v); }) {}
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::OrderedMap<Bridging::VlanId, IxoTypes::TableAddStatus>& status() const { return status_; }
  IxoTypes::TableAddStatus status(Bridging::VlanId vlan) const { return status_.value(vlan); }
  bool hasStatus(Bridging::VlanId vlan) const { return status_.contains(vlan); }
  void statusIs(Bridging::VlanId vlan, IxoTypes::TableAddStatus s) { status_.set(vlan, s); }
  void statusDel(Bridging::VlanId vlan) { status_.del(vlan); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<Bridging::VlanId, IxoTypes::TableAddStatus> status_;
};

}  // namespace Hardware::Vorn
