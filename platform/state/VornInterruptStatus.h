// The chip interrupt status ("hardware/vorn/interrupt/fap"): how many times each interrupt of
// each chip has been raised. The chip interrupt service counts; handlers watch the counts.
#pragma once

#include "platform/qor/Collection.h"
#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/vorn/AgentInterruptData.h"

namespace Vorn::Interrupts {

class VornInterruptStatus final : public Qor::Entity {
 public:
  static constexpr const char* kTypeName = "Vorn::Interrupts::VornInterruptStatus";
  class Notifiee : public Qor::NotifieeBase {
   public:
    virtual void onInterruptCount(const VornInterruptData&) {}
  };

  explicit VornInterruptStatus(Qor::Name name = {})
      : Qor::Entity(std::move(name)),
        interruptCount_([this](const VornInterruptData& d) { notifiees_.notify(&Notifiee::onInterruptCount, d); }) {}
  const char* fwkType() const override { return kTypeName; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  const Qor::HashMap<VornInterruptData, U32>& interruptCount() const { return interruptCount_; }
  U32 interruptCount(const VornInterruptData& d) const { return interruptCount_.value(d); }
  // One more occurrence of the interrupt.
  void interruptRaised(const VornInterruptData& d) { interruptCount_.set(d, interruptCount_.value(d) + 1); }

 private:
  mutable Qor::NotifierList<Notifiee> notifiees_;
  Qor::HashMap<VornInterruptData, U32> interruptCount_;
};

}  // namespace Vorn::Interrupts
