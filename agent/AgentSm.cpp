/*
 * Drives the agent's life cycle from three outside inputs: the port-map status, the redundancy
 * status and the re-download clock. The constructor wraps each input it is given in a reactor, and
 * the reactors call back into the handlers here when the input changes. Both the redundancy
 * handler and the port-map handler end in the same gate, which calls doStartAgent() until
 * agentStarted_ is set. The accessors read the inputs through the reactors, so the reactors must
 * exist before a handler runs.
 */
#include "agent/AgentSm.h"

#include <cstdlib>

#include "agent/AgentTrace.h"
#include "agent/RedundancyGate.h"
#include "platform/qor/FatalAssertion.h"

namespace Hardware::VornMact {

// The clock may be null, but the two handlers called at the end assert on the redundancy status
// and the vorn status. With a valid port map the gate runs twice here, since handleInitialized()
// ends by calling it again; the second run does nothing if the first one started the agent.
AgentSm::AgentSm(const AgentSmInputs& inputs, VornMactAgent* vornMactAgent)
    : inputs_(inputs), vornMactAgent_(vornMactAgent) {
  if (inputs_.vornStatus) qorVornStatus_ = std::make_unique<QorVornStatus>(this, inputs_.vornStatus);
  if (inputs_.redundancyStatus) {
    qorRedundancyStatus_ = std::make_unique<QorRedundancyStatus>(this, inputs_.redundancyStatus);
  }
  if (inputs_.redownloadClock) {
    qorRedownloadClock_ = std::make_unique<QorRedownloadClock>(this, inputs_.redownloadClock);
  }
  handleRedundancyMode();
  handleInitialized();
}

AgentSm::~AgentSm() {
  // Notifications stop and the reactors go before the children, because each reactor holds a plain
  // pointer to this machine and could otherwise call a handler while the children are being
  // released.
  hasNotificationActiveIs(false);
  qorVornStatus_.reset();
  qorRedundancyStatus_.reset();
  qorRedownloadClock_.reset();
  qorDownloadedCoprocessor_.reset();
  qorRedownloadedCoprocessor_.reset();
  qorAttachedCoprocessor_.reset();
  qorMacAddrPollerSm_.reset();
  // The children go in declaration order; DMA memory stays allocated.
  acsd_ = nullptr;
  macTableIn_ = nullptr;
  macAging_ = nullptr;
  lagDestIdMapping_ = nullptr;
  missingInFdbStatus_ = nullptr;
  missingInShadowTable_ = nullptr;
  macHostTable_ = nullptr;
  macFlushTable_ = nullptr;
  pollerMacFlushTable_ = nullptr;
  pendingLearnedRemoteMacTable_ = nullptr;
  olpProcessorStatus_ = nullptr;
  mmuAccessFluDbStatus_ = nullptr;
  pollerStatus_ = nullptr;
  agingRequest_ = nullptr;
  routerMacTable_ = nullptr;
  mlagHostTableAfterCodef_ = nullptr;
  mlagHostTableCodef_ = nullptr;
  intfHelperSm_ = nullptr;
  lagSm_ = nullptr;
  lagHelperSm_ = nullptr;
  attachedCoprocessor_ = nullptr;
  downloadedCoprocessor_ = nullptr;
  // The list holds addresses of the members, so the loop clears the members themselves and not
  // copies. All seven configurations go before the first status.
  for (Qor::Ptr<SchanAccel::CmdRingConfig>* config :
       {&cmdRingConfig_, &eventFifoCmdRingConfig_, &flushCmdRingConfig_, &pollerCmdRingConfig_, &cliCmdRingConfig_,
        &macAgingCmdRingConfig_, &mmuFluDbCmdRingConfig_}) {
    *config = nullptr;
  }
  for (Qor::Ptr<SchanAccel::CmdRingStatus>* status :
       {&cmdRingStatus_, &eventFifoCmdRingStatus_, &flushCmdRingStatus_, &pollerCmdRingStatus_, &cliCmdRingStatus_,
        &macAgingCmdRingStatus_, &mmuFluDbCmdRingStatus_}) {
    *status = nullptr;
  }
  cmdRing_ = nullptr;
  downloadCmdRing_ = nullptr;
  downloadSm_ = nullptr;
  downloadRequestSm_ = nullptr;
  mactHwShadow_ = nullptr;
  macShadowTable_ = nullptr;
  macShadowSm_ = nullptr;
  remoteMacInfoDir_ = nullptr;
  redownloadedCoprocessor_ = nullptr;
  mactInterruptData_ = nullptr;
  fapHandlerSm_ = nullptr;
  localDynamicHostTable_ = nullptr;
  localDynamicSde_ = nullptr;
  l2RibOutput_ = nullptr;
  macAddrSmTestHelperOutput_ = nullptr;
  macAddrSmHelper_ = nullptr;
  swTunnelGroupIdManager_ = nullptr;
  vxlanHelper_ = nullptr;
  macAddrSm_ = nullptr;
  routerMacProgrammingSm_ = nullptr;
  unionRouterMacDir_ = nullptr;
  routerMacDirSm_ = nullptr;
  routerMacSm_ = nullptr;
  macAgingSm_ = nullptr;
  mactPollerSmData_ = nullptr;
  macAddrPollHelper_ = nullptr;
  macFlushSm_ = nullptr;
  macOlpProcessorSm_ = nullptr;
  macAddrPollerSm_ = nullptr;
  macAddrSchanSm_ = nullptr;
  mmuAccessFluDbSm_ = nullptr;
  cliResponse_ = nullptr;
  cliPollHelper_ = nullptr;
  agentCommandSm_ = nullptr;
  cmdRingSm_ = nullptr;
  macParityHandlerSm_ = nullptr;
}

// Notifications are switched on only after the constructor has finished, so the gate and the
// port-map check have already run once by then.
Qor::Ptr<AgentSm> AgentSm::AgentSmIs(const AgentSmInputs& inputs, VornMactAgent* vornMactAgent) {
  Qor::Ptr<AgentSm> sm = Qor::makePtr<AgentSm>(inputs, vornMactAgent);
  sm->hasNotificationActiveIs(true);
  return sm;
}

const Qor::Ptr<const Hardware::Vorn::Status>& AgentSm::vornStatus() const {
  // A reference is returned, so the empty result needs an object that outlives the call.
  static const Qor::Ptr<const Hardware::Vorn::Status> kNone;
  return qorVornStatus_ ? qorVornStatus_->notifier() : kNone;
}

const Qor::Ptr<const Redundancy::RedundancyStatus>& AgentSm::redundancyStatus() const {
  static const Qor::Ptr<const Redundancy::RedundancyStatus> kNone;
  return qorRedundancyStatus_ ? qorRedundancyStatus_->notifier() : kNone;
}

const Qor::Ptr<const Qor::Clock>& AgentSm::redownloadClock() const {
  static const Qor::Ptr<const Qor::Clock> kNone;
  return qorRedownloadClock_ ? qorRedownloadClock_->notifier() : kNone;
}

Qor::Seconds AgentSm::redownloadClockTime() const {
  // Without a clock the answer is the same as for a disarmed timer.
  return qorRedownloadClock_ ? qorRedownloadClock_->timeMin() : Qor::kNever;
}

void AgentSm::handleRedundancyMode() {
  const auto& redundancy = redundancyStatus();
  Qor::assertThat(static_cast<bool>(redundancy), "redundancyStatus()");
  const Redundancy::RedundancyProtocol protocol = redundancy->protocol();
  const Redundancy::RedundancyMode mode = redundancy->mode();
  QTRACE(agentTrace(), 1, "AgentSm::handleRedundancyMode protocol: " << protocol << " mode: " << mode);
  RingLog::log("AgentSm::handleRedundancyMode protocol: ", unsigned{static_cast<U8>(protocol)},
               " mode: ", unsigned{static_cast<U8>(mode)});
  bool start = false;
  switch (redundancyGateAction(protocol, mode)) {
    case RedundancyGateAction::start:
      start = true;
      break;
    case RedundancyGateAction::startWhenSlowCardsSynced:
      // If the stage has not been reached, start stays false and the agent waits; the next
      // switchover stage notification runs the gate again.
      start = redundancy->switchoverStage(kHwSyncSlowCardsSwitchoverStageName);
      break;
    case RedundancyGateAction::standby:
      agentKeyEvent(1, "In redundancy standby mode");
      break;
    case RedundancyGateAction::unexpectedMode:
      agentKeyEvent(0, "Unexpected redundancy mode");
      Qor::fatal("Unexpected redundancy mode");
  }
  // A change from active to standby after the start also returns here and leaves the agent
  // running.
  if (!start || agentStarted_) return;
  doStartAgent();
  // Set only after doStartAgent() returns, so redownloadGateOpen() stays false during the whole
  // start.
  agentStartedIs(true);
}

// The stage name is only logged; the decision is taken afresh from the redundancy status.
void AgentSm::handleRedundancyMode(const Qor::String8& stage) {
  agentKeyEvent(1, agentText("AgentSm::handleRedundancyMode stage: ", stage));
  handleRedundancyMode();
}

void AgentSm::handleInitialized() {
  agentKeyEvent(1, "AgentSm::handleInitialized");
  Qor::assertThat(static_cast<bool>(vornStatus()), "vornStatus()");
  // The variable is read only when the port map is not valid.
  const bool pass = vornStatus()->portMapValid() || std::getenv("SIMULATION_VMID") != nullptr;
  // Nothing has been made yet at this point, so a later port-map notification can simply run the
  // whole check again.
  if (!pass) {
    agentKeyEvent(1, "Port Map not valid yet.");
    return;
  }
  const auto& interruptData = mactInterruptDataIs("mactInterruptData");
  for (::Vorn::Interrupts::VornInterruptId id : kMactParityInterrupts) interruptData->interruptIs(id, true);
  fapHandlerSmIs(inputs_.fapInterruptStatus, interruptData, quietPeriod_);
  // A first download before the port map was valid made the parity handler without
  // interrupt data; it gets the data now, or it would never see a parity interrupt.
  if (macParityHandlerSm_) macParityHandlerSm_->mactInterruptDataIs(interruptData);
  handleRedundancyMode();
}

// Stricter than the check in the constructor: an invalid map fails the assertion here even when
// SIMULATION_VMID is set.
void AgentSm::handlePortMapVersion() {
  agentKeyEvent(1, "AgentSm::handlePortMapVersion");
  Qor::assertThat(static_cast<bool>(vornStatus()), "vornStatus()");
  Qor::assertThat(vornStatus()->portMapValid(), "vornStatus()->portMapValid()");
  handleInitialized();
  resyncShadowTableWithFdbConfig();
}

const Qor::Ptr<::Vorn::Interrupts::AgentInterruptData>& AgentSm::mactInterruptDataIs(const Qor::Name& name) {
  // One object is kept at a time. Asking for another name replaces it, and a reference returned
  // earlier then shows the new object, since it refers to the member.
  if (!mactInterruptData_ || mactInterruptData_->name() != name) {
    mactInterruptData_ = Qor::makePtr<::Vorn::Interrupts::AgentInterruptData>(name);
    mactInterruptData_->hasNotificationActiveIs(true);
  }
  return mactInterruptData_;
}

const Qor::Ptr<::Vorn::Interrupts::VornHandlerSm>& AgentSm::fapHandlerSmIs(
    const Qor::Ptr<const ::Vorn::Interrupts::VornInterruptStatus>& interruptStatus,
    const Qor::Ptr<::Vorn::Interrupts::AgentInterruptData>& interruptData, Qor::Seconds quietPeriod) {
  // All three inputs must match for the machine to be kept: the same status and data with a quiet
  // period of 600 instead of 900 makes a new one. Replaced interrupt data therefore also leads to
  // a new handler on the next call.
  if (!fapHandlerSm_ || fapHandlerSm_->interruptStatus() != interruptStatus ||
      fapHandlerSm_->interruptData() != interruptData || fapHandlerSm_->quietPeriod() != quietPeriod) {
    fapHandlerSm_ = ::Vorn::Interrupts::VornHandlerSm::VornHandlerSmIs(interruptStatus, interruptData, quietPeriod);
  }
  return fapHandlerSm_;
}

// Both tests are needed because agentStarted_ stays true when the redundancy state later leaves
// active. A missing redundancy status closes the gate here, whereas handleRedundancyMode() asserts
// on it.
bool AgentSm::redownloadGateOpen() const {
  if (!agentStarted_) return false;
  const auto& redundancy = redundancyStatus();
  return redundancy && redundancyActive(redundancy->protocol(), redundancy->mode());
}

}  // namespace Hardware::VornMact
