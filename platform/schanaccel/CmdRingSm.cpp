/*
 * Connects ring pairs and coprocessor state to one CmdRingRunner, which does the actual work. Ring
 * changes become lanes, coprocessor changes become the runner's target chips, and a queued batch
 * just wakes it. The handlers end in runSoon, so batches run at a later turn of the loop and not
 * inside the notification.
 */
#include "platform/schanaccel/CmdRingSm.h"

#include <algorithm>

#include "platform/qor/FatalAssertion.h"
#include "platform/qor/Trace.h"

namespace SchanAccel {
namespace {

const Qor::TraceFacility& kTrace = Qor::traceFacility("SchanAccel");

}  // namespace

CmdRingSm::CmdRingSm(Qor::Name name, const Qor::Ptr<CmdRingConfigStatusPairs>& configStatus,
                     const Qor::Ptr<const CoprocessorStatus>& coprocessorStatus,
                     const Qor::Ptr<CoprocessorStatus>& attachedCoprocessor, const Qor::Ptr<SchanAccelCmdRing>& cmdRing,
                     const Qor::Ptr<const Qor::Clock>& clock, const Qor::Ptr<const Qor::Clock>& healthTimer,
                     U32 accelIndex)
    : Qor::Entity(std::move(name)),
      configStatus_(configStatus),
      coprocessorStatus_(coprocessorStatus),
      attachedCoprocessor_(attachedCoprocessor),
      cmdRing_(cmdRing),
      healthTimer_(healthTimer),
      accelIndex_(accelIndex),
      runner_(std::make_unique<CmdRingRunner>(this, cmdRing, clock, accelIndex)),
      qorCoprocessorStatus_(this, coprocessorStatus),
      qorConfigStatus_(this, configStatus) {
  Qor::assertThat(configStatus_ && coprocessorStatus_ && attachedCoprocessor_,
                  "CmdRingSm needs its ring pairs and coprocessor statuses");
  lanesUpdate();
  // Coprocessors present before construction are attached here, without waiting for a change to be
  // notified.
  for (const Qor::String8& cop : coprocessorStatus_->coprocessor().keys()) attach(cop);
  runner_->runSoon();
}

CmdRingSm::~CmdRingSm() = default;

void CmdRingSm::handleConfigStatus() {
  QTRACE(kTrace, 5, "CmdRingSm::handleConfigStatus " << configStatus_->configCount() << " rings");
  lanesUpdate();
  // This matters for a late status too: the runner holds back the completed batches of a lane
  // without one and reports them at the next run.
  runner_->runSoon();
}

// Walks all pairs each time, which is harmless to repeat: laneIs updates a known lane, and the
// check below keeps a configuration from getting a second reactor.
void CmdRingSm::lanesUpdate() {
  for (const auto& pair : configStatus_->pairs()) {
    runner_->laneIs(pair.config, pair.status);
    const bool watched = std::any_of(qorCmdRingConfigs_.begin(), qorCmdRingConfigs_.end(),
                                     [&](const auto& r) { return r->notifier() == pair.config; });
    if (!watched) qorCmdRingConfigs_.push_back(std::make_unique<QorCmdRingConfig>(this, pair.config));
  }
}

void CmdRingSm::handleCoprocessor(const Qor::String8& name) {
  QTRACE(kTrace, 5, "CmdRingSm::handleCoprocessor " << name << " " << coprocessorStatus_->coprocessor(name));
  attach(name);
  // Batches left waiting for a target chip do not start by themselves when targets change; this
  // run picks them up.
  runner_->runSoon();
}

void CmdRingSm::handleCmdBatchQueued() {
  QTRACE(kTrace, 9, "CmdRingSm::handleCmdBatchQueued");
  runner_->runSoon();
}

void CmdRingSm::attach(const Qor::String8& name) {
  // Writing the empty value removes the coprocessor: a detach.
  attachedCoprocessor_->coprocessorIs(name, coprocessorStatus_->coprocessor(name));
  // The mask is read after the write above so that it reflects this attach or detach. While it is
  // empty, the runner takes no further batches and they stay queued.
  runner_->targetsIs(attachedCoprocessor_->fapmask());
}

}  // namespace SchanAccel
