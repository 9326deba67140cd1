// The pending hardware writes, one per MAC and VLAN: the last write of a key wins, and an
// entry whose destination is the null destination asks for a delete. The chip helper writes
// it; the MAC add and delete writer drains it. Every host add passes through it, so its
// entries lie in one flat array with an open-addressing index: a write allocates nothing.
#pragma once

#include <ostream>

#include "platform/qor/Notifier.h"
#include "platform/qor/Ptr.h"
#include "platform/state/BridgingEntryType.h"
#include "platform/state/BridgingTypes.h"
#include "platform/vorn/DestinationId.h"
#include "poller/VornMacEntryMap.h"

namespace Hardware::VornMact {

struct MacHostEntry {
  Bridging::MacVlanPair key;
  Hardware::Vorn::DestinationId destId;
  Bridging::EntryType entryType = Bridging::EntryType::learnedDynamic;

  friend bool operator==(const MacHostEntry&, const MacHostEntry&) = default;
  friend std::ostream& operator<<(std::ostream& os, const MacHostEntry& e) {
    return os << "MacHostEntry(" << e.key << ", " << e.destId << ", " << e.entryType << ")";
  }
};

class MacHostTable : public Qor::PtrInterface {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onHostEntry(const Bridging::MacVlanPair&) {}
  };

  MacHostTable()
      : hostEntry_([this](const Bridging::MacVlanPair& k) { notifiees_.notify(&Notifiee::onHostEntry, k); }) {}
  const char* fwkType() const override { return "Hardware::VornMact::MacHostTable"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const VornMacEntryMap<MacHostEntry>& hostEntry() const { return hostEntry_; }
  const MacHostEntry* hostEntry(const Bridging::MacVlanPair& k) const { return hostEntry_.find(k); }
  // Queues the write of entry.key, replacing a queued one; an equal write notifies nobody.
  void hostEntryIs(const MacHostEntry& e) { hostEntry_.set(e); }
  void hostEntryDel(const Bridging::MacVlanPair& k) { hostEntry_.del(k); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  VornMacEntryMap<MacHostEntry> hostEntry_;
};

}  // namespace Hardware::VornMact
