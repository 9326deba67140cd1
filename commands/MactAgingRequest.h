// A request counter: each change asks the aging machine for one aging pass at once. Observers
// are notified synchronously, once per change; a write that changes nothing notifies nobody.
#pragma once

#include "platform/qor/Notifier.h"
#include "platform/qor/Ptr.h"

namespace Hardware::VornMact {

class MactAgingRequest : public Qor::PtrInterface {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onAgingRequest() {}
  };

  MactAgingRequest() = default;
  const char* fwkType() const override { return "Hardware::VornMact::MactAgingRequest"; }

  U32 agingRequest() const { return agingRequest_; }
  void agingRequestIs(U32 value) {
    Qor::assignAndNotify(agingRequest_, value, notifiees_, &Notifiee::onAgingRequest);
  }
  // Adds n modulo 2^32; an increment by 0 notifies nobody.
  void agingRequestInc(U32 n) { agingRequestIs(agingRequest_ + n); }

  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

 private:
  U32 agingRequest_ = 0;
  mutable Qor::NotifierList<Notifiee> notifiees_;
};

}  // namespace Hardware::VornMact
