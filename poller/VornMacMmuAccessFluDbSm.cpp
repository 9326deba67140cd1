/*
 * Supplies what is particular to the flush-database access switch and leaves the rest of the
 * request handling to MactReqEnabledWriteSm. The value travels inside the command: cmdFor puts it
 * in when the command is made, and switchValueOf and dequeueCmd read it back out, so this class
 * keeps no copy of its own. A change of the table's enabled state comes in through the reactor,
 * which calls handleEnabledState on this writer.
 */
#include "poller/VornMacMmuAccessFluDbSm.h"

#include "commands/MactMngmntReqAccessFluDbCmd.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/qor/Trace.h"
#include "platform/ringlog/RingLog.h"
#include "poller/FlushRoad.h"

namespace Hardware::VornMact {
namespace {

// The OLP writer asks for its facility by the same name; the class name that opens each message
// here tells the two apart.
const Qor::TraceFacility& kTrace = Qor::traceFacility("VornMacAddrSm");

}  // namespace

VornMacMmuAccessFluDbSm::VornMacMmuAccessFluDbSm(const Qor::Ptr<const Qor::Clock>& clock,
                                                 const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                                                 const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus,
                                                 U32 maxBatchSize,
                                                 const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
                                                 const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                                 const Qor::Ptr<MactReqEnabledStatus>& mmuAccessFluDbStatus)
    : MactReqEnabledWriteSm(clock, cmdRingConfig, cmdRingStatus, maxBatchSize, mmuAccessFluDbStatus, vornStatus,
                            attachedCoprocessor, kPowerUpValue) {
  // The reactor is the only thing kept here, and mmuAccessFluDbStatus() reads the table back from
  // it: with a null table there is no reactor and that accessor returns null.
  if (mmuAccessFluDbStatus) mmuAccessFluDbStatus_ = std::make_unique<QorMmuAccessFluDbStatus>(this, mmuAccessFluDbStatus);
}

Qor::Ptr<VornMacMmuAccessFluDbSm> VornMacMmuAccessFluDbSm::VornMacMmuAccessFluDbSmIs(
    const Qor::Ptr<const Qor::Clock>& clock, const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
    const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, U32 maxBatchSize,
    const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
    const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
    const Qor::Ptr<MactReqEnabledStatus>& mmuAccessFluDbStatus) {
  auto sm = Qor::makePtr<VornMacMmuAccessFluDbSm>(clock, cmdRingConfig, cmdRingStatus, maxBatchSize,
                                                  attachedCoprocessor, vornStatus, mmuAccessFluDbStatus);
  // Notifications go on only once the object is complete, so a reaction finds this class's
  // overrides in place. Code that calls the constructor directly has to do this step itself.
  sm->hasNotificationActiveIs(true);
  return sm;
}

// Worked out again at each call, so a change of the oldest chip shows in the next answer. Without
// a vornStatus the answer is false and nothing is dereferenced.
bool VornMacMmuAccessFluDbSm::servesRequests() const {
  // The register exists only on the chips of the access road; the flush writer asks for the
  // access only on that road.
  return vornStatus() && flushRoad(vornStatus()->oldestFapInSystem()) == FlushRoad::fluDbAccess;
}

Qor::Ptr<MactSchanCmd> VornMacMmuAccessFluDbSm::cmdFor(const SchanAccel::Fapmask& chip, bool value) const {
  return mactMngmntReqAccessFluDbCmdFactory(chip, vornStatus(), value);
}

bool VornMacMmuAccessFluDbSm::switchValueOf(const MactSchanCmd& cmd) const {
  // The cast is not checked at run time: cmd must be a MactMngmntReqAccessFluDbCmd, the kind this
  // writer sends. Commands from the ring go through the checked casts of dequeueCmd instead.
  return static_cast<const MactMngmntReqAccessFluDbCmd&>(cmd).accessFluDb();
}

bool VornMacMmuAccessFluDbSm::dequeueCmd(const Qor::Ptr<SchanAccel::SchanCmd>& cmd) {
  const auto mactCmd = Qor::ptrCast<MactSchanCmd>(cmd);
  Qor::assertThat(mactCmd != nullptr, "mactCmd");
  // Tested before the cast to the concrete class, so that a foreign command leaves its type number
  // in the trace and the ring log before the fatal call; the assertion below would not record it.
  if (mactCmd->cmdType() != macMngmntReqAccessFluDb_) {
    QTRACE(kTrace, 2, "VornMacMmuAccessFluDbSm::dequeueCmd  Unexpected cmd:" << mactCmd->cmdType());
    RingLog::log("VornMacMmuAccessFluDbSm::dequeueCmd Unexpected cmd:", mactCmd->cmdType());
    Qor::fatal("false");
  }
  const auto accessCmd = Qor::ptrCast<MactMngmntReqAccessFluDbCmd>(mactCmd);
  Qor::assertThat(accessCmd != nullptr, "cmd");
  const unsigned value = accessCmd->accessFluDb() ? 1 : 0;
  QTRACE(kTrace, 7, "VornMacMmuAccessFluDbSm::dequeueCmd set MacMngmntReqAccessFluDb to value " << value);
  RingLog::log("VornMacMmuAccessFluDbSm::dequeueCmd set MacMngmntReqAccessFluDb to value ", value);
  // The result is the value the command carried, not one read from the chip: true for a completed
  // switch-on, false for a switch-off.
  return accessCmd->accessFluDb();
}

}  // namespace Hardware::VornMact
