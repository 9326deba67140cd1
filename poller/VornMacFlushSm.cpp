/*
 * Carries flush requests from an acknowledged OLP switch-off to the ring and hands the chain on
 * afterwards. handleOlpDisabled() leads, on the access road by way of an access switch-on, to
 * handleFlush(), which moves the requests from flushTableIn_ to flushTableOut_; enqueueCmds()
 * turns them into commands on the timer pass. When the ring reports completion, idle() decides
 * whether the way back may start: access off, then OLP on. Two flags record a switch still queued
 * in the opposite direction, in which case the handlers ask again instead of flushing.
 */
#include "poller/VornMacFlushSm.h"

#include "commands/MactSchanTraverseCmd.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/qor/Trace.h"
#include "platform/qor/ValueText.h"
#include "platform/ringlog/RingLog.h"
#include "poller/FapmaskForRevision.h"
#include "src-includes/VornMact/VornMactUtils.h"

namespace Hardware::VornMact {
namespace {

const Qor::TraceFacility& kTrace = Qor::traceFacility("VornMacAddrSm");

}  // namespace

VornMacFlushSm::VornMacFlushSm(const Qor::Ptr<const Qor::Clock>& clock,
                               const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                               const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, U32 maxBatchSize,
                               const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
                               const Qor::Ptr<MacFlushTable>& flushTableIn, const VornMactInfo& mactInfo,
                               const Qor::Ptr<MacFlushTable>& flushTableOut,
                               const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                               const Qor::Ptr<MactReqEnabledStatus>& olpProcessorStatus,
                               const Qor::Ptr<MactReqEnabledStatus>& mmuAccessFluDbStatus,
                               const Qor::Ptr<MactPollerStatus>& pollerStatus)
    : MactSchanWriteSm(clock, cmdRingConfig, cmdRingStatus, maxBatchSize),
      attachedCoprocessor_(attachedCoprocessor),
      flushTableIn_(flushTableIn),
      mactInfo_(mactInfo),
      flushTableOut_(flushTableOut),
      vornStatus_(vornStatus),
      olpProcessorStatus_(olpProcessorStatus),
      mmuAccessFluDbStatus_(mmuAccessFluDbStatus),
      pollerStatus_(pollerStatus) {
  // These two are dereferenced without a check later on; the other tables and statuses stored here
  // may be null and are tested where they are used.
  Qor::assertThat(flushTableOut_ != nullptr && vornStatus_ != nullptr, "flushTableOut && vornStatus");
  if (olpProcessorStatus) qorOlpProcessorStatus_ = std::make_unique<QorOlpProcessorStatus>(this, olpProcessorStatus);
  if (mmuAccessFluDbStatus) {
    qorMmuAccessFluDbStatus_ = std::make_unique<QorMmuAccessFluDbStatus>(this, mmuAccessFluDbStatus);
  }
}

Qor::Ptr<VornMacFlushSm> VornMacFlushSm::VornMacFlushSmIs(
    const Qor::Ptr<const Qor::Clock>& clock, const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
    const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, U32 maxBatchSize,
    const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
    const Qor::Ptr<MacFlushTable>& flushTableIn, const VornMactInfo& mactInfo,
    const Qor::Ptr<MacFlushTable>& flushTableOut, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
    const Qor::Ptr<MactReqEnabledStatus>& olpProcessorStatus,
    const Qor::Ptr<MactReqEnabledStatus>& mmuAccessFluDbStatus, const Qor::Ptr<MactPollerStatus>& pollerStatus) {
  auto sm = Qor::makePtr<VornMacFlushSm>(clock, cmdRingConfig, cmdRingStatus, maxBatchSize, attachedCoprocessor,
                                         flushTableIn, mactInfo, flushTableOut, vornStatus, olpProcessorStatus,
                                         mmuAccessFluDbStatus, pollerStatus);
  // Notifications go on only once the object is fully built, because the reactors call straight
  // back into it.
  sm->hasNotificationActiveIs(true);
  return sm;
}

FlushRoad VornMacFlushSm::road() const { return flushRoad(vornStatus_->oldestFapInSystem()); }

void VornMacFlushSm::handleOlpDisabled() {
  QTRACE(kTrace, 9, "VornMacFlushSm::handleOlpDisabled " << road());
  const bool switchOnMayFollow = olpSwitchOnPending_;
  olpSwitchOnPending_ = false;
  if (!flushTableIn_ || flushTableIn_->flushEntry().empty()) {
    // An earlier pass took the requests: nothing is sent for this switch-off, so unless a
    // flush is still running (its completion ends the chain) the chain ends here.
    requestChainEndIfIdle();
    return;
  }
  // Example: off, on and off again are queued. The first off finds the flag set and only asks
  // again; once the on has run, the next off finds the flag clear and flushes.
  if (switchOnMayFollow) {
    // Every request queued before this switch-off has run, but not the switch-on asked for
    // since: ask again, so the flush starts only once the OLP stays off.
    olpProcessorStatus_->enabledStateEnq(false);
    // The requests stay in flushTableIn_, so the acknowledgement of the new switch-off finds them
    // there.
    return;
  }
  if (road() == FlushRoad::direct) {
    handleFlush();
  } else if (mmuAccessFluDbStatus_) {
    // The flush waits for this switch-on: its acknowledgement calls handleFlush() through the
    // access reactor.
    mmuAccessFluDbStatus_->enabledStateEnq(true);
  }
}

void VornMacFlushSm::handleFlush() {
  QTRACE(kTrace, 9, "VornMacFlushSm::handleFlush");
  if (accessSwitchOffPending_) {
    // The access switch-off asked for after this switch-on is still to run.
    accessSwitchOffPending_ = false;
    mmuAccessFluDbStatus_->enabledStateEnq(true);
    return;
  }
  // Happens on the access road when the access switch-off was acknowledged first and
  // handleMmuAccessFluDbDisabled() has already asked for the OLP. The new switch-off brings the
  // chain back through handleOlpDisabled(). On the direct road the caller has just cleared this
  // flag.
  if (olpSwitchOnPending_) {
    olpSwitchOnPending_ = false;
    olpProcessorStatus_->enabledStateEnq(false);
    return;
  }
  if (flushTableIn_) {
    for (const FlushTableEntry& entry : flushTableIn_->flushEntry().keys()) {
      // Stored in the output before it leaves the input, so a request is in at least one of the
      // tables at each step.
      flushTableOut_->flushEntryIs(entry, true);
      flushTableIn_->flushEntryDel(entry);
    }
  }
  // Makes the timer due at once. It is set even when no request was moved, because the pass in
  // enqueueCmds() is then what ends the chain.
  timeMinIs(0);
}

void VornMacFlushSm::enqueueCmds() {
  QTRACE(kTrace, 9, "VornMacFlushSm::enqueueCmds");
  const SchanAccel::Fapmask attached = attachedCoprocessor_ ? attachedCoprocessor_->fapmask() : SchanAccel::Fapmask();
  const std::vector<FapRevisionGroup> groups = fapmaskForRevision(*vornStatus_);
  // One batch on the ring is enough to set this: its completion reaches handleCmdRingCompleted(),
  // which looks after the chain's end.
  bool sent = false;
  for (const FlushTableEntry& entry : flushTableOut_->flushEntry().keys()) {
    QTRACE(kTrace, 6,
           "VornMacFlushSm::enqueueCmds Flushing MAC table, vlanId: " << entry.vlanId << " destId: " << entry.destId);
    RingLog::log("VornMacFlushSm::enqueueCmds Flushing MAC table, vlanId: ", entry.vlanId,
                 " destId: ", entry.destId.value());
    for (const FapRevisionGroup& group : groups) {
      // Only the attached chips of the group get the flush: with chips 1 and 2 in the group and 2
      // and 3 attached, it goes to chip 2 alone.
      const SchanAccel::Fapmask chips = group.fapmask & attached;
      if (chips.empty()) continue;
      // The number of commands depends on the chip type, which is why the chips are handled by
      // revision group and not in one batch.
      const U32 chunks = lemTraversalChunks(group.revision.chipType(), mactInfo_.simulation);
      QTRACE(kTrace, 9, "VornMacFlushSm : enqueueing " << chunks << " Commands ");
      auto cmds = SchanAccel::schanCmdsFactory();
      createCmdBatch(chips, vornStatus_, cmds, macFlush_, chunks, 0, static_cast<U32>(entry.vlanId), entry.destId,
                     mactInfo_.hwTableChunkSize);
      cmdRingConfig()->cmdBatchEnq(cmds);
      // Counts one per batch, and idle() waits for the completed version to reach this count. Two
      // requests for two groups with attached chips raise it by 4.
      cmdRingConfig()->enqueueVersionInc(1);
      sent = true;
    }
    // The request goes even if every group was skipped. Left here, it would keep idle() false and
    // the OLP switch-on would not be requested.
    flushTableOut_->flushEntryDel(entry);
  }
  // Nothing went out (an empty hand-over, the pass after a stall, or no attached chip): no
  // completion may follow, so a level ring ends the chain now.
  if (!sent) requestChainEndIfIdle();
}

void VornMacFlushSm::handleCmdRingCompleted() {
  const Qor::Ptr<SchanAccel::CmdRingStatus> status = cmdRingStatus();
  if (!status) return;
  // Read once before the queue is drained; this same value is acknowledged below.
  const U64 version = status->completedVersion();
  QTRACE(kTrace, 9, "VornMacFlushSm::handleCmdRingCompleted " << status->name() << " " << version);
  while (const Qor::Ptr<SchanAccel::CmdsStatus> done = status->cmdsCompletedDeq()) {
    while (const Qor::Ptr<SchanAccel::SchanCmds> batch = done->cmdBatchDeq()) {
      for (const Qor::Ptr<SchanAccel::SchanCmd>& cmd : batch->cmds()) dequeueCmd(cmd);
    }
  }
  // Must be read before the acknowledgement, which can end the stall. Read afterwards, a resuming
  // writer would look as if it had not stalled, and the chain's end could be requested both here
  // and by the resumed pass.
  const bool wasStalled = stalled();
  // Acknowledges the version; a stalled writer traces "Commands unblocked" and resumes at the
  // next turn, where a pass with nothing to send ends the chain.
  acknowledgeAndResume(version);
  if (!wasStalled) requestChainEndIfIdle();
  if (pollerStatus_) {
    // Set at each completion, also while later batches are still outstanding.
    pollerStatus_->nextPollTypeIs(macPoll_);
    QTRACE(kTrace, 9, "VornMacFlushSm::handleCmdRingCompleted nextPollTypeIs " << macPoll_);
  }
}

void VornMacFlushSm::dequeueCmd(const Qor::Ptr<SchanAccel::SchanCmd>& cmd) {
  const auto mactCmd = Qor::ptrCast<MactSchanCmd>(cmd);
  Qor::assertThat(mactCmd != nullptr, "mactCmd");
  const auto flushCmd = Qor::ptrCast<MactSchanTraverseCmd>(mactCmd);
  Qor::assertThat(flushCmd != nullptr, "flushCmd");
  const SchanAccel::Fapmask attached = attachedCoprocessor_ ? attachedCoprocessor_->fapmask() : SchanAccel::Fapmask();
  // Chips detached since the command was sent are not reported. This affects the traces only, as
  // the chain's end depends on versions and not on single commands.
  if ((flushCmd->fapmask() & attached).empty()) return;
  QTRACE(kTrace, 6,
         "Flush cmd completed: vlan:" << flushCmd->vlanId() << " destId: 0x" << std::hex << flushCmd->destId().value()
                                      << std::dec << " fapmask: " << flushCmd->fapmask());
  RingLog::log("Flush cmd completed: vlan:", flushCmd->vlanId(), " destId: 0x", std::hex, flushCmd->destId().value(),
               std::dec, " fapmask: ", flushCmd->fapmask());
}

void VornMacFlushSm::handleMmuAccessFluDbDisabled() {
  QTRACE(kTrace, 9, "VornMacFlushSm::handleMmuAccessFluDbDisabled");
  // Cleared before the OLP is asked for. If a new access switch-on is already queued,
  // handleFlush() will find olpSwitchOnPending_ set instead and start over from the OLP
  // switch-off.
  accessSwitchOffPending_ = false;
  requestOlpOn();
}

void VornMacFlushSm::handleOlpEnabled() {
  QTRACE(kTrace, 9, "VornMacFlushSm::handleOlpEnabled");
  olpSwitchOnPending_ = false;
}

bool VornMacFlushSm::idle() const {
  const Qor::Ptr<SchanAccel::CmdRingStatus> status = cmdRingStatus();
  // Without a ring status the completed version counts as 0, so the writer is idle only as long as
  // nothing was enqueued.
  const U64 completed = status ? status->completedVersion() : 0;
  return !stalled() && flushTableOut_->flushEntry().empty() && completed == cmdRingConfig()->enqueueVersion();
}

void VornMacFlushSm::requestChainEndIfIdle() {
  if (!idle()) return;
  if (road() == FlushRoad::direct) {
    requestOlpOn();
  } else if (mmuAccessFluDbStatus_) {
    // Set only here, after the null check, so handleFlush() may use mmuAccessFluDbStatus_
    // unchecked when it finds the flag set.
    accessSwitchOffPending_ = true;
    mmuAccessFluDbStatus_->enabledStateEnq(false);
  }
}

void VornMacFlushSm::requestOlpOn() {
  // Without an OLP table the flag stays false, which is what lets the handlers use
  // olpProcessorStatus_ unchecked when the flag is set.
  if (!olpProcessorStatus_) return;
  olpSwitchOnPending_ = true;
  olpProcessorStatus_->enabledStateEnq(true);
}

}  // namespace Hardware::VornMact
