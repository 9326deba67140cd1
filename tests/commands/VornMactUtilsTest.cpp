// Table geometry per chip type and the whole-table batch builder: chunk count and order, the
// index bounds, where each poll writes in the DMA table copy, what each traversal carries,
// and the stops.
#include <gtest/gtest.h>

#include "commands/MactSchanMacFlushCmd.h"
#include "commands/MactSchanMacMarkCmd.h"
#include "commands/MactSchanMacPollCmd.h"
#include "commands/MactSchanMacSweepCmd.h"
#include "platform/qor/Trace.h"
#include "src-includes/VornMact/VornMactUtils.h"
#include "tests/commands/CmdletTestSupport.h"
#include "tests/support/StopText.h"

namespace Hardware::VornMact {
namespace {

using Hardware::Vorn::DestinationId;
using Test::makeStatus;
using TestSupport::stopText;

// The stop's text is compared whole, so the inner quotes belong to it.
const char* kInvalidChipType = "0 && \"Invalid ChipType\"";

// Ties three functions together per chip type: the chunk count, the entry count, and the chunks
// one traversal covers on real and on simulated hardware. A chip type without a table must stop,
// not yield a count.
TEST(LemGeometry, ChunksAndEntriesPerChipType) {
  struct Case {
    Hardware::ChipType chipType;
    U32 chunks;
    U32 entries;
    U32 simulatedChunks;
  };
  // Entries are chunks times 2048: 128 * 2048 = 0x40000. A simulated chip is traversed over 1/32
  // of its chunks, so 128 gives 4 and 384 gives 12.
  const Case kCases[] = {{3, 128, 0x40000, 4},      {4, 128, 0x40000, 4},      {8, 128, 0x40000, 4},
                         {9, 128, 0x40000, 4},      {5, 384, 384 * 2048, 12},  {7, 384, 384 * 2048, 12},
                         {10, 384, 384 * 2048, 12}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.chipType);
    EXPECT_EQ(lemHwTableChunks(c.chipType), c.chunks);
    EXPECT_EQ(lemNofEntries(c.chipType), c.entries);
    EXPECT_EQ(lemTraversalChunks(c.chipType, false), c.chunks);
    EXPECT_EQ(lemTraversalChunks(c.chipType, true), c.simulatedChunks);
  }
  // 0x103 has the low byte 3, so it stops only if the chip type is compared at full width.
  for (Hardware::ChipType chipType : {0U, 1U, 2U, 6U, 11U, 0x103U}) {
    SCOPED_TRACE(chipType);
    EXPECT_EQ(stopText([&] { lemHwTableChunks(chipType); }), kInvalidChipType);
    EXPECT_EQ(stopText([&] { lemNofEntries(chipType); }), kInvalidChipType);
  }
}

TEST(LemGeometry, CopySizedForTheLargestChipOfTheSystem) {
  auto status = Qor::makePtr<Hardware::Vorn::Status>();
  // Revision majors 1, 2 and 5 are chip types 3, 4 and 8: small tables only.
  status->fapRevMajorIs("Chip1", 1);
  status->fapRevMajorIs("Chip2", 2);
  status->fapRevMajorIs("Chip3", 5);
  // The largest count among the chips wins: 128 while the small tables are alone, 384 once one
  // chip with the large table joins.
  EXPECT_EQ(Hardware::Vorn::maxForFapRevMajors(*status, 0, lemHwTableChunksFromMajorRev), 128U);
  status->fapRevMajorIs("Chip4", 7);  // chip type 10
  EXPECT_EQ(Hardware::Vorn::maxForFapRevMajors(*status, 0, lemHwTableChunksFromMajorRev), 384U);
  // One unknown revision major stops the whole calculation, although the other four chips have a
  // known size.
  status->fapRevMajorIs("Chip5", 99);
  EXPECT_EQ(stopText([&] { Hardware::Vorn::maxForFapRevMajors(*status, 0, lemHwTableChunksFromMajorRev); }),
            kInvalidChipType);
}

// Holds the inputs of the batch builder and the list it appends to. Builds in one test add up in
// cmds_, so a test that wants to count from zero must replace the list first.
class CreateCmdBatch : public testing::Test {
 protected:
  Qor::Ptr<Hardware::Vorn::Status> status_ = makeStatus();
  Qor::Ptr<SchanAccel::SchanCmds> cmds_ = SchanAccel::schanCmdsFactory();
  SchanAccel::Fapmask fapmask_ = SchanAccel::Fapmask::of(SchanAccel::FapId(3));

  void build(MactCmdType kind, U32 chunks, U32 base = 0, U32 vlan = 0, DestinationId dest = DestinationId::null(),
             U32 chunkSize = kLemChunkEntries) {
    createCmdBatch(fapmask_, status_, cmds_, kind, chunks, base, vlan, dest, chunkSize);
  }
  // The list hands out commands of a base type; the cast gives access to the index bounds. Index i
  // is the position in the list, 0 for the command enqueued first.
  Qor::Ptr<MactSchanTraverseCmd> traversal(U32 i) const { return Qor::ptrCast<MactSchanTraverseCmd>(cmds_->cmd(i)); }
  Qor::Ptr<MactSchanMacPollCmd> poll(U32 i) const { return Qor::ptrCast<MactSchanMacPollCmd>(cmds_->cmd(i)); }
};

TEST_F(CreateCmdBatch, OneCommandPerChunkHighestFirst) {
  struct Case {
    const char* name;
    MactCmdType kind;
    U32 chunks;
    const char* fwkType;
  };
  const Case kCases[] = {
      {"mark of chip type 3", macMark_, lemHwTableChunks(3), "Hardware::VornMact::MactSchanMacMarkCmd"},
      {"sweep of chip type 8", macSweep_, lemHwTableChunks(8), "Hardware::VornMact::MactSchanMacSweepCmd"},
      {"flush of chip type 7", macFlush_, lemHwTableChunks(7), "Hardware::VornMact::MactSchanMacFlushCmd"},
      {"poll of chip type 10", macPoll_, lemHwTableChunks(10), "Hardware::VornMact::MactSchanMacPollCmd"},
      {"diagnostic poll of simulated chip type 5", cliPollAll_, lemTraversalChunks(5, true),
       "Hardware::VornMact::MactSchanMacPollCmd"},
      {"poll of simulated chip type 3", macPollDiff_, lemTraversalChunks(3, true),
       "Hardware::VornMact::MactSchanMacPollCmd"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh list for each case, or the count and the positions below would include the commands
    // of earlier cases.
    cmds_ = SchanAccel::schanCmdsFactory();
    build(c.kind, c.chunks);
    ASSERT_EQ(cmds_->cmdCount(), c.chunks);
    for (U32 k = 0; k < c.chunks; ++k) {
      auto cmd = traversal(k);
      ASSERT_TRUE(cmd);
      // Position k holds chunk (chunks - k), counted from 1. With 4 chunks, k = 0 is chunk 4,
      // running from 8192 down to 6144, and k = 3 is chunk 1, from 2048 down to 0.
      const U32 chunk = c.chunks - k;
      EXPECT_STREQ(cmd->fwkType(), c.fwkType);
      EXPECT_EQ(cmd->cmdType(), c.kind);
      EXPECT_EQ(cmd->fapmask(), fapmask_);
      EXPECT_EQ(cmd->idxCurrent(), chunk * 2048);
      EXPECT_EQ(cmd->idxEnd(), (chunk - 1) * 2048);
    }
  }
}

TEST_F(CreateCmdBatch, WholeTableBoundsOfTheWorkedExamples) {
  build(macMark_, 128);
  EXPECT_EQ(traversal(0)->idxCurrent(), 262144U);
  EXPECT_EQ(traversal(0)->idxEnd(), 260096U);
  EXPECT_EQ(traversal(127)->idxCurrent(), 2048U);
  EXPECT_EQ(traversal(127)->idxEnd(), 0U);

  cmds_ = SchanAccel::schanCmdsFactory();
  build(macPoll_, 384, 0x1000000);
  // A full chunk takes 2048 entries of 20 bytes, 40960 bytes. The first command polls chunk 384
  // and so writes 383 chunks above the base; the last one writes at the base itself.
  EXPECT_EQ(poll(0)->paMacTable(), 0x1000000U + 383U * 40960U);
  EXPECT_EQ(poll(383)->paMacTable(), 0x1000000U);
  for (U32 k = 0; k < 384; ++k) EXPECT_EQ(poll(k)->maxEntries(), 2048U);

  cmds_ = SchanAccel::schanCmdsFactory();
  build(macSweep_, lemTraversalChunks(5, true));
  // 12 simulated chunks: 12 * 2048 = 24576 down to 11 * 2048 = 22528.
  EXPECT_EQ(traversal(0)->idxCurrent(), 24576U);
  EXPECT_EQ(traversal(0)->idxEnd(), 22528U);
}

// A poll writes chunk i where the poll decode reads it, (i - 1) * 20 * hwTableChunkSize bytes
// into the copy, and never past the copy of dmaMemChunks * hwTableChunkSize entries, whatever
// chunk size the environment gives the copy.
TEST_F(CreateCmdBatch, PollChunksLieWhereTheDecodeReadsThemInsideTheCopy) {
  const U32 kBase = 0x20000000;
  const U32 kDmaMemChunks = 384;
  // Sizes equal to, below and above the 2048 entries a traversal covers. With 100, chunk 3 starts
  // at 2 * 20 * 100 = 4000 bytes and chunk 4 at 6000, so a poll of chunk 3 may report room for 100
  // entries at most.
  for (U32 chunkSize : {2048U, 1024U, 4096U, 100U}) {
    SCOPED_TRACE(chunkSize);
    const U64 copyEnd = U64{kBase} + U64{kDmaMemChunks} * chunkSize * 20;
    for (bool simulated : {false, true}) {
      cmds_ = SchanAccel::schanCmdsFactory();
      const U32 chunks = lemTraversalChunks(10, simulated);
      build(macPoll_, chunks, kBase, 0, DestinationId::null(), chunkSize);
      ASSERT_EQ(cmds_->cmdCount(), chunks);
      // Commands come highest chunk first, so each area must end at or before the start of the one
      // checked just before it. The top chunk has none above it and is held against the end of the
      // copy.
      U64 previousStart = copyEnd;
      for (U32 k = 0; k < chunks; ++k) {
        const U32 chunk = chunks - k;
        const auto cmd = poll(k);
        // The offset is spelled out here and then compared with lemChunkByteOffset, so a change to
        // the helper alone does not go unnoticed.
        EXPECT_EQ(U64{cmd->paMacTable()} - kBase, U64{chunk - 1} * 20 * chunkSize);
        EXPECT_EQ(U64{cmd->paMacTable()} - kBase, lemChunkByteOffset(chunk, chunkSize));
        const U64 areaEnd = U64{cmd->paMacTable()} + U64{cmd->maxEntries()} * kLemEntryBytes;
        EXPECT_LE(areaEnd, previousStart) << "chunk " << chunk << " overlaps the chunk above it";
        EXPECT_LE(areaEnd, copyEnd);
        previousStart = cmd->paMacTable();
      }
      EXPECT_EQ(poll(chunks - 1)->paMacTable(), kBase);
    }
  }
  // Chunks count from 1; there is no chunk 0 to place.
  EXPECT_EQ(stopText([] { lemChunkByteOffset(0, 2048); }), "chunk >= 1");
}

TEST_F(CreateCmdBatch, PollAreasBeyondTheBusAddressSpaceStop) {
  // Only 0x10000 bytes remain above this base, while 128 chunks need 128 * 40960 = 5242880.
  EXPECT_EQ(stopText([&] { build(macPoll_, 128, 0xFFFF0000); }),
            "respAreaBase + chunks * hwTableChunkSize * 20 <= 0x100000000");
  // The bound is checked before the first command is enqueued, so a stop leaves no partial batch
  // behind.
  EXPECT_EQ(cmds_->cmdCount(), 0U);
  // The last byte of the bus address space is still inside.
  const U32 base = static_cast<U32>(0x100000000ULL - 4ULL * 40960ULL);
  // Four chunks end exactly at 0x100000000, which the inclusive limit allows.
  build(macPoll_, 4, base);
  EXPECT_EQ(cmds_->cmdCount(), 4U);
  // Other kinds write no DMA area.
  build(macMark_, 128, 0xFFFF0000);
  // The 4 polls are still in the list: 4 + 128 marks.
  EXPECT_EQ(cmds_->cmdCount(), 132U);
}

TEST_F(CreateCmdBatch, FlushCarriesVlanDestinationAndLagMode) {
  // The LAG mode is not an argument of build; it reaches the flush commands through the status, so
  // it is set before the batch is built.
  status_->lagModeIs(Hardware::Vorn::LagMode::lagMode2);
  const DestinationId lag(0xC000 | 7, 3);
  build(macFlush_, 4, 0x5000, 10, lag);
  ASSERT_EQ(cmds_->cmdCount(), 4U);
  for (U32 k = 0; k < 4; ++k) {
    auto cmd = traversal(k);
    EXPECT_EQ(cmd->vlanId(), 10U);
    EXPECT_EQ(cmd->destId(), lag);
    EXPECT_EQ(cmd->lagMode(), Hardware::Vorn::LagMode::lagMode2);
  }
  // Marks, sweeps and polls cover every destination: no LAG mode to apply.
  build(macMark_, 1);
  // Position 4 is the mark, after the four flushes. The status still says lagMode2, so lagMode0
  // shows that a mark ignores it.
  EXPECT_EQ(traversal(4)->lagMode(), Hardware::Vorn::LagMode::lagMode0);
  EXPECT_EQ(traversal(4)->destId(), DestinationId::null());
}

TEST_F(CreateCmdBatch, NothingForNoChunksOrKindsWithoutTraversal) {
  // Two commands are enqueued beforehand, so the cases show that a refused build leaves the list
  // as it was and that the traced number is the length of the list, not the number added.
  build(macMark_, 2);
  struct Case {
    MactCmdType kind;
    U32 chunks;
    const char* trace;
  };
  const Case kCases[] = {
      {macMark_, 0, "createCmdBatch Enqueued 2 of type macMark"},
      {macPoll_, 0x80000000, "createCmdBatch Enqueued 2 of type macPoll"},  // negative as a signed count
      {macDelete_, 128, "createCmdBatch Enqueued 2 of type macDelete"},
      {macAging_, 128, "createCmdBatch Enqueued 2 of type macAging"},
      {macEventFifoCfg_, 128, "createCmdBatch Enqueued 2 of type macEventFifoCfg"},
      {macMngmntReqAccessFluDb_, 128, "createCmdBatch Enqueued 2 of type macMngmntReqAccessFluDb"},
      {static_cast<MactCmdType>(13), 128, "createCmdBatch Enqueued 2 of type MactCmdType(13)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.trace);
    // Opened after the first build and anew for each case, so it holds the lines of one build.
    Qor::TraceCapture trace("VornMact");
    build(c.kind, c.chunks);
    EXPECT_EQ(cmds_->cmdCount(), 2U);
    // Exactly one line is expected: the total is traced even when nothing was enqueued, and no
    // chunk line precedes it.
    EXPECT_EQ(trace.lines(), std::vector<std::string>{c.trace});
  }
}

TEST_F(CreateCmdBatch, TracesEachChunkAndTheTotal) {
  // The capture must exist before the builds. The totals run on from 2 to 5 because the four
  // builds share one list, and the destination 0x123 is printed in decimal as 291.
  Qor::TraceCapture trace("VornMact");
  build(macPoll_, 2);
  build(macFlush_, 1, 0, 0, DestinationId(0x123, 2));
  build(macMark_, 1);
  build(macSweep_, 1);
  const std::vector<std::string> expected = {
      "createCmdBatch Polling MAC table with current index: 4096 end index: 2048",
      "createCmdBatch Polling MAC table with current index: 2048 end index: 0",
      "createCmdBatch Enqueued 2 of type macPoll",
      "createCmdBatchFlushing MAC table with current index: 2048 end index: 0destId DestinationId(291, 2)",
      "createCmdBatch Enqueued 3 of type macFlush",
      "createCmdBatch Marking MAC table with current index: 2048 end index: 0",
      "createCmdBatch Enqueued 4 of type macMark",
      "createCmdBatchSweeping MAC table with current index: 2048 end index: 0",
      "createCmdBatch Enqueued 5 of type macSweep",
  };
  EXPECT_EQ(trace.lines(), expected);
}

TEST_F(CreateCmdBatch, WholeTableKindsTakeNoVlanOrDestination) {
  for (MactCmdType kind : {macPoll_, cliPollMcast_, macMark_, macSweep_}) {
    SCOPED_TRACE(kind);
    // The VLAN is refused with a null destination; the next call passes VLAN 0 so that the
    // destination check is the one that stops.
    EXPECT_EQ(stopText([&] { build(kind, 1, 0, 10); }), "vlanId == 0");
    EXPECT_EQ(stopText([&] { build(kind, 1, 0, 0, DestinationId(0x123, 2)); }),
              "destId == Hardware::Vorn::DestinationId::null()");
    // The null destination's value with another id type is not the null destination.
    EXPECT_EQ(stopText([&] { build(kind, 1, 0, 0, DestinationId(0xFFFF, 5)); }),
              "destId == Hardware::Vorn::DestinationId::null()");
  }
  // None of the stops above left a command in the list.
  EXPECT_EQ(cmds_->cmdCount(), 0U);
}

}  // namespace
}  // namespace Hardware::VornMact
