// A poll of a simulated chip whose answer the input sets (response opcode, found and written
// counts, for every chunk or one) and whose DMA copy the input then damages before the helper
// checks the responses and decodes the copy.
//
// The table is polled as in simulation (a few chunks), so the copy holds just the chunks a poll
// writes and the ring a poll's commands: each input makes and zeroes a few hundred kilobytes,
// not the full table's megabytes.
#include <cstdlib>

#include "fuzz/FuzzInput.h"
#include "tests/poller/PollWorld.h"

using namespace PollTest;

namespace {

// One slot per chunk polled and then some: a poll's commands are on the ring at once.
constexpr U32 kRingSlots = 64;

// The chip, the ring "pollerRing", the DMA copy of the chunks a poll writes, and the helper
// with its inputs.
struct SmallPollWorld : PollHelperInputs {
  explicit SmallPollWorld(Hardware::ChipType chipType)
      : chipType(chipType),
        chunks(lemTraversalChunks(chipType, true)),
        sim({{kFap, chipType}}, {"pollerRing"}, kRingSlots) {
    copyBytes = lemChunkByteOffset(chunks + 1, kLemChunkEntries);
    const Sim::SimSystem::DmaBlock copy = sim.dmaBlockIs("VornMacTable", copyBytes);
    info = VornMactInfo{copy.busAddress, reinterpret_cast<U64>(copy.mapped), true, kLemChunkEntries, chunks};
    helper = helperIs(info, sim.ring(), sim.vornStatus());
  }

  Hardware::ChipType chipType;
  U32 chunks;
  Sim::SimSystem sim;
  U64 copyBytes = 0;
  VornMactInfo info;
  Qor::Ptr<VornMacTable> table = vornMacTableFactory("macTable");
  Qor::Ptr<VornMacAddrPollHelper> helper;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const U8* data, std::size_t size) {
  Fuzz::FuzzInput in(data, size);
  Fuzz::FuzzLoop loop;
  constexpr Hardware::ChipType kChipTypes[] = {3, 4, 5, 7, 8, 9, 10};
  SmallPollWorld w(kChipTypes[in.below(std::size(kChipTypes))]);
  const U32 records = in.below(8);
  for (U32 i = 0; i < records; ++i) {
    const U16 port = in.take<U16>();
    if (in.flag()) w.sim.vornStatus()->systemPhyPortIdIs(Ovix::IntfId("Ethernet" + std::to_string(i)), port);
    // In range for the record's fields; the damage below reaches every bit.
    const U8 last = in.byte();
    const U8 first = in.byte() & 0xFE;
    Record r{mac(last, first), static_cast<U16>(in.take<U16>() & 0xFFF), in.take<U16>(), in.flag(), in.flag(), in.flag(),
             in.flag(), in.flag(), static_cast<U8>(in.byte() & 0x7)};
    w.sim.chip(kFap).entryIs(simEntry(w.chipType, r));
  }
  Sim::SimPollAnswer answer;
  const U8 which = in.byte();
  if (which & 1) answer.opcode = in.take<U32>() & 0x3F;
  if (which & 2) answer.found = in.take<U32>();
  if (which & 4) answer.written = in.take<U32>();
  // The first index of a chunk polled, or of one of the two chunks past the last.
  if (which & 8) answer.idxEnd = in.below(w.chunks + 2) * kLemChunkEntries;
  if (!answer.empty()) w.sim.coprocessor().pollAnswerIs(kFap, answer);

  w.helper->enqueuePollRequest(SchanAccel::FapId(kFap), w.table, MactCmdType::macPoll_);
  w.sim.run();
  U8* copy = reinterpret_cast<U8*>(static_cast<std::uintptr_t>(w.info.vaMacTable));
  const U32 damages = in.below(64);
  for (U32 i = 0; i < damages; ++i) copy[in.take<U32>() % w.copyBytes] ^= in.byte();
  w.helper->handleCmdRingStatus();
  if (w.helper->completedVersion() != 1) std::abort();
  return 0;
}
