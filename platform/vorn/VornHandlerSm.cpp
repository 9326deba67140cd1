/*
 * Turns interrupt count changes into last-reported times in the agent's interrupt data, at most
 * one per quiet period for each interrupt. The inner reactor passes each change to
 * handleInterruptCount, which filters it and then either counts it as suppressed or writes the
 * time. That stored time is also what the next raise is measured against.
 */
#include "platform/vorn/VornHandlerSm.h"

#include <limits>

#include "platform/qor/ActivityManager.h"
#include "platform/qor/Trace.h"

namespace Vorn::Interrupts {
namespace {

Qor::TraceFacility& handlerTrace() {
  static Qor::TraceFacility& facility = Qor::traceFacility("VornInterrupts");
  return facility;
}

}  // namespace

VornHandlerSm::VornHandlerSm(const Qor::Ptr<const VornInterruptStatus>& interruptStatus,
                             const Qor::Ptr<AgentInterruptData>& interruptData, Qor::Seconds quietPeriod)
    : qorInterruptStatus_(std::make_unique<QorInterruptStatus>(this, interruptStatus)),
      interruptData_(interruptData),
      quietPeriod_(quietPeriod) {}

Qor::Ptr<VornHandlerSm> VornHandlerSm::VornHandlerSmIs(const Qor::Ptr<const VornInterruptStatus>& interruptStatus,
                                                       const Qor::Ptr<AgentInterruptData>& interruptData,
                                                       Qor::Seconds quietPeriod) {
  Qor::Ptr<VornHandlerSm> sm = Qor::makePtr<VornHandlerSm>(interruptStatus, interruptData, quietPeriod);
  // Set only after construction, when a Ptr already holds the object.
  sm->hasNotificationActiveIs(true);
  return sm;
}

void VornHandlerSm::handleInterruptCount(const VornInterruptData& interrupt) {
  QTRACE(handlerTrace(), 5, "VornHandlerSm::handleInterruptCount " << interrupt);
  if (!interruptData_ || !interruptData_->interrupt(interrupt.interruptId)) return;
  // A count of zero is no raise, so it neither reports nor counts as suppressed.
  if (interruptStatus()->interruptCount(interrupt) == 0) return;
  const Qor::Seconds now = Qor::now();
  // Suppression leaves the stored time alone, so steady raises cannot extend the window: with a
  // period of 10 and a report at 100, 105 is suppressed and 110 is reported.
  if (const Qor::Seconds* last = interruptData_->interruptLastReportedTime(interrupt);
      last != nullptr && *last != 0.0 && now - *last < quietPeriod_) {
    ++suppressedCount_;
    QTRACE(handlerTrace(), 3, "VornHandlerSm::handleInterruptCount " << interrupt << " suppressed in quiet period");
    return;
  }
  // 0.0 means "never reported", so a report at loop time 0 is written as the smallest time.
  const Qor::Seconds reported = now > 0.0 ? now : std::numeric_limits<Qor::Seconds>::min();
  interruptData_->interruptLastReportedTimeIs(interrupt, reported);
}

}  // namespace Vorn::Interrupts
