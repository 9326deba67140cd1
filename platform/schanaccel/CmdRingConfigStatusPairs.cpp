/*
 * Holds the ring pairs in a vector searched by pointer equality; an entry starts with a null
 * status that statusIs fills in later. Calls that change nothing return before notifying.
 */
#include "platform/schanaccel/CmdRingConfigStatusPairs.h"

#include "platform/qor/FatalAssertion.h"

namespace SchanAccel {

// The pointer leads into the vector, so it holds only until the next configEnq appends.
CmdRingConfigStatusPairs::Pair* CmdRingConfigStatusPairs::find(const Qor::Ptr<CmdRingConfig>& config) {
  for (Pair& p : pairs_) {
    if (p.config == config) return &p;
  }
  return nullptr;
}

void CmdRingConfigStatusPairs::configEnq(const Qor::Ptr<CmdRingConfig>& config) {
  Qor::assertThat(config != nullptr, "configEnq of a null ring configuration");
  if (find(config) != nullptr) return;
  pairs_.push_back(Pair{config, nullptr});
  notifiees_.notify(&Notifiee::onPairs);
}

void CmdRingConfigStatusPairs::statusIs(const Qor::Ptr<CmdRingConfig>& config, const Qor::Ptr<CmdRingStatus>& status) {
  Pair* p = find(config);
  Qor::assertThat(p != nullptr, "statusIs of a ring configuration that configEnq did not register");
  if (p->status == status) return;
  p->status = status;
  notifiees_.notify(&Notifiee::onPairs);
}

Qor::Ptr<CmdRingStatus> CmdRingConfigStatusPairs::status(const Qor::Ptr<CmdRingConfig>& config) const {
  for (const Pair& p : pairs_) {
    if (p.config == config) return p.status;
  }
  // Null means either an unregistered configuration or one not yet paired with a status.
  return nullptr;
}

}  // namespace SchanAccel
