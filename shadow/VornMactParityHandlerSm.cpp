/*
 * Answers a parity interrupt on a chip's MAC table by queueing commands that rebuild it from the
 * shadow table. An interrupt that passes the checks pauses the MAC poller, enqueues adds, a mark,
 * the adds again and a sweep, then requests aging. The version of each batch enqueued here goes
 * into ownVersions_, in ascending order. When the ring reports completions, those versions tell
 * this handler's batches from others on the same ring, so it dequeues its own and acknowledges no
 * further than the queue has been drained.
 */
#include "shadow/VornMactParityHandlerSm.h"

#include <algorithm>

#include "commands/MactSchanCpuRequestMacAddCmd.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/qor/Trace.h"
#include "platform/schanaccel/SchanCmdBatchBuilder.h"
#include "platform/ringlog/RingLog.h"
#include "src-includes/VornMact/VornMactUtils.h"

namespace Hardware::VornMact {

namespace {

// Looked up once: a download traces per entry.
const Qor::TraceFacility& trace() {
  static const Qor::TraceFacility& facility = Qor::traceFacility("VornMactParityHandlerSm");
  return facility;
}

bool isParityInterrupt(::Vorn::Interrupts::VornInterruptId id) {
  const auto& ids = VornMactParityHandlerSm::kParityInterruptIds;
  return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

// Entries that software programmed: configured, controller, and dynamic ones other than those
// the chip learns itself (0 and 8).
bool isSoftwareProgrammed(Bridging::EntryType t) {
  return Bridging::isEntryTypeConfigured(t) ||
         (Bridging::isEntryTypeDynamic(t) && t != Bridging::EntryType::learnedDynamic &&
          t != Bridging::EntryType::remoteLearned) ||
         Bridging::isEntryTypeController(t);
}

}  // namespace

VornMactParityHandlerSm::VornMactParityHandlerSm(
    const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig, const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus,
    U32 maxBatchSize, const Qor::Ptr<const ::Vorn::Interrupts::AgentInterruptData>& mactInterruptData,
    const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
    const Qor::Ptr<MactPollerStatus>& macPollerStatus, const Qor::Ptr<MactAgingRequest>& macAgingRequest,
    const Qor::Ptr<const MacShadowTable>& macShadowTable, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
    const Qor::Ptr<const Redundancy::RedundancyStatus>& redundancyStatus, const VornMactInfo& mactInfo)
    : cmdRingConfig_(cmdRingConfig),
      maxBatchSize_(maxBatchSize),
      attachedCoprocessor_(attachedCoprocessor),
      macPollerStatus_(macPollerStatus),
      macAgingRequest_(macAgingRequest),
      macShadowTable_(macShadowTable),
      vornStatus_(vornStatus),
      redundancyStatus_(redundancyStatus),
      mactInfo_(mactInfo) {
  // Made in the body, once the fields that the handlers use are set. Either source may be null and
  // then has no reactor.
  if (cmdRingStatus) cmdRingStatus_ = std::make_unique<QorCmdRingStatus>(this, cmdRingStatus);
  if (mactInterruptData) mactInterruptData_ = std::make_unique<QorMactInterruptData>(this, mactInterruptData);
}

Qor::Ptr<VornMactParityHandlerSm> VornMactParityHandlerSm::VornMactParityHandlerSmIs(
    const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig, const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus,
    U32 maxBatchSize, const Qor::Ptr<const ::Vorn::Interrupts::AgentInterruptData>& mactInterruptData,
    const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
    const Qor::Ptr<MactPollerStatus>& macPollerStatus, const Qor::Ptr<MactAgingRequest>& macAgingRequest,
    const Qor::Ptr<const MacShadowTable>& macShadowTable, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
    const Qor::Ptr<const Redundancy::RedundancyStatus>& redundancyStatus, const VornMactInfo& mactInfo) {
  Qor::Ptr<VornMactParityHandlerSm> sm = Qor::makePtr<VornMactParityHandlerSm>(
      cmdRingConfig, cmdRingStatus, maxBatchSize, mactInterruptData, attachedCoprocessor, macPollerStatus,
      macAgingRequest, macShadowTable, vornStatus, redundancyStatus, mactInfo);
  // Done after makePtr returns, when the object is complete and owned; calling the constructor
  // alone leaves this step out.
  sm->hasNotificationActiveIs(true);
  return sm;
}

void VornMactParityHandlerSm::mactInterruptDataIs(
    const Qor::Ptr<const ::Vorn::Interrupts::AgentInterruptData>& mactInterruptData) {
  if (mactInterruptData == this->mactInterruptData()) return;
  // The old reactor goes before its successor is made, so two never coexist. A null source leaves
  // none, and handleInterrupt then returns early.
  mactInterruptData_.reset();
  if (mactInterruptData) mactInterruptData_ = std::make_unique<QorMactInterruptData>(this, mactInterruptData);
}

void VornMactParityHandlerSm::handleInterrupt(const ::Vorn::Interrupts::VornInterruptData& interruptData) {
  QTRACE(trace(), 5, "VornMactParityHandlerSm::handleInterrupt " << interruptData);
  RingLog::log("VornMactParityHandlerSm::handleInterrupt");
  // The second test also guards the dereference of mactInterruptData_ just below.
  if (redundancyStatus_->mode() != Redundancy::RedundancyMode::active || !mactInterruptData_) return;
  const Qor::Seconds* reported = mactInterruptData_->notifier()->interruptLastReportedTime(interruptData);
  // A missing or zero report time counts as not reported and starts no recovery.
  if (reported == nullptr || *reported == 0.0) return;

  const std::string& fapName = interruptData.fapName;
  const U16 chipId = vornStatus_->fapId(fapName);
  // Keeps the low 8 bits: an id of 0x0105 becomes 5, while the messages below print all 16.
  const SchanAccel::FapId chip(chipId & 0xFF);
  const SchanAccel::Coprocessor cop = attachedCoprocessor_->coprocessor(fapName);
  if (!cop.valid()) {
    QTRACE(trace(), 2, "VornMactParityHandlerSm::handleInterrupt" << " No coprocessor exist for fap " << fapName
                                                                  << " with fapId " << chipId);
    RingLog::log("VornMactParityHandlerSm::handleInterrupt", " No coprocessor exist for fapName ", fapName, " fapId ",
                  chipId);
    return;
  }
  QTRACE(trace(), 1, "VornMactParityHandlerSm::handleInterrupt" << " interrupt " << interruptData.interruptId
                                                                << " seen on fap " << fapName);
  RingLog::log("VornMactParityHandlerSm::handleInterrupt", " interrupt ", interruptData.interruptId, " seen on fap ",
                fapName);
  // Tested after the logging, so another kind of interrupt on a chip with a coprocessor is
  // recorded but starts nothing.
  if (!isParityInterrupt(interruptData.interruptId)) return;

  // Polling is held off for the recovery and then restored to what it was, on the failure
  // path too: the handler does not decide whether this agent polls. The restore is a plain
  // call, never a destructor, so an exception an observer of `enabled` throws on it reaches
  // the loop like any other.
  const bool wasEnabled = macPollerStatus_->enabled();
  macPollerStatus_->enabledIs(false);
  try {
    doProcessLemParityError(chip);
    // Reached only if every enqueue returned normally; an exception skips the request. The
    // commands need not have completed by now, since completions are handled separately in
    // handleCmdRingCompleted.
    macAgingRequest_->agingRequestInc(1);
  } catch (...) {
    macPollerStatus_->enabledIs(wasEnabled);
    throw;
  }
  macPollerStatus_->enabledIs(wasEnabled);
}

// The first adds go to all chips of the attached fapmask, the other steps to the reporting chip
// alone. The mark also covers what the first adds wrote, so the second adds must follow it to
// rewrite those entries before the sweep drops whatever is still marked. Sweeping before them
// would remove entries the shadow table still holds.
void VornMactParityHandlerSm::doProcessLemParityError(SchanAccel::FapId chip) {
  QTRACE(trace(), 5, "VornMactParityHandlerSm::doProcessLemParityError" << " fapId " << chip);
  RingLog::log("VornMactParityHandlerSm::doProcessLemParityError", "FapId:", chip);
  downloadSoftwareProgrammedEntries(attachedCoprocessor_->fapmask());
  doEnqueueMarkOrSweepCmd(chip, macMark_);
  downloadSoftwareProgrammedEntries(SchanAccel::Fapmask::of(chip));
  doEnqueueMarkOrSweepCmd(chip, macSweep_);
}

void VornMactParityHandlerSm::downloadSoftwareProgrammedEntries(const SchanAccel::Fapmask& fapmask) {
  QTRACE(trace(), 5, "VornMactParityHandlerSm::downloadSoftwareProgrammedEntries " << fapmask);
  SchanAccel::SchanCmdBatchBuilder builder(maxBatchSize_);
  builder.resetAll();
  const Qor::TraceFacility& tr = trace();
  for (const auto& [idx, e] : macShadowTable_->arrayEntry()) {
    // A skipped entry gets no add between mark and sweep, so the sweep does not spare it on the
    // shadow table's account.
    if (!isSoftwareProgrammed(e.entryType)) continue;
    QTRACE(tr, 7, "VornMactParityHandlerSm::downloadSoftwareProgrammedEntries"
                           << " Enqueue MAC add for" << " mac:" << e.hostKey.address << " vlan:" << e.hostKey.fid
                           << " dest:" << e.destination << " entryType:" << e.entryType);
    // One command addresses the whole fapmask, so the number of commands depends on the entries,
    // not on the chips.
    builder.enq(mactSchanCpuRequestMacAddCmdFactory(fapmask, vornStatus_, e.hostKey.address, e.hostKey.fid,
                                                    e.destination, e.entryType));
  }
  // The builder may return several batches, each of which takes its own version. With no matching
  // entry there are no commands, and nothing is enqueued.
  enqueueBatchesToCmdRing(builder.cmdBatches());
}

void VornMactParityHandlerSm::doEnqueueMarkOrSweepCmd(SchanAccel::FapId chip, MactCmdType cmdType) {
  const SchanAccel::Fapmask fapmask = SchanAccel::Fapmask::of(chip);
  // Any other type would be logged as MacSweep below and still be built into a batch.
  Qor::assertThat(cmdType == macMark_ || cmdType == macSweep_, "cmdType == macMark_ || cmdType == macSweep_");
  const char* kind = cmdType == macMark_ ? "MacMark" : "MacSweep";
  QTRACE(trace(), 7, "VornMactParityHandlerSm::doEnqueueMarkOrSweepCmd"
                         << " Enqueue " << kind << " cmd for fapId " << chip << " with fapmask " << fapmask);
  RingLog::log("VornMactParityHandlerSm::doEnqueueMarkOrSweepCmd", " Enqueue ", kind, " cmd for fapId ", chip,
                " with fapmask: ", fapmask);
  Qor::Ptr<SchanAccel::SchanCmds> cmds = SchanAccel::schanCmdsFactory();
  // The number of chunks depends on the chip type and on simulation. Mark and sweep derive it the
  // same way, so both traverse the same range of the chip's table.
  const ChipType chipType =
      Hardware::Vorn::getChipTypeFromFapMaskType(Hardware::Vorn::getFapMaskType(*vornStatus_, chip.value()));
  createCmdBatch(fapmask, vornStatus_, cmds, cmdType, lemTraversalChunks(chipType, mactInfo_.simulation), 0, 0,
                 Hardware::Vorn::DestinationId::null(), kLemChunkEntries);
  enqueueBatchToCmdRing(cmds);
}

// Versions must be appended in ascending order, because the completion handler drops old ones from
// the front and matches the rest in sequence. Gaps are normal where others enqueued in between.
void VornMactParityHandlerSm::ownVersionsAdd(U64 firstVersion, U64 count) {
  for (U64 i = 0; i < count; ++i) ownVersions_.push_back(firstVersion + i);
}

void VornMactParityHandlerSm::enqueueBatchToCmdRing(const Qor::Ptr<SchanAccel::SchanCmds>& cmds) {
  QTRACE(trace(), 9, "VornMactParityHandlerSm::enqueueBatchToCmdRing");
  // An empty batch must not take a version, or the count would run ahead of the batches on the
  // ring.
  if (cmds->cmdCount() == 0) return;
  cmdRingConfig_->cmdBatchEnq(cmds);
  // The batch takes the current version plus 1, so this is read before the increment. Recording it
  // first also means that anything reacting to the increment already finds it in ownVersions_.
  ownVersionsAdd(cmdRingConfig_->enqueueVersion() + 1, 1);
  cmdRingConfig_->enqueueVersionInc(1);
  QTRACE(trace(), 9, "VornMactParityHandlerSm::enqueueBatchToCmdRing"
                         << " Enqueued command batch. cmds=" << cmds->cmdCount()
                         << " enqueueVersion=" << cmdRingConfig_->enqueueVersion());
}

void VornMactParityHandlerSm::enqueueBatchesToCmdRing(const Qor::Ptr<SchanAccel::SchanCmdBatches>& batches) {
  QTRACE(trace(), 9, "VornMactParityHandlerSm::enqueueBatchesToCmdRing");
  if (batches->cmdCount() == 0) return;
  cmdRingConfig_->doCmdBatchesEnq(batches);
  // With enqueueVersion at 40 and three batches, this records 41, 42 and 43, and the increment
  // then brings enqueueVersion to 43.
  ownVersionsAdd(cmdRingConfig_->enqueueVersion() + 1, batches->cmdBatchCount());
  cmdRingConfig_->enqueueVersionInc(batches->cmdBatchCount());
  QTRACE(trace(), 9, "VornMactParityHandlerSm::enqueueBatchesToCmdRing"
                         << " Enqueued command batch. cmds=" << batches->cmdCount()
                         << " enqueueVersion=" << cmdRingConfig_->enqueueVersion());
}

void VornMactParityHandlerSm::handleCmdRingCompleted() {
  SchanAccel::CmdRingStatus& status = *cmdRingStatus_->notifier();
  const U64 completed = status.completedVersion();
  QTRACE(trace(), 9, "VornMactParityHandlerSm::handleCmdRingCompleted " << status.name() << " " << completed);

  // The queued completions hold the last `queued` batches completed, oldest first, so the
  // batch at the head has version completed - queued + 1. Own batches older than that were
  // drained by the MAC writer.
  U64 queued = 0;
  // Versions count batches, and one completion can cover several, so the batches are summed rather
  // than the completions.
  for (const auto& entry : status.cmdsCompleted()) queued += entry->cmdBatchCount();
  // The subtraction below is unsigned: 5 completed and 7 queued would wrap to a huge version and
  // discard every own version. Such a state is left alone, with nothing dequeued or acknowledged.
  if (queued > completed) return;
  // Example: 50 completed, with queued completions of 2 and 3 batches, gives 50 - 5 + 1 = 46. If
  // the own versions are 44, 46 and 47, then 44 is dropped, the first completion (46, 47) is taken
  // and the second (48 to 50) stays, so 47 is acknowledged. With nothing queued, the
  // acknowledgement is the completed version itself.
  U64 headVersion = completed - queued + 1;
  while (!ownVersions_.empty() && ownVersions_.front() < headVersion) ownVersions_.pop_front();

  // Take whole completions while every batch in them is this handler's.
  while (!status.cmdsCompleted().empty()) {
    const U32 batches = status.cmdsCompleted().front()->cmdBatchCount();
    // A completion without batches has no version to match and ends the loop. The size test keeps
    // the index below within ownVersions_.
    if (batches == 0 || ownVersions_.size() < batches) break;
    bool own = true;
    // One batch of another user is enough to leave the whole completion queued, and everything
    // behind it too, since only the head can be taken.
    for (U32 i = 0; i < batches && own; ++i) own = ownVersions_[i] == headVersion + i;
    if (!own) break;
    status.cmdsCompletedDeq();
    // The queue, ownVersions_ and headVersion advance together by the same batches; otherwise the
    // next completion would be compared with the wrong versions.
    ownVersions_.erase(ownVersions_.begin(), ownVersions_.begin() + batches);
    headVersion += batches;
  }
  // Acknowledge only what no queued completion still holds.
  cmdRingConfig_->completedVersionAckIs(headVersion - 1);
}

void VornMactParityHandlerSm::qorDoZombieReactors(bool zombie) {
  // Either reactor may be absent, so each is tested before the state is passed on.
  if (cmdRingStatus_) cmdRingStatus_->zombieIs(zombie);
  if (mactInterruptData_) mactInterruptData_->zombieIs(zombie);
}

}  // namespace Hardware::VornMact
