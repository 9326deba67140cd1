// The remote hosts received from the control plane, per MAC and VLAN. An absent key reads as
// the default entry.
#pragma once

#include <ostream>

#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingTypes.h"

namespace Ixo::VXLAN {

// The key travels inside the value as well as indexing the map, so a stored entry can be compared
// or printed alone. An entry with vtepAddr 0 (kNoVtep) names no remote VTEP.
struct ReceivedEntry {
  static constexpr U32 kNoVtep = 0;
  Bridging::MacVlanPair key;
  U32 vtepAddr = kNoVtep;  // IPv4 address of the remote VTEP
  friend bool operator==(const ReceivedEntry&, const ReceivedEntry&) = default;
  friend std::ostream& operator<<(std::ostream& os, const ReceivedEntry& e) {
    return os << "ReceivedEntry(" << e.key << ", " << e.vtepAddr << ")";
  }
};

class ReceivedHostTable final : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onEntry(const Bridging::MacVlanPair&) {}
  };

  // The map's first argument is its change callback, which passes the key to every notifiee's
  // onEntry; the second is the value that a missing key reads as.
  explicit ReceivedHostTable(Qor::Name name)
      : Qor::Entity(std::move(name)),
        entry_([this](const Bridging::MacVlanPair& k) { notifiees_.notify(&Notifiee::onEntry, k); }, ReceivedEntry{}) {}
  const char* fwkType() const override { return "Ixo::VXLAN::ReceivedHostTable"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::HashMap<Bridging::MacVlanPair, ReceivedEntry>& entry() const { return entry_; }
  // For an absent key the result carries the default key, not k, so test vtepAddr against kNoVtep
  // to tell a miss.
  ReceivedEntry entry(const Bridging::MacVlanPair& k) const { return entry_.value(k); }
  // The map key is taken from the entry itself, so the two cannot disagree.
  void entryIs(const ReceivedEntry& e) { entry_.set(e.key, e); }
  void entryDel(const Bridging::MacVlanPair& k) { entry_.del(k); }

 private:
  // Mutable so that a const table can still be subscribed to. It is declared before entry_, whose
  // callback uses it, and so outlives it.
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::HashMap<Bridging::MacVlanPair, ReceivedEntry> entry_;
};

}  // namespace Ixo::VXLAN
