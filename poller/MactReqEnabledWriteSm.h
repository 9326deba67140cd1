// The common part of the two writers that serve a switch-on and switch-off request table
// (MactReqEnabledStatus): each change of the request queue takes every queued request at once
// and sends the newest value as one register write per attached chip on the writer's own ring;
// a completion acknowledges through the table's counters: it raises disableCompletedVersion or
// enableCompletedVersion by exactly 1, by the value of the last command it drained.
//
// The work starts from the request queue, not from the base's timer, and never passes the
// backlog gate; the timer only resumes a stalled writer.
//
// Per chip, the writer keeps in the table what it knows of the switch there (ChipSwitch): the
// commands it sent and has not seen complete, and the value the last completed one left. A chip
// that leaves is no longer known: what its commands in flight did is not known, and it may come
// back in any state.
#pragma once

#include <memory>
#include <optional>

#include "commands/MactSchanCmd.h"
#include "commands/MactSchanWriteSm.h"
#include "platform/schanaccel/CoprocessorStatus.h"
#include "platform/vorn/Status.h"
#include "poller/MactReqEnabledStatus.h"

namespace Hardware::VornMact {

class MactReqEnabledWriteSm : public MactSchanWriteSm {
 public:
  class QorAttachedCoprocessor : public Qor::Reactor<const SchanAccel::CoprocessorStatus> {
   public:
    QorAttachedCoprocessor(MactReqEnabledWriteSm* owner, const Qor::Ptr<const SchanAccel::CoprocessorStatus>& s)
        : Qor::Reactor<const SchanAccel::CoprocessorStatus>(owner, s), owner_(owner) {}
    void onCoprocessor(const Qor::String8&) override { owner_->handleAttachedCoprocessor(); }

   private:
    MactReqEnabledWriteSm* owner_;  // not owned
  };

  // powerUpValue: the value a chip holds before the writer has sent it anything.
  MactReqEnabledWriteSm(const Qor::Ptr<const Qor::Clock>& clock,
                        const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                        const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, U32 maxBatchSize,
                        const Qor::Ptr<MactReqEnabledStatus>& reqEnabledStatus,
                        const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                        const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
                        std::optional<bool> powerUpValue);

  void handleCmdRingCompleted() override;
  void enqueueCmds() override;
  // The switch value that one completed command stands for.
  virtual bool dequeueCmd(const Qor::Ptr<SchanAccel::SchanCmd>& cmd) = 0;

  const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus() const { return vornStatus_; }
  const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor() const { return attachedCoprocessor_; }

 protected:
  // Called by the served table's reactor on every appended or removed request.
  void handleEnabledState();
  // A chip came or went: a chip that went is no longer known.
  void handleAttachedCoprocessor();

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
  // The value one of the writer's own commands carries.
  virtual bool switchValueOf(const MactSchanCmd& cmd) const = 0;
  // The commands of one chip were sent with value, or one of them completed.
  void chipSentIs(SchanAccel::FapId fap, bool value);
  void chipCompletedIs(const MactSchanCmd& cmd);

  Qor::Ptr<MactReqEnabledStatus> reqEnabledStatus_;
  Qor::Ptr<const Hardware::Vorn::Status> vornStatus_;
  Qor::Ptr<const SchanAccel::CoprocessorStatus> attachedCoprocessor_;
  std::unique_ptr<QorAttachedCoprocessor> qorAttachedCoprocessor_;
  // The chips attached when the writer last looked, to tell which ones left.
  SchanAccel::Fapmask attached_;
  // Set while a pass takes the requests out: each removal notifies, and a pass started from
  // that notification would send the remaining requests a second time.
  bool takingRequests_ = false;
};

}  // namespace Hardware::VornMact
