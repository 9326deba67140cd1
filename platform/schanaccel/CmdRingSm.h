// Serves the registered command rings on the chips of the downloaded coprocessors; a ring
// registered (or paired with its status) after the machine was made is served from then on. Every
// coprocessor that its coprocessor status lists as downloaded is attached to the rings and
// recorded, with the same value, in attachedCoprocessor; one that leaves the status is
// detached and removed from it. Work queued on any registered ring configuration runs at a
// later turn of the loop, through the command ring in DMA memory, on the attached chips
// (CmdRingRunner), and completes into the configuration's paired status.
//
// The owner switches notification on (the generated creator does); the coprocessors already
// downloaded when the machine is made are attached by the constructor.
#pragma once

#include <memory>
#include <vector>

#include "platform/qor/Clock.h"
#include "platform/qor/Entity.h"
#include "platform/schanaccel/CmdRingConfigStatusPairs.h"
#include "platform/schanaccel/CmdRingRunner.h"
#include "platform/schanaccel/CoprocessorStatus.h"
#include "platform/schanaccel/SchanAccelCmdRing.h"

namespace SchanAccel {

class CmdRingSm : public Qor::Entity {
 public:
  // healthTimer is kept for the coprocessor's health checks; the simulated coprocessor never
  // stalls, so nothing is armed on it.
  CmdRingSm(Qor::Name name, const Qor::Ptr<CmdRingConfigStatusPairs>& configStatus,
            const Qor::Ptr<const CoprocessorStatus>& coprocessorStatus,
            const Qor::Ptr<CoprocessorStatus>& attachedCoprocessor, const Qor::Ptr<SchanAccelCmdRing>& cmdRing,
            const Qor::Ptr<const Qor::Clock>& clock, const Qor::Ptr<const Qor::Clock>& healthTimer, U32 accelIndex);
  ~CmdRingSm() override;
  const char* fwkType() const override { return "SchanAccel::CmdRingSm"; }

  class QorCoprocessorStatus : public Qor::Reactor<const CoprocessorStatus> {
   public:
    QorCoprocessorStatus(CmdRingSm* owner, const Qor::Ptr<const CoprocessorStatus>& s)
        : Qor::Reactor<const CoprocessorStatus>(owner, s), owner_(owner) {}
    void onCoprocessor(const Qor::String8& name) override { owner_->handleCoprocessor(name); }

   private:
    CmdRingSm* owner_;  // not owned
  };
  class QorConfigStatus : public Qor::Reactor<CmdRingConfigStatusPairs> {
   public:
    QorConfigStatus(CmdRingSm* owner, const Qor::Ptr<CmdRingConfigStatusPairs>& p)
        : Qor::Reactor<CmdRingConfigStatusPairs>(owner, p), owner_(owner) {}
    void onPairs() override { owner_->handleConfigStatus(); }

   private:
    CmdRingSm* owner_;  // not owned
  };
  class QorCmdRingConfig : public Qor::Reactor<CmdRingConfig> {
   public:
    QorCmdRingConfig(CmdRingSm* owner, const Qor::Ptr<CmdRingConfig>& c) : Qor::Reactor<CmdRingConfig>(owner, c), owner_(owner) {}
    void onCmdBatchQueued() override { owner_->handleCmdBatchQueued(); }

   private:
    CmdRingSm* owner_;  // not owned
  };

  void handleConfigStatus();
  void handleCoprocessor(const Qor::String8& name);
  void handleCmdBatchQueued();

  const Qor::Ptr<CmdRingConfigStatusPairs>& configStatus() const { return configStatus_; }
  const Qor::Ptr<const CoprocessorStatus>& coprocessorStatus() const { return coprocessorStatus_; }
  const Qor::Ptr<CoprocessorStatus>& attachedCoprocessor() const { return attachedCoprocessor_; }
  const Qor::Ptr<SchanAccelCmdRing>& cmdRing() const { return cmdRing_; }
  const Qor::Ptr<const Qor::Clock>& healthTimer() const { return healthTimer_; }
  U32 accelIndex() const { return accelIndex_; }
  // The chips the rings run on: those of the attached coprocessors.
  const Fapmask& attachedChips() const { return runner_->targets(); }

 private:
  void attach(const Qor::String8& name);
  // Gives the runner a lane per registered ring, with its status, and watches each new ring.
  void lanesUpdate();

  Qor::Ptr<CmdRingConfigStatusPairs> configStatus_;
  Qor::Ptr<const CoprocessorStatus> coprocessorStatus_;
  Qor::Ptr<CoprocessorStatus> attachedCoprocessor_;
  Qor::Ptr<SchanAccelCmdRing> cmdRing_;
  Qor::Ptr<const Qor::Clock> healthTimer_;
  U32 accelIndex_;
  std::unique_ptr<CmdRingRunner> runner_;
  QorCoprocessorStatus qorCoprocessorStatus_;
  QorConfigStatus qorConfigStatus_;
  std::vector<std::unique_ptr<QorCmdRingConfig>> qorCmdRingConfigs_;
};

}  // namespace SchanAccel
