// The chip VLAN-to-VNI map configuration ("hardware/vorn/tunnel/vxlan/vni/config"): per VLAN,
// the map entry the chip is to hold. The agent writes it; the chip side reads it. A VLAN
// without an entry reads as the default entry, and writing the default entry removes it.
#pragma once

#include "platform/ixo/VniEntry.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingTypes.h"

namespace Hardware::Vorn {

class VlanToVniMapConfig final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = "Hardware::Vorn::VlanToVniMapConfig";
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onConfig(Bridging::VlanId) {}
  };

  explicit VlanToVniMapConfig(Qor::Name name = {})
      : Qor::Entity(std::move(name)),
        config_([this](const Bridging::VlanId& v) { notifiees_.notify(&Notifiee::onConfig, v); },
                Ixo::VXLAN::VniEntry{}) {}
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::OrderedMap<Bridging::VlanId, Ixo::VXLAN::VniEntry>& config() const { return config_; }
  // The entry of a VLAN, or null.
  const Ixo::VXLAN::VniEntry* config(Bridging::VlanId vlan) const { return config_.find(vlan); }
  // Adds or replaces the entry of the entry's VLAN; the entry's VLAN must be a valid VLAN.
  void configIs(const Ixo::VXLAN::VniEntry& entry) { config_.set(Bridging::VlanId(entry.vlanId), entry); }
  void configDel(Bridging::VlanId vlan) { config_.del(vlan); }
  void configDelAll() { config_.delAll(); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<Bridging::VlanId, Ixo::VXLAN::VniEntry> config_;
};

}  // namespace Hardware::Vorn
