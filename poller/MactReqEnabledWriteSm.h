// The common part of the two writers that serve a switch-on and switch-off request table
// (MactReqEnabledStatus): each change of the request queue takes every queued request at once
// and sends the newest value as one register write per attached chip on the writer's own ring;
// a completion acknowledges through the table's counters: it raises disableCompletedVersion or
// enableCompletedVersion by exactly 1, by the value of the last command it drained.
//
// The work starts from the request queue, not from the base's timer, and never passes the
// backlog gate; the timer only resumes a stalled writer.
#pragma once

#include "commands/MactSchanCmd.h"
#include "commands/MactSchanWriteSm.h"
#include "platform/schanaccel/CoprocessorStatus.h"
#include "platform/vorn/Status.h"
#include "poller/MactReqEnabledStatus.h"

namespace Hardware::VornMact {

class MactReqEnabledWriteSm : public MactSchanWriteSm {
 public:
  MactReqEnabledWriteSm(const Qor::Ptr<const Qor::Clock>& clock,
                        const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                        const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, U32 maxBatchSize,
                        const Qor::Ptr<MactReqEnabledStatus>& reqEnabledStatus,
                        const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                        const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor);

  void handleCmdRingCompleted() override;
  void enqueueCmds() override;
  // The switch value that one completed command stands for.
  virtual bool dequeueCmd(const Qor::Ptr<SchanAccel::SchanCmd>& cmd) = 0;

  const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus() const { return vornStatus_; }
  const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor() const { return attachedCoprocessor_; }

 protected:
  // Called by the served table's reactor on every appended or removed request.
  void handleEnabledState();

 private:
  // The handler name traced by handleEnabledState, and its level.
  virtual const char* className() const = 0;
  virtual int enabledStateTraceLevel() const = 0;
  // Whether the writer serves its queue now; when not, requests stay queued.
  virtual bool servesRequests() const { return true; }
  // The trace of a pass's value after the class and handler name, such as " OLP processor state ".
  virtual const char* passText() const = 0;
  virtual bool tracesEnqueue() const = 0;
  // The register write for one chip.
  virtual Qor::Ptr<MactSchanCmd> cmdFor(const SchanAccel::Fapmask& chip, bool value) const = 0;
  // The value a completion stands for when it drains no command.
  virtual bool valueOfEmptyCompletion() const = 0;

  Qor::Ptr<MactReqEnabledStatus> reqEnabledStatus_;
  Qor::Ptr<const Hardware::Vorn::Status> vornStatus_;
  Qor::Ptr<const SchanAccel::CoprocessorStatus> attachedCoprocessor_;
  // Set while a pass takes the requests out: each removal notifies, and a pass started from
  // that notification would send the remaining requests a second time.
  bool takingRequests_ = false;
};

}  // namespace Hardware::VornMact
