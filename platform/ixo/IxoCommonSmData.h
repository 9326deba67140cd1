// The forwarding-abstraction layer's common data: state shared by its machines, here the set
// of interfaces present in the hardware and the verification data.
#pragma once

#include "platform/ixo/VerifyData.h"
#include "platform/ovix/IntfId.h"
#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"

namespace Ixo {

class IxoCommonSmData : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onIntfPresent(const Ovix::IntfId&) {}
  };

  explicit IxoCommonSmData(Qor::Name name)
      : Qor::Entity(std::move(name)),
        intfPresent_([this](const Ovix::IntfId& i) { notifiees_.notify(&Notifiee::onIntfPresent, i); }) {}
  const char* fwkType() const override { return "Ixo::IxoCommonSmData"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  // Interface to present; an interface without entry is not present.
  const Qor::OrderedMap<Ovix::IntfId, bool>& intfPresent() const { return intfPresent_; }
  bool intfPresent(const Ovix::IntfId& i) const { return intfPresent_.value(i); }
  virtual void intfPresentIs(const Ovix::IntfId& i, bool present) { intfPresent_.set(i, present); }
  virtual void intfPresentDel(const Ovix::IntfId& i) { intfPresent_.del(i); }

  const Qor::Ptr<VerifyData>& verifyData() const { return verifyData_; }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::OrderedMap<Ovix::IntfId, bool> intfPresent_;
  Qor::Ptr<VerifyData> verifyData_ = Qor::makePtr<VerifyData>();
};

}  // namespace Ixo
