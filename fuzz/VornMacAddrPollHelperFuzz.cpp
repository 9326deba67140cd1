// A poll of a simulated chip whose answer the input sets (response opcode, found and written
// counts, for every chunk or one) and whose DMA copy the input then damages before the helper
// checks the responses and decodes the copy.
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "tests/poller/PollWorld.h"

using namespace PollTest;

extern "C" int LLVMFuzzerTestOneInput(const U8* data, std::size_t size) {
  Fuzz::FuzzInput in(data, size);
  Fuzz::FuzzLoop loop;
  constexpr Hardware::ChipType kChipTypes[] = {3, 4, 5, 7, 8, 9, 10};
  PollWorld w(kChipTypes[in.below(std::size(kChipTypes))], /*simulation=*/true);
  const U32 records = in.below(8);
  for (U32 i = 0; i < records; ++i) {
    const U16 port = in.take<U16>();
    if (in.flag()) w.sim.vornStatus()->systemPhyPortIdIs(Ovix::IntfId("Ethernet" + std::to_string(i)), port);
    // In range for the record's fields; the damage below reaches every bit.
    const U8 last = in.byte();
    const U8 first = in.byte() & 0xFE;
    Record r{mac(last, first), static_cast<U16>(in.take<U16>() & 0xFFF), in.take<U16>(), in.flag(), in.flag(), in.flag(),
             in.flag(), in.flag(), static_cast<U8>(in.byte() & 0x7)};
    w.chip().entryIs(simEntry(w.chipType, r));
  }
  Sim::SimPollAnswer answer;
  const U8 which = in.byte();
  if (which & 1) answer.opcode = in.take<U32>() & 0x3F;
  if (which & 2) answer.found = in.take<U32>();
  if (which & 4) answer.written = in.take<U32>();
  if (which & 8) answer.idxEnd = in.below(lemHwTableChunks(w.chipType) + 2) * 2048;
  if (!answer.empty()) w.sim.coprocessor().pollAnswerIs(kFap, answer);

  w.helper->enqueuePollRequest(SchanAccel::FapId(kFap), w.table, MactCmdType::macPoll_);
  w.sim.run();
  const U64 copyBytes = lemChunkByteOffset(w.info.dmaMemChunks + 1, 2048);
  U8* copy = reinterpret_cast<U8*>(static_cast<std::uintptr_t>(w.info.vaMacTable));
  const U32 damages = in.below(64);
  for (U32 i = 0; i < damages; ++i) copy[in.take<U32>() % copyBytes] ^= in.byte();
  w.helper->handleCmdRingStatus();
  if (w.helper->completedVersion() != 1) std::abort();
  return 0;
}
