// A ring world for the ring machinery's tests: a command ring of some slots in host memory,
// a recording accelerator, two rings registered with a CmdRingSm, one downloaded coprocessor
// with chips 0 and 1, and a completion log per ring that drains like a writer does.
#pragma once

#include <vector>

#include "platform/qor/ActivityManager.h"
#include "platform/schanaccel/CmdRingSm.h"
#include "tests/platform/schanaccel/RecordingAccelerator.h"

namespace SchanAccelTest {

// Drains a ring status on every completion and records what it saw.
class CompletionLog : public SchanAccel::CmdRingStatus::Notifiee {
 public:
  struct Completion {
    U64 version;
    U32 outstanding;                     // the configuration's count when the handler ran
    std::vector<std::vector<U32>> tags;  // of each completed batch, in order
  };
  // Registers this object's own address with the status, so a log has to stay where it was
  // constructed for as long as it is attached.
  CompletionLog(const Qor::Ptr<SchanAccel::CmdRingConfig>& config, const Qor::Ptr<SchanAccel::CmdRingStatus>& status)
      : config_(config), status_(status) {
    status_->notifierList().attach(this);
  }
  ~CompletionLog() override { stop(); }
  // Leaves the completions to other handlers.
  void stop() {
    // The null check makes a second call do nothing, so the destructor does not detach again after
    // a test has already stopped the log.
    if (status_) status_->notifierList().detach(this);
    status_ = nullptr;
  }
  void onCompletedVersion() override {
    Completion c{status_->completedVersion(), config_->outstandingCmds(), {}};
    // Two levels of queue are emptied, the lists of completed commands and then the batches of
    // each. One completion can cover several lists, and its tags hold one entry per batch,
    // whichever list the batch came from.
    while (auto done = status_->cmdsCompletedDeq()) {
      while (auto batch = done->cmdBatchDeq()) {
        std::vector<U32> tags;
        for (const auto& cmd : batch->cmds()) tags.push_back(Qor::ptrCast<TagCmd>(cmd)->tag());
        c.tags.push_back(tags);
      }
    }
    // Acknowledges the version read on entry, not the current one, so nothing later than what this
    // record names is acknowledged.
    config_->completedVersionAckIs(c.version);
    log.push_back(c);
  }
  std::vector<Completion> log;

 private:
  Qor::Ptr<SchanAccel::CmdRingConfig> config_;
  Qor::Ptr<SchanAccel::CmdRingStatus> status_;
};

inline SchanAccel::Fapmask chips(std::initializer_list<U8> faps) {
  SchanAccel::Fapmask m;
  for (U8 f : faps) m.fapIdIs(SchanAccel::FapId(f), true);
  return m;
}

struct CmdRingWorld {
  explicit CmdRingWorld(U32 slots = 64, bool downloaded = true)
      : memory(slots * SchanAccel::SchanAccelCmdRing::kSlotBytes),
        ring(Qor::makePtr<SchanAccel::SchanAccelCmdRing>("ring", static_cast<U32>(memory.size()), memory.data(),
                                                          0x100000)),
        accel(ring) {
    // A configuration has to be registered before its status is set, because statusIs on an
    // unregistered one is a fatal assertion.
    pairs->configEnq(config);
    pairs->statusIs(config, status);
    pairs->configEnq(config2);
    pairs->statusIs(config2, status2);
    // Without this entry the downloaded status starts empty, which lets a test list the
    // coprocessor itself later on.
    if (downloaded) downloadedCoprocessor->coprocessorIs("cop0", SchanAccel::Coprocessor(chips({0, 1}), 1));
    const auto clock = Qor::activityManager()->clock();
    sm = Qor::makePtr<SchanAccel::CmdRingSm>("cmdRingSm", pairs, downloadedCoprocessor, attachedCoprocessor, ring,
                                             clock, clock, 5);
    sm->hasNotificationActiveIs(true);
  }

  Qor::Ptr<TagCmd> cmd(U32 tag, const SchanAccel::Fapmask& m = SchanAccel::Fapmask::allFaps(), U32 dwcRead = 0) {
    return Qor::makePtr<TagCmd>(m, tag, dwcRead);
  }
  Qor::Ptr<SchanAccel::SchanCmds> list(std::initializer_list<U32> tags) {
    auto l = SchanAccel::schanCmdsFactory();
    // The defaults of cmd apply here: the command is addressed to all chips and asks for no
    // response words.
    for (U32 t : tags) l->cmdIs(cmd(t));
    return l;
  }
  void enqueue(const Qor::Ptr<SchanAccel::SchanCmds>& l) {
    // The batch is queued before the version is raised, so that the new version already covers it
    // when the state machine is notified.
    config->cmdBatchEnq(l);
    config->enqueueVersionInc(1);
  }
  void run() { Qor::activityManager()->runUntilIdle(); }

  // Declared before ring and accel because their initializers use its address and size. Resizing
  // it later would leave the ring pointing at freed storage.
  std::vector<U8> memory;
  Qor::Ptr<SchanAccel::SchanAccelCmdRing> ring;
  RecordingAccelerator accel;
  Qor::Ptr<SchanAccel::CmdRingConfig> config = SchanAccel::cmdRingConfigFactory("cmdRingConfig");
  Qor::Ptr<SchanAccel::CmdRingStatus> status = SchanAccel::cmdRingStatusFactory("cmdRingStatus");
  Qor::Ptr<SchanAccel::CmdRingConfig> config2 = SchanAccel::cmdRingConfigFactory("pollerCmdRingConfig");
  Qor::Ptr<SchanAccel::CmdRingStatus> status2 = SchanAccel::cmdRingStatusFactory("pollerCmdRingStatus");
  Qor::Ptr<SchanAccel::CmdRingConfigStatusPairs> pairs = SchanAccel::cmdRingConfigStatusPairsFactory("dummy");
  Qor::Ptr<SchanAccel::CoprocessorStatus> downloadedCoprocessor =
      SchanAccel::coprocessorStatusFactory("downloadedCoprocessor");
  Qor::Ptr<SchanAccel::CoprocessorStatus> attachedCoprocessor =
      SchanAccel::coprocessorStatusFactory("attachedCoprocessor");
  Qor::Ptr<SchanAccel::CmdRingSm> sm;
  // The logs come last: their initializers read the configurations and statuses above, and being
  // destroyed first they detach before sm and the rings go away.
  CompletionLog log{config, status};
  CompletionLog log2{config2, status2};
};

}  // namespace SchanAccelTest
