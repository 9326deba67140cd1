// Geometry of a chip's MAC table (the LEM) and the builder of whole-table traversals.
//
// The table is walked in chunks of 2048 entries. A poll of chunk i (counted from 1) makes the
// chip copy the chunk's selected entries, 20 bytes each, into the DMA table copy at
// lemChunkByteOffset(i, hwTableChunkSize) from the copy's start; the poll decode reads chunk i
// from the same offset. The copy holds hwTableChunkSize entries a chunk, so a poll asks for
// at most lemPollMaxEntries(hwTableChunkSize) entries and never writes past its chunk's area.
#pragma once

#include <array>

#include "commands/MactCmdType.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/qor/Ptr.h"
#include "platform/schanaccel/Fapmask.h"
#include "platform/schanaccel/SchanCmd.h"
#include "platform/vorn/ChipTable.h"
#include "platform/vorn/DestinationId.h"
#include "platform/vorn/Status.h"

namespace Hardware::VornMact {

// Table indexes one traversal command covers.
inline constexpr U32 kLemChunkEntries = 2048;
// Bytes of one polled entry in a DMA table copy (a CPU request record).
inline constexpr U32 kLemEntryBytes = 20;
// Whole-table traversals of a simulated table description cover chunks >> 5 (a thirty-second).
inline constexpr U32 kLemSimulatedChunkShift = 5;

struct LemGeometryRow {
  ChipType chipType;
  U32 chunks;
};

inline constexpr std::array<LemGeometryRow, 7> kLemGeometry{{
    {3, 128}, {4, 128}, {5, 384}, {7, 384}, {8, 128}, {9, 128}, {10, 384},
}};

// The number of 2048-entry chunks of a chip type's table; any other chip type stops.
inline U32 lemHwTableChunks(ChipType chipType) {
  for (const LemGeometryRow& row : kLemGeometry) {
    if (row.chipType == chipType) return row.chunks;
  }
  Qor::fatal("0 && \"Invalid ChipType\"");
}

// The number of entries of a chip type's table; any other chip type stops.
inline U32 lemNofEntries(ChipType chipType) {
  for (const LemGeometryRow& row : kLemGeometry) {
    if (row.chipType == chipType) return row.chunks * kLemChunkEntries;
  }
  Qor::fatal("0 && \"Invalid ChipType\"");
}

// The chunk count of the chip type of a revision major (sizes the DMA table copies).
inline U32 lemHwTableChunksFromMajorRev(const Hardware::Vorn::FapRevMajor& rev) {
  return lemHwTableChunks(Hardware::Vorn::FapRevision(rev, 0).chipType());
}

// The chunk count whole-table traversals use: the chip's, or a thirty-second of it when the
// table description is simulated.
inline U32 lemTraversalChunks(ChipType chipType, bool simulation) {
  const U32 chunks = lemHwTableChunks(chipType);
  return simulation ? chunks >> kLemSimulatedChunkShift : chunks;
}

// Byte offset of chunk `chunk` (counted from 1) in a DMA table copy of hwTableChunkSize entries
// a chunk. Both the poll commands and the poll decode place chunks with it.
inline U64 lemChunkByteOffset(U32 chunk, U32 hwTableChunkSize) {
  Qor::assertThat(chunk >= 1, "chunk >= 1");
  return (U64{chunk} - 1) * hwTableChunkSize * kLemEntryBytes;
}

// The most entries a poll of one chunk may copy: a chunk's table indexes, or fewer when the
// copy's chunk area holds fewer.
inline constexpr U32 lemPollMaxEntries(U32 hwTableChunkSize) {
  return hwTableChunkSize < kLemChunkEntries ? hwTableChunkSize : kLemChunkEntries;
}

// Appends to cmds one traversal command of kind cmdType per chunk, for chunks `chunks` down to
// 1 (highest first), each addressed to the whole fapmask. Polls (macPoll to cliPollMcast),
// marks and sweeps cover every VLAN and destination: they assert vlanId 0 and the null
// destination. A flush carries vlanId, destId and the status's LAG mode. Polls write chunk i
// at respAreaBase + lemChunkByteOffset(i, hwTableChunkSize); hwTableChunkSize is that of the
// caller's DMA table copy and is used by polls only. Kinds without a traversal append nothing.
void createCmdBatch(const SchanAccel::Fapmask& fapmask, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                    const Qor::Ptr<SchanAccel::SchanCmds>& cmds, MactCmdType cmdType, U32 chunks, U32 respAreaBase,
                    U32 vlanId, const Hardware::Vorn::DestinationId& destId, U32 hwTableChunkSize);

}  // namespace Hardware::VornMact
