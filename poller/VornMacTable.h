// The picture of one chip's hardware MAC table that a poll reads back, keyed by MAC and VLAN.
// The poll helper that polls into it empties it at the poll request and fills it while it
// decodes; `incomplete` says that a traversal of the last poll came back with a wrong response
// opcode, so the content is not a picture of the chip.
#pragma once

#include <ostream>

#include "commands/AgeStatus.h"
#include "platform/ovix/IntfId.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingEntryType.h"
#include "platform/state/BridgingTypes.h"
#include "platform/vorn/DestinationId.h"
#include "poller/VornMacEntryMap.h"
#include "poller/VornMacIntfName.h"

namespace Hardware::VornMact {

// 32 bytes: the fields lie so that no padding is needed.
struct VornMacTableEntry {
  Bridging::MacVlanPair key;
  Hardware::Vorn::DestinationId destId;
  Bridging::EntryType entryType = Bridging::EntryType::learnedDynamic;
  bool hwEntryIsDynamic = false;
  AgeStatus ageStatus;
  bool saDrop = false;
  // Empty for drop and multicast destinations.
  VornMacIntfName intfName;

  friend bool operator==(const VornMacTableEntry&, const VornMacTableEntry&) = default;
  friend std::ostream& operator<<(std::ostream& os, const VornMacTableEntry& e) {
    return os << "VornMacTableEntry(" << e.key << ", " << e.intfName << ", " << e.entryType << ", "
              << e.hwEntryIsDynamic << ", " << e.ageStatus << ", " << e.destId << ", " << e.saDrop << ")";
  }
};
static_assert(sizeof(VornMacTableEntry) <= 32);

class VornMacTable : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onMacEntry(const Bridging::MacVlanPair&) {}
    virtual void onIncomplete() {}
  };

  explicit VornMacTable(Qor::Name name)
      : Qor::Entity(std::move(name)),
        macEntry_([this](const Bridging::MacVlanPair& k) {
          // A poll stores every entry of the table, mostly with nobody watching.
          if (!notifiees_.empty()) notifiees_.notify(&Notifiee::onMacEntry, k);
        }) {}
  const char* fwkType() const override { return "Hardware::VornMact::VornMacTable"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const VornMacEntryMap<VornMacTableEntry>& macEntry() const { return macEntry_; }
  const VornMacTableEntry* macEntry(const Bridging::MacVlanPair& key) const { return macEntry_.find(key); }
  // Storing an entry equal to the one held changes nothing.
  void macEntryIs(const VornMacTableEntry& entry) { macEntry_.set(entry); }
  void macEntryIs(VornMacTableEntry&& entry) { macEntry_.set(std::move(entry)); }
  void macEntryDel(const Bridging::MacVlanPair& key) { macEntry_.del(key); }
  // Notifies each key, unless nobody watches (a poll empties the table it fills, mostly with
  // nobody watching).
  void macEntryDelAll() {
    if (notifiees_.empty()) {
      macEntry_.delAllUnwatched();
    } else {
      macEntry_.delAll();
    }
  }

  // A poll's fill of the table while nobody watches it: about n entries are made in place, in
  // the order decoded, each kept with its key's hash (VornMacEntryMap::hashOf); a later entry
  // of a key replaces the earlier one as a store would. Between the start and the end the
  // table is only filled.
  using EntryFiller = VornMacEntryMap<VornMacTableEntry>::Filler;
  bool macEntryFillable() const { return notifiees_.empty(); }
  EntryFiller macEntryFillStart(std::size_t n) { return macEntry_.fillStart(n); }
  void macEntryFillDone(EntryFiller& fill) { macEntry_.fillDone(fill); }

  bool incomplete() const { return incomplete_; }
  void incompleteIs(bool v) { Qor::assignAndNotify(incomplete_, v, notifiees_, &Notifiee::onIncomplete); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  VornMacEntryMap<VornMacTableEntry> macEntry_;
  bool incomplete_ = false;
};

// A new empty table of that name; the framework makes one by the type name
// "Hardware::VornMact::VornMacTable" as well.
inline Qor::Ptr<VornMacTable> vornMacTableFactory(const Qor::Name& name) {
  Qor::Ptr<VornMacTable> t = Qor::makePtr<VornMacTable>(name);
  t->hasNotificationActiveIs(true);
  return t;
}

}  // namespace Hardware::VornMact
