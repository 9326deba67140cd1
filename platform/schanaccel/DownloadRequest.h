// A request to download a hardware table into the chips of a fapmask; each new request has a
// higher sequence number, and its answer (DownloadResponse) carries the same one.
#pragma once

#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/schanaccel/Fapmask.h"

namespace SchanAccel {

class DownloadRequest : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onRequest() {}
  };

  explicit DownloadRequest(Qor::Name name) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "SchanAccel::DownloadRequest"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  U64 seq() const { return seq_; }
  const Fapmask& fapmask() const { return fapmask_; }
  void requestIs(U64 seq, const Fapmask& fapmask) {
    if (seq == seq_ && fapmask == fapmask_) return;
    seq_ = seq;
    fapmask_ = fapmask;
    notifiees_.notify(&Notifiee::onRequest);
  }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  U64 seq_ = 0;
  Fapmask fapmask_;
};

}  // namespace SchanAccel
