// A shadow image that survived in DMA memory with damage: the header and every record come
// from the input (the header count either as the input says or as many as the valid records),
// the table takes it over, the input then adds, deletes, flushes and verifies entries, and the
// table's download rebuilds two simulated chips from it.
//
// A header count that the valid records do not match is the one stop the take-over has for a
// damaged image; any other stop is a fault.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/FuzzInput.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/sim/SimSystem.h"
#include "shadow/MacShadowTable.h"

using namespace Hardware::VornMact;

namespace {

// The download's commands pass through the ring a part at a time: a small ring serves them
// as the full one does, without making and zeroing its megabyte for every input.
constexpr U32 kRingSlots = 256;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const U8* data, std::size_t size) {
  Fuzz::FuzzInput in(data, size);
  Fuzz::FuzzLoop loop;
  Sim::SimSystem sim({{1, 3}, {2, 5}}, {"cmdRing"}, kRingSlots);
  const U32 maxEntries = 1 + in.below(32);
  std::vector<U8> region(shadowImageBytes(maxEntries));
  U32 valid = 0;
  for (U32 i = 0; i < maxEntries; ++i) {
    U8* record = region.data() + kShadowHeaderBytes + i * kShadowRecordBytes;
    for (U32 b = 0; b < kShadowRecordBytes; ++b) record[b] = in.byte();
    if ((record[10] & 3) == 3) ++valid;
  }
  MactShadowHeader hdr(region.data());
  const bool consistent = in.flag();
  hdr.magicIs(in.flag() ? kShadowMagic : in.take<U32>());
  hdr.entryAreaBytesIs(consistent ? kShadowRecordBytes * maxEntries : in.take<U32>());
  hdr.maxEntriesIs(consistent ? maxEntries : in.take<U32>());
  hdr.numEntriesIs(consistent ? valid : in.take<U32>());

  VornMactInfo info;
  info.simulation = true;
  Qor::Ptr<MacShadowTable> table;
  try {
    table = macShadowTableFactory("mactShadow", region.data(), maxEntries, sim.vornStatus(), nullptr, info);
  } catch (const Qor::FatalAssertion& e) {
    if (consistent || e.text() != "hdr->numEntries == macCount") throw;
    return 0;
  }
  while (in.left() > 1) {
    const Bridging::HostKey key{static_cast<Bridging::Fid>(in.below(4)), Ovix::EthAddr(0, 0, 0, 0, 0, in.byte())};
    switch (in.below(5)) {
      case 0: {
        // What the chip helper writes: a valid entry type, a drop destination only when static.
        constexpr U8 kTypes[] = {0, 4, 5, 6, 7, 8, 9, 10, 11};
        constexpr U8 kIdTypes[] = {0, 2, 3, 5};
        const auto type = static_cast<Bridging::EntryType>(kTypes[in.below(std::size(kTypes))]);
        U8 idType = kIdTypes[in.below(std::size(kIdTypes))];
        if (idType == 0 && !Bridging::isEntryTypeConfigured(type)) idType = 2;
        table->addEntry(MacShadowEntry{key, Hardware::Vorn::DestinationId(in.take<U32>() & 0x1FFFF, idType), type});
        break;
      }
      case 1:
        table->delEntry(key);
        break;
      case 2:
        table->flushVlan(key.fid);
        break;
      case 3:
        (void)table->hasEntry(key);
        break;
      default: {
        const U32 idx = in.below(maxEntries + 2);
        (void)table->verifyRawEntry(idx, table->arrayEntry(idx));
      }
    }
  }
  if (table->numEntries() != table->arrayEntry().size() || table->keyEntry().size() != table->arrayEntry().size()) {
    std::abort();
  }
  sim.enqueue(table->download("gen3", sim.fapmask()));
  sim.run();
  return 0;
}
