// The forwarding-abstraction layer's verification data, held by the common data: a request
// flag that says a verification is wanted, and doRequestVerify, which runs one. Every MAC
// address machine over the common data has its chip helper audit (handleVerify) within the
// call. The flag is only held: whoever sets it decides when to ask.
#pragma once

#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/qor/Types.h"

namespace Ixo {

class VerifyData : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onRequestVerify() {}
    virtual void onVerifyCount() {}
  };

  explicit VerifyData(Qor::Name name = "verifyData") : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "Ixo::VerifyData"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  bool requestVerify() const { return requestVerify_; }
  void requestVerifyIs(bool request) {
    Qor::assignAndNotify(requestVerify_, request, notifiees_, &Notifiee::onRequestVerify);
  }
  // Verifications run so far.
  U64 verifyCount() const { return verifyCount_; }
  // Runs one verification before it returns.
  void doRequestVerify() {
    ++verifyCount_;
    notifiees_.notify(&Notifiee::onVerifyCount);
  }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  bool requestVerify_ = false;
  U64 verifyCount_ = 0;
};

}  // namespace Ixo
