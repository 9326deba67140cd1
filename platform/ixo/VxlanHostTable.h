// The remote VXLAN hosts: per MAC and VLAN, the kind of the entry and the FEC that reaches it.
#pragma once

#include <ostream>

#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingEntryType.h"
#include "platform/state/BridgingTypes.h"

namespace Ixo::VXLAN {

// One remote host. The FEC values 0xFFFFFFFF and 0xFFFFFFFE mean no FEC, 0xFFFFFFFD the drop
// FEC. The empty value means no entry.
struct HostEntry {
  static constexpr U32 kNoFec = 0xFFFFFFFF;
  static constexpr U32 kNoFecPending = 0xFFFFFFFE;
  static constexpr U32 kDropFec = 0xFFFFFFFD;

  Bridging::MacVlanPair key;
  Bridging::EntryType entryType = Bridging::EntryType::learnedDynamic;
  U32 fec = kNoFec;

  friend bool operator==(const HostEntry&, const HostEntry&) = default;
  friend std::ostream& operator<<(std::ostream& os, const HostEntry& e) {
    return os << "HostEntry(" << e.key << ", " << e.entryType << ", " << e.fec << ")";
  }
};

class HostTable : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onEntry(const Bridging::MacVlanPair&) {}
  };

  explicit HostTable(Qor::Name name);
  const char* fwkType() const override { return "Ixo::VXLAN::HostTable"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::HashMap<Bridging::MacVlanPair, HostEntry>& entry() const { return entry_; }
  // The host of a key, or null.
  const HostEntry* entry(const Bridging::MacVlanPair& key) const { return entry_.find(key); }
  // Adds or replaces the host of e.key.
  void entryIs(const HostEntry& e) { entry_.set(e.key, e); }
  void entryDel(const Bridging::MacVlanPair& key) { entry_.del(key); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::HashMap<Bridging::MacVlanPair, HostEntry> entry_;
};

}  // namespace Ixo::VXLAN
