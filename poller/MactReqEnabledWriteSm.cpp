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
                                             const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
                                             std::optional<bool> powerUpValue)
    : MactSchanWriteSm(clock, cmdRingConfig, cmdRingStatus, maxBatchSize),
      reqEnabledStatus_(reqEnabledStatus),
      vornStatus_(vornStatus),
      attachedCoprocessor_(attachedCoprocessor) {
  if (reqEnabledStatus_) reqEnabledStatus_->powerUpValueIs(powerUpValue);
  if (attachedCoprocessor_) {
    attached_ = attachedCoprocessor_->fapmask();
    qorAttachedCoprocessor_ = std::make_unique<QorAttachedCoprocessor>(this, attachedCoprocessor_);
  }
}

void MactReqEnabledWriteSm::handleEnabledState() {
  QTRACE(kTrace, enabledStateTraceLevel(), className() << "::handleEnabledState");
  enqueueCmds();
}

void MactReqEnabledWriteSm::enqueueCmds() {
  if (tracesEnqueue()) QTRACE(kTrace, 9, className() << "::enqueueCmds");
  if (takingRequests_ || !reqEnabledStatus_ || !servesRequests()) return;
  if (reqEnabledStatus_->enabledState().empty()) return;
  // Requests queued together make one pass with the newest value.
  bool value = false;
  takingRequests_ = true;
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
  const Qor::Ptr<SchanAccel::SchanCmdBatches> batches = builder.cmdBatches();
  if (batches && batches->cmdCount() > 0) {
    for (const SchanAccel::FapId chip : attached.fapIds()) chipSentIs(chip, value);
  }
  enqueueBatchesToCmdRing(batches);
}

void MactReqEnabledWriteSm::handleAttachedCoprocessor() {
  const SchanAccel::Fapmask now = attachedCoprocessor_->fapmask();
  if (reqEnabledStatus_) {
    for (const SchanAccel::FapId chip : attached_.fapIds()) {
      if (!(now & SchanAccel::Fapmask::of(chip)).empty()) continue;
      MactReqEnabledStatus::ChipSwitch s = reqEnabledStatus_->chipSwitch(chip);
      s.value = std::nullopt;
      s.stale = s.inFlight();
      s.sent = std::nullopt;
      reqEnabledStatus_->chipSwitchIs(chip, s);
    }
  }
  attached_ = now;
}

void MactReqEnabledWriteSm::chipSentIs(SchanAccel::FapId fap, bool value) {
  MactReqEnabledStatus::ChipSwitch s = reqEnabledStatus_->chipSwitch(fap);
  ++(value ? s.inFlightOn : s.inFlightOff);
  s.sent = value;
  reqEnabledStatus_->chipSwitchIs(fap, s);
}

void MactReqEnabledWriteSm::chipCompletedIs(const MactSchanCmd& cmd) {
  if (!reqEnabledStatus_) return;
  for (const SchanAccel::FapId fap : cmd.fapmask().fapIds()) {
    MactReqEnabledStatus::ChipSwitch s = reqEnabledStatus_->chipSwitch(fap);
    const bool value = switchValueOf(cmd);
    U32& inFlight = value ? s.inFlightOn : s.inFlightOff;
    if (inFlight == 0) continue;
    --inFlight;
    // A chip's commands complete in the order they were sent, on the writer's one ring: the
    // stale ones first.
    if (s.stale > 0) {
      --s.stale;
    } else {
      s.value = value;
    }
    if (s.inFlight() == s.stale) s.sent = std::nullopt;
    reqEnabledStatus_->chipSwitchIs(fap, s);
  }
}

void MactReqEnabledWriteSm::handleCmdRingCompleted() {
  const Qor::Ptr<SchanAccel::CmdRingStatus> status = cmdRingStatus();
  if (!status) return;
  const U64 version = status->completedVersion();
  QTRACE(kTrace, 9, className() << "::handleCmdRingCompleted " << status->name() << " " << version);
  bool last = valueOfEmptyCompletion();
  while (const Qor::Ptr<SchanAccel::CmdsStatus> done = status->cmdsCompletedDeq()) {
    while (const Qor::Ptr<SchanAccel::SchanCmds> batch = done->cmdBatchDeq()) {
      for (const Qor::Ptr<SchanAccel::SchanCmd>& cmd : batch->cmds()) {
        last = dequeueCmd(cmd);
        chipCompletedIs(*Qor::ptrCast<MactSchanCmd>(cmd));
      }
    }
  }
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
