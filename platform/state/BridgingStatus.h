// The bridging status ("bridging/status"): the FDB status of each FID with its learned hosts.
#pragma once

#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/state/BridgingFdbStatus.h"

namespace Bridging {

class Status : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onFdbStatus(Fid) {}
  };

  explicit Status(Qor::Name name = "status");
  const char* fwkType() const override { return "Bridging::Status"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  // FID to its FDB status, in increasing FID order.
  const Qor::OrderedMap<Fid, Qor::Ptr<FdbStatus>>& fdbStatus() const { return fdbStatus_; }
  // The FDB status of a FID, or null.
  Qor::Ptr<FdbStatus> fdbStatus(Fid fid) const { return fdbStatus_.value(fid); }
  // The FDB status of a FID, made when absent.
  Qor::Ptr<FdbStatus> fdbStatusIs(Fid fid);
  // Puts an FDB status, with the hosts it already holds, under its FID.
  void fdbStatusIs(const Qor::Ptr<FdbStatus>& status) { fdbStatus_.set(status->fid(), status); }
  void fdbStatusDel(Fid fid) { fdbStatus_.del(fid); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<Fid, Qor::Ptr<FdbStatus>> fdbStatus_;
};

}  // namespace Bridging
