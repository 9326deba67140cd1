/*
 * Turns pending MAC writes into hardware commands and handles the completions the command ring
 * hands back. A write or a newly attached coprocessor sets the timer to 0; enqueueCmds then makes
 * one command per table entry, empties the table and passes the batches to the ring. Completions
 * are sent by command kind through kCompletionRows, and a finished remoteLearned insert takes its
 * key out of the pending table. Two flags tie these paths together: passFired_ lets a burst of
 * writes set the timer once, and draining_ makes the table reactor ignore changes while a pass
 * empties the table.
 */
#include "macaddr/VornMacAddrSchanSm.h"

#include <sstream>
#include <typeinfo>

#include "commands/MactSchanCpuRequestMacAddCmd.h"
#include "commands/MactSchanCpuRequestMacDelCmd.h"
#include "commands/MactSchanMacMarkCmd.h"
#include "commands/MactSchanMacSweepCmd.h"
#include "macaddr/MacAddrTrace.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/ringlog/RingLog.h"
#include "platform/schanaccel/SchanCmdBatchBuilder.h"

namespace Hardware::VornMact {
namespace {

// The command as T when it is one. The classes the writer itself builds are recognised by
// their exact type first: a completion holds thousands of them.
template <class T, class From>
const T* commandAs(const From* cmd) {
  // typeid on a dereferenced null pointer throws std::bad_typeid, so null has to leave first.
  if (cmd == nullptr) return nullptr;
  if (typeid(*cmd) == typeid(T)) return static_cast<const T*>(cmd);
  // Reached by a class derived from T, which the exact comparison misses, and by unrelated
  // classes, which give null.
  return dynamic_cast<const T*>(cmd);
}

// Gives null for a command that is not a MactSchanCmd, which dequeue treats as fatal. Marks and
// sweeps match neither exact type and take the slower dynamic_cast.
const MactSchanCmd* mactCommand(const SchanAccel::SchanCmdBase* cmd) {
  if (cmd == nullptr) return nullptr;
  const std::type_info& type = typeid(*cmd);
  if (type == typeid(MactSchanCpuRequestMacAddCmd)) return static_cast<const MactSchanCpuRequestMacAddCmd*>(cmd);
  if (type == typeid(MactSchanCpuRequestMacDelCmd)) return static_cast<const MactSchanCpuRequestMacDelCmd*>(cmd);
  return dynamic_cast<const MactSchanCmd*>(cmd);
}

// An insert of the writer's own class, of its own kind, for anything but a data-plane learned
// remote entry.
bool isPlainInsert(const SchanAccel::SchanCmdBase* cmd) {
  if (cmd == nullptr || typeid(*cmd) != typeid(MactSchanCpuRequestMacAddCmd)) return false;
  const auto* add = static_cast<const MactSchanCpuRequestMacAddCmd*>(cmd);
  // The kind is checked besides the class because dispatch goes by cmdType(): an add object
  // reporting another kind must still reach its row or the fatal path. A remoteLearned insert must
  // be dispatched too, or its pending key would stay.
  return add->cmdType() == MactCmdType::macInsert_ && add->entryType() != Bridging::EntryType::remoteLearned;
}

// Gives bare lower-case digits, 255 as "ff"; the callers write the 0x themselves.
std::string hexText(U32 v) {
  std::ostringstream s;
  s << std::hex << v;
  return s.str();
}

}  // namespace

// dequeue scans these rows from the top and takes the first match. A new command kind on this ring
// needs a row here, since a kind without one ends in Qor::fatal.
const VornMacAddrSchanSm::CompletionRow VornMacAddrSchanSm::kCompletionRows[] = {
    {MactCmdType::macInsert_, &VornMacAddrSchanSm::handleInsertCompleted},
    {MactCmdType::macDelete_, &VornMacAddrSchanSm::handleDeleteCompleted},
    {MactCmdType::macMark_, &VornMacAddrSchanSm::handleMarkCompleted},
    {MactCmdType::macSweep_, &VornMacAddrSchanSm::handleSweepCompleted},
};

VornMacAddrSchanSm::VornMacAddrSchanSm(const Qor::Ptr<const Qor::Clock>& clock,
                                       const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                                       const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, U32 maxBatchSize,
                                       const Qor::Ptr<MacHostTable>& macHostTable,
                                       const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
                                       const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                       const Qor::Ptr<PendingMacTable>& pendingLearnedRemoteMacTable)
    : MactSchanWriteSm(clock, cmdRingConfig, cmdRingStatus, maxBatchSize),
      vornStatus_(vornStatus),
      pendingLearnedRemoteMacTable_(pendingLearnedRemoteMacTable) {
  // Without this reactor macHostTable() returns null, and enqueueCmds then has nothing to drain.
  if (macHostTable) qorMacHostTable_ = std::make_unique<QorMacHostTable>(this, macHostTable);
  if (attachedCoprocessor) qorAttachedCoprocessor_ = std::make_unique<QorAttachedCoprocessor>(this, attachedCoprocessor);
}

Qor::Ptr<VornMacAddrSchanSm> VornMacAddrSchanSm::VornMacAddrSchanSmIs(
    const Qor::Ptr<const Qor::Clock>& clock, const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
    const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus, U32 maxBatchSize,
    const Qor::Ptr<MacHostTable>& macHostTable, const Qor::Ptr<const SchanAccel::CoprocessorStatus>& attachedCoprocessor,
    const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
    const Qor::Ptr<PendingMacTable>& pendingLearnedRemoteMacTable) {
  auto sm = Qor::makePtr<VornMacAddrSchanSm>(clock, cmdRingConfig, cmdRingStatus, maxBatchSize, macHostTable,
                                             attachedCoprocessor, vornStatus, pendingLearnedRemoteMacTable);
  sm->hasNotificationActiveIs(true);
  return sm;
}

// Inside a destructor the virtual call resolves to this class's version, so the base's reactors
// and both of the ones here are switched off before the members they use are destroyed.
VornMacAddrSchanSm::~VornMacAddrSchanSm() { qorDoZombieReactors(true); }

void VornMacAddrSchanSm::qorDoZombieReactors(bool zombie) {
  MactSchanWriteSm::qorDoZombieReactors(zombie);
  if (qorMacHostTable_) qorMacHostTable_->zombieIs(zombie);
  if (qorAttachedCoprocessor_) qorAttachedCoprocessor_->zombieIs(zombie);
}

void VornMacAddrSchanSm::clockDel() {
  // If the flag stayed set with the timer gone, handleHostUpdate would go on returning early and
  // later writes would not set the timer again.
  passFired_ = false;
  MactSchanWriteSm::clockDel();
}

void VornMacAddrSchanSm::clockIs(const Qor::Ptr<const Qor::Clock>& clock) {
  passFired_ = false;
  MactSchanWriteSm::clockIs(clock);
}

void VornMacAddrSchanSm::handleHostUpdate() {
  // With 1000 writes in one turn, the first sets passFired_ and the timer, and the other 999
  // return here.
  if (draining_ || passFired_) return;
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSchanSm::handleHostUpdate");
  passFired_ = true;
  timeMinIs(0);
}

void VornMacAddrSchanSm::handleAttachedCoprocessor(const Qor::String8& name) {
  const SchanAccel::Coprocessor coprocessor = attachedCoprocessor()->coprocessor(name);
  // An entry equal to a default-constructed Coprocessor counts as detached, and a detach starts no
  // pass.
  const bool attached = !(coprocessor == SchanAccel::Coprocessor());
  QTRACE(macAddrSmTrace(), 5, "VornMacAddrSchanSm::handleAttachedCoprocessor " << name << (attached ? " attached" : " detached"));
  // passFired_ is left alone here, so a write that follows in the same turn may set the timer to 0
  // once more.
  if (attached) timeMinIs(0);
}

void VornMacAddrSchanSm::stalledIs(bool stalled) {
  // The timer ran and found the gate closed: the next write fires it again.
  if (stalled) passFired_ = false;
  MactSchanWriteSm::stalledIs(stalled);
}

void VornMacAddrSchanSm::enqueueCmds() {
  QTRACE(macAddrSmTrace(), 7, "VornMacAddrSchanSm::enqueueCmds");
  // Cleared ahead of the table check, so that even a pass that finds no table lets the next write
  // set the timer.
  passFired_ = false;
  const Qor::Ptr<MacHostTable> table = macHostTable();
  if (!table) return;
  SchanAccel::SchanCmdBatchBuilder builder(maxBatchSize());
  // The destructor clears draining_ on every way out, exceptions included; a flag left set would
  // silence handleHostUpdate for good.
  struct Draining {
    bool& flag;
    explicit Draining(bool& f) : flag(f) { flag = true; }
    ~Draining() { flag = false; }
  } draining(draining_);
  // Every entry becomes a command, then all leave the table at once; a write that a handler
  // of their removal makes is a new entry, taken by the next round.
  while (!table->hostEntry().empty()) {
    // The commands keep the order of taking the table's first entry one at a time, where the
    // last stored entry fills each taken one's place: the first stored, then the others from
    // the last stored back.
    passOrder_.clear();
    // These pointers refer to entries inside the table, so the table must not change between this
    // line and the removal below. Stored entries A, B, C, D leave as A, D, C, B.
    for (const auto& [key, entry] : table->hostEntry()) passOrder_.push_back(&entry);
    // The loop condition guarantees at least one entry, so front() is valid.
    enqHostEntry(builder, *passOrder_.front());
    // Stops before index 0, which is already queued. With a single entry i starts at 0 and the
    // body does not run.
    for (std::size_t i = passOrder_.size() - 1; i > 0; --i) enqHostEntry(builder, *passOrder_[i]);
    // Dropped before the entries go, so that no dangling pointer is kept; clear() leaves the
    // vector's capacity for the next pass.
    passOrder_.clear();
    table->hostEntryDelAll();
  }
  // Runs after the last round, so the commands of all rounds leave in one hand-off.
  enqueueBatchesToCmdRing(builder.cmdBatches());
}

void VornMacAddrSchanSm::enqHostEntry(SchanAccel::SchanCmdBatchBuilder& builder, const MacHostEntry& entry) const {
  const SchanAccel::Fapmask allFaps = SchanAccel::Fapmask::allFaps();
  // A null destination is how VornMacAddrSmHelper::removeMac marks a removal. The delete command
  // receives that null destId as well.
  if (entry.destId.isNull()) {
    QTRACE(macAddrSmTrace(), 7, " Remove mac entry" << " vlan " << entry.key.vlanId << " " << entry.key.mac);
    builder.enq(
        mactSchanCpuRequestMacDelCmdFactory(allFaps, vornStatus_, entry.key.mac, entry.key.vlanId, entry.destId));
  } else {
    QTRACE(macAddrSmTrace(), 7, " Adding mac entry" << " vlan " << entry.key.vlanId << " mac " << entry.key.mac << " dest "
                                           << entry.destId << " type " << entry.entryType);
    builder.enq(mactSchanCpuRequestMacAddCmdFactory(allFaps, vornStatus_, entry.key.mac, entry.key.vlanId,
                                                    entry.destId, entry.entryType));
  }
}

void VornMacAddrSchanSm::handleCmdRingCompleted() {
  const Qor::Ptr<SchanAccel::CmdRingStatus> status = cmdRingStatus();
  if (!status) return;
  // Read before the first dequeue, so the version acknowledged at the end is the one this call
  // started from, even if the status moves on meanwhile.
  const U64 version = status->completedVersion();
  QTRACE(macAddrSmTrace(), 9, "VornMacAddrSchanSm::handleCmdRingCompleted " << status->name() << " " << version);
  // With the command traces off and no RingLog file, a completed insert of the writer's own
  // class does nothing unless it is a data-plane learned remote one: those go by without the
  // dispatch.
  const bool quiet = !macAddrSmTrace().enabled(7) && !RingLog::isOpen();
  // Both dequeue loops end on a null result. done and batch hold their references through the
  // inner loops, which keeps the raw command pointers given to dequeue valid.
  while (const Qor::Ptr<SchanAccel::CmdsStatus> done = status->cmdsCompletedDeq()) {
    while (const Qor::Ptr<SchanAccel::SchanCmds> batch = done->cmdBatchDeq()) {
      for (const Qor::Ptr<SchanAccel::SchanCmdBase>& cmd : batch->cmds()) {
        // quiet is worked out once per call, so a trace level or log file switched on during the
        // loop takes effect at the next call.
        if (quiet && isPlainInsert(cmd.get())) continue;
        dequeue(cmd.get());
      }
    }
  }
  // Comes after the loops, so every command taken here has been handled before the version is
  // acknowledged.
  acknowledgeAndResume(version);
}

void VornMacAddrSchanSm::dequeueCmd(const Qor::Ptr<const SchanAccel::SchanCmdBase>& cmd) { dequeue(cmd.get()); }

// The batch holds the command meanwhile: no counted reference of its own.
void VornMacAddrSchanSm::dequeue(const SchanAccel::SchanCmdBase* cmd) {
  const MactSchanCmd* mactCmd = mactCommand(cmd);
  // Stops the process on a null command as well as on one of a foreign class.
  Qor::assertThat(mactCmd != nullptr, "mactCmd");
  for (const CompletionRow& row : kCompletionRows) {
    if (row.cmdType == mactCmd->cmdType()) return (this->*row.handle)(*mactCmd);
  }
  QTRACE(macAddrSmTrace(), 2, "VornMacAddrSchanSm::dequeueCmd" << " Unexpected cmd:" << mactCmd->cmdType());
  RingLog::log("VornMacAddrSchanSm::", "dequeueCmd", " Unexpected cmd:", mactCmd->cmdType());
  Qor::fatal("false");
}

void VornMacAddrSchanSm::handleInsertCompleted(const MactSchanCmd& cmd) {
  const auto* addCmd = commandAs<MactSchanCpuRequestMacAddCmd>(&cmd);
  Qor::assertThat(addCmd != nullptr, "addCmd");
  QTRACE(macAddrSmTrace(), 7, "MAC add completed: vlan:" << addCmd->vlanId() << " destId:" << addCmd->destId()
                                                << " mac:" << addCmd->mac() << " entryType:" << addCmd->entryType());
  // Checked here so that hexText and its string stream cost nothing while no log file is open.
  if (RingLog::isOpen()) {
    RingLog::log("MAC add completed: vlan:", addCmd->vlanId(), " destId:0x", hexText(addCmd->destId().value()),
                 " mac:", addCmd->mac(), " entryType:", addCmd->entryType());
  }
  // Other entry types are not tracked in the pending table, so their completion ends with the
  // trace.
  if (addCmd->entryType() != Bridging::EntryType::remoteLearned || !pendingLearnedRemoteMacTable_) return;
  const Bridging::MacVlanPair key{addCmd->mac(), addCmd->vlanId()};
  QTRACE(macAddrSmTrace(), 7, " remove " << key << " from pendingLearnedRemoteMacTable");
  RingLog::log(" remove vlan:", key.vlanId, " mac:", key.mac, " from pendingLearnedRemoteMacTable");
  pendingLearnedRemoteMacTable_->macEntryDel(key);
}

// No pending key is cleared here. queueHostEntry clears it when a removal replaces an insert still
// queued, and an insert already sent clears it at its own completion.
void VornMacAddrSchanSm::handleDeleteCompleted(const MactSchanCmd& cmd) {
  const auto* delCmd = commandAs<MactSchanCpuRequestMacDelCmd>(&cmd);
  Qor::assertThat(delCmd != nullptr, "delCmd");
  QTRACE(macAddrSmTrace(), 7, "MAC del completed: vlan:" << delCmd->vlanId() << " destId:" << delCmd->destId()
                                                << " mac:" << delCmd->mac());
  if (RingLog::isOpen()) {
    RingLog::log("MAC del completed: vlan:", delCmd->vlanId(), " destId:0x", hexText(delCmd->destId().value()),
                 " mac:", delCmd->mac());
  }
}

void VornMacAddrSchanSm::handleMarkCompleted(const MactSchanCmd& cmd) {
  // The row was chosen by cmdType() alone; this confirms that the object's class agrees with its
  // kind.
  Qor::assertThat(commandAs<MactSchanMacMarkCmd>(&cmd) != nullptr, "markCmd");
  QTRACE(macAddrSmTrace(), 7, "Mark cmd completed: fapmask: " << cmd.fapmask());
  RingLog::log("Mark cmd completed: fapmask: ", cmd.fapmask());
}

void VornMacAddrSchanSm::handleSweepCompleted(const MactSchanCmd& cmd) {
  Qor::assertThat(commandAs<MactSchanMacSweepCmd>(&cmd) != nullptr, "sweepCmd");
  QTRACE(macAddrSmTrace(), 7, "Sweep cmd completed: fapmask: " << cmd.fapmask());
  RingLog::log("Sweep cmd completed: fapmask: ", cmd.fapmask());
}

}  // namespace Hardware::VornMact
