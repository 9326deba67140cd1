/*
 * Names the entity after its FID, as "fdbStatus7", and passes map changes on by MAC.
 */
#include "platform/state/BridgingFdbStatus.h"

#include <string>

namespace Bridging {

FdbStatus::FdbStatus(Fid fid)
    : Qor::Entity("fdbStatus" + std::to_string(fid)),
      fid_(fid),
      learnedHost_([this](const Ovix::EthAddr& mac) { notifiees_.notify(&Notifiee::onLearnedHost, mac); }) {}

}  // namespace Bridging
