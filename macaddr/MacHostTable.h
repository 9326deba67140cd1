// The pending hardware writes, one per MAC and VLAN: the last write of a key wins, and an
// entry whose destination is the null destination asks for a delete. The chip helper writes
// it; the MAC add and delete writer drains it. Every host add passes through it, so its
// entries lie in one flat array with an open-addressing index: a write allocates nothing.
#pragma once

#include <algorithm>
#include <ostream>
#include <vector>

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
  void hostEntryIs(const MacHostEntry& e) {
    hostEntry_.set(e);
    peakCount_ = std::max(peakCount_, hostEntry_.size());
  }
  void hostEntryDel(const Bridging::MacVlanPair& k) { hostEntry_.del(k); }
  // Takes every queued write: each key goes and notifies once. A write that a handler makes
  // meanwhile stays, unless it repeats the write taken for its key.
  void hostEntryDelAll() {
    // Clearing at once wipes the whole index, which is as large as the most writes ever
    // queued: worth it while the table fills a good part of that. Fewer writes go one by one,
    // the last stored first, so that no member moves; a write that a handler made meanwhile
    // under a key still to go stays.
    if (4 * hostEntry_.size() >= peakCount_) {
      hostEntry_.delAll();
      return;
    }
    taken_.clear();
    for (const auto& [k, e] : hostEntry_) taken_.push_back(e);
    for (auto e = taken_.rbegin(); e != taken_.rend(); ++e) {
      const MacHostEntry* now = hostEntry_.find(e->key);
      if (now != nullptr && *now == *e) hostEntry_.del(e->key);
    }
  }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  VornMacEntryMap<MacHostEntry> hostEntry_;
  std::size_t peakCount_ = 0;        // the most writes queued at once
  std::vector<MacHostEntry> taken_;  // what hostEntryDelAll takes, kept for its storage
};

}  // namespace Hardware::VornMact
