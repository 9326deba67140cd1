/*
 * Makes the per-FID and per-VLAN entities on demand and passes changes of either map to the
 * notifiees by key.
 */
#include "platform/state/BridgingConfig.h"

namespace Bridging {

Config::Config(Qor::Name name)
    : Qor::Entity(std::move(name)),
      fdbConfig_([this](const Fid& fid) { notifiees_.notify(&Notifiee::onFdbConfig, fid); }),
      vlanConfig_([this](const VlanId& vlanId) { notifiees_.notify(&Notifiee::onVlanConfig, vlanId); }) {}

Qor::Ptr<FdbConfig> Config::fdbConfigIs(Fid fid) {
  // An existing entity comes back without a set, so nobody is notified.
  if (Qor::Ptr<FdbConfig> existing = fdbConfig(fid)) return existing;
  Qor::Ptr<FdbConfig> made = Qor::makePtr<FdbConfig>(fid);
  fdbConfig_.set(fid, made);
  return made;
}

Qor::Ptr<VlanConfig> Config::vlanConfigIs(VlanId vlanId) {
  if (Qor::Ptr<VlanConfig> existing = vlanConfig(vlanId)) return existing;
  return newVlanConfig(vlanId);
}

// Holders of an earlier pointer keep the old entity, not the one now in the map.
Qor::Ptr<VlanConfig> Config::newVlanConfig(VlanId vlanId) {
  Qor::Ptr<VlanConfig> made = Qor::makePtr<VlanConfig>(vlanId);
  vlanConfig_.set(vlanId, made);
  return made;
}

}  // namespace Bridging
