// The helper VNI configuration of the forwarding-abstraction layer's VNI machine: per VLAN,
// the VNI the VLAN maps to and what the chip side is to do with the mapping. A VLAN without
// an entry reads as the default entry (VLAN 1, VNI 0x1000000, no interface, action 2), and
// writing the default entry removes it.
#pragma once

#include <ostream>

#include "platform/ovix/IntfId.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingTypes.h"

namespace IxoHelper {

// 0: program the mapping; 1: leave the map unchanged; 2: remove the mapping. Other values can
// reach the chip side from a faulty writer.
enum class VlanVniMapConfigAction : U32 { vlanVniMapAdd = 0, vlanVniMapNoChange = 1, vlanVniMapDel = 2 };

inline std::ostream& operator<<(std::ostream& os, VlanVniMapConfigAction a) {
  switch (a) {
    case VlanVniMapConfigAction::vlanVniMapAdd:
      return os << "vlanVniMapAdd";
    case VlanVniMapConfigAction::vlanVniMapNoChange:
      return os << "vlanVniMapNoChange";
    case VlanVniMapConfigAction::vlanVniMapDel:
      return os << "vlanVniMapDel";
  }
  return os << "VlanVniMapConfigAction(" << static_cast<U32>(a) << ")";
}

struct IxoHelperVniConfigEntry {
  static constexpr U32 kNoVni = 0x1000000;
  Bridging::VlanId vlan{1};
  U32 vni = kNoVni;
  Ovix::IntfId intf;
  VlanVniMapConfigAction action = VlanVniMapConfigAction::vlanVniMapDel;
  friend bool operator==(const IxoHelperVniConfigEntry&, const IxoHelperVniConfigEntry&) = default;
  friend std::ostream& operator<<(std::ostream& os, const IxoHelperVniConfigEntry& e) {
    return os << "IxoHelperVniConfigEntry(" << e.vlan << ", " << e.vni << ", " << e.intf << ", " << e.action << ")";
  }
};

class IxoHelperVniConfig final : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onConfigEntry(Bridging::VlanId) {}
  };

  explicit IxoHelperVniConfig(Qor::Name name)
      : Qor::Entity(std::move(name)),
        configEntry_([this](const Bridging::VlanId& v) { notifiees_.notify(&Notifiee::onConfigEntry, v); },
                     IxoHelperVniConfigEntry{}) {}
  const char* fwkType() const override { return "IxoHelper::IxoHelperVniConfig"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::OrderedMap<Bridging::VlanId, IxoHelperVniConfigEntry>& configEntry() const { return configEntry_; }
  // The entry of a VLAN, or null.
  const IxoHelperVniConfigEntry* configEntry(Bridging::VlanId vlan) const { return configEntry_.find(vlan); }
  // Adds or replaces the entry of e.vlan.
  void configEntryIs(const IxoHelperVniConfigEntry& e) { configEntry_.set(e.vlan, e); }
  void configEntryDel(Bridging::VlanId vlan) { configEntry_.del(vlan); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<Bridging::VlanId, IxoHelperVniConfigEntry> configEntry_;
};

}  // namespace IxoHelper
