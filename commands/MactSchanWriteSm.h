// The base of the queue-driven command-ring writers: a timer fired at 0 on new work, so that
// everything that arrives in one turn of the loop is built in one pass; a backlog limit
// against the ring's outstanding commands, read once from the environment; a stalled state
// while the ring holds at least that many commands, left on the next completion; the hand-over
// of batches to the ring; and the default completion handling (drain, acknowledge, resume).
//
// Subclasses call timeMinIs(0) on new work and override enqueueCmds; their own completion
// handling ends with acknowledgeAndResume.
#pragma once

#include <memory>

#include "platform/qor/Clock.h"
#include "platform/qor/Ptr.h"
#include "platform/schanaccel/CmdRingConfig.h"
#include "platform/schanaccel/CmdRingStatus.h"
#include "platform/schanaccel/SchanCmdBatches.h"

namespace Hardware::VornMact {

class MactSchanWriteSm : public Qor::PtrInterface {
 public:
  static constexpr U16 kDefaultBacklogSize = 1500;

  // A null clock or ring status leaves that reactor out. Arms nothing.
  MactSchanWriteSm(const Qor::Ptr<const Qor::Clock>& clock, const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                   const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, U32 maxBatchSize);
  // Makes a writer with its notification on.
  static Qor::Ptr<MactSchanWriteSm> MactSchanWriteSmIs(const Qor::Ptr<const Qor::Clock>& clock,
                                                       const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                                                       const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus,
                                                       U32 maxBatchSize);
  ~MactSchanWriteSm() override;
  const char* fwkType() const override { return "Hardware::VornMact::MactSchanWriteSm"; }

  class QorClock : public Qor::ClockReactor {
   public:
    QorClock(MactSchanWriteSm* owner, const Qor::Ptr<const Qor::Clock>& clock)
        : Qor::ClockReactor(owner, clock), owner_(owner) {}
    void onTime() override { owner_->handleTime(); }
    void onNotifier() override { owner_->handleTime(); }

   private:
    MactSchanWriteSm* owner_;  // not owned
  };
  class QorCmdRingStatus : public Qor::Reactor<SchanAccel::CmdRingStatus> {
   public:
    QorCmdRingStatus(MactSchanWriteSm* owner, const Qor::Ptr<SchanAccel::CmdRingStatus>& status)
        : Qor::Reactor<SchanAccel::CmdRingStatus>(owner, status), owner_(owner) {}
    void onCompletedVersion() override { owner_->handleCmdRingCompleted(); }

   private:
    MactSchanWriteSm* owner_;  // not owned
  };

  virtual Qor::String8 backlogEnvVar() const { return "SM_BACKLOG_SIZE"; }
  virtual U16 defaultBacklogSize() const { return kDefaultBacklogSize; }
  virtual void handleCmdRingCompleted();
  // Builds and enqueues the commands of all pending work; every writer overrides it.
  virtual void enqueueCmds();
  virtual void backlogSizeIs(U16 size) { backlogSize_ = size; }
  // Only the built-in default is accepted: there is nothing to store.
  virtual void defaultBacklogSizeIs(U16 size);
  virtual void stalledIs(bool stalled) { stalled_ = stalled; }
  virtual void qorDoZombieReactors(bool zombie);
  virtual void clockDel();
  virtual void clockIs(const Qor::Ptr<const Qor::Clock>& clock);
  virtual void cmdRingStatusDel();
  virtual void cmdRingStatusIs(const Qor::Ptr<SchanAccel::CmdRingStatus>& status);

  void handleTime();
  // Hands a batch list to the ring and reports its batches; a list without a command is not
  // enqueued.
  void enqueueBatchesToCmdRing(const Qor::Ptr<SchanAccel::SchanCmdBatches>& batches);
  // Arms the writer's timer; the writers always arm at 0 (the next turn of the loop).
  void timeMinIs(Qor::Seconds t) {
    if (clock_) clock_->timeMinIs(t);
  }

  Qor::Ptr<const Qor::Clock> clock() const { return clock_ ? clock_->notifier() : nullptr; }
  const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig() const { return cmdRingConfig_; }
  Qor::Ptr<SchanAccel::CmdRingStatus> cmdRingStatus() const { return cmdRingStatus_ ? cmdRingStatus_->notifier() : nullptr; }
  U16 backlogSize() const { return backlogSize_; }
  bool stalled() const { return stalled_; }
  U32 maxBatchSize() const { return maxBatchSize_; }
  bool zombie() const { return zombie_; }

 protected:
  // The end of every completion handling: acknowledge the completed version read before the
  // drain, and resume a stalled writer at the next turn.
  void acknowledgeAndResume(U64 completedVersion);

 private:
  U16 readBacklogSize() const;

  std::unique_ptr<QorClock> clock_;
  Qor::Ptr<SchanAccel::CmdRingConfig> cmdRingConfig_;
  std::unique_ptr<QorCmdRingStatus> cmdRingStatus_;
  U16 backlogSize_ = 0;
  bool stalled_ = false;
  U32 maxBatchSize_;
  bool zombie_ = false;
};

}  // namespace Hardware::VornMact
