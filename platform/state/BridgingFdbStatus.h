// The learned hosts of one FID, keyed by MAC address.
#pragma once

#include <ostream>

#include "platform/ovix/IntfId.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingEntryType.h"
#include "platform/state/BridgingTypes.h"

namespace Bridging {

// One learned host. The empty value (all fields zero, empty interface) means no host.
struct LearnedHost {
  Ovix::EthAddr address;
  Ovix::IntfId intf;
  EntryType entryType = EntryType::learnedDynamic;
  U32 moves = 0;
  Qor::Seconds lastMoveTime = 0.0;

  friend bool operator==(const LearnedHost&, const LearnedHost&) = default;
  friend std::ostream& operator<<(std::ostream& os, const LearnedHost& h) {
    return os << "LearnedHost(" << h.address << ", " << h.intf << ", " << h.entryType << ", " << h.moves << ", "
              << h.lastMoveTime << ")";
  }
};

class FdbStatus : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onLearnedHost(const Ovix::EthAddr&) {}
  };

  explicit FdbStatus(Fid fid);
  const char* fwkType() const override { return "Bridging::FdbStatus"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  Fid fid() const { return fid_; }
  const Qor::HashMap<Ovix::EthAddr, LearnedHost>& learnedHost() const { return learnedHost_; }
  // The learned host of a MAC, or the empty host when there is none.
  LearnedHost learnedHost(const Ovix::EthAddr& mac) const { return learnedHost_.value(mac); }
  // Adds or replaces the host of host.address.
  void learnedHostIs(const LearnedHost& host) { learnedHost_.set(host.address, host); }
  void learnedHostDel(const Ovix::EthAddr& mac) { learnedHost_.del(mac); }

 private:
  Fid fid_;
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::HashMap<Ovix::EthAddr, LearnedHost> learnedHost_;
};

}  // namespace Bridging
