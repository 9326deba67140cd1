/*
 * Turns one request on the MAC table into traversal commands, one per chunk from the highest down,
 * and appends them to the caller's list; handing that list to a ring is left to the caller. The
 * chunk number alone fixes a command's index range and, for a poll, its slice of the response
 * area. Polls have the whole area checked before the first command is built.
 */
#include "src-includes/VornMact/VornMactUtils.h"

#include "commands/MactSchanMacFlushCmd.h"
#include "commands/MactSchanMacMarkCmd.h"
#include "commands/MactSchanMacPollCmd.h"
#include "commands/MactSchanMacSweepCmd.h"
#include "platform/qor/Trace.h"

namespace Hardware::VornMact {

namespace {

Qor::TraceFacility& vornMactTrace() {
  static Qor::TraceFacility& facility = Qor::traceFacility("VornMact");
  return facility;
}

constexpr U64 kMaxBusAddress = 0xFFFFFFFFULL;

// Polls, marks and sweeps cover every VLAN and destination.
void assertWholeTable(U32 vlanId, const Hardware::Vorn::DestinationId& destId) {
  Qor::assertThat(destId == Hardware::Vorn::DestinationId::null(), "destId == Hardware::Vorn::DestinationId::null()");
  Qor::assertThat(vlanId == 0, "vlanId == 0");
}

}  // namespace

void createCmdBatch(const SchanAccel::Fapmask& fapmask, const Qor::Ptr<const Hardware::Vorn::Status>& vornStatus,
                    const Qor::Ptr<SchanAccel::SchanCmds>& cmds, MactCmdType cmdType, U32 chunks, U32 respAreaBase,
                    U32 vlanId, const Hardware::Vorn::DestinationId& destId, U32 hwTableChunkSize) {
  // Signed for the countdown: 0 chunks, or a count above 0x7FFFFFFF that turns negative, build
  // nothing.
  const S32 count = static_cast<S32>(chunks);
  const bool poll = MactSchanTraverseCmd::isPollKind(cmdType);
  if (poll && count > 0) {
    // The highest chunk's area must end within the 32-bit bus address space, or the chip would
    // write somewhere else entirely.
    const U64 end = U64{respAreaBase} + lemChunkByteOffset(static_cast<U32>(count) + 1, hwTableChunkSize);
    // The end is exclusive, so exactly 0x100000000 passes. For 32 chunks of 2048 entries the area
    // is 32 * 2048 * 20 = 0x140000 bytes, and the highest base accepted is 0xFFEC0000.
    Qor::assertThat(end <= kMaxBusAddress + 1, "respAreaBase + chunks * hwTableChunkSize * 20 <= 0x100000000");
  }
  const U32 maxEntries = lemPollMaxEntries(hwTableChunkSize);
  for (S32 i = count; i >= 1; --i) {
    const U32 chunk = static_cast<U32>(i);
    const U32 idxCurrent = chunk * kLemChunkEntries;
    // Ranges join without a gap: 3 chunks run from 3 to 2, 2 to 1 and 1 to 0 times
    // kLemChunkEntries.
    const U32 idxEnd = (chunk - 1) * kLemChunkEntries;
    switch (cmdType) {
      case macPoll_:
      case macPollDiff_:
      case cliPollAll_:
      case cliPollUcast_:
      case cliPollMcast_: {
        QTRACE(vornMactTrace(), 9,
               "createCmdBatch Polling MAC table with current index: " << idxCurrent << " end index: " << idxEnd);
        assertWholeTable(vlanId, destId);
        // Chunks count from 1, so chunk 1 lands on respAreaBase itself and chunk 3 of 2048 entries
        // 81920 bytes after it. The check ahead of the loop keeps the sum within 32 bits.
        const U32 respArea = static_cast<U32>(respAreaBase + lemChunkByteOffset(chunk, hwTableChunkSize));
        cmds->cmdIs(mactSchanMacPollCmdFactory(fapmask, vornStatus, cmdType, 0, destId, Hardware::Vorn::LagMode::lagMode0,
                                               idxCurrent, idxEnd, respArea, maxEntries));
        break;
      }
      case macFlush_:
        QTRACE(vornMactTrace(), 9,
               "createCmdBatchFlushing MAC table with current index: " << idxCurrent << " end index: " << idxEnd
                                                                        << "destId " << destId);
        // Only a flush passes on the caller's VLAN and destination, together with the chip's
        // current lag mode, so vornStatus must not be null here.
        cmds->cmdIs(mactSchanMacFlushCmdFactory(fapmask, vornStatus, vlanId, destId, vornStatus->lagMode(), idxCurrent,
                                                idxEnd));
        break;
      case macMark_:
        QTRACE(vornMactTrace(), 9,
               "createCmdBatch Marking MAC table with current index: " << idxCurrent << " end index: " << idxEnd);
        assertWholeTable(vlanId, destId);
        cmds->cmdIs(mactSchanMacMarkCmdFactory(fapmask, vornStatus, 0, destId, Hardware::Vorn::LagMode::lagMode0,
                                               idxCurrent, idxEnd));
        break;
      case macSweep_:
        QTRACE(vornMactTrace(), 9,
               "createCmdBatchSweeping MAC table with current index: " << idxCurrent << " end index: " << idxEnd);
        assertWholeTable(vlanId, destId);
        cmds->cmdIs(mactSchanMacSweepCmdFactory(fapmask, vornStatus, 0, destId, Hardware::Vorn::LagMode::lagMode0,
                                                idxCurrent, idxEnd));
        break;
      default:
        // Kinds without a traversal build nothing; the final trace still names the kind.
        break;
    }
  }
  // The count is that of the whole list, including commands it held before this call.
  QTRACE(vornMactTrace(), 9, "createCmdBatch Enqueued " << cmds->cmdCount() << " of type " << cmdType);
}

}  // namespace Hardware::VornMact
