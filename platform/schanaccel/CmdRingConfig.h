// The writer side of one command ring. A writer queues command lists (one list as one batch,
// or a list of batches, each queued in order) and then reports how many batches it queued,
// which advances the enqueue version. The ring machinery takes the queued batches at a later
// turn of the loop, never inside the enqueue call, and runs them in enqueue order; the ring
// status's completed version counts the batches completed, so it reaches the enqueue version
// exactly when everything enqueued so far has completed. A ring accepts any amount of queued
// work; its slots limit only how much the coprocessor takes at once.
//
// The outstanding count is in commands: enqueued and not yet completed, whatever the number
// of chips each one goes to.
#pragma once

#include <deque>

#include "platform/qor/Entity.h"
#include "platform/qor/Notifier.h"
#include "platform/schanaccel/SchanCmdBatches.h"

namespace SchanAccel {

class CmdRingConfig : public Qor::Entity {
 public:
  class Notifiee : public Qor::NotifieeBase {
   public:
    // A batch was queued: the ring machinery takes it at a later turn.
    virtual void onCmdBatchQueued() {}
  };

  explicit CmdRingConfig(Qor::Name name = {}) : Qor::Entity(std::move(name)) {}
  const char* fwkType() const override { return "SchanAccel::CmdRingConfig"; }
  Qor::NotifierList<Notifiee>& notifierList() const { return notifiees_; }

  // Queues one list, uncut, as one batch; the caller then reports 1.
  void cmdBatchEnq(const Qor::Ptr<SchanCmds>& cmds);
  // Queues each batch of the list, in order; the caller then reports their number.
  void doCmdBatchesEnq(const Qor::Ptr<SchanCmdBatches>& batches);
  // The batch-count report: advances the enqueue version by the batches just queued. A report
  // beyond the batches queued would leave the completed version behind for good, one below
  // them would let it pass the enqueue version: either stops.
  void enqueueVersionInc(U64 n);
  U64 enqueueVersion() const { return enqueueVersion_; }
  // Commands enqueued and not yet completed.
  U32 outstandingCmds() const;
  // Acknowledges completion up to a version; idempotent, never lowers what was acknowledged.
  void completedVersionAckIs(U64 version);
  U64 completedVersionAck() const { return completedVersionAck_; }

  // The ring machinery's side: batches ever queued, the next one to run, and the commands of
  // a completed batch leaving the outstanding count.
  U64 cmdBatchesQueued() const { return cmdBatchesQueued_; }
  bool hasQueuedCmdBatch() const { return !queued_.empty(); }
  Qor::Ptr<SchanCmds> queuedCmdBatchTake();
  void cmdBatchCompleted(U32 cmdCount);

 private:
  void queue(const Qor::Ptr<SchanCmds>& cmds);

  mutable Qor::NotifierList<Notifiee> notifiees_;
  std::deque<Qor::Ptr<SchanCmds>> queued_;
  U64 cmdBatchesQueued_ = 0;
  U64 enqueueVersion_ = 0;
  U64 completedVersionAck_ = 0;
  U64 outstandingCmds_ = 0;
};

inline Qor::Ptr<CmdRingConfig> cmdRingConfigFactory(const Qor::Name& name) {
  return Qor::makePtr<CmdRingConfig>(name);
}

}  // namespace SchanAccel
