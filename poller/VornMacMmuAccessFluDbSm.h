// Serves mmuAccessFluDbStatus: switches the management request access to the flush database
// on or off on every attached chip, on the flush-database ring, and acknowledges each
// completion through the table's counters. Only the flush writer queues its requests, and only
// on the flush-database access road; the writer serves its queue only while that road is the
// one of the system (FlushRoad), so both read the same choice.
#pragma once

#include <memory>

#include "poller/MactReqEnabledWriteSm.h"

namespace Hardware::VornMact {

class VornMacMmuAccessFluDbSm : public MactReqEnabledWriteSm {
 public:
  // A chip comes up with the management request access to the flush database off.
  static constexpr bool kPowerUpValue = false;

  class QorMmuAccessFluDbStatus : public Qor::Reactor<MactReqEnabledStatus> {
   public:
    QorMmuAccessFluDbStatus(VornMacMmuAccessFluDbSm* owner, const Qor::Ptr<MactReqEnabledStatus>& s)
        : Qor::Reactor<MactReqEnabledStatus>(owner, s), owner_(owner) {}
    void onEnabledState(U32) override { owner_->handleEnabledState(); }

   private:
    VornMacMmuAccessFluDbSm* owner_;  // not owned
  };

  // Arms nothing.
  VornMacMmuAccessFluDbSm(const Qor::Ptr<const Qor::Clock>& clock,
                          const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                          const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, U32 maxBatchSize,
                          const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
                          const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                          const Qor::Ptr<MactReqEnabledStatus>& mmuAccessFluDbStatus);
  static Qor::Ptr<VornMacMmuAccessFluDbSm> VornMacMmuAccessFluDbSmIs(
      const Qor::Ptr<const Qor::Clock>& clock, const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
      const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, U32 maxBatchSize,
      const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
      const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
      const Qor::Ptr<MactReqEnabledStatus>& mmuAccessFluDbStatus);
  const char* fwkType() const override { return "Hardware::VornMact::VornMacMmuAccessFluDbSm"; }

  bool dequeueCmd(const Qor::Ptr<SchanAccel::SchanCmd>& cmd) override;

  Qor::Ptr<MactReqEnabledStatus> mmuAccessFluDbStatus() const {
    return mmuAccessFluDbStatus_ ? mmuAccessFluDbStatus_->notifier() : nullptr;
  }

 private:
  const char* className() const override { return "VornMacMmuAccessFluDbSm"; }
  int enabledStateTraceLevel() const override { return 9; }
  bool servesRequests() const override;
  const char* passText() const override { return " mmuAccessFluDb bit: "; }
  bool tracesEnqueue() const override { return false; }
  Qor::Ptr<MactSchanCmd> cmdFor(const SchanAccel::Fapmask& chip, bool value) const override;
  bool valueOfEmptyCompletion() const override { return false; }
  bool switchValueOf(const MactSchanCmd& cmd) const override;

  std::unique_ptr<QorMmuAccessFluDbStatus> mmuAccessFluDbStatus_;
};

}  // namespace Hardware::VornMact
