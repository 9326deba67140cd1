// Runs the batches of one or more rings (lanes: a configuration and its status) through one
// command ring in DMA memory on the accelerator of an index, on a given set of chips.
//
// At a turn of the loop after work is queued (runSoon arms a timer at 0), it takes queued
// batches in enqueue order, lane after lane, and writes one message per command and target
// chip into the ring's slots: the command's chips that are among the targets (lowest first),
// and of those only the chips whose FAP mask type is in the command's fapMaskTypesList() when
// it has one. For each message it sets the header version of the chip type the command names
// for the chip, zeroes the slot and has the command fill it. A batch larger than the free
// slots goes over in parts. The accelerator executes the parts; as each completes, the runner
// hands every response back to its command (responseFapIs, then readRespFromBuf) and frees
// the slots. Completed batches are reported in order: per lane, the batches completed since
// the last report go into one CmdsStatus, the configuration's outstanding count drops by
// their commands and the status's completed version rises by their number. A lane without a
// status yet keeps its completed batches until it gets one.
//
// Batches are taken only while there is a target chip and an accelerator; until then they
// wait, and an accelerator registered under the index later starts them. A batch whose commands reach no target chip completes without reaching the
// accelerator.
#pragma once

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "platform/qor/Clock.h"
#include "platform/schanaccel/Accelerator.h"
#include "platform/schanaccel/CmdRingConfig.h"
#include "platform/schanaccel/CmdRingStatus.h"
#include "platform/schanaccel/SchanAccelCmdRing.h"

namespace SchanAccel {

class CmdRingRunner {
 public:
  // owner: the machine whose notification the runner's timer follows (not owned).
  CmdRingRunner(const Qor::PtrInterface* owner, const Qor::Ptr<SchanAccelCmdRing>& ring,
                const Qor::Ptr<const Qor::Clock>& clock, U32 accelIndex);
  ~CmdRingRunner();
  CmdRingRunner(const CmdRingRunner&) = delete;
  CmdRingRunner& operator=(const CmdRingRunner&) = delete;

  // Adds a lane, or gives a lane's configuration its (new) status.
  void laneIs(const Qor::Ptr<CmdRingConfig>& config, const Qor::Ptr<CmdRingStatus>& status);
  void targetsIs(const Fapmask& chips);
  const Fapmask& targets() const { return targets_; }
  // Runs the rings at the next turn of the loop.
  void runSoon();
  // Slots holding work the accelerator has not completed.
  U32 busySlots() const { return busySlots_; }

 private:
  // Messages handed to the engine at most at once.
  static constexpr std::size_t kPartMessages = 256;
  // What decides a command's target chips: the chips of its fapmask among the targets, the
  // source of its chip types and its mask-type list. Consecutive commands alike (a batch
  // usually shares one fapmask) share one resolution.
  struct ChipsKey {
    Fapmask chips;
    const void* chipTypeSource = nullptr;
    const Hardware::Vorn::FapMaskTypeList* maskTypes = nullptr;
    friend bool operator==(const ChipsKey&, const ChipsKey&) = default;
  };
  struct Batch {
    Qor::Ptr<SchanCmds> cmds;
    U32 nextCmd = 0;
    std::vector<std::pair<FapId, Hardware::ChipType>> chips;  // targets of the command at nextCmd
    std::size_t nextChip = 0;
    bool chipsKnown = false;
    ChipsKey chipsKey;          // what chips was resolved for
    bool chipsKeyValid = false;  // within the current issue
    bool issued = false;  // every message written
    U32 inFlight = 0;     // messages not completed
  };
  struct Lane {
    Qor::Ptr<CmdRingConfig> config;
    Qor::Ptr<CmdRingStatus> status;
    std::deque<Batch> batches;  // taken and not yet reported, oldest first
    U64 firstSeq = 0;           // sequence number of batches.front()
  };
  // The message in one slot.
  struct Unit {
    SchanCmdBase* cmd = nullptr;  // not owned: its batch holds it until the batch is reported
    FapId fap;
    U32 dwcRead = 0;
  };
  // Messages handed to the accelerator together: count slots in ring order from firstSlot.
  struct Piece {
    std::size_t lane;
    U64 batchSeq;
    U32 firstSlot;
    U32 count;
    bool done = false;
  };
  class QorClock : public Qor::ClockReactor {
   public:
    QorClock(CmdRingRunner* runner, const Qor::PtrInterface* owner, const Qor::Ptr<const Qor::Clock>& clock)
        : Qor::ClockReactor(owner, clock), runner_(runner) {}
    void onTime() override { runner_->handleTime(); }

   private:
    CmdRingRunner* runner_;  // not owned
  };

  void handleTime();
  void pump();
  bool issue(std::size_t laneIndex);
  // Positions the batch at its next (command, target chip); false when it has none left.
  bool advance(Batch& b);
  void targetChips(SchanCmdBase& cmd, const ChipsKey& key, std::vector<std::pair<FapId, Hardware::ChipType>>& out) const;
  // Writes the message of the batch's current (command, chip) into the next free slot.
  void fillUnit(Batch& b);
  void pieceDone(U64 pieceId);
  void report();

  Qor::Ptr<SchanAccelCmdRing> ring_;
  U32 accelIndex_;
  Fapmask targets_;
  std::vector<Lane> lanes_;
  U32 slotCount_ = 0;                  // the ring's slots, read once: the ring keeps its size
  std::vector<Unit> slotUnits_;        // by slot
  std::vector<SlotMessage> messages_;  // of the part being written
  std::deque<Piece> pieces_;  // handed to the accelerator, oldest first
  U64 firstPieceId_ = 0;
  U32 head_ = 0;  // next slot to write
  U32 busySlots_ = 0;
  bool pumping_ = false;
  // Completions arrive through callbacks that may outlive the runner; they hold this weakly.
  std::shared_ptr<CmdRingRunner*> self_;
  QorClock clock_;
  AcceleratorWatch acceleratorWatch_;
};

}  // namespace SchanAccel
