// The MAC add and delete writer: drains the pending hardware writes of macHostTable into CPU
// request inserts and deletes for all chips, batched on the MAC add and delete ring, one pass
// per turn of the loop whatever the number of writes. It takes every completion of that ring
// back, its own and those the parity and re-download handlers enqueue there (marks, inserts,
// sweeps); a completed data-plane learned remote insert leaves pendingLearnedRemoteMacTable.
#pragma once

#include <memory>
#include <vector>

#include "commands/MactCmdType.h"
#include "commands/MactSchanCmd.h"
#include "commands/MactSchanWriteSm.h"
#include "macaddr/MacHostTable.h"
#include "macaddr/PendingMacTable.h"
#include "platform/schanaccel/CoprocessorStatus.h"
#include "platform/schanaccel/SchanCmd.h"
#include "platform/schanaccel/SchanCmdBatchBuilder.h"
#include "platform/vorn/Status.h"

namespace Hardware::VornMact {

class VornMacAddrSchanSm : public MactSchanWriteSm {
 public:
  static constexpr U16 kDefaultBacklogSize = 1500;

  // A null table or status leaves its reactor out. Arms nothing.
  VornMacAddrSchanSm(const Qor::Ptr<const Qor::Clock>& clock, const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                     const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, U32 maxBatchSize,
                     const Qor::Ptr<MacHostTable>& macHostTable,
                     const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
                     const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                     const Qor::Ptr<PendingMacTable>& pendingLearnedRemoteMacTable);
  // Makes a writer with its notification on.
  static Qor::Ptr<VornMacAddrSchanSm> VornMacAddrSchanSmIs(
      const Qor::Ptr<const Qor::Clock>& clock, const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
      const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, U32 maxBatchSize,
      const Qor::Ptr<MacHostTable>& macHostTable,
      const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
      const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
      const Qor::Ptr<PendingMacTable>& pendingLearnedRemoteMacTable);
  ~VornMacAddrSchanSm() override;
  const char* fwkType() const override { return "Hardware::VornMact::VornMacAddrSchanSm"; }

  Qor::String8 backlogEnvVar() const override { return "VORNMACT_MACADDR_BACKLOG_SIZE"; }
  U16 defaultBacklogSize() const override { return kDefaultBacklogSize; }
  void handleCmdRingCompleted() override;
  void enqueueCmds() override;
  void stalledIs(bool stalled) override;
  void qorDoZombieReactors(bool zombie) override;
  // A timer that goes or changes clock forgets that it was fired.
  void clockDel() override;
  void clockIs(const Qor::Ptr<const Qor::Clock>& clock) override;

  // A pending write changed: a pass at the next turn. The writer's own removals while it
  // builds a pass bring no new work and fire nothing; a timer already fired for the next
  // turn is not fired again for every further write.
  void handleHostUpdate();
  // A coprocessor entry changed: an attached one gets a pass at the next turn.
  void handleAttachedCoprocessor(const Qor::String8& name);
  // One completed command of the ring.
  void dequeueCmd(const Qor::Ptr<const SchanAccel::SchanCmdBase>& cmd);

  Qor::Ptr<MacHostTable> macHostTable() const { return qorMacHostTable_ ? qorMacHostTable_->notifier() : nullptr; }
  Qor::Ptr<const SchanAccel::CoprocessorStatus> attachedCoprocessor() const {
    return qorAttachedCoprocessor_ ? qorAttachedCoprocessor_->notifier() : nullptr;
  }
  const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus() const { return vornStatus_; }
  const Qor::Ptr<PendingMacTable>& pendingLearnedRemoteMacTable() const { return pendingLearnedRemoteMacTable_; }

 private:
  // What a completed command of each kind does; any other kind stops the process.
  struct CompletionRow {
    MactCmdType cmdType;
    void (VornMacAddrSchanSm::*handle)(const MactSchanCmd& cmd);
  };
  static const CompletionRow kCompletionRows[];

  // The insert or delete command of one pending write.
  void enqHostEntry(SchanAccel::SchanCmdBatchBuilder& builder, const MacHostEntry& entry) const;
  void dequeue(const SchanAccel::SchanCmdBase* cmd);
  void handleInsertCompleted(const MactSchanCmd& cmd);
  void handleDeleteCompleted(const MactSchanCmd& cmd);
  void handleMarkCompleted(const MactSchanCmd& cmd);
  void handleSweepCompleted(const MactSchanCmd& cmd);

  class QorMacHostTable : public Qor::Reactor<MacHostTable> {
   public:
    QorMacHostTable(VornMacAddrSchanSm* owner, const Qor::Ptr<MacHostTable>& t)
        : Qor::Reactor<MacHostTable>(owner, t), owner_(owner) {}
    void onHostEntry(const Bridging::MacVlanPair&) override { owner_->handleHostUpdate(); }

   private:
    VornMacAddrSchanSm* owner_;  // not owned
  };
  class QorAttachedCoprocessor : public Qor::Reactor<const SchanAccel::CoprocessorStatus> {
   public:
    QorAttachedCoprocessor(VornMacAddrSchanSm* owner, const Qor::Ptr<const SchanAccel::CoprocessorStatus>& s)
        : Qor::Reactor<const SchanAccel::CoprocessorStatus>(owner, s), owner_(owner) {}
    void onCoprocessor(const Qor::String8& name) override { owner_->handleAttachedCoprocessor(name); }

   private:
    VornMacAddrSchanSm* owner_;  // not owned
  };

  std::unique_ptr<QorMacHostTable> qorMacHostTable_;
  std::unique_ptr<QorAttachedCoprocessor> qorAttachedCoprocessor_;
  Qor::Ptr<const Hardware::Vorn::Status> vornStatus_;
  Qor::Ptr<PendingMacTable> pendingLearnedRemoteMacTable_;
  bool draining_ = false;
  bool passFired_ = false;  // fired at 0 by a write, and the timer has not run since
  std::vector<const MacHostEntry*> passOrder_;  // a pass's entries in command order, kept for its storage
};

}  // namespace Hardware::VornMact
