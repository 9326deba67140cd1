// A set of host keys (FID and MAC). The consistency audit fills two of them: the hosts missing
// in the bridging status and those missing in the shadow table.
#pragma once

#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingTypes.h"

namespace Hardware::VornMact {

class HostKeyTable : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onHostKey(const Bridging::HostKey&) {}
  };

  HostKeyTable() : hostKey_([this](const Bridging::HostKey& k) { notifiees_.notify(&Notifiee::onHostKey, k); }) {}
  const char* fwkType() const override { return "Hardware::VornMact::HostKeyTable"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::HashMap<Bridging::HostKey, bool>& hostKey() const { return hostKey_; }
  const bool* hostKey(const Bridging::HostKey& k) const { return hostKey_.find(k); }
  std::size_t hostKeyCount() const { return hostKey_.size(); }
  // Adds the key or sets its value.
  void hostKeyIs(const Bridging::HostKey& k, bool v) { hostKey_.set(k, v); }
  void hostKeyDel(const Bridging::HostKey& k) { hostKey_.del(k); }
  void hostKeyDelAll() { hostKey_.delAll(); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::HashMap<Bridging::HostKey, bool> hostKey_;
};

}  // namespace Hardware::VornMact
