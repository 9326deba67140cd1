/*
 * Supplies what is particular to the OLP switch: the event FIFO command to send, the value it
 * carries, and what its completion means. The rest of the request handling is left to
 * MactReqEnabledWriteSm, which also receives the power-up value. Completions depend on the chips
 * attached at that moment as well as on the command, so dequeueCmd can return a value other than
 * the one sent.
 */
#include "poller/VornMacOlpProcessorSm.h"

#include "commands/MactSchanEventFifoCfgCmd.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/qor/Trace.h"
#include "platform/ringlog/RingLog.h"

namespace Hardware::VornMact {
namespace {

const Qor::TraceFacility& kTrace = Qor::traceFacility("VornMacAddrSm");

}  // namespace

VornMacOlpProcessorSm::VornMacOlpProcessorSm(const Qor::Ptr<const Qor::Clock>& clock,
                                             const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                                             const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus,
                                             U32 maxBatchSize, const Qor::Ptr<MactReqEnabledStatus>& olpProcessorStatus,
                                             const Qor::Ptr<const MacFlushTable>& /*macFlushTable*/,
                                             const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                             const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor)
    : MactReqEnabledWriteSm(clock, cmdRingConfig, cmdRingStatus, maxBatchSize, olpProcessorStatus, vornStatus,
                            attachedCoprocessor, kPowerUpValue) {
  // The base gets the table too; this reactor adds the reaction to its enabled state. It points
  // back to this writer without owning it, and goes away with it because the writer holds it.
  if (olpProcessorStatus) olpProcessorStatus_ = std::make_unique<QorOlpProcessorStatus>(this, olpProcessorStatus);
}

Qor::Ptr<VornMacOlpProcessorSm> VornMacOlpProcessorSm::VornMacOlpProcessorSmIs(
    const Qor::Ptr<const Qor::Clock>& clock, const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
    const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, U32 maxBatchSize,
    const Qor::Ptr<MactReqEnabledStatus>& olpProcessorStatus, const Qor::Ptr<const MacFlushTable>& macFlushTable,
    const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
    const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor) {
  auto sm = Qor::makePtr<VornMacOlpProcessorSm>(clock, cmdRingConfig, cmdRingStatus, maxBatchSize, olpProcessorStatus,
                                                macFlushTable, vornStatus, attachedCoprocessor);
  // Needed for the writer to react to the table, as the constructor arms nothing; done last, when
  // the object is fully built.
  sm->hasNotificationActiveIs(true);
  return sm;
}

Qor::Ptr<MactSchanCmd> VornMacOlpProcessorSm::cmdFor(const SchanAccel::Fapmask& chip, bool value) const {
  return mactSchanEventFifoCfgCmdFactory(chip, vornStatus(), value);
}

bool VornMacOlpProcessorSm::switchValueOf(const MactSchanCmd& cmd) const {
  // Unchecked cast: cmd must be a MactSchanEventFifoCfgCmd. The value is the one the command
  // carries, with no regard to whether its chip is still attached, unlike in dequeueCmd.
  return static_cast<const MactSchanEventFifoCfgCmd&>(cmd).olpProcessorEnabled();
}

bool VornMacOlpProcessorSm::dequeueCmd(const Qor::Ptr<SchanAccel::SchanCmd>& cmd) {
  const auto mactCmd = Qor::ptrCast<MactSchanCmd>(cmd);
  Qor::assertThat(mactCmd != nullptr, "mactCmd");
  const auto macEventFifoCfgCmd = Qor::ptrCast<MactSchanEventFifoCfgCmd>(mactCmd);
  // The null test comes first, so cmdType() is not called through a null pointer when the cast
  // fails.
  Qor::assertThat(macEventFifoCfgCmd != nullptr && macEventFifoCfgCmd->cmdType() == macEventFifoCfg_,
                  "macEventFifoCfgCmd && macEventFifoCfgCmd->cmdType() == macEventFifoCfg_");
  // Without a coprocessor status the mask is empty, so each completion takes the early return
  // below.
  const SchanAccel::Fapmask attached = attachedCoprocessor() ? attachedCoprocessor()->fapmask() : SchanAccel::Fapmask();
  // Example: a switch-off was sent to one chip, which was then removed. The masks share no chip,
  // so the result is true although the command carried false, in line with kPowerUpValue, the
  // state in which that chip would come back. Nothing is traced for it. One chip in common is
  // enough to go on and return the command's own value.
  if ((macEventFifoCfgCmd->fapmask() & attached).empty()) return true;
  const unsigned enabled = macEventFifoCfgCmd->olpProcessorEnabled() ? 1 : 0;
  QTRACE(kTrace, 6, "Event FIFO cfg cmd completed: fapmask: " << macEventFifoCfgCmd->fapmask() << " OLP enabled "
                                                                 << enabled);
  // The ring log repeats the trace line, so the completion is recorded there whatever the trace
  // level; 1 stands for on and 0 for off.
  RingLog::log("Event FIFO cfg cmd completed: fapmask: ", macEventFifoCfgCmd->fapmask(), " OLP enabled ", enabled);
  return macEventFifoCfgCmd->olpProcessorEnabled();
}

}  // namespace Hardware::VornMact
