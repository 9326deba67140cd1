/*
 * Names the entity after its FID, as "fdbConfig7", and passes map changes on by MAC.
 */
#include "platform/state/BridgingFdbConfig.h"

#include <string>

namespace Bridging {

FdbConfig::FdbConfig(Fid fid)
    : Qor::Entity("fdbConfig" + std::to_string(fid)),
      fid_(fid),
      configuredHost_([this](const Ovix::EthAddr& mac) { notifiees_.notify(&Notifiee::onConfiguredHost, mac); }) {}

}  // namespace Bridging
