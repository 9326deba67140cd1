// The helper VNI status of the forwarding-abstraction layer's VNI machine: per VLAN, how the
// chip took the VLAN's mapping (VLAN, VNI, interface and the chip's status).
#pragma once

#include <ostream>

#include "platform/ixo/TableAddStatus.h"
#include "platform/ovix/IntfId.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingTypes.h"

namespace IxoHelper {

struct IxoHelperVniStatusEntry {
  Bridging::VlanId vlan{1};
  U32 vni = 0x1000000;
  Ovix::IntfId intf;
  IxoTypes::TableAddStatus status = IxoTypes::TableAddStatus::added;
  friend bool operator==(const IxoHelperVniStatusEntry&, const IxoHelperVniStatusEntry&) = default;
  friend std::ostream& operator<<(std::ostream& os, const IxoHelperVniStatusEntry& e) {
    return os << "IxoHelperVniStatusEntry(" << e.vlan << ", " << e.vni << ", " << e.intf << ", " << e.status << ")";
  }
};

class IxoHelperVniStatus final : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onStatusEntry(Bridging::VlanId) {}
  };

  explicit IxoHelperVniStatus(Qor::Name name)
      : Qor::Entity(std::move(name)),
        statusEntry_([this](const Bridging::VlanId& v) { notifiees_.notify(&Notifiee::onStatusEntry, v); }) {}
  const char* fwkType() const override { return "IxoHelper::IxoHelperVniStatus"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::OrderedMap<Bridging::VlanId, IxoHelperVniStatusEntry>& statusEntry() const { return statusEntry_; }
  // The entry of a VLAN, or null.
  const IxoHelperVniStatusEntry* statusEntry(Bridging::VlanId vlan) const { return statusEntry_.find(vlan); }
  // Adds or replaces the entry of e.vlan.
  void statusEntryIs(const IxoHelperVniStatusEntry& e) { statusEntry_.set(e.vlan, e); }
  void statusEntryDel(Bridging::VlanId vlan) { statusEntry_.del(vlan); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<Bridging::VlanId, IxoHelperVniStatusEntry> statusEntry_;
};

}  // namespace IxoHelper
