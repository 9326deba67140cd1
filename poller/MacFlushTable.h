// A set of pending flush requests, each a VLAN (0: every VLAN) and a destination (the null
// destination: every destination). The chip helper, the poll decode and the poller's LAG
// reactor fill the instances; the flush chain empties them.
#pragma once

#include <functional>
#include <ostream>

#include "platform/qor/Collection.h"
#include "platform/qor/Notifier.h"
#include "platform/qor/Ptr.h"
#include "platform/vorn/DestinationId.h"

namespace Hardware::VornMact {

struct FlushTableEntry {
  S32 vlanId = 0;
  Hardware::Vorn::DestinationId destId;

  friend bool operator==(const FlushTableEntry&, const FlushTableEntry&) = default;
  // By VLAN (signed), then by destination.
  friend auto operator<=>(const FlushTableEntry&, const FlushTableEntry&) = default;
  friend std::ostream& operator<<(std::ostream& os, const FlushTableEntry& e) {
    return os << "FlushTableEntry(" << e.vlanId << ", " << e.destId << ")";
  }
};

}  // namespace Hardware::VornMact

template <>
struct std::hash<Hardware::VornMact::FlushTableEntry> {
  std::size_t operator()(const Hardware::VornMact::FlushTableEntry& e) const noexcept {
    return static_cast<std::size_t>(static_cast<U32>(e.vlanId) ^ e.destId.value());
  }
};

namespace Hardware::VornMact {

class MacFlushTable : public Qor::PtrInterface {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onFlushEntry(const FlushTableEntry&) {}
  };

  MacFlushTable()
      : flushEntry_([this](const FlushTableEntry& e) { notifiees_.notify(&Notifiee::onFlushEntry, e); }) {}
  // A new empty table.
  static Qor::Ptr<MacFlushTable> MacFlushTableIs() {
    Qor::Ptr<MacFlushTable> t = Qor::makePtr<MacFlushTable>();
    t->hasNotificationActiveIs(true);
    return t;
  }
  const char* fwkType() const override { return "Hardware::VornMact::MacFlushTable"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::HashMap<FlushTableEntry, bool>& flushEntry() const { return flushEntry_; }
  bool flushEntry(const FlushTableEntry& e) const { return flushEntry_.value(e); }
  // An entry equal to a queued one stays a single entry.
  void flushEntryIs(const FlushTableEntry& e, bool v) { flushEntry_.set(e, v); }
  void flushEntryDel(const FlushTableEntry& e) { flushEntry_.del(e); }
  void flushEntryDelAll() { flushEntry_.delAll(); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::HashMap<FlushTableEntry, bool> flushEntry_;
};

}  // namespace Hardware::VornMact
