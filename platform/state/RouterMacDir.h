// A directory of router MACs: one per producer under "hardware/vorn/routerMacDir", or the
// agent's union of them. An entry counts only while its value is true; a value of false is
// stored as written, so that a producer can withdraw an entry by writing false.
#pragma once

#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/RouterMacEntry.h"

namespace Hardware::Vorn {

class RouterMacDir final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = "Hardware::Vorn::RouterMacDir";
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onRouterMac(const RouterMacEntry&) {}
  };

  explicit RouterMacDir(Qor::Name name = {})
      : Qor::Entity(std::move(name)),
        routerMac_([this](const RouterMacEntry& e) { notifiees_.notify(&Notifiee::onRouterMac, e); }) {}
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  // Entries in increasing (VLAN, MAC) order.
  const Qor::OrderedMap<RouterMacEntry, bool>& routerMac() const { return routerMac_; }
  // The value of an entry; false when absent.
  bool routerMac(const RouterMacEntry& e) const { return routerMac_.value(e); }
  void routerMacIs(const RouterMacEntry& e, bool value) { routerMac_.set(e, value); }
  void routerMacDel(const RouterMacEntry& e) { routerMac_.del(e); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<RouterMacEntry, bool> routerMac_;
};

}  // namespace Hardware::Vorn
