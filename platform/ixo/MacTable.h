// The forwarding-abstraction layer's MAC table: one entry per MAC and VLAN, naming the
// entry's interface and kind. Used for the agent's MAC table and the router MAC table.
#pragma once

#include <ostream>
#include <vector>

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

  explicit MacTable(Qor::Name name);
  const char* fwkType() const override { return "IxoTypes::MacTable"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::HashMap<Bridging::MacVlanPair, MacAddressTableEntry>& macEntry() const { return macEntry_; }
  // The entry of a key, or null. The entry stays where it is until its key is deleted.
  const MacAddressTableEntry* macEntry(const Bridging::MacVlanPair& key) const;
  // A look-up of key follows soon: its index slot is fetched ahead.
  void macEntryPrefetch(const Bridging::MacVlanPair& key) const;
  // Adds or replaces the entry of entry.key().
  void macEntryIs(const MacAddressTableEntry& entry);
  void macEntryDel(const Bridging::MacVlanPair& key);

 private:
  // An open-addressed index beside the map: a look-up reads one slot holding the key and the
  // address of the map's member (members of the node map never move), instead of walking a
  // bucket chain node by node. Kept in step in the change callback, before anyone is notified.
  struct IndexSlot {
    Bridging::MacVlanPair key;
    const MacAddressTableEntry* entry = nullptr;
  };
  void indexChanged(const Bridging::MacVlanPair& key);
  std::size_t homeOf(const Bridging::MacVlanPair& key) const;
  void indexPut(const Bridging::MacVlanPair& key, const MacAddressTableEntry* entry);
  void indexDel(const Bridging::MacVlanPair& key);
  void indexGrow();

  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::HashMap<Bridging::MacVlanPair, MacAddressTableEntry> macEntry_;
  std::vector<IndexSlot> index_;
  std::size_t indexUsed_ = 0;
  // Whether the change under way is a store (else a deletion): a store of a key the index
  // holds replaced the value in place, and the index stays as it is.
  bool storing_ = false;
};

}  // namespace IxoTypes
