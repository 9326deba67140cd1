/*
 * Runs a hardware table poll from request to decoded entries. enqueuePollRequest empties the
 * target table and queues one batch of traversal commands; handleCmdRingStatus later drains the
 * completed batches and passes each to handleCmdList, which checks every chunk's response and
 * records its count in dmaEntries_. handleHwTablePollResponse then decodes the counted records, or
 * none at all if a chunk failed. The DMA copy, macTable_ and dmaEntries_ are shared by successive
 * polls, so a new request must wait until pollInFlight is false.
 */
#include "poller/VornMacAddrPollHelper.h"

#include <algorithm>
#include <cstring>

#include "commands/LemFlushRespIdx.h"
#include "commands/MactSchanMacPollCmd.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/ringlog/RingLog.h"
#include "poller/VornMacPollRecordDecoder.h"
#include "poller/VornMacPollTrace.h"
#include "src-includes/VornMact/VornMactUtils.h"

namespace Hardware::VornMact {
namespace {

// Compared with the top six bits of a traversal's first response word.
constexpr U32 kPollResponseOpcode = 63;

// Clears records [from, to) of chunk c of the copy, never past the chunk's area.
void clearChunkRecords(const VornMactInfo& info, U32 c, U32 from, U32 to) {
  U8* hwTable = reinterpret_cast<U8*>(static_cast<std::uintptr_t>(info.vaMacTable));
  // Chunks are numbered from 1. Chunk 0, or one above dmaMemChunks, has no area in the copy, so
  // its limit is 0 and nothing is cleared.
  const U32 limit = c >= 1 && c <= info.dmaMemChunks ? lemPollMaxEntries(info.hwTableChunkSize) : 0;
  to = std::min(to, limit);
  // The range check also protects the subtraction below: from 5 with to bounded to 3 would wrap
  // around as unsigned and clear far past the copy.
  if (hwTable == nullptr || from >= to) return;
  std::memset(hwTable + lemChunkByteOffset(c, info.hwTableChunkSize) + U64{from} * kLemEntryBytes, 0,
              U64{to - from} * kLemEntryBytes);
}

}  // namespace

Hardware::ChipType chipTypeOfFap(const Hardware::Vorn::Status& vornStatus, SchanAccel::FapId fapId) {
  // The result sets both how many chunks a request asks for and how the decoder reads the records,
  // so both must be given the same chip.
  return Hardware::Vorn::getChipTypeFromFapMaskType(Hardware::Vorn::getFapMaskType(vornStatus, fapId.value()));
}

// mactInfo is copied, so a later change to the caller's addresses or chunk size does not reach
// this helper; the other arguments are kept as shared pointers.
VornMacAddrPollHelper::VornMacAddrPollHelper(const VornMactInfo& mactInfo,
                                             const Qor::Ptr<SchanAccel::CmdRingConfig>& cmdRingConfig,
                                             const Qor::Ptr<SchanAccel::CmdRingStatus>& cmdRingStatus,
                                             const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                                             const Qor::Ptr<const LagDestIdMapping>& lagDestIdMapping,
                                             const Qor::Ptr<const Bridging::Config>& bridgingConfig,
                                             const Qor::Ptr<const Routing::RoutingInfo>& routingInfo,
                                             const Qor::Ptr<const Routing6::RoutingInfo>& routing6Info,
                                             const Qor::Ptr<MactPollerSmData>& mactPollerSmData,
                                             const Qor::Ptr<MacFlushTable>& pollerMacFlushTable,
                                             const Qor::Ptr<MactPollerStatus>& pollerStatus)
    : mactInfo_(mactInfo),
      cmdRingConfig_(cmdRingConfig),
      cmdRingStatus_(cmdRingStatus),
      vornStatus_(vornStatus),
      lagDestIdMapping_(lagDestIdMapping),
      bridgingConfig_(bridgingConfig),
      routingInfo_(routingInfo),
      routing6Info_(routing6Info),
      mactPollerSmData_(mactPollerSmData),
      pollerMacFlushTable_(pollerMacFlushTable),
      pollerStatus_(pollerStatus) {}

void VornMacAddrPollHelper::enqueuePollRequest(SchanAccel::FapId fapId, const Qor::Ptr<VornMacTable>& macTable,
                                               MactCmdType cmdType) {
  const SchanAccel::Fapmask fapmask = SchanAccel::Fapmask::of(fapId);
  const Hardware::ChipType chipType = chipTypeOfFap(*vornStatus_, fapId);
  const U32 chunks = lemTraversalChunks(chipType, mactInfo_.simulation);
  Qor::assertThat(cmdType != MactCmdType::macPollDiff_, "Cannot use macPollDiff_ type.");
  // Both types start equal; an incomplete response later changes only the next one, to macPoll_.
  pollerStatus_->currPollTypeIs(cmdType);
  pollerStatus_->nextPollTypeIs(cmdType);
  QTRACE(pollerTrace(), 9,
         "VornMacAddrPollHelper::enqueuePollRequest fap: " << fapId << " macTable: "
                                                           << (macTable ? macTable->name() : "") << " hwTableChunks: "
                                                           << chunks << " currPollTypeIs: " << cmdType
                                                           << " nextPollTypeIs: " << cmdType);
  Qor::assertThat(static_cast<bool>(macTable), "macTable");
  // Emptied and marked complete before the batch is queued, since handleCmdList only ever sets the
  // incomplete mark. The table stays empty until the response is decoded, and for good if the poll
  // fails.
  macTable->macEntryDelAll();
  macTable->incompleteIs(false);
  macTable_ = macTable;

  Qor::Ptr<SchanAccel::SchanCmds> cmds = SchanAccel::schanCmdsFactory();
  createCmdBatch(fapmask, vornStatus_, cmds, cmdType, chunks, mactInfo_.paMacTable, 0,
                 Hardware::Vorn::DestinationId::null(), mactInfo_.hwTableChunkSize);
  // The batch goes in before the version that counts it, so whoever acts on the new version finds
  // it queued. From the increment on, pollInFlight is true until completedVersionIs has run for
  // this version.
  cmdRingConfig_->cmdBatchEnq(cmds);
  cmdRingConfig_->enqueueVersionInc(1);
  QTRACE(pollerTrace(), 9,
         "Enqueued command batch. cmds=" << cmds->cmdCount() << " enqueueVersion=" << cmdRingConfig_->enqueueVersion());
}

void VornMacAddrPollHelper::handleCmdRingStatus() {
  QTRACE(pollerTrace(), 9, "VornMacAddrPollHelper::handleCmdRingStatus");
  while (Qor::Ptr<SchanAccel::CmdsStatus> group = cmdRingStatus_->cmdsCompletedDeq()) {
    while (Qor::Ptr<SchanAccel::SchanCmds> cmds = group->cmdBatchDeq()) handleCmdList(*cmds);
  }
}

void VornMacAddrPollHelper::handleCmdList(const SchanAccel::SchanCmds& cmds) {
  const U32 n = cmds.cmdCount();
  Qor::assertThat(n != 0, "cmds->cmds()");
  Qor::assertThat(static_cast<bool>(macTable_), "macTable");
  QTRACE(pollerTrace(), 9, "Number of cmds in the batch " << n);
  const U32 chunkSize = mactInfo_.hwTableChunkSize;
  SchanAccel::FapId polledFapId;
  // With n = 4, k = 0 is chunk 4 and k = 3 is chunk 1. Each pass sets dmaEntries_[c], so the
  // counts of chunks 1 to n all belong to this poll; counts of higher chunks may remain from a
  // longer one.
  for (U32 k = 0; k < n; ++k) {
    // The list was built highest chunk first.
    const U32 c = n - k;
    QTRACE(pollerTrace(), 9, "Handle poll response for chunk " << U64{c} * chunkSize << "..." << U64{c - 1} * chunkSize);
    const Qor::Ptr<MactSchanMacPollCmd> pollCmd = Qor::ptrCast<MactSchanMacPollCmd>(cmds.cmd(k));
    Qor::assertThat(static_cast<bool>(pollCmd), "pollCmd");
    const std::vector<SchanAccel::FapId> faps = pollCmd->fapmask().fapIds();
    // An empty mask gives a null id, which the next check rejects.
    const SchanAccel::FapId fapId = faps.empty() ? SchanAccel::FapId() : faps.front();
    Qor::assertThat(!fapId.isNull(), "!!fapId");
    if (polledFapId.isNull()) polledFapId = fapId;
    // All commands of a batch must name one chip, because the whole copy is decoded with that
    // chip's type.
    Qor::assertThat(polledFapId == fapId, "polledFapId == fapId");

    const U32 header = pollCmd->traverseResp(LemFlushRespIdx(0));
    // Shifting a 32-bit word by 26 leaves its top six bits: 0xFC000000 gives 63.
    const U32 opcode = header >> 26;
    if (opcode != kPollResponseOpcode) {
      QTRACE(pollerTrace(), 2,
             "VornMacAddrPollHelper::" << "handleCmdRingStatus" << " chunk: " << c << " wrong opcode: " << opcode
                                       << " expect: " << kPollResponseOpcode);
      RingLog::log("VornMacAddrPollHelper::", "handleCmdRingStatus", " chunk: ", c, " wrong opcode: ", opcode,
                   " expect: ", kPollResponseOpcode);
      // One bad chunk spoils the whole poll, but the loop goes on so that the other chunks' counts
      // are known and their records can be cleared.
      macTable_->incompleteIs(true);
      // Replaces the count an earlier poll left for this chunk.
      dmaEntries_[c] = 0;
      // Nothing says what the chip copied for this chunk: a later poll must decode none of it.
      clearChunkRecords(mactInfo_, c, 0, lemPollMaxEntries(chunkSize));
      continue;
    }
    const U32 found = pollCmd->traverseResp(LemFlushRespIdx(1));
    const U32 wrote = pollCmd->traverseResp(LemFlushRespIdx(2));
    if (found != wrote) QTRACE(pollerTrace(), 9, "Found " << found << " entries " << "Wrote " << wrote << " entries.");
    QTRACE(pollerTrace(), 9,
           "Fetched " << wrote << " entries in chunk " << c << " between index = " << U64{c} * chunkSize
                      << " and index = " << U64{c - 1} * chunkSize);
    // The bounded count is also where the clearing below starts: with 100 found and 90 written,
    // and room for both, records 0 to 89 are decoded and 90 to 99 are cleared.
    dmaEntries_[c] = boundedCount(c, wrote);
    // The chip copies up to what it found; records past the written count are not decoded now
    // and must not be by a later poll.
    if (found > wrote) clearChunkRecords(mactInfo_, c, dmaEntries_[c], found);
  }
  // The ring is acknowledged before the decode, but completedVersion_ is raised only after it.
  // pollInFlight thus stays true while the copy is being read, and a notifiee of
  // onCompletedVersion finds the table already filled.
  cmdRingConfig_->completedVersionAckIs(cmdRingStatus_->completedVersion());
  handleHwTablePollResponse(polledFapId, n);
  completedVersionIs(cmdRingStatus_->completedVersion());
}

// The count comes from the chip and is used as a loop and memory bound, so it is cut to the
// chunk's area; a chunk above dmaMemChunks gets 0. Cutting the count does not mark the table
// incomplete.
U32 VornMacAddrPollHelper::boundedCount(U32 chunk, U32 wrote) const {
  // Records past the chunk's area belong to the next chunk, or lie past the copy.
  const U32 limit = chunk <= mactInfo_.dmaMemChunks ? lemPollMaxEntries(mactInfo_.hwTableChunkSize) : 0;
  if (wrote <= limit) return wrote;
  QTRACE(pollerTrace(), 2,
         "VornMacAddrPollHelper::handleCmdRingStatus chunk: " << chunk << " wrote " << wrote
                                                              << " entries, decoding at most " << limit);
  RingLog::log("VornMacAddrPollHelper::", "handleCmdRingStatus", " chunk: ", chunk, " wrote ", wrote,
               " entries, decoding at most ", limit);
  return limit;
}

void VornMacAddrPollHelper::handleHwTablePollResponse(SchanAccel::FapId fapId, U32 nChunks) {
  QTRACE(pollerTrace(), 9, "VornMacAddrPollHelper::handleHwTablePollResponse fap: " << fapId << " chunks: " << nChunks);
  // Nothing is decoded, not even the good chunks, since a partly filled table would look as if the
  // missing entries had left the hardware. The completed version still advances afterwards, so the
  // owner has to check incomplete() on the table.
  if (macTable_->incomplete()) {
    QTRACE(pollerTrace(), 2, " Skip incomplete polling response");
    RingLog::log("VornMacAddrPollHelper::", "handleHwTablePollResponse", " Skip incomplete polling response");
    pollerStatus_->nextPollTypeIs(MactCmdType::macPoll_);
    QTRACE(pollerTrace(), 9, "nextPollTypeIs " << pollerStatus_->nextPollType());
    // The decoder never reads these records, so they are cleared here.
    clearPolledRecords(nChunks);
    return;
  }
  U8* hwTable = reinterpret_cast<U8*>(static_cast<std::uintptr_t>(mactInfo_.vaMacTable));
  Qor::assertThat(hwTable != nullptr, "hwTable");
  const Qor::Ptr<const IxoTypes::MacTable> routerMacTable =
      mactPollerSmData_ ? mactPollerSmData_->routerMacTable() : nullptr;
  VornMacPollRecordDecoder decoder(chipTypeOfFap(*vornStatus_, fapId), vornStatus_, lagDestIdMapping_, routerMacTable,
                                   routingInfo_, routing6Info_, pollerMacFlushTable_);
  U64 total = 0;
  // The sum is needed before the first decode because macEntryFillStart takes it. Counting down to
  // 1 also keeps the unsigned index from wrapping below 0.
  for (U32 c = nChunks; c >= 1; --c) {
    auto it = dmaEntries_.find(c);
    total += it == dmaEntries_.end() ? 0 : it->second;
  }
  // Nobody watches the table while a poll fills it, so the entries are decoded where they lie
  // in the table; else each is stored as decoded.
  const bool inPlace = macTable_->macEntryFillable();
  VornMacTable::EntryFiller fill;
  if (inPlace) fill = macTable_->macEntryFillStart(total);
  for (U32 c = nChunks; c >= 1; --c) {
    // find, unlike operator[], adds no entry for a chunk without a count.
    auto it = dmaEntries_.find(c);
    const U32 count = it == dmaEntries_.end() ? 0 : it->second;
    if (count == 0) continue;
    QTRACE(pollerTrace(), 9, "DMA chunk #" << c << " Processing " << count << " entries");
    // The records are cleared once read (see clearPolledRecords).
    U8* chunk = hwTable + lemChunkByteOffset(c, mactInfo_.hwTableChunkSize);
    if (inPlace) {
      decoder.decodeChunk(chunk, count, fill);
    } else {
      decoder.decodeChunk(chunk, count, *macTable_);
    }
  }
  // Pairs with macEntryFillStart, and runs even when no chunk had records.
  if (inPlace) macTable_->macEntryFillDone(fill);
  QTRACE(pollerTrace(), 8, "Poller fetched " << total << " MAC table entries; pollType is " << pollerStatus_->currPollType());
}

// A chip whose written count is above what it wrote must not make the next poll decode this
// poll's records again: what was counted is cleared once it has been read (the agent zeroes the
// copy at start), so records the chip did not write read as cleared.
void VornMacAddrPollHelper::clearPolledRecords(U32 nChunks) {
  // Counts of chunks above nChunks are left over from another poll and are skipped; a chunk with
  // count 0 clears nothing here.
  for (const auto& [c, count] : dmaEntries_) {
    if (c <= nChunks) clearChunkRecords(mactInfo_, c, 0, count);
  }
}

MactCmdType VornMacAddrPollHelper::defaultPollType() const {
  // Types 1 to 3 give macPoll_, every other value, 0 included, macPollDiff_. enqueuePollRequest
  // asserts against macPollDiff_, so a caller cannot pass that result straight on.
  const Hardware::Vorn::FapType oldest = vornStatus_->oldestFapInSystem();
  return oldest >= 1 && oldest <= 3 ? MactCmdType::macPoll_ : MactCmdType::macPollDiff_;
}

void VornMacAddrPollHelper::completedVersionIs(U64 v) {
  Qor::assignAndNotify(completedVersion_, v, notifiees_, &Notifiee::onCompletedVersion);
}

}  // namespace Hardware::VornMact
