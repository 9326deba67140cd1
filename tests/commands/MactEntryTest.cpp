/*
 * Writes single entries into a host-memory copy of the MAC table and reads them back with the
 * register getters that the poll decode uses. The table-driven cases each build a fresh copy
 * filled with 0xa5, so a byte changed by mistake shows up. On that basis the tests check the field
 * values, the exact bytes written, and that a refused request writes nothing.
 */
#include "commands/MactEntry.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/qor/TypeRegistry.h"
#include "registers/VornMactCpuRequestRequest.h"
#include "tests/support/StopText.h"

namespace {

using Hardware::VornMact::AgeStatus;
using Hardware::VornMact::MactEntry;
using Hardware::VornMact::VornMactInfo;
using Hardware::Vorn::DestinationId;
using TestSupport::stopText;

// A DMA copy of a few chunks in host memory, with its description.
struct Copy {
  // Chunks lie one after the other, each with chunkSize entries of 20 bytes. The info member holds
  // the address of this buffer, so bytes must not be resized afterwards, and a duplicate of the
  // struct would still describe the first buffer.
  Copy(U32 chunks, U32 chunkSize) : bytes(std::size_t{chunks} * chunkSize * 20, 0xa5) {
    info.vaMacTable = reinterpret_cast<U64>(bytes.data());
    info.paMacTable = 0x10000000;
    info.hwTableChunkSize = chunkSize;
    info.dmaMemChunks = chunks;
  }
  // Chunks count from 1 and entries from 0: entry(2, 1) with 4 entries to a chunk starts at byte
  // (1 * 4 + 1) * 20 = 100.
  U8* entry(U32 chunk, U32 idx) { return bytes.data() + (std::size_t{chunk - 1} * info.hwTableChunkSize + idx) * 20; }
  std::vector<U8> bytes;
  VornMactInfo info;
};

// What the poll decode reads of an entry, through the same getters.
struct Decoded {
  U8 polled, dynamic, programmed, fec, saDrop, age;
  U64 payload;
  Ovix::EthAddr mac;
  U16 vlan;
};
Decoded decode(Hardware::ChipType chipType, U8* entry) {
  const Hardware::VornMactCpuRequestRequest v(chipType, entry, 20, true, 0);
  return Decoded{v.lemReqPayloadPolledBit(),
                 v.lemReqPayloadIsDynamic(),
                 v.lemReqPayloadSwProgrammedBit(),
                 v.lemReqPayloadFecBit(),
                 v.lemReqSaDropBit(),
                 v.lemReqAgePayloadAgeStatus(),
                 v.lemReqPayload(),
                 Ovix::EthAddr::fromWords(v.lemReqMffMacAddrWord0(), v.lemReqMffMacAddrWord1(),
                                          v.lemReqMffMacAddrWord2()),
                 v.lemReqMffVsi()};
}

TEST(MactEntry, PolledEntryReadsBackThroughThePollDecode) {
  struct Case {
    const char* name;
    Hardware::ChipType chipType;
    DestinationId dest;
    bool dynamic;
    bool programmed;
    U8 age;
    U64 payload;  // as the decode reads it: the flag bits inside the payload show
  };
  // The expected payload is the destination value plus the flags that lie inside the field: bit 17
  // for a FEC (id type 5), bit 23 for a programmed entry, and bit 44 for a dynamic one on chip
  // types 5 and 9 but not on 3. So 0x123, dynamic, reads as 0x123 on chip type 3 and as
  // 0x100000000123 on chip type 5.
  const Case cases[] = {
      {"learned on a system port, chip type 3", 3, DestinationId(0x123, 2), true, false, 7, 0x123},
      {"learned on a system port, chip type 5", 5, DestinationId(0x123, 2), true, false, 7, 0x123 | U64{1} << 44},
      {"configured on a LAG, chip type 4", 4, DestinationId(0xc005, 3), false, true, 0, 0xc005 | 1u << 23},
      {"configured on a LAG, chip type 10", 10, DestinationId(0xc005, 3), false, true, 0, 0xc005 | 1u << 23},
      {"router FEC, chip type 8", 8, DestinationId(0xeffc, 5), false, true, 3, 0xeffc | 1u << 17 | 1u << 23},
      {"drop, chip type 9", 9, DestinationId(0, 0), true, true, 5, 1u << 23 | U64{1} << 44},
      {"receive FEC, chip type 4", 4, DestinationId(0x1effc, 5), false, true, 0, 0x1effc | 1u << 17 | 1u << 23},
  };
  const Ovix::EthAddr mac(0x00, 0x1c, 0x73, 0xaa, 0xbb, 0xcc);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Copy copy(2, 4);
    MactEntry::fillMactEntry_py(copy.info, c.chipType, 2, 1, 100, mac, c.dest, c.dynamic, c.programmed, AgeStatus(c.age));
    const Decoded d = decode(c.chipType, copy.entry(2, 1));
    EXPECT_EQ(d.polled, 0);
    EXPECT_EQ(d.dynamic, c.dynamic ? 1 : 0);
    EXPECT_EQ(d.programmed, c.programmed ? 1 : 0);
    EXPECT_EQ(d.fec, c.dest.idType() == 5 ? 1 : 0);
    EXPECT_EQ(d.saDrop, 0);
    EXPECT_EQ(d.age, c.age);
    EXPECT_EQ(d.payload, c.payload);
    EXPECT_EQ(d.mac, mac);
    EXPECT_EQ(d.vlan, 100);
    // No key flag, command or self bit: a table entry, not a request.
    const Hardware::VornMactCpuRequestRequest v(c.chipType, copy.entry(2, 1), 20, true, 0);
    EXPECT_EQ(v.lemReqMffIsKey(), 0);
    EXPECT_EQ(v.lemReqCommand(), 0);
    EXPECT_EQ(v.lemReqSelf(), 0);
  }
}

TEST(MactEntry, WritesExactlyItsTwentyBytes) {
  struct Case {
    const char* name;
    U32 chunks, chunkSize, chunk, idx;
    std::size_t offset;
  };
  // The offsets are written out by hand, apart from Copy::entry. The last case starts at (2 * 4 +
  // 3) * 20 = 220 in a copy of 240 bytes, so its entry ends exactly at the end of the buffer and a
  // longer write would leave it.
  const Case cases[] = {
      {"first entry", 2, 2048, 1, 0, 0},
      {"chunk 2, entry 3", 2, 2048, 2, 3, (2048 + 3) * 20},
      {"last entry of the copy", 3, 4, 3, 3, (2 * 4 + 3) * 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Copy copy(c.chunks, c.chunkSize);
    MactEntry::fillMactEntry_py(copy.info, 5, c.chunk, c.idx, 1, Ovix::EthAddr(0, 0, 0, 0, 0, 1), DestinationId(7, 2),
                                false, false, AgeStatus(0));
    // Bytes on both sides of the entry must keep the pattern; the ASSERT stops at the first one
    // that changed.
    for (std::size_t i = 0; i < copy.bytes.size(); ++i) {
      if (i < c.offset || i >= c.offset + 20) {
        ASSERT_EQ(copy.bytes[i], 0xa5) << i;
      }
    }
    // Both flags are false and the id type is 2, so no flag bit joins the payload and it reads as
    // plain 7.
    EXPECT_EQ(decode(5, copy.bytes.data() + c.offset).payload, 7u);
  }
}

TEST(MactEntry, StopsRatherThanWriteOutsideTheCopy) {
  struct Case {
    const char* name;
    U32 chunk, idx;
    DestinationId dest;
    const char* stop;
  };
  // Each case breaks one rule by the smallest step. Entry 4 of chunk 1 would still land inside the
  // buffer, at byte 80, but that is the first entry of chunk 2, so the index has to be checked
  // against the chunk size and not just against the whole copy.
  const Case cases[] = {
      {"null destination", 1, 0, DestinationId::null(), "!!destId"},
      {"chunk 0", 0, 0, DestinationId(1, 2), "chunk >= 1 && chunk <= mactInfo.dmaMemChunks"},
      {"chunk past the copy", 3, 0, DestinationId(1, 2), "chunk >= 1 && chunk <= mactInfo.dmaMemChunks"},
      {"entry past the chunk", 1, 4, DestinationId(1, 2), "idx < mactInfo.hwTableChunkSize"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Copy copy(2, 4);
    EXPECT_EQ(stopText([&] {
                MactEntry::fillMactEntry_py(copy.info, 3, c.chunk, c.idx, 1, Ovix::EthAddr(), c.dest, false, false,
                                            AgeStatus(0));
              }),
              c.stop);
    // The checks come before the first write, so a refused call leaves the copy as it was.
    EXPECT_EQ(copy.bytes, std::vector<U8>(copy.bytes.size(), 0xa5));
  }
  // A default description admits no chunk, not even number 1, so the call stops at the range
  // check.
  EXPECT_EQ(stopText([] {
              MactEntry::fillMactEntry_py(VornMactInfo{}, 3, 1, 0, 1, Ovix::EthAddr(), DestinationId(1, 2), false,
                                          false, AgeStatus(0));
            }),
            "chunk >= 1 && chunk <= mactInfo.dmaMemChunks");
}

TEST(MactEntry, MadeByItsTypeName) {
  // The cast must hold as well, so the name has to be registered for this very type.
  EXPECT_TRUE(Qor::ptrCast<MactEntry>(Qor::newEntityOfType("Hardware::VornMact::MactEntry", "entry")));
  EXPECT_TRUE(Hardware::VornMact::mactEntryFactory());
}

}  // namespace
