/*
 * Pins down the byte image and the behaviour of MacShadowTable, which keeps MAC entries in memory
 * owned by the caller. A Region supplies that memory, and its table() builds the table, which
 * either takes over the image found there or writes a fresh one. An image to be taken over must
 * therefore be written before table() is called. Afterwards the tests compare the raw bytes with
 * the table's own collections, since the two must agree. The download tests check the command list
 * built from the entries, and the last one runs it on a simulated chip.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "commands/MactSchanCpuRequestMacAddCmd.h"
#include "commands/MactSchanTraverseCmd.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/qor/Trace.h"
#include "platform/sim/SimSystem.h"
#include "shadow/MacShadowTable.h"

namespace {

using Bridging::EntryType;
using Bridging::HostKey;
using Hardware::Vorn::DestinationId;
using Hardware::VornMact::MacShadowEntry;
using Hardware::VornMact::MacShadowTable;

Ovix::EthAddr mac(U8 last) { return Ovix::EthAddr(0x00, 0x11, 0x22, 0x33, 0x44, last); }
// The defaults match the key and destination that Region::recordIs() writes, but not the entry
// type: learnedDynamic here, configuredStatic there. A comparison with a record from an image has
// to pass the type.
MacShadowEntry entry(U8 last, Bridging::Fid fid = 10, DestinationId dest = DestinationId(17, 2),
                     EntryType type = EntryType::learnedDynamic) {
  return MacShadowEntry{HostKey{fid, mac(last)}, dest, type};
}

// A shadow region of maxEntries records, zeroed unless an image is written into it.
struct Region {
  // The table keeps a pointer into bytes, so the Region must outlive the table and bytes must not
  // be resized. Four records need 16 + 12 * 4 = 64 bytes.
  explicit Region(U32 maxEntries) : maxEntries(maxEntries), bytes(16 + 12 * maxEntries, 0) {}
  // Records are numbered from 1: record 1 starts at byte 16 and record 4 at byte 52. Index 0 is no
  // record and must not be passed.
  U8* record(U32 idx) { return bytes.data() + 16 + (idx - 1) * 12; }
  // Stores the low byte first, so 0xFABDDBAF becomes AF DB BD FA.
  void wordIs(U32 offset, U32 v) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<U8>(v >> (8 * i));
  }
  // The size counts the records without the header, 48 for four of them. The count sits at byte 12
  // and the maximum at byte 8, which is where the tests look for their low bytes.
  void headerIs(U32 magic, U32 size, U32 max, U32 count) {
    wordIs(0, magic);
    wordIs(4, size);
    wordIs(8, max);
    wordIs(12, count);
  }
  // A record of MAC 00:11:22:33:44:<last>, FID 10, destination {17, 2}, entry type 4, with the
  // given flag bits 0 and 1.
  void recordIs(U32 idx, U8 last, U8 validBits) {
    // With both valid bits set, byte 10 is 0x03 + 0x10 + 0x80 = 0x93. The header count is left
    // alone, so the caller has to make headerIs() agree with the records it writes.
    const U8 r[12] = {0x00, 0x11, 0x22, 0x33, 0x44, last, 10, 0, 17, 0, static_cast<U8>(validBits | (4 << 2) | (2 << 6)), 0};
    std::copy(r, r + 12, record(idx));
  }
  // The image is examined while the table is being built, so records written later are not
  // noticed. The default status knows no chips, which is enough as long as no chip is named in a
  // download.
  Qor::Ptr<MacShadowTable> table(const Qor::Ptr<const Hardware::Vorn::Status>& status = Qor::makePtr<Hardware::Vorn::Status>(),
                                  bool simulation = false) {
    Hardware::VornMact::VornMactInfo info;
    info.simulation = simulation;
    return Qor::makePtr<MacShadowTable>("mactShadow", bytes.data(), maxEntries, status, nullptr, info);
  }
  U32 maxEntries;
  std::vector<U8> bytes;
};

// Chips 1 and 2 of revision major 1 (chip type 3, 128 chunks), chip 3 of major 3 (chip type 5,
// 384 chunks).
Qor::Ptr<Hardware::Vorn::Status> chipStatus() {
  auto s = Qor::makePtr<Hardware::Vorn::Status>();
  const std::pair<const char*, Hardware::Vorn::FapRevMajor> chips[] = {{"Fap1", 1}, {"Fap2", 1}, {"Fap3", 3}};
  for (U16 id = 1; id <= 3; ++id) {
    s->fapIdIs(chips[id - 1].first, id);
    s->fapRevMajorIs(chips[id - 1].first, chips[id - 1].second);
  }
  return s;
}

SchanAccel::Fapmask fapmaskOf(std::initializer_list<U32> chips) {
  SchanAccel::Fapmask m;
  for (U32 c : chips) m.fapIdIs(SchanAccel::FapId(c), true);
  return m;
}

// The command list as runs of "<kind> <fapmask> x<count>".
std::vector<std::string> runsOf(const SchanAccel::SchanCmds& cmds) {
  std::vector<std::string> runs;
  std::string last;
  U32 count = 0;
  auto flush = [&] {
    // The guard covers the first command, when no run is open yet, and an empty list.
    if (count != 0) runs.push_back(last + " x" + std::to_string(count));
  };
  for (const auto& c : cmds.cmds()) {
    auto* cmd = dynamic_cast<Hardware::VornMact::MactSchanCmd*>(c.get());
    std::ostringstream s;
    s << cmd->cmdType() << " " << cmd->fapmask();
    if (s.str() != last) {
      flush();
      last = s.str();
      count = 0;
    }
    ++count;
  }
  // The last run has no different command after it to close it.
  flush();
  return runs;
}

std::vector<U8> bytesAt(const U8* p, std::size_t n) { return std::vector<U8>(p, p + n); }

}  // namespace

TEST(MacShadowTable, FreshImageMatchesGoldenBytes) {
  Region region(4);
  auto table = region.table();
  EXPECT_EQ(bytesAt(region.bytes.data(), 16),
            (std::vector<U8>{0xAF, 0xDB, 0xBD, 0xFA, 48, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}));

  // The flags are 3 for the valid bits, 4 << 2 for the entry type and 5 << 6 for the id type,
  // together 0x153, stored as 53 01. The destination 0x1EFFC keeps only its low 16 bits and is
  // stored as FC EF.
  table->addEntry(MacShadowEntry{HostKey{0x0102, Ovix::EthAddr(0x00, 0x11, 0x22, 0x33, 0x44, 0x55)},
                                 DestinationId(0x1EFFC, 5), EntryType::configuredStatic});
  // Here the flags are 3 + (11 << 2) + (3 << 6) = 0xEF, which leaves the second flag byte at 0.
  table->addEntry(MacShadowEntry{HostKey{4094, Ovix::EthAddr(0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54)},
                                 DestinationId(0xC3FF, 3), EntryType::remoteReceived});
  // Flags: valid bits 0 and 1, entry type in bits 2 to 5, id type in bits 6 to 8.
  EXPECT_EQ(bytesAt(region.record(1), 12),
            (std::vector<U8>{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x02, 0x01, 0xFC, 0xEF, 0x53, 0x01}));
  EXPECT_EQ(bytesAt(region.record(2), 12),
            (std::vector<U8>{0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0xFE, 0x0F, 0xFF, 0xC3, 0xEF, 0x00}));
  EXPECT_EQ(region.bytes[12], 2);
  EXPECT_EQ(table->numEntries(), 2U);
}

TEST(MacShadowTable, AddWritesTheRecordOfTheFieldViewAndKeepsTheUnwrittenFlagBits) {
  constexpr unsigned kSeed = 20261227;
  SCOPED_TRACE("seed " + std::to_string(kSeed));
  std::mt19937 rng(kSeed);
  constexpr U32 kRecords = 64;
  Region region(kRecords);
  auto table = region.table();
  const EntryType types[] = {EntryType::configuredStatic, EntryType::learnedDynamic, EntryType::remoteReceived,
                             EntryType::peerDynamic};
  const U8 idTypes[] = {0, 2, 3, 5};
  for (U32 idx = 1; idx <= kRecords; ++idx) {
    U8* record = region.record(idx);
    // Written after the table was built, so these bytes are not taken for entries even where they
    // have both valid bits set.
    for (U32 b = 0; b < 12; ++b) record[b] = static_cast<U8>(rng());  // as a taken-over image may hold
    // Starts from the same random bytes as the record. Whatever the field view leaves alone must
    // then be left alone by addEntry() too, which a zeroed record could not show.
    std::vector<U8> want = bytesAt(record, 12);
    const MacShadowEntry e{HostKey{static_cast<U16>(1 + rng() % 4094), Ovix::EthAddr::fromU64(rng() * U64{65537} + idx)},
                           DestinationId(rng() % 0x20000, idTypes[rng() % 4]), types[rng() % 4]};
    Hardware::VornMact::MactShadowRawEntry view(want.data());
    view.fidIs(e.hostKey.fid);
    view.macIs(e.hostKey.address);
    // The record has 16 bits for the destination, while the values drawn go up to 0x1FFFF.
    view.destinationIs(static_cast<U16>(e.destination.value()));
    view.idTypeIs(e.destination.idType());
    view.entryTypeIs(Bridging::entryTypeValue(e.entryType));
    view.validIs(true);
    table->addEntry(e);
    // A fresh table hands out its indexes in ascending order, so the n-th add lands in record n.
    // Otherwise the comparison below would look at the wrong record.
    ASSERT_EQ(table->hasEntry(e.hostKey), idx);
    EXPECT_EQ(bytesAt(record, 12), want) << "record " << idx;
  }
}

TEST(MacShadowTable, IndexesAreTakenFromTheHeadAndFreedToTheTail) {
  Region region(4);
  auto table = region.table();
  for (U8 m : {1, 2, 3}) table->addEntry(entry(m));
  EXPECT_EQ(table->hasEntry(HostKey{10, mac(2)}), 2U);
  // Index 4 is still unused, so the free list becomes 4, 2. The next add takes 4 and the one after
  // it takes 2.
  table->delEntry(HostKey{10, mac(2)});
  table->addEntry(entry(4));
  EXPECT_EQ(table->hasEntry(HostKey{10, mac(4)}), 4U) << "never-used index before the freed one";
  table->addEntry(entry(5));
  EXPECT_EQ(table->hasEntry(HostKey{10, mac(5)}), 2U);
  EXPECT_EQ(table->numEntries(), 4U);
  EXPECT_EQ(region.bytes[12], 4);

  Qor::TraceCapture capture("VornMactShadow");
  // With all four indexes in use, a new key is traced and dropped, and no older entry is pushed
  // out for it.
  table->addEntry(entry(6));
  EXPECT_TRUE(capture.contains("MacShadowTable::addEntry Shadow table is full, number of entries: 4"));
  EXPECT_EQ(table->hasEntry(HostKey{10, mac(6)}), 0U);

  // An existing key needs no free index, so it can still be rewritten in a full table.
  table->addEntry(entry(1, 10, DestinationId(99, 2)));
  EXPECT_TRUE(capture.contains("Overwrite index: 1 with:"));
  EXPECT_EQ(table->arrayEntry(1).destination, DestinationId(99, 2));
  EXPECT_EQ(region.record(1)[8], 99);
  EXPECT_EQ(table->numEntries(), 4U);
}

TEST(MacShadowTable, DeleteClearsOnlyTheValidBits) {
  Region region(2);
  auto table = region.table();
  table->addEntry(entry(7));
  const std::vector<U8> before = bytesAt(region.record(1), 12);
  table->delEntry(HostKey{10, mac(7)});
  std::vector<U8> expected = before;
  // The flag byte goes from 0x83 to 0x80. MAC, FID, destination and types stay readable in the
  // record, so only the valid bits tell that it is free.
  expected[10] &= static_cast<U8>(~0x3);
  EXPECT_EQ(bytesAt(region.record(1), 12), expected);
  EXPECT_EQ(region.bytes[12], 0);
  EXPECT_TRUE(table->arrayEntry().empty());
  EXPECT_TRUE(table->keyEntry().empty());
}

TEST(MacShadowTable, DeleteOfAbsentKeyChangesNothing) {
  Region region(2);
  auto table = region.table();
  table->addEntry(entry(1));
  const std::vector<U8> before = region.bytes;
  Qor::TraceCapture capture("VornMactShadow");
  // The MAC exists, but under FID 10: a key matches only when both parts do.
  table->delEntry(HostKey{11, mac(1)});
  EXPECT_TRUE(capture.contains(" doesn't exist"));
  EXPECT_EQ(region.bytes, before);
  EXPECT_EQ(table->numEntries(), 1U);
  // Still only the unused index 2. An index put back for a key that was not found could later be
  // handed out twice.
  EXPECT_EQ(table->freeEntry().size(), 1U);
}

TEST(MacShadowTable, FlushVlanRemovesOnlyThatFid) {
  Region region(6);
  auto table = region.table();
  table->addEntry(entry(1, 10));
  table->addEntry(entry(2, 20));
  table->addEntry(entry(3, 10));
  // No entry has this FID, so nothing may change.
  table->flushVlan(30);
  EXPECT_EQ(table->numEntries(), 3U);
  table->flushVlan(10);
  EXPECT_EQ(table->numEntries(), 1U);
  EXPECT_EQ(table->hasEntry(HostKey{20, mac(2)}), 2U);
  // The freed indexes 1 and 3 wait behind the never-used 4, 5 and 6.
  std::vector<U32> freeOrder(table->freeEntry().begin(), table->freeEntry().end());
  ASSERT_EQ(freeOrder.size(), 5U);
  // Only the first three are compared, because the order in which a flush frees indexes 1 and 3 is
  // left open.
  EXPECT_EQ(std::vector<U32>(freeOrder.begin(), freeOrder.begin() + 3), (std::vector<U32>{4, 5, 6}));
}

TEST(MacShadowTable, VerifyComparesWhatTheRecordHolds) {
  Region region(4);
  auto table = region.table();
  table->addEntry(entry(1, 10, DestinationId(0x1EFFC, 5), EntryType::configuredStatic));
  // Both records hold 0xEFFC, because bit 16 of 0x1EFFC has no room. Each must still verify
  // against its full destination, so the comparison has to allow for the lost bit.
  table->addEntry(entry(2, 10, DestinationId(0xEFFC, 5), EntryType::configuredStatic));
  struct Case {
    const char* name;
    U8 last;
    Bridging::Fid fid;
    DestinationId dest;
    EntryType type;
    bool expected;
    // The difference is traced only when a record was found for the key and its contents differ;
    // an absent key fails without that text.
    bool traced;
  };
  const Case cases[] = {
      {"receive FEC above 16 bits", 1, 10, DestinationId(0x1EFFC, 5), EntryType::configuredStatic, true, false},
      {"16-bit destination", 2, 10, DestinationId(0xEFFC, 5), EntryType::configuredStatic, true, false},
      {"other destination", 2, 10, DestinationId(0xEFFD, 5), EntryType::configuredStatic, false, true},
      {"other id type", 2, 10, DestinationId(0xEFFC, 2), EntryType::configuredStatic, false, true},
      {"other entry type", 2, 10, DestinationId(0xEFFC, 5), EntryType::learnedDynamic, false, true},
      {"absent key", 3, 10, DestinationId(0xEFFC, 5), EntryType::configuredStatic, false, false},
      {"other FID", 1, 11, DestinationId(0x1EFFC, 5), EntryType::configuredStatic, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Qor::TraceCapture capture("VornMactShadow", 2);
    EXPECT_EQ(table->verifyShadowEntry(c.fid, mac(c.last), c.type, c.dest), c.expected);
    EXPECT_EQ(capture.contains(" but, we have:"), c.traced);
  }
  // Index 0 stands for no entry, 3 is within the table but unused, and 5 lies past its four
  // records.
  EXPECT_FALSE(table->verifyRawEntry(0, entry(1)));
  EXPECT_FALSE(table->verifyRawEntry(3, entry(1))) << "record not valid";
  EXPECT_FALSE(table->verifyRawEntry(5, entry(1))) << "no record";
}

TEST(MacShadowTable, SurvivingImageIsTakenOverOnlyWithAConsistentHeader) {
  struct Case {
    const char* name;
    U32 magic, size, max, count;
    bool synced;
  };
  // Each bad header breaks a single condition. The header for five records agrees with itself,
  // since 60 is 12 * 5, but not with the four the table is built for. A count of 0 also leads to a
  // fresh image, even though the rest of the header fits.
  const Case cases[] = {
      {"consistent", 0xFABDDBAF, 48, 4, 2, true},
      {"count 0", 0xFABDDBAF, 48, 4, 0, false},
      {"wrong magic", 0xFABDDBAE, 48, 4, 2, false},
      {"other maximum", 0xFABDDBAF, 60, 5, 2, false},
      {"size not 12 times the maximum", 0xFABDDBAF, 44, 4, 2, false},
      {"count above the maximum", 0xFABDDBAF, 48, 4, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Region region(4);
    region.headerIs(c.magic, c.size, c.max, c.count);
    // Both records are valid in every case, so where the header is refused they must be wiped, or
    // they would survive under a header that counts none.
    region.recordIs(2, 0xA2, 0x3);
    region.recordIs(4, 0xA4, 0x3);
    auto table = region.table();
    if (c.synced) {
      EXPECT_EQ(table->numEntries(), 2U);
      EXPECT_EQ(table->hasEntry(HostKey{10, mac(0xA2)}), 2U);
      EXPECT_EQ(table->arrayEntry(4), entry(0xA4, 10, DestinationId(17, 2), EntryType::configuredStatic));
      // The gaps become the free list, in ascending order.
      EXPECT_EQ(std::vector<U32>(table->freeEntry().begin(), table->freeEntry().end()), (std::vector<U32>{1, 3}));
    } else {
      EXPECT_EQ(table->numEntries(), 0U);
      EXPECT_EQ(bytesAt(region.record(2), 12), std::vector<U8>(12, 0));
      EXPECT_EQ(region.bytes[8], 4) << "fresh header";
      EXPECT_EQ(table->freeEntry().size(), 4U);
    }
  }
}

TEST(MacShadowTable, SyncZeroesRecordsWithOneValidBitAndChecksTheCount) {
  Region region(4);
  // Only records with both valid bits are counted. Those are 1 and 3, so a count of 2 is right
  // although three records carry data.
  region.headerIs(0xFABDDBAF, 48, 4, 2);
  region.recordIs(1, 0xA1, 0x3);
  region.recordIs(2, 0xA2, 0x1);
  region.recordIs(3, 0xA3, 0x3);
  region.record(3)[11] = 0xFE;  // flag bits 9 to 15, never written
  auto table = region.table();
  EXPECT_EQ(table->numEntries(), 2U);
  EXPECT_EQ(bytesAt(region.record(2), 12), std::vector<U8>(12, 0));
  EXPECT_EQ(std::vector<U32>(table->freeEntry().begin(), table->freeEntry().end()), (std::vector<U32>{2, 4}));

  // A rewrite keeps flag bits 9 to 15.
  table->addEntry(entry(0xA3, 10, DestinationId(5, 2)));
  EXPECT_EQ(region.record(3)[11], 0xFE);
  EXPECT_EQ(table->arrayEntry(3).destination, DestinationId(5, 2));

  Region bad(4);
  // The same valid bits as above, but a count of 3. Record 2 does not count, the sum is 2, and the
  // table stops instead of working on a header that disagrees with its records.
  bad.headerIs(0xFABDDBAF, 48, 4, 3);
  bad.recordIs(1, 0xA1, 0x3);
  bad.recordIs(2, 0xA2, 0x1);
  bad.recordIs(3, 0xA3, 0x3);
  try {
    bad.table();
    ADD_FAILURE() << "no stop";
  } catch (const Qor::FatalAssertion& e) {
    EXPECT_EQ(e.text(), "hdr->numEntries == macCount");
  }
}

// Two valid records of one key in a kept image: the later one could never be deleted and
// every download would write it again, so only the first is kept.
TEST(MacShadowTable, AKeptImageWithAKeyTwiceKeepsOneRecordOfIt) {
  Region region(4);
  // The count includes the duplicate, as that record has both valid bits. The check against the
  // header therefore passes, and the count is lowered to 2 when the duplicate is dropped.
  region.headerIs(0xFABDDBAF, 48, 4, 3);
  region.recordIs(1, 0xA1, 0x3);
  region.recordIs(2, 0xA2, 0x3);
  region.recordIs(4, 0xA1, 0x3);
  auto table = region.table();
  EXPECT_EQ(table->numEntries(), 2U);
  EXPECT_EQ(table->arrayEntry().size(), 2U);
  EXPECT_EQ(table->keyEntry().size(), 2U);
  // Records are taken in index order, so the lower index keeps the key.
  EXPECT_EQ(table->hasEntry(HostKey{10, mac(0xA1)}), 1U);
  EXPECT_EQ(bytesAt(region.record(4), 12), std::vector<U8>(12, 0));
  EXPECT_EQ(region.bytes[12], 2) << "header count";
  EXPECT_EQ(std::vector<U32>(table->freeEntry().begin(), table->freeEntry().end()), (std::vector<U32>{3, 4}));
  // Deleting the key leaves nothing of it to download.
  table->delEntry(HostKey{10, mac(0xA1)});
  auto cmds = table->download("gen3", SchanAccel::Fapmask());
  // The empty mask brings no marks or sweeps, so the one command is the insert of the remaining
  // MAC. A second record of the deleted key would have made it two.
  EXPECT_EQ(cmds->cmdCount(), 1U);
  EXPECT_EQ(table->numEntries(), 1U);
}

TEST(MacShadowTable, DownloadMarksEachChipThenInsertsEveryEntryThenSweeps) {
  struct Case {
    const char* name;
    std::initializer_list<U32> chips;
    bool simulation;
    std::vector<std::string> runs;
  };
  // Marks and sweeps are issued for each chip separately, one per chunk, while a single insert
  // serves all chips of the mask. The order matters, since an entry not inserted between mark and
  // sweep is removed from the chip. A simulated chip gets 4 chunks whatever its type, and an empty
  // mask still yields the inserts.
  const Case cases[] = {
      {"two chips of chip type 3", {1, 2}, false,
       {"macMark Fapmask(1) x128", "macMark Fapmask(2) x128", "macInsert Fapmask(1,2) x10", "macSweep Fapmask(1) x128",
        "macSweep Fapmask(2) x128"}},
      {"simulated", {1, 2}, true,
       {"macMark Fapmask(1) x4", "macMark Fapmask(2) x4", "macInsert Fapmask(1,2) x10", "macSweep Fapmask(1) x4",
        "macSweep Fapmask(2) x4"}},
      {"chip type 5", {3}, false, {"macMark Fapmask(3) x384", "macInsert Fapmask(3) x10", "macSweep Fapmask(3) x384"}},
      {"no chip", {}, false, {"macInsert Fapmask() x10"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Region region(16);
    auto table = region.table(chipStatus(), c.simulation);
    // Alternates entry types 0 and 8. The runs do not show the type, so the ten inserts still form
    // one run, and the six unused records of the region add nothing.
    for (U8 m = 1; m <= 10; ++m) table->addEntry(entry(m, 10, DestinationId(m, 2), static_cast<EntryType>(m % 2 ? 0 : 8)));
    auto cmds = table->download("gen3", fapmaskOf(c.chips));
    EXPECT_EQ(runsOf(*cmds), c.runs);
  }
}

TEST(MacShadowTable, DownloadInsertsCarryTheEntries) {
  Region region(4);
  auto table = region.table(chipStatus());
  const MacShadowEntry e{HostKey{77, mac(5)}, DestinationId(0x1EFFC, 5), EntryType::remoteReceived};
  table->addEntry(e);
  auto cmds = table->download("gen3", fapmaskOf({1}));
  // 128 marks, one insert and 128 sweeps.
  ASSERT_EQ(cmds->cmdCount(), 257U);
  // The marks take positions 0 to 127, so the insert is at 128.
  auto* add = dynamic_cast<Hardware::VornMact::MactSchanCpuRequestMacAddCmd*>(cmds->cmd(128).get());
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->mac(), e.hostKey.address);
  EXPECT_EQ(add->vlanId(), 77U);
  // The full 0x1EFFC is expected although the record holds only 0xEFFC; sending the stored 16 bits
  // as they are would lead to another FEC.
  EXPECT_EQ(add->destId(), e.destination);
  EXPECT_EQ(add->entryType(), e.entryType);
  auto* firstMark = dynamic_cast<Hardware::VornMact::MactSchanTraverseCmd*>(cmds->cmd(0).get());
  ASSERT_NE(firstMark, nullptr);
  EXPECT_EQ(firstMark->idxCurrent(), 262144U);
}

TEST(MacShadowTable, DownloadOfAnUnsupportedChipTypeStops) {
  auto status = chipStatus();
  // No chip type belongs to this revision, so the number of chunks to mark cannot be determined.
  // The stop comes from download(), not from building the table.
  status->fapRevMajorIs("Fap1", 9);
  Region region(4);
  auto table = region.table(status);
  try {
    table->download("gen3", fapmaskOf({1}));
    ADD_FAILURE() << "no stop";
  } catch (const Qor::FatalAssertion& e) {
    EXPECT_EQ(e.text(), "0 && \"Invalid ChipType\"");
  }
}

// A kept image can hold records this table never writes; the download of one would stop the
// agent in the chip's insert. Found by fuzz/MacShadowTableFuzz: a valid record of entry type 0
// (learned) with destination id type 0 (drop).
TEST(MacShadowTable, AKeptImageDropsDamagedRecordsAndDownloadsTheRest) {
  Region region(4);
  region.headerIs(0xFABDDBAF, 48, 4, 3);
  region.recordIs(1, 0xA1, 0x3);
  region.recordIs(2, 0xA2, 0x3);
  // The byte becomes 0x03: fully valid, but a learned host with a drop destination, a pair the
  // state machine refuses to add.
  region.record(2)[10] = 0x3 | (0 << 2) | (0 << 6);  // learned, drop destination
  region.recordIs(3, 0xA3, 0x3);
  region.record(3)[10] = 0x3 | (13 << 2) | (2 << 6);  // entry type 13 has no row
  Sim::SimSystem sim({{1, 3}});
  auto table = region.table(sim.vornStatus(), true);
  EXPECT_EQ(table->numEntries(), 1U);
  // All three records have both valid bits, so the count of 3 passes the check first. Dropping
  // records 2 and 3 then has to lower it to 1, or the next takeover would stop on the mismatch.
  EXPECT_EQ(region.bytes[12], 1) << "header count";
  EXPECT_EQ(table->hasEntry(HostKey{10, mac(0xA1)}), 1U);
  for (U32 idx : {2U, 3U}) EXPECT_EQ(bytesAt(region.record(idx), 12), std::vector<U8>(12, 0)) << idx;
  EXPECT_EQ(std::vector<U32>(table->freeEntry().begin(), table->freeEntry().end()), (std::vector<U32>{2, 3, 4}));
  // Queued commands take effect only in run(). Reaching the check below shows that the chip
  // accepted every insert, and the count shows that the one good entry arrived.
  sim.enqueue(table->download("gen3", sim.fapmask()));
  sim.run();
  EXPECT_EQ(sim.chip(1).entryCount(), 1U);
}
