// What the test helper would have programmed: one entry per MAC and VLAN that would be in the
// hardware. The test helper writes it directly; a test harness reads it.
#pragma once

#include "macaddr/MacHostTable.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"

namespace Hardware::VornMact {

class VornMacAddrSmTestHelperOutput : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onMacTable(const Bridging::MacVlanPair&) {}
  };

  explicit VornMacAddrSmTestHelperOutput(Qor::Name name = {})
      : Qor::Entity(std::move(name)),
        macTable_([this](const Bridging::MacVlanPair& k) { notifiees_.notify(&Notifiee::onMacTable, k); }) {}
  const char* fwkType() const override { return "Hardware::VornMact::VornMacAddrSmTestHelperOutput"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::HashMap<Bridging::MacVlanPair, MacHostEntry>& macTable() const { return macTable_; }
  const MacHostEntry* macTable(const Bridging::MacVlanPair& k) const { return macTable_.find(k); }
  void macTableIs(const MacHostEntry& e) { macTable_.set(e.key, e); }
  void macTableDel(const Bridging::MacVlanPair& k) { macTable_.del(k); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::HashMap<Bridging::MacVlanPair, MacHostEntry> macTable_;
};

}  // namespace Hardware::VornMact
