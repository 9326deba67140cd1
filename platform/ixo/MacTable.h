// The forwarding-abstraction layer's MAC table: one entry per MAC and VLAN, naming the
// entry's interface and kind. Used for the agent's MAC table and the router MAC table.
#pragma once

#include <ostream>
#include <vector>

#include "platform/ixo/MacTableEntries.h"
#include "platform/ovix/IntfId.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingEntryType.h"
#include "platform/state/BridgingTypes.h"

namespace IxoTypes {

class MacAddressTableEntry {
 public:
  MacAddressTableEntry() = default;
  MacAddressTableEntry(const Bridging::MacVlanPair& key, const Ovix::IntfId& intf, Bridging::EntryType entryType)
      : key_(key), intf_(intf), entryType_(entryType) {}

  const Bridging::MacVlanPair& key() const { return key_; }
  const Ovix::IntfId& intf() const { return intf_; }
  Bridging::EntryType entryType() const { return entryType_; }
  // The tunnel of a remote entry; 0 unless set.
  U16 tunnelId() const { return tunnelId_; }
  void tunnelIdIs(U16 id) { tunnelId_ = id; }

  friend bool operator==(const MacAddressTableEntry&, const MacAddressTableEntry&) = default;
  friend std::ostream& operator<<(std::ostream& os, const MacAddressTableEntry& e) {
    return os << "MacAddressTableEntry(" << e.key_ << ", " << e.intf_ << ", " << e.entryType_ << ", " << e.tunnelId_
              << ")";
  }

 private:
  Bridging::MacVlanPair key_;
  Ovix::IntfId intf_;
  Bridging::EntryType entryType_ = Bridging::EntryType::learnedDynamic;
  U16 tunnelId_ = 0;
};

class MacTable : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onMacEntry(const Bridging::MacVlanPair&) {}
  };
  using Entries = MacTableEntries<MacAddressTableEntry>;
  using Walk = Entries::Walk;

  explicit MacTable(Qor::Name name);
  const char* fwkType() const override { return "IxoTypes::MacTable"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Entries& macEntry() const { return macEntry_; }
  // The entry of a key, or null. The entry stays where it is until its key is deleted.
  const MacAddressTableEntry* macEntry(const Bridging::MacVlanPair& key) const { return macEntry_.find(key); }
  // The same, for a walk that meets the keys mostly in the order the entries lie.
  const MacAddressTableEntry* macEntry(const Bridging::MacVlanPair& key, Walk& walk) const {
    return macEntry_.find(key, walk);
  }
  // A look-up of key follows soon: its index slot is fetched ahead.
  void macEntryPrefetch(const Bridging::MacVlanPair& key) const { macEntry_.prefetch(key); }
  // Adds or replaces the entry of entry.key().
  void macEntryIs(const MacAddressTableEntry& entry) { macEntry_.set(entry); }
  // The same, where the walk's last look-up found the key.
  void macEntryIs(const MacAddressTableEntry& entry, const Walk& walk) { macEntry_.set(entry, walk); }
  void macEntryDel(const Bridging::MacVlanPair& key) { macEntry_.del(key); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Entries macEntry_;
};

}  // namespace IxoTypes
