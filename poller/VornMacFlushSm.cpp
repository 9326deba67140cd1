/*
 * Carries MAC table flush requests from an input table to traverse commands on the chips' command
 * ring, and steers two per-chip switches around them. A flush may go out once the OLP is off and,
 * on the access road, the MMU access is on. handleFlush() moves requests to the output table,
 * enqueueCmds() turns them into command batches, and handleCmdRingCompleted() sees them finish.
 * The event handlers lead back to steerSwitches(), which derives the next step from the switches,
 * the output table and the ring versions instead of a stored phase. Once all is idle it undoes the
 * switches in reverse order: access off, then OLP on.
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

// Every chip will hold v once its commands have completed. A table not given has nothing to
// steer.
bool allHeadFor(const Qor::Ptr<MactReqEnabledStatus>& table, const SchanAccel::Fapmask& chips, bool v) {
  if (!table) return true;
  // With no chips the loop is vacuous and the answer is true, so steerSwitches() asks for nothing
  // on behalf of an empty mask.
  for (const SchanAccel::FapId chip : chips.fapIds()) {
    if (table->chipSwitch(chip).heading() != v) return false;
  }
  return true;
}

// Every chip holds v, with no command in flight for it and no request for the other value
// queued.
bool allSettledAt(const Qor::Ptr<MactReqEnabledStatus>& table, const SchanAccel::Fapmask& chips, bool v) {
  if (!table) return true;
  // A request still queued could turn the chips after this check, so it counts against v even when
  // each chip holds v now. With an empty mask the queue alone decides.
  for (const U32 index : table->enabledState().keys()) {
    if (table->enabledState().value(index) != v) return false;
  }
  for (const SchanAccel::FapId chip : chips.fapIds()) {
    if (!table->chipSwitch(chip).settledAt(v)) return false;
  }
  return true;
}

// Asks for v, unless the newest queued request already does.
void ask(const Qor::Ptr<MactReqEnabledStatus>& table, bool v) {
  // Only the newest request matters, because it decides where the chips end up. With on, off
  // queued, asking for off adds nothing, while asking for on appends a third request. This keeps
  // repeated steerSwitches() calls from piling up equal requests.
  if (!table) return;
  const std::vector<U32> queued = table->enabledState().keys();
  if (!queued.empty() && table->enabledState().value(queued.back()) == v) return;
  table->enabledStateEnq(v);
}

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
  // These two are dereferenced without a check later on. The other entities tested for null may be
  // absent: a missing switch table counts as already in place, a missing flushTableIn_ brings no
  // requests, and a missing attachedCoprocessor_ means an empty chip mask, so no command is sent.
  Qor::assertThat(flushTableOut_ != nullptr && vornStatus_ != nullptr, "flushTableOut && vornStatus");
  if (olpProcessorStatus) qorOlpProcessorStatus_ = std::make_unique<QorOlpProcessorStatus>(this, olpProcessorStatus);
  if (mmuAccessFluDbStatus) {
    qorMmuAccessFluDbStatus_ = std::make_unique<QorMmuAccessFluDbStatus>(this, mmuAccessFluDbStatus);
  }
  if (attachedCoprocessor) qorAttachedCoprocessor_ = std::make_unique<QorAttachedCoprocessor>(this, attachedCoprocessor);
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
  // Notification goes on after construction, when the machine is complete and already held by a
  // Ptr.
  sm->hasNotificationActiveIs(true);
  return sm;
}

// Worked out anew at each call, so a change of the oldest chip in the system takes effect at the
// next step.
FlushRoad VornMacFlushSm::road() const { return flushRoad(vornStatus_->oldestFapInSystem()); }

void VornMacFlushSm::handleOlpDisabled() {
  QTRACE(kTrace, 9, "VornMacFlushSm::handleOlpDisabled " << road());
  // The requests are taken here on either road, so that on both they wait for a poll response
  // and its acknowledged switch-off; the pass that sends them waits until every chip it
  // addresses is ready, on the access road with the access on.
  if (flushTableIn_ && !flushTableIn_->flushEntry().empty()) {
    handleFlush();
  } else {
    // An earlier pass took the requests: unless a flush is still running, the chain ends here.
    steerSwitches();
  }
}

void VornMacFlushSm::handleFlush() {
  QTRACE(kTrace, 9, "VornMacFlushSm::handleFlush");
  if (flushTableIn_) {
    // Each entry enters the output table before it leaves the input table, so a request is at all
    // times in at least one of them. An equal request already waiting in the output table is
    // merged with it.
    for (const FlushTableEntry& entry : flushTableIn_->flushEntry().keys()) {
      flushTableOut_->flushEntryIs(entry, true);
      flushTableIn_->flushEntryDel(entry);
    }
  }
  timeMinIs(0);
}

void VornMacFlushSm::enqueueCmds() {
  QTRACE(kTrace, 9, "VornMacFlushSm::enqueueCmds");
  // Requests stay in the output table while the switches are not ready; steerSwitches() asks for
  // the next switch and schedules another pass once they are. An empty table skips this wait and
  // falls through to the end of the method.
  if (!flushTableOut_->flushEntry().empty() && !readyToFlush()) {
    QTRACE(kTrace, 9, "VornMacFlushSm::enqueueCmds waiting for the OLP and access switches on " << addressedChips());
    steerSwitches();
    return;
  }
  // The mask and the groups are read once, so all entries of this pass go to the same chips.
  const SchanAccel::Fapmask attached = attachedCoprocessor_ ? attachedCoprocessor_->fapmask() : SchanAccel::Fapmask();
  const std::vector<FapRevisionGroup> groups = fapmaskForRevision(*vornStatus_);
  for (const FlushTableEntry& entry : flushTableOut_->flushEntry().keys()) {
    QTRACE(kTrace, 6,
           "VornMacFlushSm::enqueueCmds Flushing MAC table, vlanId: " << entry.vlanId << " destId: " << entry.destId);
    RingLog::log("VornMacFlushSm::enqueueCmds Flushing MAC table, vlanId: ", entry.vlanId,
                 " destId: ", entry.destId.value());
    // Chips are grouped by revision because the number of traversal chunks depends on the chip
    // type. Each entry makes one batch per group with attached chips, and each batch raises the
    // enqueue version by one: 2 entries and 3 groups, one of them unattached, give 4 batches and a
    // version 4 higher.
    for (const FapRevisionGroup& group : groups) {
      const SchanAccel::Fapmask chips = group.fapmask & attached;
      if (chips.empty()) continue;
      const U32 chunks = lemTraversalChunks(group.revision.chipType(), mactInfo_.simulation);
      QTRACE(kTrace, 9, "VornMacFlushSm : enqueueing " << chunks << " Commands ");
      auto cmds = SchanAccel::schanCmdsFactory();
      createCmdBatch(chips, vornStatus_, cmds, macFlush_, chunks, 0, static_cast<U32>(entry.vlanId), entry.destId,
                     mactInfo_.hwTableChunkSize);
      cmdRingConfig()->cmdBatchEnq(cmds);
      cmdRingConfig()->enqueueVersionInc(1);
    }
    // The entry goes after its batches are enqueued: from then on the raised enqueue version, not
    // the entry, keeps idle() false. With no attached chip the entry goes too, without a command.
    flushTableOut_->flushEntryDel(entry);
  }
  // When nothing went out (an empty hand-over, the pass after a stall, or no attached chip) no
  // completion may follow, so a level ring ends the chain now.
  steerSwitches();
}

void VornMacFlushSm::handleCmdRingCompleted() {
  const Qor::Ptr<SchanAccel::CmdRingStatus> status = cmdRingStatus();
  if (!status) return;
  const U64 version = status->completedVersion();
  QTRACE(kTrace, 9, "VornMacFlushSm::handleCmdRingCompleted " << status->name() << " " << version);
  while (const Qor::Ptr<SchanAccel::CmdsStatus> done = status->cmdsCompletedDeq()) {
    while (const Qor::Ptr<SchanAccel::SchanCmds> batch = done->cmdBatchDeq()) {
      for (const Qor::Ptr<SchanAccel::SchanCmd>& cmd : batch->cmds()) dequeueCmd(cmd);
    }
  }
  // Read before the acknowledgement, which may end the stall.
  const bool wasStalled = stalled();
  // Acknowledges the version; a stalled writer traces "Commands unblocked" and resumes at the
  // next turn, where a pass with nothing to send ends the chain.
  acknowledgeAndResume(version);
  if (!wasStalled) steerSwitches();
  // Requested at each completion, not just at the last one of a flush.
  if (pollerStatus_) {
    pollerStatus_->nextPollTypeIs(macPoll_);
    QTRACE(kTrace, 9, "VornMacFlushSm::handleCmdRingCompleted nextPollTypeIs " << macPoll_);
  }
}

// Only checks and logs a completed command. Commands completed on this ring must be traverse
// commands, or the assertions fail; those whose chips have all been detached meanwhile are not
// logged.
void VornMacFlushSm::dequeueCmd(const Qor::Ptr<SchanAccel::SchanCmd>& cmd) {
  const auto mactCmd = Qor::ptrCast<MactSchanCmd>(cmd);
  Qor::assertThat(mactCmd != nullptr, "mactCmd");
  const auto flushCmd = Qor::ptrCast<MactSchanTraverseCmd>(mactCmd);
  Qor::assertThat(flushCmd != nullptr, "flushCmd");
  const SchanAccel::Fapmask attached = attachedCoprocessor_ ? attachedCoprocessor_->fapmask() : SchanAccel::Fapmask();
  if ((flushCmd->fapmask() & attached).empty()) return;
  QTRACE(kTrace, 6,
         "Flush cmd completed: vlan:" << flushCmd->vlanId() << " destId: 0x" << std::hex << flushCmd->destId().value()
                                      << std::dec << " fapmask: " << flushCmd->fapmask());
  RingLog::log("Flush cmd completed: vlan:", flushCmd->vlanId(), " destId: 0x", std::hex, flushCmd->destId().value(),
               std::dec, " fapmask: ", flushCmd->fapmask());
}

// With the access on, waiting requests may now be ready to go.
void VornMacFlushSm::handleMmuAccessFluDbEnabled() {
  QTRACE(kTrace, 9, "VornMacFlushSm::handleMmuAccessFluDbEnabled");
  steerSwitches();
}

// On the access road this is the point at which the OLP may be asked back on.
void VornMacFlushSm::handleMmuAccessFluDbDisabled() {
  QTRACE(kTrace, 9, "VornMacFlushSm::handleMmuAccessFluDbDisabled");
  steerSwitches();
}

// Ends the chain when idle; if a flush is outstanding, the OLP is asked off again.
void VornMacFlushSm::handleOlpEnabled() {
  QTRACE(kTrace, 9, "VornMacFlushSm::handleOlpEnabled");
  steerSwitches();
}

// A newly attached chip may hold the wrong switch values, and a detached one may have been the
// last that was waited for. The mask is read unchecked, as the reactor exists only if the
// constructor was given the entity.
void VornMacFlushSm::handleAttachedCoprocessor() {
  QTRACE(kTrace, 9, "VornMacFlushSm::handleAttachedCoprocessor " << attachedCoprocessor_->fapmask());
  steerSwitches();
}

// True when no request waits and the completed version has caught up with the enqueued one: at
// enqueue version 4 and completed version 3, one batch is still running and the switches must stay
// as they are.
bool VornMacFlushSm::idle() const {
  const Qor::Ptr<SchanAccel::CmdRingStatus> status = cmdRingStatus();
  const U64 completed = status ? status->completedVersion() : 0;
  return !stalled() && flushTableOut_->flushEntry().empty() && completed == cmdRingConfig()->enqueueVersion();
}

// A subset of the attached chips: those in no revision group get no command, so readyToFlush()
// does not wait for them.
SchanAccel::Fapmask VornMacFlushSm::addressedChips() const {
  const SchanAccel::Fapmask attached = attachedCoprocessor_ ? attachedCoprocessor_->fapmask() : SchanAccel::Fapmask();
  SchanAccel::Fapmask chips;
  for (const FapRevisionGroup& group : fapmaskForRevision(*vornStatus_)) chips = chips | (group.fapmask & attached);
  return chips;
}

bool VornMacFlushSm::readyToFlush() const {
  const SchanAccel::Fapmask chips = addressedChips();
  if (!allSettledAt(olpProcessorStatus_, chips, false)) return false;
  return road() == FlushRoad::direct || allSettledAt(mmuAccessFluDbStatus_, chips, true);
}

// Each call makes at most one switch request and then returns; the handler for the resulting
// change calls again for the next step. It can therefore be called at any time, and a call with
// nothing to do changes nothing.
void VornMacFlushSm::steerSwitches() {
  const SchanAccel::Fapmask chips = attachedCoprocessor_ ? attachedCoprocessor_->fapmask() : SchanAccel::Fapmask();
  const bool accessRoad = road() == FlushRoad::fluDbAccess;
  if (!idle()) {
    if (!allHeadFor(olpProcessorStatus_, chips, false)) {
      ask(olpProcessorStatus_, false);
      return;
    }
    // The access is asked on only after the OLP has settled off, not merely while it is heading
    // there.
    if (accessRoad && allSettledAt(olpProcessorStatus_, chips, false) &&
        !allHeadFor(mmuAccessFluDbStatus_, chips, true)) {
      ask(mmuAccessFluDbStatus_, true);
      return;
    }
    // A stalled writer resumes at its next completion.
    if (!stalled() && !flushTableOut_->flushEntry().empty() && readyToFlush()) timeMinIs(0);
    return;
  }
  // The direct road skips the access switch and goes straight to the OLP.
  if (accessRoad) {
    if (!allHeadFor(mmuAccessFluDbStatus_, chips, false)) {
      ask(mmuAccessFluDbStatus_, false);
      return;
    }
    // The OLP goes on only once the access is off on every chip.
    if (!allSettledAt(mmuAccessFluDbStatus_, chips, false)) return;
  }
  if (!allHeadFor(olpProcessorStatus_, chips, true)) ask(olpProcessorStatus_, true);
}

}  // namespace Hardware::VornMact
