// The flush writer: the middle of the flush chain. Once the offload processor (OLP) is off
// (and, on the flush-database access road, the access is on) it moves the queued flush
// requests into its output table and sends, per request and chip revision group, one
// traversal flush over the whole MAC table on the flush ring; when the ring has completed
// everything it asks for the access to be switched off (access road) and for the OLP to be
// switched on again. It talks to the OLP and access writers only through their request tables.
//
// The acknowledgement counters only wake the writer: what it decides, it reads per chip from the
// tables (ChipSwitch). A pass of traversals goes out only when every chip it addresses holds the
// OLP off (and, on the access road, the access on) with no command of either writer in flight
// for it; until then the requests wait in the output table, and the writer asks for the switch
// that a chip lacks (a chip that came back, a switch-on still running). With no flush work left
// it asks for the access off on every chip, then for the OLP on, so that no chip, one that came
// back included, stays with the OLP off.
#pragma once

#include <memory>

#include "agent/VornMactInfo.h"
#include "commands/MactPollerStatus.h"
#include "commands/MactSchanWriteSm.h"
#include "platform/schanaccel/CoprocessorStatus.h"
#include "platform/vorn/Status.h"
#include "poller/FlushRoad.h"
#include "poller/MacFlushTable.h"
#include "poller/MactReqEnabledStatus.h"

namespace Hardware::VornMact {

class VornMacFlushSm : public MactSchanWriteSm {
 public:
  static constexpr const char* kBacklogEnvVar = "VORNMACT_MACFLUSH_BACKLOG_SIZE";

  class QorOlpProcessorStatus : public Qor::Reactor<MactReqEnabledStatus> {
   public:
    QorOlpProcessorStatus(VornMacFlushSm* owner, const Qor::Ptr<MactReqEnabledStatus>& s)
        : Qor::Reactor<MactReqEnabledStatus>(owner, s), owner_(owner) {}
    void onDisableCompletedVersion() override { owner_->handleOlpDisabled(); }
    void onEnableCompletedVersion() override { owner_->handleOlpEnabled(); }

   private:
    VornMacFlushSm* owner_;  // not owned
  };
  class QorMmuAccessFluDbStatus : public Qor::Reactor<MactReqEnabledStatus> {
   public:
    QorMmuAccessFluDbStatus(VornMacFlushSm* owner, const Qor::Ptr<MactReqEnabledStatus>& s)
        : Qor::Reactor<MactReqEnabledStatus>(owner, s), owner_(owner) {}
    void onEnableCompletedVersion() override { owner_->handleMmuAccessFluDbEnabled(); }
    void onDisableCompletedVersion() override { owner_->handleMmuAccessFluDbDisabled(); }

   private:
    VornMacFlushSm* owner_;  // not owned
  };
  class QorAttachedCoprocessor : public Qor::Reactor<const SchanAccel::CoprocessorStatus> {
   public:
    QorAttachedCoprocessor(VornMacFlushSm* owner, const Qor::Ptr<const SchanAccel::CoprocessorStatus>& s)
        : Qor::Reactor<const SchanAccel::CoprocessorStatus>(owner, s), owner_(owner) {}
    void onCoprocessor(const Qor::String8&) override { owner_->handleAttachedCoprocessor(); }

   private:
    VornMacFlushSm* owner_;  // not owned
  };

  // A null entity leaves its reactor out. Arms nothing.
  VornMacFlushSm(const Qor::Ptr<const Qor::Clock>& clock, const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                 const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, U32 maxBatchSize,
                 const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
                 const Qor::Ptr<MacFlushTable>& flushTableIn, const VornMactInfo& mactInfo,
                 const Qor::Ptr<MacFlushTable>& flushTableOut, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                 const Qor::Ptr<MactReqEnabledStatus>& olpProcessorStatus,
                 const Qor::Ptr<MactReqEnabledStatus>& mmuAccessFluDbStatus,
                 const Qor::Ptr<MactPollerStatus>& pollerStatus);
  static Qor::Ptr<VornMacFlushSm> VornMacFlushSmIs(
      const Qor::Ptr<const Qor::Clock>& clock, const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
      const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, U32 maxBatchSize,
      const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
      const Qor::Ptr<MacFlushTable>& flushTableIn, const VornMactInfo& mactInfo,
      const Qor::Ptr<MacFlushTable>& flushTableOut, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
      const Qor::Ptr<MactReqEnabledStatus>& olpProcessorStatus,
      const Qor::Ptr<MactReqEnabledStatus>& mmuAccessFluDbStatus, const Qor::Ptr<MactPollerStatus>& pollerStatus);
  const char* fwkType() const override { return "Hardware::VornMact::VornMacFlushSm"; }

  Qor::String8 backlogEnvVar() const override { return kBacklogEnvVar; }
  U16 defaultBacklogSize() const override { return kDefaultBacklogSize; }
  void handleCmdRingCompleted() override;
  // Sends every request of flushTableOut; called by the base's timer pass with the gate open.
  void enqueueCmds() override;

  // The OLP switch-off was acknowledged.
  void handleOlpDisabled();
  // Moves the queued requests to flushTableOut and fires the timer.
  void handleFlush();
  // The access switch-on was acknowledged: the requests taken wait for it.
  void handleMmuAccessFluDbEnabled();
  // The access switch-off was acknowledged: the OLP may go on again.
  void handleMmuAccessFluDbDisabled();
  // The OLP switch-on was acknowledged.
  void handleOlpEnabled();
  // A chip came or went: one that came gets the switches the chain needs now.
  void handleAttachedCoprocessor();
  // One completed command; only traced.
  void dequeueCmd(const Qor::Ptr<SchanAccel::SchanCmd>& cmd);

  const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor() const { return attachedCoprocessor_; }
  const Qor::Ptr<MacFlushTable>& flushTableIn() const { return flushTableIn_; }
  const VornMactInfo& mactInfo() const { return mactInfo_; }
  const Qor::Ptr<MacFlushTable>& flushTableOut() const { return flushTableOut_; }
  const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus() const { return vornStatus_; }
  const Qor::Ptr<MactPollerStatus>& pollerStatus() const { return pollerStatus_; }
  // The road of the oldest chip in the system, read at each decision.
  FlushRoad road() const;

 private:
  // The ring has completed everything enqueued, the writer is not stalled and nothing waits
  // in flushTableOut.
  bool idle() const;
  // The attached chips of the system's revision groups: those a pass of traversals addresses.
  SchanAccel::Fapmask addressedChips() const;
  // Every chip a pass addresses holds the OLP off and, on the access road, the access on, with
  // nothing in flight for it.
  bool readyToFlush() const;
  // Asks for the switches the chain needs now on the attached chips: with flush work, the OLP
  // off and then (access road) the access on, and a waiting pass resumes once every chip is
  // ready; without, (access road) the access off and then the OLP on.
  void steerSwitches();

  Qor::Ptr<const SchanAccel::CoprocessorStatus> attachedCoprocessor_;
  Qor::Ptr<MacFlushTable> flushTableIn_;
  VornMactInfo mactInfo_;
  Qor::Ptr<MacFlushTable> flushTableOut_;
  Qor::Ptr<const Hardware::Vorn::Status> vornStatus_;
  Qor::Ptr<MactReqEnabledStatus> olpProcessorStatus_;
  std::unique_ptr<QorOlpProcessorStatus> qorOlpProcessorStatus_;
  Qor::Ptr<MactReqEnabledStatus> mmuAccessFluDbStatus_;
  std::unique_ptr<QorMmuAccessFluDbStatus> qorMmuAccessFluDbStatus_;
  Qor::Ptr<MactPollerStatus> pollerStatus_;
  std::unique_ptr<QorAttachedCoprocessor> qorAttachedCoprocessor_;
};

}  // namespace Hardware::VornMact
