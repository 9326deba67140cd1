#include "platform/state/BridgingConfig.h"

namespace Bridging {

Config::Config(Qor::Name name)
    : Qor::Entity(std::move(name)), fdbConfig_([this](const Fid& fid) { notifiees_.notify(&Notifiee::onFdbConfig, fid); }) {}

Qor::Ptr<FdbConfig> Config::fdbConfigIs(Fid fid) {
  if (Qor::Ptr<FdbConfig> existing = fdbConfig(fid)) return existing;
  Qor::Ptr<FdbConfig> made = Qor::makePtr<FdbConfig>(fid);
  fdbConfig_.set(fid, made);
  return made;
}

}  // namespace Bridging
