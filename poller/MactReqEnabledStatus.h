// Switch-on and switch-off requests for one hardware function, in arrival order, with the
// serving writer's acknowledgements: each completion that switched off raises
// disableCompletedVersion by 1, each that switched on raises enableCompletedVersion by 1.
#pragma once

#include "platform/qor/Collection.h"
#include "platform/qor/Notifier.h"
#include "platform/qor/Ptr.h"

namespace Hardware::VornMact {

class MactReqEnabledStatus : public Qor::PtrInterface {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onEnabledState(U32 /*index*/) {}
    virtual void onDisableCompletedVersion() {}
    virtual void onEnableCompletedVersion() {}
  };

  MactReqEnabledStatus()
      : enabledState_([this](const U32& i) { notifiees_.notify(&Notifiee::onEnabledState, i); }) {}
  const char* fwkType() const override { return "Hardware::VornMact::MactReqEnabledStatus"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  // Sequence index to request (true: switch on), oldest first.
  const Qor::OrderedMap<U32, bool>& enabledState() const { return enabledState_; }
  // Appends a request under the next sequence index.
  void enabledStateEnq(bool enable) { enabledState_.set(nextIndex_++, enable); }
  void enabledStateDel(U32 index) { enabledState_.del(index); }

  U32 disableCompletedVersion() const { return disableCompletedVersion_; }
  void disableCompletedVersionInc(U32 n) {
    if (n == 0) return;
    disableCompletedVersion_ += n;
    notifiees_.notify(&Notifiee::onDisableCompletedVersion);
  }
  U32 enableCompletedVersion() const { return enableCompletedVersion_; }
  void enableCompletedVersionInc(U32 n) {
    if (n == 0) return;
    enableCompletedVersion_ += n;
    notifiees_.notify(&Notifiee::onEnableCompletedVersion);
  }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<U32, bool> enabledState_;
  U32 nextIndex_ = 0;
  U32 disableCompletedVersion_ = 0;
  U32 enableCompletedVersion_ = 0;
};

}  // namespace Hardware::VornMact
