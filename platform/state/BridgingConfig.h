// The bridging configuration ("bridging/config"): the static MAC configuration of each FID.
#pragma once

#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingFdbConfig.h"

namespace Bridging {

class Config : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onFdbConfig(Fid) {}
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

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<Fid, Qor::Ptr<FdbConfig>> fdbConfig_;
};

}  // namespace Bridging
