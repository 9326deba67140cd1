/*
 * Tracks a key from the moment it leaves macHostTable until the ring has completed its write.
 * handleHostEntry records the key with an unknown version, pollRequested gives it a version and
 * drops finished keys, and inFlight answers against the completed version saved at that request.
 */
#include "poller/OwnMacWrites.h"

#include <iterator>

namespace Hardware::VornMact {

OwnMacWrites::OwnMacWrites(const Qor::Ptr<const MacHostTable>& macHostTable,
                           const Qor::Ptr<const SchanAccel::CmdRingConfig>& cmdRingConfig,
                           const Qor::Ptr<const SchanAccel::CmdRingStatus>& cmdRingStatus)
    : macHostTable_(macHostTable),
      cmdRingConfig_(cmdRingConfig),
      cmdRingStatus_(cmdRingStatus),
      qorMacHostTable_(this, macHostTable) {
  hasNotificationActiveIs(true);
}

void OwnMacWrites::handleHostEntry(const Bridging::MacVlanPair& key) {
  // A key that leaves the pending writes has been taken by the writer (or replaced by nothing).
  if (macHostTable_->hostEntry(key) == nullptr) taken_[key] = kVersionUnknown;
}

void OwnMacWrites::pollRequested() {
  completedAtPollRequest_ = cmdRingStatus_->completedVersion();
  const U64 enqueued = cmdRingConfig_->enqueueVersion();
  for (auto it = taken_.begin(); it != taken_.end();) {
    // With 12 enqueued and 10 completed, the key gets 12 and stays; a request made once 12 has
    // completed erases it. Until then kVersionUnknown, the largest U64, compares as in flight.
    if (it->second == kVersionUnknown) it->second = enqueued;
    it = it->second <= completedAtPollRequest_ ? taken_.erase(it) : std::next(it);
  }
}

bool OwnMacWrites::inFlight(const Bridging::MacVlanPair& key) const {
  if (macHostTable_->hostEntry(key) != nullptr) return true;
  auto it = taken_.find(key);
  return it != taken_.end() && it->second > completedAtPollRequest_;
}

}  // namespace Hardware::VornMact
