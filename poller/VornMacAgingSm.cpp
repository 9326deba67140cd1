/*
 * Drives a repeating loop of hardware aging passes. A deadline on the clock or an aging request
 * leads to handleTime, which queues one command; the ring's completion then leads to
 * handleCmdRingCompleted, which asks for a poll and sets the next deadline through
 * handleAgingTime. Sending a pass sets no deadline itself, so the periodic loop goes on only
 * through completions.
 */
#include "poller/VornMacAgingSm.h"

#include "commands/MactSchanAgingCmd.h"
#include "platform/qor/Trace.h"

namespace Hardware::VornMact {
namespace {

const Qor::TraceFacility& kTrace = Qor::traceFacility("VornMacAddrSm");

}  // namespace

// Type 3 gives 7; a type without a row, such as 5, gives 3. No row may hold 0, since agingInterval
// divides by the result.
AgingCycles agingCycles(Hardware::Vorn::FapType oldestFapType) {
  for (const AgingCyclesRow& row : kAgingCycles) {
    if (row.oldestFapType == oldestFapType) return row.cycles;
  }
  return lemAgePollCyclesDefault;
}

Qor::Seconds agingInterval(S32 agingTime, Hardware::Vorn::FapType oldestFapType) {
  // A negative aging time would arm the timer in the past and age after every completion.
  if (agingTime <= 0) return Qor::kNever;
  const S32 capped = agingTime <= kMaxAgingTime ? agingTime : kMaxAgingTime;
  // Whole seconds, rounded down: 300 with type 3 gives 300 / 7 = 42, and 100000 is first capped to
  // 70000, giving 10000.
  return static_cast<Qor::Seconds>(static_cast<U32>(capped) / agingCycles(oldestFapType));
}

VornMacAgingSm::VornMacAgingSm(const Qor::Ptr<const Qor::Clock>& clock,
                               const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                               const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus,
                               const Qor::Ptr<const MacAging>& macAging,
                               const Qor::Ptr<const MactAgingRequest>& macAgingRequest,
                               const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                               const Qor::Ptr<MactPollerStatus>& pollerStatus)
    : cmdRingConfig_(cmdRingConfig), macAging_(macAging), vornStatus_(vornStatus), pollerStatus_(pollerStatus) {
  if (clock) clock_ = std::make_unique<QorClock>(this, clock);
  if (cmdRingStatus) cmdRingStatus_ = std::make_unique<QorCmdRingStatus>(this, cmdRingStatus);
  if (macAging) qorMacAging_ = std::make_unique<QorMacAging>(this, macAging);
  if (macAgingRequest) macAgingRequest_ = std::make_unique<QorMacAgingRequest>(this, macAgingRequest);
  // The clock reactor must exist by now, as handleInitialized sets the first deadline through it.
  initialized_ = true;
  handleInitialized();
}

Qor::Ptr<VornMacAgingSm> VornMacAgingSm::VornMacAgingSmIs(const Qor::Ptr<const Qor::Clock>& clock,
                                                          const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                                                          const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus,
                                                          const Qor::Ptr<const MacAging>& macAging,
                                                          const Qor::Ptr<const MactAgingRequest>& macAgingRequest,
                                                          const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                                          const Qor::Ptr<MactPollerStatus>& pollerStatus) {
  auto sm = Qor::makePtr<VornMacAgingSm>(clock, cmdRingConfig, cmdRingStatus, macAging, macAgingRequest, vornStatus,
                                         pollerStatus);
  sm->hasNotificationActiveIs(true);
  return sm;
}

VornMacAgingSm::~VornMacAgingSm() {
  if (clock_) clock_->timeMinIs(Qor::kNever);
}

void VornMacAgingSm::handleInitialized() {
  QTRACE(kTrace, 1, "VornMacAgingSm::handleInitialized");
  handleAgingTime();
}

void VornMacAgingSm::handleAgingTime() {
  const S32 agingTime = macAging_ ? macAging_->agingTime() : 0;
  QTRACE(kTrace, 9, "VornMacAgingSm::handleAgingTime " << agingTime);
  if (!clock_) return;
  const Hardware::Vorn::FapType oldest = vornStatus_ ? vornStatus_->oldestFapInSystem() : Hardware::Vorn::fapTypeUnknown_;
  const Qor::Seconds interval = agingInterval(agingTime, oldest);
  // kNever is a marker, so it is handed on as it is and not added to the current time.
  if (interval == Qor::kNever) {
    clock_->timeMinIs(Qor::kNever);
    return;
  }
  // Counts from now with no credit for time already waited: a change of aging time restarts the
  // whole interval.
  clock_->timeMinIs(clock_->notifier()->now() + interval);
}

void VornMacAgingSm::handleTime() {
  QTRACE(kTrace, 9, "VornMacAgingSm::handleTime");
  if (!cmdRingConfig_) return;
  auto cmds = SchanAccel::schanCmdsFactory();
  cmds->cmdIs(mactSchanAgingCmdFactory(SchanAccel::Fapmask::allFaps(), vornStatus_));
  cmdRingConfig_->cmdBatchEnq(cmds);
  // Raised after the batch is queued, so that whoever reacts to the version finds the command on
  // the ring.
  cmdRingConfig_->enqueueVersionInc(1);
}

// Needs cmdRingStatus_, which is not checked here; the call normally comes from that reactor.
void VornMacAgingSm::handleCmdRingCompleted() {
  const Qor::Ptr<SchanAccel::CmdRingStatus>& status = cmdRingStatus_->notifier();
  const U64 version = status->completedVersion();
  QTRACE(kTrace, 9, "VornMacAgingSm::handleCmdRingCompleted " << status->name() << " " << version);
  // A pass's result is not examined.
  while (status->cmdsCompletedDeq()) {
  }
  // Acknowledges the version read before the queue was drained.
  if (cmdRingConfig_) cmdRingConfig_->completedVersionAckIs(version);
  if (pollerStatus_) {
    // PollSync removes keys missing from the chip only in a poll of this type, so aged-out entries
    // leave macTableIn that way.
    pollerStatus_->nextPollTypeIs(macPoll_);
    QTRACE(kTrace, 9, "VornMacAgingSm::handleCmdRingCompleted nextPollTypeIs " << macPoll_);
  }
  // Runs after requested passes too, which pushes the next periodic pass back by a full interval.
  handleAgingTime();
}

}  // namespace Hardware::VornMact
