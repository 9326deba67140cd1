#include "platform/schanaccel/CmdRingRunner.h"

#include <algorithm>
#include <exception>

#include "platform/qor/FatalAssertion.h"
#include "platform/qor/Trace.h"
#include "platform/vorn/ChipTable.h"

namespace SchanAccel {
namespace {

const Qor::TraceFacility& kTrace = Qor::traceFacility("SchanAccel");

Hardware::Vorn::FapMaskType maskTypeOfChipType(Hardware::ChipType chipType) {
  auto row = Hardware::Vorn::findChipRow([chipType](const Hardware::Vorn::ChipRow& r) { return r.chipType == chipType; });
  return row ? row->maskType : 0;
}

}  // namespace

CmdRingRunner::CmdRingRunner(const Qor::PtrInterface* owner, const Qor::Ptr<SchanAccelCmdRing>& ring,
                             const Qor::Ptr<const Qor::Clock>& clock, U32 accelIndex)
    : ring_(ring),
      accelIndex_(accelIndex),
      self_(std::make_shared<CmdRingRunner*>(this)),
      clock_(this, owner, clock),
      acceleratorWatch_(accelIndex, [this] { runSoon(); }) {
  Qor::assertThat(ring_ != nullptr, "a ring runner needs a command ring");
  slotCount_ = ring_->slots();
  slotUnits_.resize(slotCount_);
}

CmdRingRunner::~CmdRingRunner() { self_.reset(); }

void CmdRingRunner::laneIs(const Qor::Ptr<CmdRingConfig>& config, const Qor::Ptr<CmdRingStatus>& status) {
  for (Lane& lane : lanes_) {
    if (lane.config == config) {
      lane.status = status;
      return;
    }
  }
  lanes_.push_back(Lane{config, status, {}, 0});
}

void CmdRingRunner::targetsIs(const Fapmask& chips) { targets_ = chips; }

void CmdRingRunner::runSoon() { clock_.timeMinIs(0); }

void CmdRingRunner::handleTime() {
  pump();
  report();
}

void CmdRingRunner::pump() {
  if (pumping_) return;
  pumping_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{pumping_};
  for (bool progressed = true; progressed;) {
    progressed = false;
    for (std::size_t i = 0; i < lanes_.size(); ++i) progressed = issue(i) || progressed;
  }
}

bool CmdRingRunner::issue(std::size_t laneIndex) {
  if (targets_.empty()) return false;
  Accelerator* engine = accelerator(accelIndex_);
  if (engine == nullptr) return false;
  bool changed = false;
  {
    Lane& lane = lanes_[laneIndex];
    if (lane.batches.empty() || lane.batches.back().issued) {
      if (!lane.config->hasQueuedCmdBatch()) return false;
      lane.batches.push_back(Batch{});
      lane.batches.back().cmds = lane.config->queuedCmdBatchTake();
      changed = true;
    }
  }
  // A completion handed back within ringWorkIs runs response handlers, which may add lanes:
  // the batch is found by index again after each part.
  const auto batch = [this, laneIndex]() -> Batch& { return lanes_[laneIndex].batches.back(); };
  const U64 seq = lanes_[laneIndex].firstSeq + lanes_[laneIndex].batches.size() - 1;
  Qor::assertThat(slotCount_ > 0, "the command ring has no slot");
  // Chip types and targets are read again at each issue.
  batch().chipsKeyValid = false;

  // The slots free when the issue starts bound what it writes. They go to the engine in parts
  // of at most kPartMessages, so that a message runs while its slot and its command are still
  // in the cache; a part's messages are in a list kept from part to part, so that it allocates
  // only as it grows, and the engine reads it within ringWorkIs.
  U32 budget = slotCount_ - busySlots_;
  std::exception_ptr failed;
  bool more = advance(batch());
  for (bool last = false; !last;) {
    // A handler may also have taken the engine away.
    engine = accelerator(accelIndex_);
    if (engine == nullptr) break;
    Batch& b = batch();
    messages_.clear();
    const U32 firstSlot = head_;
    while (more && budget > 0 && messages_.size() < kPartMessages) {
      try {
        fillUnit(b);
      } catch (...) {
        // The message is skipped on that chip; what was written so far still goes out, and the
        // rest of the batch follows at the next turn.
        failed = std::current_exception();
        break;
      }
      --budget;
      more = advance(b);
    }
    last = failed || !more || budget == 0;
    if (!failed && !more) {
      b.issued = true;
      changed = true;
    }
    if (messages_.empty()) continue;
    const U32 count = static_cast<U32>(messages_.size());
    b.inFlight += count;
    pieces_.push_back(Piece{laneIndex, seq, firstSlot, count});
    const U64 id = firstPieceId_ + pieces_.size() - 1;
    std::weak_ptr<CmdRingRunner*> weak = self_;
    try {
      engine->ringWorkIs(RingWork{messages_, b.issued}, [weak, id] {
        if (auto self = weak.lock()) (*self)->pieceDone(id);
      });
    } catch (...) {
      // A response handler of a part that completed at once failed: the rest of the batch, and
      // the report of what completed, follow at the next turn.
      runSoon();
      throw;
    }
    changed = true;
  }
  if (failed) {
    runSoon();
    std::rethrow_exception(failed);
  }
  return changed;
}

bool CmdRingRunner::advance(Batch& b) {
  while (b.nextCmd < b.cmds->cmdCount()) {
    if (!b.chipsKnown) {
      SchanCmdBase& cmd = *b.cmds->cmd(b.nextCmd);
      const Qor::Ptr<Hardware::Vorn::FapMaskTypeList> maskTypes = cmd.fapMaskTypesList();
      ChipsKey key{cmd.fapmask() & targets_, cmd.chipTypeSource(), maskTypes.get()};
      if (!b.chipsKeyValid || !(key == b.chipsKey)) {
        targetChips(cmd, key, b.chips);
        b.chipsKey = key;
        b.chipsKeyValid = true;
      }
      b.nextChip = 0;
      b.chipsKnown = true;
    }
    if (b.nextChip < b.chips.size()) return true;
    ++b.nextCmd;
    b.chipsKnown = false;
  }
  return false;
}

void CmdRingRunner::targetChips(SchanCmdBase& cmd, const ChipsKey& key,
                                std::vector<std::pair<FapId, Hardware::ChipType>>& out) const {
  out.clear();
  key.chips.forEachFapId([&](FapId fap) {
    const Hardware::ChipType chipType = cmd.chipTypeOf(fap);
    if (chipType == 0) {
      QTRACE(kTrace, 1, "CmdRingRunner: no chip type for FapId " << fap << "; " << cmd.fwkType() << " skips it");
      return;
    }
    if (key.maskTypes && !key.maskTypes->contains(maskTypeOfChipType(chipType))) return;
    out.emplace_back(fap, chipType);
  });
}

void CmdRingRunner::fillUnit(Batch& b) {
  const auto [fap, chipType] = b.chips[b.nextChip++];
  SchanCmdBase* cmd = b.cmds->cmd(b.nextCmd).get();
  U8* buf = ring_->slot(head_);
  SchanAccelCmdRing::zeroSlot(buf);
  cmd->hverIs(schanCmdHver(chipType));
  cmd->fillSchanCmdlet(buf, chipType, 0);
  const U32 dwcWrite = cmd->vorn_dwc_write(chipType);
  const U32 dwcRead = cmd->vorn_dwc_read(chipType);
  Qor::assertThat(dwcWrite * 4 <= SchanAccelCmdRing::kSlotBytes, "message longer than a ring slot");
  Qor::assertThat(dwcRead <= SchanAccelCmdRing::kMaxResponseWords, "response longer than a ring slot");
  slotUnits_[head_] = Unit{cmd, fap, dwcRead};
  messages_.push_back(SlotMessage{fap, chipType, ring_->slotBusAddress(head_), dwcWrite, dwcRead});
  head_ = head_ + 1 == slotCount_ ? 0 : head_ + 1;
  ++busySlots_;
}

void CmdRingRunner::pieceDone(U64 pieceId) {
  if (pieceId < firstPieceId_ || pieceId - firstPieceId_ >= pieces_.size()) return;
  pieces_[pieceId - firstPieceId_].done = true;
  // A response handler that fails leaves the others to run and the slots to be given back; the
  // first failure goes on to the caller once the ring's state is whole again, so that no
  // response is handed back twice and no slot stays taken.
  std::exception_ptr failed;
  // Slots are taken in ring order, so they are given back in the order their parts went out.
  while (!pieces_.empty() && pieces_.front().done) {
    Piece& p = pieces_.front();
    for (U32 k = 0, slot = p.firstSlot; k < p.count; ++k, slot = slot + 1 == slotCount_ ? 0 : slot + 1) {
      const Unit& u = slotUnits_[slot];
      if (u.dwcRead == 0) continue;
      try {
        u.cmd->responseFapIs(u.fap);
        u.cmd->readRespFromBuf(SchanAccelCmdRing::slotResponse(ring_->slot(slot)));
      } catch (...) {
        if (!failed) failed = std::current_exception();
      }
    }
    busySlots_ -= p.count;
    Lane& lane = lanes_[p.lane];
    lane.batches[p.batchSeq - lane.firstSeq].inFlight -= p.count;
    pieces_.pop_front();
    ++firstPieceId_;
  }
  if (!pumping_) runSoon();
  if (failed) std::rethrow_exception(failed);
}

void CmdRingRunner::report() {
  struct Done {
    Qor::Ptr<CmdRingConfig> config;
    Qor::Ptr<CmdRingStatus> status;
    Qor::Ptr<CmdsStatus> batches;
    U32 cmds;
    U64 count;
  };
  std::vector<Done> done;
  for (Lane& lane : lanes_) {
    // A ring not yet paired with its status keeps its completed batches until it is.
    if (!lane.status) continue;
    Done d{lane.config, lane.status, nullptr, 0, 0};
    while (!lane.batches.empty() && lane.batches.front().issued && lane.batches.front().inFlight == 0) {
      if (!d.batches) d.batches = Qor::makePtr<CmdsStatus>();
      d.cmds += lane.batches.front().cmds->cmdCount();
      d.batches->cmdBatchEnq(lane.batches.front().cmds);
      ++d.count;
      lane.batches.pop_front();
      ++lane.firstSeq;
    }
    if (d.count > 0) done.push_back(std::move(d));
  }
  // Completion handlers run from here on and may release the runner's owner: only locals are
  // touched. Every count drops before the first handler runs.
  for (const Done& d : done) d.config->cmdBatchCompleted(d.cmds);
  for (const Done& d : done) {
    d.status->cmdsCompletedEnq(d.batches);
    d.status->completedVersionIs(d.status->completedVersion() + d.count);
  }
}

}  // namespace SchanAccel
