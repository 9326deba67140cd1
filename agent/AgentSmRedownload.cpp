// Re-downloads and attachments (AgentSm): a coprocessor waiting in redownloadedCoprocessor
// arms the re-download timer one quantum ahead; when it fires with the agent started and the
// redundancy state active, the parity handler marks the whole table of every attached chip of
// the waiting coprocessors, rewrites every software-programmed shadow entry to them and
// sweeps what was not rewritten; then no coprocessor waits any more.
#include "agent/AgentSm.h"
#include "agent/AgentTrace.h"
#include "platform/qor/ActivityManager.h"
#include "platform/qor/FatalAssertion.h"

namespace Hardware::VornMact {

void AgentSm::handleRedownloadedCoprocessor(const Qor::String8& cop) {
  QTRACE(agentTrace(), 5,
         "AgentSm::" << "handleRedownloadedCoprocessor" << " fap=" << cop << " everDownloaded=" << everDownloaded_);
  const SchanAccel::Coprocessor none;
  if (redownloadedCoprocessor_->coprocessor(cop) == none) {
    QTRACE(agentTrace(), 5, cop << " is not available.");
    return;
  }
  Qor::assertThat(everDownloaded_, "everDownloaded()");
  if (attachedCoprocessor_->coprocessor(cop) == none && !macParityHandlerSm_) {
    redownloadedCoprocessor_->coprocessorDel(cop);
    return;
  }
  qorRedownloadClock_->timeMinIs(Qor::now() + redownloadClockQuantum_);
}

void AgentSm::handleAttachedCoprocessor(const Qor::String8& cop) {
  QTRACE(agentTrace(), 5, "AgentSm::" << "handleAttachedCoprocessor" << " cop: " << cop);
  handleRedownloadedCoprocessor(cop);
}

void AgentSm::handleRedownloadClock() {
  QTRACE(agentTrace(), 5, "AgentSm::" << "handleRedownloadClock");
  if (!redownloadGateOpen()) return;
  if (!redownloadedCoprocessor_ || redownloadedCoprocessor_->coprocessor().empty()) return;
  const SchanAccel::Fapmask chips = redownloadedCoprocessor_->fapmask() & attachedCoprocessor_->fapmask();
  agentKeyEvent(0, agentText("AgentSm::", "handleRedownloadClock", " force download MACs to faps: ", chips));
  // With no attached chip left there is nothing to rewrite: a download addressed to no chip
  // would only fill the main ring with commands that reach nobody.
  if (chips.empty()) {
    QTRACE(agentTrace(), 1, "AgentSm::" << "handleRedownloadClock" << " no waiting coprocessor is attached");
  } else {
    for (SchanAccel::FapmaskIter it(chips); !it.done(); it.next()) {
      macParityHandlerSm_->doEnqueueMarkOrSweepCmd(it.fapId(), MactCmdType::macMark_);
    }
    macParityHandlerSm_->downloadSoftwareProgrammedEntries(chips);
    for (SchanAccel::FapmaskIter it(chips); !it.done(); it.next()) {
      macParityHandlerSm_->doEnqueueMarkOrSweepCmd(it.fapId(), MactCmdType::macSweep_);
    }
  }
  redownloadedCoprocessor_->coprocessorDelAll();
}

void AgentSm::resyncShadowTableWithFdbConfig() {
  QTRACE(agentTrace(), 5, "AgentSm::" << "resyncShadowTableWithFdbConfig");
  if (!redownloadGateOpen()) return;
  QTRACE(agentTrace(), 1,
         "AgentSm::" << "resyncShadowTableWithFdbConfig" << " resyncing static MACs"
                     << " in the shadow table before triggering a download again.");
  if (macShadowSm_) macShadowSm_->handleFdbConfig();
  handleRedownloadClock();
}

}  // namespace Hardware::VornMact
