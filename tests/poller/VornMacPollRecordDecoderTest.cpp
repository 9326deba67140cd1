// The record decoder's trace lines (texts and levels), RingLog records and flush requests, and
// the decode with every trace level on giving the entries it gives with them off.
#include "poller/VornMacPollRecordDecoder.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "macaddr/VornFecIndex.h"
#include "platform/qor/Trace.h"
#include "tests/poller/PollWorld.h"
#include "tests/shadow/RingLogCapture.h"
#include "tests/support/StopText.h"

namespace {

using namespace PollTest;
using Line = std::pair<int, std::string>;

constexpr const char* kFacility = "VornMacPollerHandle";

// The lines of the poller's facility, with their levels, for a scope with levels 0..maxLevel on.
class LevelCapture {
 public:
  explicit LevelCapture(int maxLevel)
      : facility_(Qor::traceFacility(kFacility)), previousLevels_(facility_.levels()) {
    Qor::traceLevelIs(kFacility, maxLevel);
    previousSink_ = Qor::traceSinkIs([this](const Qor::TraceLine& l) {
      if (l.facility == kFacility) lines_.emplace_back(l.level, l.text);
    });
  }
  ~LevelCapture() {
    Qor::traceSinkIs(std::move(previousSink_));
    facility_.levelsIs(previousLevels_);
  }
  LevelCapture(const LevelCapture&) = delete;
  LevelCapture& operator=(const LevelCapture&) = delete;
  const std::vector<Line>& lines() const { return lines_; }

 private:
  Qor::TraceFacility& facility_;
  U32 previousLevels_;
  Qor::TraceSink previousSink_;
  std::vector<Line> lines_;
};

// One record of each trace branch: stored port, remote FEC, router MAC, drop, multicast, LAG,
// then the skipped kinds.
std::vector<Record> records() {
  return {
      {mac(1), 10, 17, false, true, true, false, false, 7},
      {mac(2), 10, 0x9001, true, false, true},
      {mac(3), 20, 0, true},  // router MAC; payload set to the receive FEC by the fixture
      {mac(4), 10, 0x78D, false, false, false, false, true},
      {mac(5, 0x01), 10, 0x1234, false, true},
      {mac(6), 10, 0xC005, false, true},
      {mac(7), 0, 17, false, true},
      {mac(8), 10, 0xC000 | 200, false, true},
      {mac(9), 10, 0xC007, false, true},
      {mac(10), 10, 4096, false, true},
      {mac(11), 10, 99, false, true},
  };
}

// The chip's port 17, LAG 5 of at most 100, the router MAC of record 2, and the records with
// the first one as a poll leaves it (the polled bit lies inside the payload).
struct DecodeWorld {
  explicit DecodeWorld(Hardware::ChipType chipType) : w(chipType) {
    w.sim.vornStatus()->systemPhyPortIdIs("Ethernet17", 17);
    w.sim.vornStatus()->maxLagIdIs(100);
    w.lagMap->destIdToLagIs(0xC005, "Port-Channel5");
    w.routerMacTable->macEntryIs(
        IxoTypes::MacAddressTableEntry({mac(3), 20}, "Router", Bridging::EntryType::configuredStatic));
    std::vector<Record> rs = records();
    rs[2].payload = vornFecReceiveL2FecIndex(w.sim.vornStatus());
    for (const Record& r : rs) bytes.push_back(simEntry(chipType, r).record());
    Hardware::VornMactCpuRequestRequest(chipType, bytes[0].data(), kLemEntryBytes, false, 0).lemReqPayloadPolledBitIs(1);
  }
  VornMacPollRecordDecoder decoder() const {
    return VornMacPollRecordDecoder(w.chipType, w.sim.vornStatus(), w.lagMap, w.routerMacTable, w.routing, w.routing6,
                                    w.flushTable);
  }

  PollWorld w;
  std::vector<Sim::SimMacEntry::Record> bytes;
};

struct Decoded {
  std::vector<std::optional<VornMacTableEntry>> entries;
  std::vector<Line> lines;
  std::set<FlushTableEntry> flushes;
};

Decoded decodeAll(Hardware::ChipType chipType, int traceLevel) {
  DecodeWorld d(chipType);
  VornMacPollRecordDecoder decoder = d.decoder();
  Decoded out;
  LevelCapture capture(traceLevel);
  for (U32 i = 0; i < d.bytes.size(); ++i) out.entries.push_back(decoder.decode(d.bytes[i].data(), i));
  out.lines = capture.lines();
  for (const FlushTableEntry& f : d.w.flushTable->flushEntry().keys()) out.flushes.insert(f);
  return out;
}

TEST(VornMacPollRecordDecoder, TracesEachBranchAtItsLevelAndLogsTheSkippedRecords) {
  RingLogCapture ringLog;
  const Decoded d = decodeAll(5, 9);
  const std::vector<Line> want = {
      {9, " idx 0 hwEntryIsPolled 1 hwEntryIsDynamic 1 hwEntryisProgrammed 0 hwEntryLemPayloadFecBit 0 payload: 17592186634257"},
      {9, "Index = 0 Dest = 0x10011 Intf = Ethernet17 Vlan = 10 MAC Address = 00:11:22:33:44:01 Age = 7 Dynamic = 1 drop = 0"},
      {9, " idx 1 hwEntryIsPolled 0 hwEntryIsDynamic 1 hwEntryisProgrammed 0 hwEntryLemPayloadFecBit 1 payload: 17592186212353"},
      {9, "Found Remote MAC 00:11:22:33:44:02 pointing to FEC 36865 entryType: remoteLearned"},
      {9, "Index = 1 Dest = 0x29001 Intf = Vxlan1 Vlan = 10 MAC Address = 00:11:22:33:44:02 Age = 0 Dynamic = 1 drop = 0"},
      {9, " idx 2 hwEntryIsPolled 0 hwEntryIsDynamic 0 hwEntryisProgrammed 0 hwEntryLemPayloadFecBit 1 payload: 258044"},
      {9, "Found Router MAC address for vlan: 20"},
      {9, "Index = 2 Dest = 0x3effc Intf = Router Vlan = 20 MAC Address = 00:11:22:33:44:03 Age = 0 Dynamic = 0 drop = 0"},
      {9, " idx 3 hwEntryIsPolled 0 hwEntryIsDynamic 0 hwEntryisProgrammed 0 hwEntryLemPayloadFecBit 0 payload: 8796093024141"},
      {9, "Index = 3 Dest = 0x78d Intf =  Vlan = 10 MAC Address = 00:11:22:33:44:04 Age = 0 Dynamic = 0 drop = 1"},
      {9, " idx 4 hwEntryIsPolled 0 hwEntryIsDynamic 0 hwEntryisProgrammed 0 hwEntryLemPayloadFecBit 0 payload: 70196"},
      {9, "Index = 4 Dest = 0x11234 Intf =  Vlan = 10 MAC Address = 01:11:22:33:44:05 Age = 0 Dynamic = 0 drop = 0"},
      {9, " idx 5 hwEntryIsPolled 0 hwEntryIsDynamic 0 hwEntryisProgrammed 0 hwEntryLemPayloadFecBit 0 payload: 114693"},
      {9, "Index = 5 Dest = 0x1c005 Intf = Port-Channel5 Vlan = 10 MAC Address = 00:11:22:33:44:06 Age = 0 Dynamic = 0 drop = 0"},
      {9, " idx 6 hwEntryIsPolled 0 hwEntryIsDynamic 0 hwEntryisProgrammed 0 hwEntryLemPayloadFecBit 0 payload: 65553"},
      {2, " Ignoring out-of-range vlan 0"},
      {9, " idx 7 hwEntryIsPolled 0 hwEntryIsDynamic 0 hwEntryisProgrammed 0 hwEntryLemPayloadFecBit 0 payload: 114888"},
      {2, " Ignoring out-of-range LagId: 200"},
      {9, " idx 8 hwEntryIsPolled 0 hwEntryIsDynamic 0 hwEntryisProgrammed 0 hwEntryLemPayloadFecBit 0 payload: 114695"},
      {6, " Enqueuing flush for stale hw lag 7"},
      {9, " idx 9 hwEntryIsPolled 0 hwEntryIsDynamic 0 hwEntryisProgrammed 0 hwEntryLemPayloadFecBit 0 payload: 69632"},
      {2, " Ignoring out-of-range SysPhyPortId:  Payload = 69632 SysPhyPortId  = 4096"},
      {9, " idx 10 hwEntryIsPolled 0 hwEntryIsDynamic 0 hwEntryisProgrammed 0 hwEntryLemPayloadFecBit 0 payload: 65635"},
      {2, " NULL IntfId: Index = 10 Vlan = 10 MAC Address = 00:11:22:33:44:0b"},
      {6, " Enqueuing flush for NULL IntfId with destId DestinationId(99, 2)"},
  };
  EXPECT_EQ(d.lines, want);
  for (const char* logged : {" Ignoring out-of-range vlan 0", " Ignoring out-of-range LagId 200",
                             " Ignoring out-of-range SysPhyPortId:  Payload = 69632 SysPhyPortId  = 4096",
                             " NULL IntfId: Index = 10 Vlan = 10 MAC Address = 00:11:22:33:44:0b"}) {
    EXPECT_TRUE(ringLog.contains(logged)) << logged;
  }
  EXPECT_EQ(d.flushes, (std::set<FlushTableEntry>{{0, {0xC007, 3}}, {0, {99, 2}}}));
}

TEST(VornMacPollRecordDecoder, ChipTypeWithoutRecordLayoutStopsTheDecoder) {
  PollWorld w(5);
  for (const Hardware::ChipType chipType : {0u, 6u, 11u, 0x105u}) {
    SCOPED_TRACE(chipType);
    EXPECT_EQ(TestSupport::stopText([&] {
                VornMacPollRecordDecoder(chipType, w.sim.vornStatus(), w.lagMap, nullptr, nullptr, nullptr, nullptr);
              }),
              "0");
  }
}

class VornMacPollRecordDecoderLevels : public testing::TestWithParam<Hardware::ChipType> {};

// The decode keeps a path of its own for the detailed trace: both give the same entries, flush
// requests and lines below the detail level.
TEST_P(VornMacPollRecordDecoderLevels, DetailedTraceChangesNoEntryAndNoOtherLine) {
  const Decoded quiet = decodeAll(GetParam(), 6);
  const Decoded detailed = decodeAll(GetParam(), 9);
  EXPECT_EQ(detailed.entries, quiet.entries);
  EXPECT_EQ(detailed.flushes, quiet.flushes);
  std::vector<Line> belowDetail;
  for (const Line& l : detailed.lines) {
    if (l.first < 9) belowDetail.push_back(l);
  }
  EXPECT_EQ(belowDetail, quiet.lines);
  EXPECT_EQ(quiet.lines.size(), 6u);
  EXPECT_EQ(std::count(quiet.entries.begin(), quiet.entries.end(), std::nullopt), 5);
  EXPECT_TRUE(decodeAll(GetParam(), -1).lines.empty());
}

// A watched table takes each entry from one entry that the decode sets again for every record:
// it takes the new interface name and leaves the old one to whoever else holds it.
TEST_P(VornMacPollRecordDecoderLevels, EntryDecodedOverAnotherHoldsOnlyTheNewName) {
  const Decoded fresh = decodeAll(GetParam(), -1);
  DecodeWorld d(GetParam());
  VornMacPollRecordDecoder decoder = d.decoder();
  VornMacTableEntry reused;
  std::vector<VornMacTableEntry> kept;
  for (U32 i = 0; i < d.bytes.size(); ++i) {
    if (!decoder.decodeInto(d.bytes[i].data(), i, reused)) continue;
    ASSERT_TRUE(fresh.entries[i]);
    EXPECT_EQ(reused, *fresh.entries[i]) << i;
    kept.push_back(reused);
  }
  reused = VornMacTableEntry();
  ASSERT_EQ(kept.size(), 6u);
  EXPECT_EQ(kept[0].intfName, Ovix::IntfId("Ethernet17"));
  EXPECT_EQ(kept[5].intfName, Ovix::IntfId("Port-Channel5"));
}

// Keys the polled table notified.
struct KeyLog : VornMacTable::Notifiee {
  void onMacEntry(const Bridging::MacVlanPair& k) override { keys.insert(k); }
  std::set<Bridging::MacVlanPair> keys;
};

// A chunk decoded into a fill of the table, or into a table somebody watches, gives the record
// decode's entries, each found by its key, in the order decoded; a later record of a key
// replaces the earlier entry; a cleared record is skipped; every record is cleared once read.
// With and without the detailed trace; a watched table notifies each key.
TEST_P(VornMacPollRecordDecoderLevels, ChunkFillsTheTableAsRecordsDecodeAndClearsThem) {
  const Decoded fresh = decodeAll(GetParam(), -1);
  for (const auto& [traceLevel, watched] : {std::pair{-1, false}, {9, false}, {-1, true}, {9, true}}) {
    SCOPED_TRACE("trace level " + std::to_string(traceLevel) + (watched ? ", watched" : ""));
    DecodeWorld d(GetParam());
    // The records, a cleared one, then the first record's key again on another port.
    std::vector<U8> chunk;
    for (const auto& b : d.bytes) chunk.insert(chunk.end(), b.begin(), b.end());
    chunk.resize(chunk.size() + kLemEntryBytes, 0);
    d.w.sim.vornStatus()->systemPhyPortIdIs("Ethernet18", 18);
    const auto again = simEntry(GetParam(), {mac(1), 10, 18, false, true, true}).record();
    chunk.insert(chunk.end(), again.begin(), again.end());
    const U32 count = static_cast<U32>(chunk.size() / kLemEntryBytes);

    VornMacPollRecordDecoder decoder = d.decoder();
    VornMacTable table("polled");
    KeyLog notified;
    if (watched) {
      table.notifierList().attach(&notified);
      LevelCapture capture(traceLevel);
      decoder.decodeChunk(chunk.data(), count, table);
    } else {
      VornMacTable::EntryFiller fill = table.macEntryFillStart(1);
      {
        LevelCapture capture(traceLevel);
        decoder.decodeChunk(chunk.data(), count, fill);
      }
      table.macEntryFillDone(fill);
    }

    std::vector<VornMacTableEntry> want;
    for (const auto& e : fresh.entries) {
      if (e) want.push_back(*e);
    }
    ASSERT_EQ(want.size(), 6u);
    want[0].intfName = Ovix::IntfId("Ethernet18");
    want[0].destId = Hardware::Vorn::DestinationId(18, 2);
    want[0].ageStatus = AgeStatus(0);
    std::vector<VornMacTableEntry> got;
    for (const auto& [key, e] : table.macEntry()) {
      got.push_back(e);
      ASSERT_NE(table.macEntry(key), nullptr);
      EXPECT_EQ(*table.macEntry(key), e);
    }
    EXPECT_EQ(got, want);
    EXPECT_TRUE(std::all_of(chunk.begin(), chunk.end(), [](U8 b) { return b == 0; }));
    if (watched) {
      EXPECT_EQ(notified.keys.size(), want.size());
      table.notifierList().detach(&notified);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ChipTypes, VornMacPollRecordDecoderLevels, testing::Values(3u, 5u, 9u),
                         [](const auto& info) { return "chipType" + std::to_string(info.param); });

}  // namespace
