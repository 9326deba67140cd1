/*
 * Turns queued switch requests into register writes, and ring completions back into the table's
 * counters. A queue change reaches handleEnabledState, which runs enqueueCmds; that collapses the
 * queue into one value and enqueues the commands the subclass builds in cmdFor. When the ring
 * completes, handleCmdRingCompleted drains it, asks dequeueCmd which value each command stood for
 * and raises one counter. Requests and acknowledgements are therefore not matched one to one.
 */
#include "poller/MactReqEnabledWriteSm.h"

#include "platform/qor/Trace.h"
#include "platform/ringlog/RingLog.h"
#include "platform/schanaccel/SchanCmdBatchBuilder.h"

namespace Hardware::VornMact {
namespace {

const Qor::TraceFacility& kTrace = Qor::traceFacility("VornMacAddrSm");

}  // namespace

MactReqEnabledWriteSm::MactReqEnabledWriteSm(const Qor::Ptr<const Qor::Clock>& clock,
                                             const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                                             const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus,
                                             U32 maxBatchSize, const Qor::Ptr<MactReqEnabledStatus>& reqEnabledStatus,
                                             const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                             const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor)
    : MactSchanWriteSm(clock, cmdRingConfig, cmdRingStatus, maxBatchSize),
      reqEnabledStatus_(reqEnabledStatus),
      vornStatus_(vornStatus),
      attachedCoprocessor_(attachedCoprocessor) {}

void MactReqEnabledWriteSm::handleEnabledState() {
  QTRACE(kTrace, enabledStateTraceLevel(), className() << "::handleEnabledState");
  enqueueCmds();
}

void MactReqEnabledWriteSm::enqueueCmds() {
  if (tracesEnqueue()) QTRACE(kTrace, 9, className() << "::enqueueCmds");
  // A nested call made by a removal's notification ends here, and so does a call while
  // servesRequests is false; in that case the requests stay queued until a later call takes them.
  if (takingRequests_ || !reqEnabledStatus_ || !servesRequests()) return;
  if (reqEnabledStatus_->enabledState().empty()) return;
  // Requests queued together make one pass with the newest value.
  bool value = false;
  takingRequests_ = true;
  // Keys come in arrival order, so the last one read wins: on, off, on queued together make one
  // pass with on, whose completion adds 1 to enableCompletedVersion and nothing for the off.
  for (const U32 index : reqEnabledStatus_->enabledState().keys()) {
    value = reqEnabledStatus_->enabledState().value(index);
    reqEnabledStatus_->enabledStateDel(index);
  }
  takingRequests_ = false;
  QTRACE(kTrace, 6, className() << "::enqueueCmds" << passText() << (value ? 1 : 0));
  RingLog::log(className(), "::enqueueCmds", passText(), value ? 1 : 0);

  SchanAccel::SchanCmdBatchBuilder builder(maxBatchSize());
  builder.resetAll();
  const SchanAccel::Fapmask attached = attachedCoprocessor_ ? attachedCoprocessor_->fapmask() : SchanAccel::Fapmask();
  for (const SchanAccel::FapId chip : attached.fapIds()) builder.enq(cmdFor(SchanAccel::Fapmask::of(chip), value));
  enqueueBatchesToCmdRing(builder.cmdBatches());
}

void MactReqEnabledWriteSm::handleCmdRingCompleted() {
  const Qor::Ptr<SchanAccel::CmdRingStatus> status = cmdRingStatus();
  if (!status) return;
  // Read once, before the drain, so that only this version is acknowledged even if the ring
  // advances meanwhile.
  const U64 version = status->completedVersion();
  QTRACE(kTrace, 9, className() << "::handleCmdRingCompleted " << status->name() << " " << version);
  bool last = valueOfEmptyCompletion();
  while (const Qor::Ptr<SchanAccel::CmdsStatus> done = status->cmdsCompletedDeq()) {
    while (const Qor::Ptr<SchanAccel::SchanCmds> batch = done->cmdBatchDeq()) {
      for (const Qor::Ptr<SchanAccel::SchanCmd>& cmd : batch->cmds()) last = dequeueCmd(cmd);
    }
  }
  // Read before acknowledgeAndResume, which can end the stall: a completion that finds the writer
  // stalled raises neither counter.
  const bool wasStalled = stalled();
  // Acknowledges the version and, when stalled, resumes at the next turn ("Commands unblocked").
  acknowledgeAndResume(version);
  if (wasStalled || !reqEnabledStatus_) return;
  if (last) {
    reqEnabledStatus_->enableCompletedVersionInc(1);
  } else {
    reqEnabledStatus_->disableCompletedVersionInc(1);
  }
}

}  // namespace Hardware::VornMact
