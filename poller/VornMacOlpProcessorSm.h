// Serves olpProcessorStatus: switches the delivery of learn events to the offload processor
// (the OLP-enable field of the event FIFO configuration register) on or off on every attached
// chip, on the event FIFO ring, and acknowledges each completion through the table's counters.
// The poller asks for the switch-off before a flush, the flush writer for the switch-on after it.
#pragma once

#include <memory>

#include "poller/MacFlushTable.h"
#include "poller/MactReqEnabledWriteSm.h"

namespace Hardware::VornMact {

class VornMacOlpProcessorSm : public MactReqEnabledWriteSm {
 public:
  // A chip comes up delivering learn events to the OLP.
  static constexpr bool kPowerUpValue = true;

  class QorOlpProcessorStatus : public Qor::Reactor<MactReqEnabledStatus> {
   public:
    QorOlpProcessorStatus(VornMacOlpProcessorSm* owner, const Qor::Ptr<MactReqEnabledStatus>& s)
        : Qor::Reactor<MactReqEnabledStatus>(owner, s), owner_(owner) {}
    void onEnabledState(U32) override { owner_->handleEnabledState(); }

   private:
    VornMacOlpProcessorSm* owner_;  // not owned
  };

  // macFlushTable is accepted for the agent's wiring and not used. Arms nothing.
  VornMacOlpProcessorSm(const Qor::Ptr<const Qor::Clock>& clock,
                        const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                        const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, U32 maxBatchSize,
                        const Qor::Ptr<MactReqEnabledStatus>& olpProcessorStatus,
                        const Qor::Ptr<const MacFlushTable>& macFlushTable,
                        const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                        const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor);
  static Qor::Ptr<VornMacOlpProcessorSm> VornMacOlpProcessorSmIs(
      const Qor::Ptr<const Qor::Clock>& clock, const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
      const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, U32 maxBatchSize,
      const Qor::Ptr<MactReqEnabledStatus>& olpProcessorStatus, const Qor::Ptr<const MacFlushTable>& macFlushTable,
      const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
      const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor);
  const char* fwkType() const override { return "Hardware::VornMact::VornMacOlpProcessorSm"; }

  // An event FIFO command for a chip that is no longer attached stands for a switch-on.
  bool dequeueCmd(const Qor::Ptr<SchanAccel::SchanCmd>& cmd) override;

  Qor::Ptr<MactReqEnabledStatus> olpProcessorStatus() const {
    return olpProcessorStatus_ ? olpProcessorStatus_->notifier() : nullptr;
  }

 private:
  const char* className() const override { return "VornMacOlpProcessorSm"; }
  int enabledStateTraceLevel() const override { return 7; }
  const char* passText() const override { return " OLP processor state "; }
  bool tracesEnqueue() const override { return true; }
  Qor::Ptr<MactSchanCmd> cmdFor(const SchanAccel::Fapmask& chip, bool value) const override;
  bool valueOfEmptyCompletion() const override { return true; }
  bool switchValueOf(const MactSchanCmd& cmd) const override;

  std::unique_ptr<QorOlpProcessorStatus> olpProcessorStatus_;
};

}  // namespace Hardware::VornMact
