// VNI information of the VXLAN tunnel interfaces: per VTI, the VLAN-to-VNI entries; and the
// VTEP event entity that goes with it.
#pragma once

#include <map>

#include "platform/ixo/VniEntry.h"
#include "platform/ovix/IntfId.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"

namespace Ixo::VXLAN {

// VLAN to VNI entry of one VTI.
using VniMap = std::map<U16, VniEntry>;

// The VTEP events counter of the VXLAN machines.
class VtepEvent final : public Qor::Entity {
 public:
  explicit VtepEvent(Qor::Name name) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "Ixo::VXLAN::VtepEvent"; }
  U32 events() const { return events_; }
  void eventsInc() { ++events_; }

 private:
  U32 events_ = 0;
};

class IxoVniInfo final : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onVniMap(const Ovix::IntfId& /*vti*/) {}
  };

  explicit IxoVniInfo(Qor::Name name)
      : Qor::Entity(std::move(name)),
        vniMap_([this](const Ovix::IntfId& v) { notifiees_.notify(&Notifiee::onVniMap, v); }),
        vtepEvent_(Qor::makePtr<VtepEvent>("vtepEvent")) {}
  const char* fwkType() const override { return "Ixo::VXLAN::IxoVniInfo"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::OrderedMap<Ovix::IntfId, VniMap>& vniMap() const { return vniMap_; }
  const VniMap* vniMap(const Ovix::IntfId& vti) const { return vniMap_.find(vti); }
  void vniMapIs(const Ovix::IntfId& vti, const VniMap& map) { vniMap_.set(vti, map); }
  void vniMapDel(const Ovix::IntfId& vti) { vniMap_.del(vti); }
  // The entry of a VLAN of a VTI; the default entry when absent.
  VniEntry vniEntry(const Ovix::IntfId& vti, U16 vlanId) const {
    const VniMap* m = vniMap(vti);
    if (m == nullptr) return VniEntry{};
    auto it = m->find(vlanId);
    return it == m->end() ? VniEntry{} : it->second;
  }
  // Adds or replaces the entry of e.vlanId of a VTI; writing the default entry removes it.
  void vniEntryIs(const Ovix::IntfId& vti, const VniEntry& e) {
    if (e == VniEntry{}) return vniEntryDel(vti, e.vlanId);
    VniMap m = vniMap_.value(vti);
    m[e.vlanId] = e;
    vniMap_.set(vti, m);
  }
  // Removes the entry of a VLAN of a VTI, and the VTI with its last entry.
  void vniEntryDel(const Ovix::IntfId& vti, U16 vlanId) {
    const VniMap* found = vniMap(vti);
    if (found == nullptr || found->count(vlanId) == 0) return;
    VniMap m = *found;
    m.erase(vlanId);
    if (m.empty()) {
      vniMap_.del(vti);
    } else {
      vniMap_.set(vti, m);
    }
  }
  const Qor::Ptr<VtepEvent>& vtepEvent() const { return vtepEvent_; }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<Ovix::IntfId, VniMap> vniMap_;
  Qor::Ptr<VtepEvent> vtepEvent_;
};

}  // namespace Ixo::VXLAN
