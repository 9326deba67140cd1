// The MAC and VLAN keys whose hardware write this agent has queued and not yet seen complete:
// those still waiting in macHostTable, and those the MAC writer has taken from it for the MAC
// add and delete ring, until that ring has completed the version by which they were enqueued.
// A poll requested while such a write was on its way may lack the key, so the poll
// synchronisation does not age the key out of macTableIn on the strength of that poll.
#pragma once

#include <unordered_map>

#include "macaddr/MacHostTable.h"
#include "platform/qor/Notifier.h"
#include "platform/qor/Ptr.h"
#include "platform/schanaccel/CmdRingConfig.h"
#include "platform/schanaccel/CmdRingStatus.h"
#include "platform/state/BridgingTypes.h"

namespace Hardware::VornMact {

class OwnMacWrites : public Qor::PtrInterface {
 public:
  OwnMacWrites(const Qor::Ptr<const MacHostTable>& macHostTable,
               const Qor::Ptr<const SchanAccel::CmdRingConfig>& cmdRingConfig,
               const Qor::Ptr<const SchanAccel::CmdRingStatus>& cmdRingStatus);
  const char* fwkType() const override { return "Hardware::VornMact::OwnMacWrites"; }

  // A poll is requested: every write the ring has completed by now is in its picture.
  void pollRequested();
  // Whether the key's own write may be missing from the picture of the poll last requested.
  bool inFlight(const Bridging::MacVlanPair& key) const;
  // Writes taken from macHostTable and not yet known complete before the last poll request.
  std::size_t takenCount() const { return taken_.size(); }

  void handleHostEntry(const Bridging::MacVlanPair& key);

 private:
  class QorMacHostTable : public Qor::Reactor<const MacHostTable> {
   public:
    QorMacHostTable(OwnMacWrites* owner, const Qor::Ptr<const MacHostTable>& t)
        : Qor::Reactor<const MacHostTable>(owner, t), owner_(owner) {}
    void onHostEntry(const Bridging::MacVlanPair& key) override { owner_->handleHostEntry(key); }

   private:
    OwnMacWrites* owner_;  // not owned
  };

  // A write taken whose batch version is not known yet: the writer enqueues it later in the
  // same pass, so any enqueue version read after that pass bounds it.
  static constexpr U64 kVersionUnknown = ~U64{0};

  Qor::Ptr<const MacHostTable> macHostTable_;
  Qor::Ptr<const SchanAccel::CmdRingConfig> cmdRingConfig_;
  Qor::Ptr<const SchanAccel::CmdRingStatus> cmdRingStatus_;
  QorMacHostTable qorMacHostTable_;
  U64 completedAtPollRequest_ = 0;
  // Key to the ring version by which its last taken write has completed.
  std::unordered_map<Bridging::MacVlanPair, U64> taken_;
};

}  // namespace Hardware::VornMact
