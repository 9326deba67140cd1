/*
 * Paces command writing by a backlog limit. A timer firing leads into handleTime, which compares
 * the ring's outstanding commands with the limit and either calls the subclass's enqueueCmds or
 * marks the writer stalled. A change of the ring's completed version drains the completion queue,
 * acknowledges the version and, if the writer was stalled, rearms the timer so that the comparison
 * runs again. Both reactors are optional and share one zombie flag.
 */
#include "commands/MactSchanWriteSm.h"

#include <cstdlib>
#include <memory>

#include "platform/qor/FatalAssertion.h"
#include "platform/qor/RangeException.h"
#include "platform/qor/Trace.h"

namespace Hardware::VornMact {
namespace {

const Qor::TraceFacility& kTrace = Qor::traceFacility("VornMacAddrSm");

}  // namespace

MactSchanWriteSm::MactSchanWriteSm(const Qor::Ptr<const Qor::Clock>& clock,
                                   const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                                   const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, U32 maxBatchSize)
    : cmdRingConfig_(cmdRingConfig), maxBatchSize_(maxBatchSize) {
  if (clock) clock_ = std::make_unique<QorClock>(this, clock);
  if (cmdRingStatus) cmdRingStatus_ = std::make_unique<QorCmdRingStatus>(this, cmdRingStatus);
}

Qor::Ptr<MactSchanWriteSm> MactSchanWriteSm::MactSchanWriteSmIs(const Qor::Ptr<const Qor::Clock>& clock,
                                                                const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                                                                const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus,
                                                                U32 maxBatchSize) {
  auto sm = Qor::makePtr<MactSchanWriteSm>(clock, cmdRingConfig, cmdRingStatus, maxBatchSize);
  sm->hasNotificationActiveIs(true);
  return sm;
}

// Runs before the members are destroyed; in a destructor the virtual call reaches this class's
// version, not an override.
MactSchanWriteSm::~MactSchanWriteSm() { qorDoZombieReactors(true); }

void MactSchanWriteSm::handleTime() {
  QTRACE(kTrace, 9, "MactSchanWriteSm::handleTime");
  // Disarms first, so that an arming done by enqueueCmds below is not overwritten.
  timeMinIs(Qor::kNever);
  // 0 means not read yet, which is why readBacklogSize replaces a 0 from the environment with the
  // default.
  if (backlogSize_ == 0) {
    const U16 size = readBacklogSize();
    QTRACE(kTrace, 9, "BacklogSize=" << size);
    backlogSizeIs(size);
  }
  const U32 outstanding = cmdRingConfig_ ? cmdRingConfig_->outstandingCmds() : 0;
  // Checked once per pass, before building: with a limit of 1500, 1499 outstanding commands still
  // allow a whole pass, 1500 stall.
  if (backlogSize_ > outstanding) {
    enqueueCmds();
  } else {
    QTRACE(kTrace, 9, "Too many commands enqueued");
    stalledIs(true);
  }
}

U16 MactSchanWriteSm::readBacklogSize() const {
  const Qor::String8 var = backlogEnvVar();
  const char* text = std::getenv(var.c_str());
  if (text == nullptr) return defaultBacklogSize();
  // The limit keeps the low 16 bits of the number given.
  const long given = std::strtol(text, nullptr, 10);
  // 70000 becomes 4464, and -1 becomes 65535. 65536 and text without a leading number both become
  // 0 and take the default below.
  const U16 size = static_cast<U16>(given);
  if (size == 0) {
    // A limit of 0 would hold every command back for good: no outstanding count is below it.
    QTRACE(kTrace, 1, var << "=\"" << text << "\" gives no backlog limit; using " << defaultBacklogSize());
    return defaultBacklogSize();
  }
  if (given != size) {
    QTRACE(kTrace, 2, var << "=\"" << text << "\" does not fit 16 bits; using its low 16 bits, " << size);
  }
  return size;
}

void MactSchanWriteSm::enqueueBatchesToCmdRing(const Qor::Ptr<SchanAccel::SchanCmdBatches>& batches) {
  QTRACE(kTrace, 9, "MactSchanWriteSm::enqueueBatchesToCmdRing");
  // Past this check the ring configuration must be set, as it is used without a null test.
  if (!batches || batches->cmdCount() == 0) return;
  cmdRingConfig_->doCmdBatchesEnq(batches);
  // Counts batches, not commands: 40 commands in 3 batches pass 3.
  cmdRingConfig_->enqueueVersionInc(U64{batches->cmdBatchCount()});
  QTRACE(kTrace, 9,
         "Enqueued command batch. cmds=" << batches->cmdCount() << " enqueueVersion=" << cmdRingConfig_->enqueueVersion());
}

void MactSchanWriteSm::handleCmdRingCompleted() {
  const Qor::Ptr<SchanAccel::CmdRingStatus> status = cmdRingStatus();
  if (!status) return;
  // Read before the drain, so a version reached while draining is not acknowledged by this call.
  const U64 version = status->completedVersion();
  QTRACE(kTrace, 9, "MactSchanWriteSm::handleCmdRingCompleted " << status->name() << " " << version);
  while (!status->cmdsCompleted().empty()) status->cmdsCompletedDeq();
  acknowledgeAndResume(version);
}

void MactSchanWriteSm::acknowledgeAndResume(U64 completedVersion) {
  if (cmdRingConfig_) cmdRingConfig_->completedVersionAckIs(completedVersion);
  // Any completion ends a stall, however many commands are still outstanding; handleTime compares
  // again and may stall once more.
  if (!stalled_) return;
  QTRACE(kTrace, 9, "Commands unblocked");
  stalledIs(false);
  timeMinIs(0);
}

void MactSchanWriteSm::enqueueCmds() { Qor::fatal("false && \"function must be implemented in derived class\""); }

void MactSchanWriteSm::defaultBacklogSizeIs(U16 size) {
  if (size != kDefaultBacklogSize) throw Qor::RangeException("not implemented\"");
}

void MactSchanWriteSm::qorDoZombieReactors(bool zombie) {
  // Kept so that a reactor created later by clockIs or cmdRingStatusIs starts in the same state.
  zombie_ = zombie;
  if (clock_) clock_->zombieIs(zombie);
  if (cmdRingStatus_) cmdRingStatus_->zombieIs(zombie);
}

void MactSchanWriteSm::clockDel() { clock_.reset(); }

void MactSchanWriteSm::clockIs(const Qor::Ptr<const Qor::Clock>& clock) {
  if (!clock) return clockDel();
  if (!clock_) {
    clock_ = std::make_unique<QorClock>(this, clock);
    clock_->zombieIs(zombie_);
    return;
  }
  clock_->notifierIs(clock);
}

void MactSchanWriteSm::cmdRingStatusDel() { cmdRingStatus_.reset(); }

void MactSchanWriteSm::cmdRingStatusIs(const Qor::Ptr<SchanAccel::CmdRingStatus>& status) {
  if (!status) return cmdRingStatusDel();
  // As in clockIs, an existing reactor is kept and only pointed at the new object.
  if (!cmdRingStatus_) {
    cmdRingStatus_ = std::make_unique<QorCmdRingStatus>(this, status);
    cmdRingStatus_->zombieIs(zombie_);
    return;
  }
  cmdRingStatus_->notifierIs(status);
}

}  // namespace Hardware::VornMact
