// The MAC and VLAN keys of data-plane learned remote entries whose hardware insert is queued
// and not yet completed.
#pragma once

#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingTypes.h"

namespace Hardware::VornMact {

class PendingMacTable : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onMacEntry(const Bridging::MacVlanPair&) {}
  };

  explicit PendingMacTable(Qor::Name name)
      : Qor::Entity(std::move(name)),
        macEntry_([this](const Bridging::MacVlanPair& k) { notifiees_.notify(&Notifiee::onMacEntry, k); }) {}
  const char* fwkType() const override { return "Hardware::VornMact::PendingMacTable"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::HashMap<Bridging::MacVlanPair, bool>& macEntry() const { return macEntry_; }
  bool macEntry(const Bridging::MacVlanPair& k) const { return macEntry_.value(k); }
  void macEntryIs(const Bridging::MacVlanPair& k, bool v) { macEntry_.set(k, v); }
  void macEntryDel(const Bridging::MacVlanPair& k) { macEntry_.del(k); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::HashMap<Bridging::MacVlanPair, bool> macEntry_;
};

// A new empty table; the framework makes it by the type name
// "Hardware::VornMact::PendingMacTable" as well.
Qor::Ptr<PendingMacTable> pendingMacTableFactory(const Qor::Name& name);

}  // namespace Hardware::VornMact
