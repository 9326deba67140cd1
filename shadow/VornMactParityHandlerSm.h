// Rebuilds a chip's MAC table from the shadow table after a MAC table parity interrupt: with
// polling held off, it rewrites the software-programmed entries to every attached chip, marks
// the faulty chip's table, rewrites them to that chip, sweeps what is still marked and asks for
// one aging pass. It only enqueues, on the main command ring, which it shares with the MAC add
// and delete writer; its mark, rewrite and sweep also serve the re-download handling.
#pragma once

#include <deque>
#include <memory>

#include "agent/VornMactInfo.h"
#include "commands/MactAgingRequest.h"
#include "commands/MactCmdType.h"
#include "commands/MactPollerStatus.h"
#include "platform/qor/Notifier.h"
#include "platform/schanaccel/CmdRingConfig.h"
#include "platform/schanaccel/CmdRingStatus.h"
#include "platform/schanaccel/CoprocessorStatus.h"
#include "platform/state/RedundancyStatus.h"
#include "platform/vorn/AgentInterruptData.h"
#include "platform/vorn/Status.h"
#include "shadow/MacShadowTable.h"

namespace Hardware::VornMact {

class VornMactParityHandlerSm : public Qor::PtrInterface {
 public:
  // The MAC table parity interrupts of the chips.
  static constexpr ::Vorn::Interrupts::VornInterruptId kParityInterruptIds[] = {10468, 31473, 31474, 31475};

  class QorCmdRingStatus : public Qor::Reactor<SchanAccel::CmdRingStatus> {
   public:
    QorCmdRingStatus(VornMactParityHandlerSm* owner, const Qor::Ptr<SchanAccel::CmdRingStatus>& s)
        : Qor::Reactor<SchanAccel::CmdRingStatus>(owner, s), owner_(owner) {}
    void onCompletedVersion() override { owner_->handleCmdRingCompleted(); }

   private:
    VornMactParityHandlerSm* owner_;  // not owned
  };
  class QorMactInterruptData : public Qor::Reactor<const ::Vorn::Interrupts::AgentInterruptData> {
   public:
    QorMactInterruptData(VornMactParityHandlerSm* owner, const Qor::Ptr<const ::Vorn::Interrupts::AgentInterruptData>& d)
        : Qor::Reactor<const ::Vorn::Interrupts::AgentInterruptData>(owner, d), owner_(owner) {}
    void onInterruptLastReportedTime(const ::Vorn::Interrupts::VornInterruptData& d) override { owner_->handleInterrupt(d); }

   private:
    VornMactParityHandlerSm* owner_;  // not owned
  };

  VornMactParityHandlerSm(const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                          const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, U32 maxBatchSize,
                          const Qor::Ptr<const ::Vorn::Interrupts::AgentInterruptData>& mactInterruptData,
                          const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
                          const Qor::Ptr<MactPollerStatus>& macPollerStatus,
                          const Qor::Ptr<MactAgingRequest>& macAgingRequest,
                          const Qor::Ptr<const MacShadowTable>& macShadowTable,
                          const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                          const Qor::Ptr<const Redundancy::RedundancyStatus>& redundancyStatus,
                          const VornMactInfo& mactInfo);
  static Qor::Ptr<VornMactParityHandlerSm> VornMactParityHandlerSmIs(
      const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig, const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus,
      U32 maxBatchSize, const Qor::Ptr<const ::Vorn::Interrupts::AgentInterruptData>& mactInterruptData,
      const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
      const Qor::Ptr<MactPollerStatus>& macPollerStatus, const Qor::Ptr<MactAgingRequest>& macAgingRequest,
      const Qor::Ptr<const MacShadowTable>& macShadowTable, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
      const Qor::Ptr<const Redundancy::RedundancyStatus>& redundancyStatus, const VornMactInfo& mactInfo);
  const char* fwkType() const override { return "Hardware::VornMact::VornMactParityHandlerSm"; }

  // The interrupt data watched from now on (made once the port map is valid, which may be
  // after this handler).
  void mactInterruptDataIs(const Qor::Ptr<const ::Vorn::Interrupts::AgentInterruptData>& mactInterruptData);
  Qor::Ptr<const ::Vorn::Interrupts::AgentInterruptData> mactInterruptData() const {
    return mactInterruptData_ ? mactInterruptData_->notifier() : nullptr;
  }
  // A member of the interrupt data's last-reported times changed.
  void handleInterrupt(const ::Vorn::Interrupts::VornInterruptData& interruptData);
  // Enqueues the recovery of one chip: rewrite to all attached chips, mark, rewrite, sweep.
  void doProcessLemParityError(SchanAccel::FapId chip);
  // Enqueues one insert per software-programmed shadow entry, addressed to fapmask.
  void downloadSoftwareProgrammedEntries(const SchanAccel::Fapmask& fapmask);
  // Enqueues the mark (macMark) or the sweep (macSweep) of one chip's whole table.
  void doEnqueueMarkOrSweepCmd(SchanAccel::FapId chip, MactCmdType cmdType);
  // Hand a list (as one batch) or a batch list to the main ring.
  void enqueueBatchToCmdRing(const Qor::Ptr<SchanAccel::SchanCmds>& cmds);
  void enqueueBatchesToCmdRing(const Qor::Ptr<SchanAccel::SchanCmdBatches>& batches);

  // Takes this handler's own completions from the head of the shared ring status and leaves
  // everything from the first completion that is not its own on, for the MAC writer.
  virtual void handleCmdRingCompleted();
  virtual void qorDoZombieReactors(bool zombie);

  const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig() const { return cmdRingConfig_; }
  U32 maxBatchSize() const { return maxBatchSize_; }
  // Enqueue versions of this handler's batches not yet seen completed, ascending.
  const std::deque<U64>& ownVersions() const { return ownVersions_; }

 private:
  void ownVersionsAdd(U64 firstVersion, U64 count);

  Qor::Ptr<SchanAccel::CmdRingConfig> cmdRingConfig_;
  std::unique_ptr<QorCmdRingStatus> cmdRingStatus_;
  U32 maxBatchSize_;
  std::unique_ptr<QorMactInterruptData> mactInterruptData_;
  Qor::Ptr<const SchanAccel::CoprocessorStatus> attachedCoprocessor_;
  Qor::Ptr<MactPollerStatus> macPollerStatus_;
  Qor::Ptr<MactAgingRequest> macAgingRequest_;
  Qor::Ptr<const MacShadowTable> macShadowTable_;
  Qor::Ptr<const Hardware::Vorn::Status> vornStatus_;
  Qor::Ptr<const Redundancy::RedundancyStatus> redundancyStatus_;
  VornMactInfo mactInfo_;
  std::deque<U64> ownVersions_;
};

}  // namespace Hardware::VornMact
