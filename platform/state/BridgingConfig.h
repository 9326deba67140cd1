// The bridging configuration ("bridging/config"): the static MAC configuration of each FID,
// the configured VLANs with their member interfaces, and the bridge MAC address.
#pragma once

#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingFdbConfig.h"
#include "platform/state/VlanConfig.h"

namespace Bridging {

class Config : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onFdbConfig(Fid) {}
    virtual void onVlanConfig(VlanId) {}
    virtual void onBridgeMacAddr() {}
  };

  explicit Config(Qor::Name name = "config");
  const char* fwkType() const override { return "Bridging::Config"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  // FID to its FDB configuration, in increasing FID order.
  const Qor::OrderedMap<Fid, Qor::Ptr<FdbConfig>>& fdbConfig() const { return fdbConfig_; }
  // The FDB configuration of a FID, or null.
  Qor::Ptr<FdbConfig> fdbConfig(Fid fid) const { return fdbConfig_.value(fid); }
  // The FDB configuration of a FID, made when absent.
  Qor::Ptr<FdbConfig> fdbConfigIs(Fid fid);
  void fdbConfigDel(Fid fid) { fdbConfig_.del(fid); }

  // VLAN to its configuration, in increasing VLAN order.
  const Qor::OrderedMap<VlanId, Qor::Ptr<VlanConfig>>& vlanConfig() const { return vlanConfig_; }
  // The configuration of a VLAN, or null when the VLAN is not configured.
  Qor::Ptr<VlanConfig> vlanConfig(VlanId vlanId) const { return vlanConfig_.value(vlanId); }
  // The configuration of a VLAN, made when absent.
  Qor::Ptr<VlanConfig> vlanConfigIs(VlanId vlanId);
  // A new, empty configuration of a VLAN, replacing the one present.
  Qor::Ptr<VlanConfig> newVlanConfig(VlanId vlanId);
  void vlanConfigDel(VlanId vlanId) { vlanConfig_.del(vlanId); }

  // All zeros until configured.
  const Ovix::EthAddr& bridgeMacAddr() const { return bridgeMacAddr_; }
  void bridgeMacAddrIs(const Ovix::EthAddr& mac) {
    Qor::assignAndNotify(bridgeMacAddr_, mac, notifiees_, &Notifiee::onBridgeMacAddr);
  }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<Fid, Qor::Ptr<FdbConfig>> fdbConfig_;
  Qor::OrderedMap<VlanId, Qor::Ptr<VlanConfig>> vlanConfig_;
  Ovix::EthAddr bridgeMacAddr_;
};

}  // namespace Bridging
