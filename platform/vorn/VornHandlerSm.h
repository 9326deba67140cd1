// Reports the chips' interrupts to an agent: each raise of an interrupt that the agent's
// interrupt data enables is written there as the interrupt's last-reported time. Within the
// quiet period after a report, further raises of the same interrupt of the same chip are
// counted as suppressed and not reported again.
#pragma once

#include <memory>

#include "platform/qor/Notifier.h"
#include "platform/state/VornInterruptStatus.h"
#include "platform/vorn/AgentInterruptData.h"

namespace Vorn::Interrupts {

class VornHandlerSm : public Qor::PtrInterface {
 public:
  VornHandlerSm(const Qor::Ptr<const VornInterruptStatus>& interruptStatus,
                const Qor::Ptr<AgentInterruptData>& interruptData, Qor::Seconds quietPeriod);
  static Qor::Ptr<VornHandlerSm> VornHandlerSmIs(const Qor::Ptr<const VornInterruptStatus>& interruptStatus,
                                                 const Qor::Ptr<AgentInterruptData>& interruptData,
                                                 Qor::Seconds quietPeriod);
  const char* fwkType() const override { return "Vorn::Interrupts::VornHandlerSm"; }

  const Qor::Ptr<const VornInterruptStatus>& interruptStatus() const { return qorInterruptStatus_->notifier(); }
  const Qor::Ptr<AgentInterruptData>& interruptData() const { return interruptData_; }
  Qor::Seconds quietPeriod() const { return quietPeriod_; }
  U32 suppressedCount() const { return suppressedCount_; }

  void handleInterruptCount(const VornInterruptData& interrupt);

 private:
  class QorInterruptStatus : public Qor::Reactor<const VornInterruptStatus> {
   public:
    QorInterruptStatus(VornHandlerSm* owner, const Qor::Ptr<const VornInterruptStatus>& s)
        : Qor::Reactor<const VornInterruptStatus>(owner, s), owner_(owner) {}
    void onInterruptCount(const VornInterruptData& d) override { owner_->handleInterruptCount(d); }

   private:
    VornHandlerSm* owner_;  // not owned
  };

  std::unique_ptr<QorInterruptStatus> qorInterruptStatus_;
  Qor::Ptr<AgentInterruptData> interruptData_;
  Qor::Seconds quietPeriod_;
  U32 suppressedCount_ = 0;
};

}  // namespace Vorn::Interrupts
