// The configured MAC aging time in seconds; 0 disables periodic aging, values above 70000
// count as 70000 (the aging machine applies both). The chip helper writes it; the aging
// machine watches it.
#pragma once

#include "platform/qor/Notifier.h"
#include "platform/qor/Ptr.h"

namespace Hardware::VornMact {

class MacAging : public Qor::PtrInterface {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onAgingTime() {}
  };

  MacAging() = default;
  const char* fwkType() const override { return "Hardware::VornMact::MacAging"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  S32 agingTime() const { return agingTime_; }
  void agingTimeIs(S32 seconds) { Qor::assignAndNotify(agingTime_, seconds, notifiees_, &Notifiee::onAgingTime); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  S32 agingTime_ = 0;
};

}  // namespace Hardware::VornMact
