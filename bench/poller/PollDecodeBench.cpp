// The decode of a full polled table copy of a chip of type 5: 384 chunks of 2048 records,
// from the completed poll commands into a VornMacTable, beside a plain read of the same bytes
// (every 64-bit word summed) in the same run. The records are a mix, each record's kind drawn
// from a fixed hash of its index: entries learned on 4,000 system ports and on 64 LAGs, static
// and software-programmed dynamic entries, remote entries on FECs (learned and received),
// router MACs, the receive FEC, drop and multicast entries, and a few records skipped (a VLAN
// out of range, a LAG without a mapping, a port without an interface) or cleared. Counters:
// milliseconds of each, their ratio, and the heap bytes the filled table holds per entry.
// Goal: the decode in at most 40 ms and at most 10 times the plain read. A second benchmark
// times the record decode without the table.
//
// After each decode: the table holds exactly the entries the mix keeps, and a sample of records
// decoded to their destinations, interfaces and entry types (or to no entry).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "commands/MactSchanMacPollCmd.h"
#include "macaddr/VornFecIndex.h"
#include "platform/qor/ActivityManager.h"
#include "platform/state/Routing.h"
#include "poller/VornMacAddrPollHelper.h"
#include "poller/VornMacPollRecordDecoder.h"
#include "registers/VornMactCpuRequestRequest.h"
#include "src-includes/VornMact/VornMactUtils.h"
#include "tests/poller/PollWorld.h"

namespace {

using namespace Hardware::VornMact;
using Bridging::EntryType;
using Hardware::Vorn::DestinationId;

constexpr Hardware::ChipType kChipType = 5;
constexpr U32 kChunks = 384;
constexpr U32 kChunkEntries = 2048;
constexpr U32 kEntries = kChunks * kChunkEntries;
constexpr U32 kPorts = 4000;
constexpr U16 kFirstPort = 2;
constexpr U32 kLags = 64;
constexpr U32 kMaxLagId = 100;
// A system port id that no interface has.
constexpr U16 kPortWithoutIntf = 4050;
// Every fifty-third record is checked.
constexpr U32 kSampleStride = 53;

enum class Kind : U8 {
  portLearned, lagLearned, portStatic, portSwDynamic, remoteLearned, remoteReceived, routerMac, receiveFec, drop,
  multicast, vlanOutOfRange, lagUnmapped, portWithoutIntf, cleared,
};
// Records of each kind in 1,024.
struct KindShare {
  Kind kind;
  U32 share;
};
constexpr KindShare kMix[] = {
    {Kind::portLearned, 702}, {Kind::lagLearned, 120},   {Kind::portStatic, 40},     {Kind::portSwDynamic, 40},
    {Kind::remoteLearned, 60}, {Kind::remoteReceived, 20}, {Kind::routerMac, 8},       {Kind::receiveFec, 4},
    {Kind::drop, 8},           {Kind::multicast, 8},      {Kind::vlanOutOfRange, 2},  {Kind::lagUnmapped, 2},
    {Kind::portWithoutIntf, 2}, {Kind::cleared, 8},
};
constexpr bool mixFills1024() {
  U32 sum = 0;
  for (const KindShare& k : kMix) sum += k.share;
  return sum == 1024;
}
static_assert(mixFills1024());

std::size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// A fixed mix of the index's bits (splitmix64's finaliser).
U64 hashOf(U32 i) {
  U64 z = U64{i} + 0x9E3779B97F4A7C15ULL;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// One record as the chip holds it, and the entry the decode must make of it.
struct RecordPlan : PollTest::Record {
  Kind kind = Kind::cleared;
  // The entry, when the record makes one.
  bool decoded = true;
  DestinationId destId;
  Ovix::IntfId intf;
  EntryType entryType = EntryType::learnedDynamic;
};

Ovix::IntfId portIntf(U32 p) { return Ovix::IntfId("Ethernet" + std::to_string(p)); }
Ovix::IntfId lagIntf(U32 l) { return Ovix::IntfId("Port-Channel" + std::to_string(l)); }

RecordPlan planOf(U32 i, U32 receiveFec) {
  const U64 h = hashOf(i);
  U32 pick = static_cast<U32>(h % 1024);
  Kind kind = Kind::portLearned;
  for (const KindShare& k : kMix) {
    if (pick < k.share) {
      kind = k.kind;
      break;
    }
    pick -= k.share;
  }
  const U32 r = static_cast<U32>(h >> 16);
  RecordPlan s;
  s.kind = kind;
  s.mac = Ovix::EthAddr::fromU64(0x020000000000ULL + i);
  s.vsi = static_cast<U16>(1 + (r >> 8) % 4094);
  // System port 1933 is left out: a payload whose low 16 bits are the drop destination's
  // decodes as a drop entry whatever its flags.
  U16 port = static_cast<U16>(kFirstPort + r % kPorts);
  if (port == VornMacPollRecordDecoder::kDropDestination) ++port;
  const U8 age = static_cast<U8>((r >> 4) % 8);
  const auto onPort = [&](bool dynamic, bool swProgrammed, EntryType type) {
    s.payload = port;
    s.sysport = true;
    s.dynamic = dynamic;
    s.swProgrammed = swProgrammed;
    s.ageStatus = dynamic ? age : 0;
    s.destId = DestinationId(port, 2);
    s.intf = portIntf(port);
    s.entryType = type;
  };
  const auto onFec = [&](U32 index, bool dynamic, bool swProgrammed, Ovix::IntfId intf, EntryType type) {
    s.payload = index;
    s.fec = true;
    s.dynamic = dynamic;
    s.swProgrammed = swProgrammed;
    s.ageStatus = dynamic ? age : 0;
    s.destId = DestinationId(index, 5);
    s.intf = intf;
    s.entryType = type;
  };
  // FEC indexes up to 17 bits, bits 15 and 16 among them, none the receive FEC.
  U32 remoteFec = 0x4000 + r % 0x1C000;
  if (remoteFec == receiveFec) ++remoteFec;
  switch (kind) {
    case Kind::portLearned: onPort(true, false, EntryType::learnedDynamic); break;
    case Kind::portStatic: onPort(false, true, EntryType::configuredStatic); break;
    case Kind::portSwDynamic: onPort(true, true, EntryType::peerDynamic); break;
    case Kind::lagLearned: {
      const U32 lag = 1 + r % kLags;
      s.payload = Hardware::Vorn::kLagDestinationBits | lag;
      s.sysport = true;
      s.dynamic = true;
      s.ageStatus = age;
      s.destId = DestinationId(Hardware::Vorn::kLagDestinationBits | lag, 3);
      s.intf = lagIntf(lag);
      break;
    }
    case Kind::remoteLearned: onFec(remoteFec, true, false, Ovix::IntfId("Vxlan1"), EntryType::remoteLearned); break;
    case Kind::remoteReceived: onFec(remoteFec, true, true, Ovix::IntfId("Vxlan1"), EntryType::remoteReceived); break;
    // Routing is on: a router MAC's interface is the router.
    case Kind::routerMac: onFec(receiveFec, false, true, Ovix::IntfId("Router"), EntryType::configuredStatic); break;
    case Kind::receiveFec: onFec(receiveFec, false, true, Ovix::IntfId("Cpu"), EntryType::configuredStatic); break;
    case Kind::drop:
      s.payload = VornMacPollRecordDecoder::kDropDestination;
      s.saDrop = true;
      s.swProgrammed = true;
      s.destId = DestinationId(VornMacPollRecordDecoder::kDropDestination, 0);
      s.entryType = EntryType::configuredStatic;
      break;
    case Kind::multicast:
      s.mac = Ovix::EthAddr::fromU64(0x030000000000ULL + i);
      s.payload = 0x1000 + r % 0x1000;
      s.swProgrammed = true;
      s.destId = DestinationId(static_cast<U32>(s.payload), VornMacPollRecordDecoder::kMulticastIdType);
      s.entryType = EntryType::configuredStatic;
      break;
    case Kind::vlanOutOfRange:
      onPort(true, false, EntryType::learnedDynamic);
      s.vsi = 4095;
      s.decoded = false;
      break;
    case Kind::lagUnmapped:
      s.payload = Hardware::Vorn::kLagDestinationBits | (kLags + 1 + r % (kMaxLagId - kLags));
      s.sysport = true;
      s.dynamic = true;
      s.decoded = false;
      s.destId = DestinationId(static_cast<U32>(s.payload), 3);
      break;
    case Kind::portWithoutIntf:
      onPort(true, false, EntryType::learnedDynamic);
      s.payload = kPortWithoutIntf;
      s.destId = DestinationId(kPortWithoutIntf, 2);
      s.decoded = false;
      break;
    case Kind::cleared: s.decoded = false; break;
  }
  return s;
}

void writeRecord(U8* at, const RecordPlan& s) {
  if (s.kind != Kind::cleared) PollTest::writeRecord(kChipType, at, kLemEntryBytes, s);
}

// Whether the decoded entry e (none for a skipped record) is the planned one.
bool decodedRight(const RecordPlan& s, const VornMacTableEntry* e) {
  if (!s.decoded) return e == nullptr;
  return e != nullptr && e->destId == s.destId && e->intfName.intf() == s.intf && e->entryType == s.entryType &&
         e->hwEntryIsDynamic == s.dynamic && e->ageStatus.value() == s.ageStatus && e->saDrop == s.saDrop;
}

struct World {
  World() : copy(U64{kEntries} * kLemEntryBytes) {
    status->fapIdIs("Fap1", 0x101);
    status->fapRevMajorIs("Fap1", 3);
    status->oldestFapInSystemIs(Hardware::Vorn::fapTypeGen4_);
    status->maxLagIdIs(kMaxLagId);
    for (U16 p = kFirstPort; p < kFirstPort + kPorts; ++p) status->systemPhyPortIdIs(portIntf(p), p);
    for (U32 l = 1; l <= kLags; ++l) lagMap->destIdToLagIs(Hardware::Vorn::kLagDestinationBits | l, lagIntf(l));
    receiveFec = vornFecReceiveL2FecIndex(status);
    routing->routingIs(true);
    data->routerMacTableIs(routerMacTable);
    plans.reserve(kEntries);
    for (U32 i = 0; i < kEntries; ++i) {
      const RecordPlan s = planOf(i, receiveFec);
      writeRecord(copy.data() + U64{i} * kLemEntryBytes, s);
      if (s.kind == Kind::routerMac) {
        routerMacTable->macEntryIs(
            IxoTypes::MacAddressTableEntry({s.mac, s.vsi}, "Router", EntryType::configuredStatic));
      }
      if (s.kind == Kind::lagUnmapped || s.kind == Kind::portWithoutIntf) flushes.insert(FlushTableEntry{0, s.destId});
      kept += s.decoded;
      destSum += s.decoded ? s.destId.value() : 0;
      plans.push_back(s);
    }
    VornMactInfo info{0x1000, reinterpret_cast<U64>(copy.data()), false, kChunkEntries, kChunks};
    helper = Qor::makePtr<VornMacAddrPollHelper>(info, ringConfig, ringStatus, status, lagMap, nullptr, routing,
                                                 routing6, data, flushTable, mactPollerStatusFactory());
    helper->enqueuePollRequest(SchanAccel::FapId(1), table, MactCmdType::macPoll_);
    // The completed poll: every chunk answered with all its records written.
    completed = SchanAccel::schanCmdsFactory();
    for (U32 c = kChunks; c >= 1; --c) {
      auto cmd = mactSchanMacPollCmdFactory(SchanAccel::Fapmask::of(SchanAccel::FapId(1)), status,
                                            MactCmdType::macPoll_, 0, Hardware::Vorn::DestinationId::null(),
                                            Hardware::Vorn::LagMode::lagMode0, c * kChunkEntries,
                                            (c - 1) * kChunkEntries, 0x1000, kChunkEntries);
      cmd->traverseRespIs(LemFlushRespIdx(0), 63U << 26);
      cmd->traverseRespIs(LemFlushRespIdx(1), kChunkEntries);
      cmd->traverseRespIs(LemFlushRespIdx(2), kChunkEntries);
      completed->cmdIs(cmd);
    }
  }
  void complete() {
    auto group = Qor::makePtr<SchanAccel::CmdsStatus>();
    group->cmdBatchEnq(completed);
    ringStatus->cmdsCompletedEnq(group);
  }
  // What the decode into the table left wrong, or nothing.
  const char* wrongTable() const {
    if (table->incomplete()) return "the table is incomplete";
    if (table->macEntry().size() != kept) return "the table holds other than the records' entries";
    for (U32 i = 0; i < kEntries; i += kSampleStride) {
      const RecordPlan& s = plans[i];
      if (!decodedRight(s, table->macEntry({s.mac, s.vsi}))) return "a record decoded to another entry";
    }
    std::set<FlushTableEntry> requested;
    for (const FlushTableEntry& f : flushTable->flushEntry().keys()) requested.insert(f);
    if (requested != flushes) return "the flush requests are not the skipped records'";
    return nullptr;
  }

  Qor::ActivityManager manager{Qor::Clock::Mode::manual};
  Qor::ActivityManagerScope scope{manager};
  std::vector<U8> copy;
  Qor::Ptr<Hardware::Vorn::Status> status = Qor::makePtr<Hardware::Vorn::Status>();
  Qor::Ptr<LagDestIdMapping> lagMap = Qor::makePtr<LagDestIdMapping>();
  Qor::Ptr<Routing::RoutingInfo> routing = Qor::makePtr<Routing::RoutingInfo>("routingInfo");
  Qor::Ptr<Routing6::RoutingInfo> routing6 = Qor::makePtr<Routing6::RoutingInfo>("routing6Info");
  Qor::Ptr<IxoTypes::MacTable> routerMacTable = Qor::makePtr<IxoTypes::MacTable>("routerMacTable");
  Qor::Ptr<MactPollerSmData> data = Qor::makePtr<MactPollerSmData>();
  Qor::Ptr<MacFlushTable> flushTable = MacFlushTable::MacFlushTableIs();
  Qor::Ptr<SchanAccel::CmdRingConfig> ringConfig = SchanAccel::cmdRingConfigFactory("pollerRingConfig");
  Qor::Ptr<SchanAccel::CmdRingStatus> ringStatus = SchanAccel::cmdRingStatusFactory("pollerRingStatus");
  Qor::Ptr<VornMacTable> table = vornMacTableFactory("macTable");
  Qor::Ptr<VornMacAddrPollHelper> helper;
  Qor::Ptr<SchanAccel::SchanCmds> completed;
  U32 receiveFec = 0;
  std::vector<RecordPlan> plans;
  std::set<FlushTableEntry> flushes;
  U64 kept = 0;
  U64 destSum = 0;
};

U64 plainRead(const std::vector<U8>& bytes) {
  U64 sum = 0;
  for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
    U64 w;
    std::memcpy(&w, bytes.data() + i, 8);
    sum += w;
  }
  return sum;
}

void BM_DecodeFullCopy(benchmark::State& state) {
  World w;
  // The first decode fills the empty table: what it allocates is what the table holds. Later
  // polls reuse the table's storage, as the poller's do.
  // A decode clears the records it read, so each round starts from the same filled copy.
  const std::vector<U8> filled = w.copy;
  const std::size_t heapBefore = heapInUse();
  w.complete();
  w.helper->handleCmdRingStatus();
  const double bytesPerEntry = static_cast<double>(heapInUse() - heapBefore) / static_cast<double>(w.kept);
  if (const char* wrong = w.wrongTable()) {
    state.SkipWithError(wrong);
    return;
  }
  double decodeSeconds = 0;
  double readSeconds = 0;
  U64 sink = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.table->macEntryDelAll();
    std::memcpy(w.copy.data(), filled.data(), filled.size());
    w.complete();
    state.ResumeTiming();

    const auto t0 = std::chrono::steady_clock::now();
    w.helper->handleCmdRingStatus();
    const auto t1 = std::chrono::steady_clock::now();
    sink += plainRead(w.copy);
    const auto t2 = std::chrono::steady_clock::now();

    state.PauseTiming();
    decodeSeconds += std::chrono::duration<double>(t1 - t0).count();
    readSeconds += std::chrono::duration<double>(t2 - t1).count();
    if (const char* wrong = w.wrongTable()) {
      state.SkipWithError(wrong);
      return;
    }
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(sink);
  const double n = static_cast<double>(state.iterations());
  state.counters["decode_ms"] = 1e3 * decodeSeconds / n;
  state.counters["plain_read_ms"] = 1e3 * readSeconds / n;
  state.counters["decode_over_read"] = decodeSeconds / readSeconds;
  state.counters["entries"] = static_cast<double>(w.kept);
  state.counters["table_bytes_per_entry"] = bytesPerEntry;
}
BENCHMARK(BM_DecodeFullCopy)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

namespace {
// The record decode alone, without the table: where the decode's time goes. A decoder is made
// per round, as per poll, and each record is decoded into a default-made entry, as the table's
// fill makes them, beside a plain read of the same bytes in the same run.
void BM_RecordDecodeOnly(benchmark::State& state) {
  World w;
  U64 destSum = 0;
  U64 sink = 0;
  double decodeSeconds = 0;
  double readSeconds = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    VornMacPollRecordDecoder d(kChipType, w.status, w.lagMap, w.routerMacTable, w.routing, w.routing6, nullptr);
    for (U32 i = 0; i < kEntries; ++i) {
      VornMacTableEntry e;
      if (d.decodeInto(w.copy.data() + U64{i} * kLemEntryBytes, i, e)) destSum += e.destId.value();
    }
    const auto t1 = std::chrono::steady_clock::now();
    sink += plainRead(w.copy);
    const auto t2 = std::chrono::steady_clock::now();
    decodeSeconds += std::chrono::duration<double>(t1 - t0).count();
    readSeconds += std::chrono::duration<double>(t2 - t1).count();
  }
  benchmark::DoNotOptimize(sink);
  if (destSum != w.destSum * state.iterations()) {
    state.SkipWithError("the decode lost entries or changed their destinations");
    return;
  }
  // The sample, decoded once more the same way.
  VornMacPollRecordDecoder d(kChipType, w.status, w.lagMap, w.routerMacTable, w.routing, w.routing6, nullptr);
  for (U32 i = 0; i < kEntries; i += kSampleStride) {
    VornMacTableEntry e;
    const bool decoded = d.decodeInto(w.copy.data() + U64{i} * kLemEntryBytes, i, e);
    if (!decodedRight(w.plans[i], decoded ? &e : nullptr)) {
      state.SkipWithError("a record decoded to another entry");
      return;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["decode_ms"] = 1e3 * decodeSeconds / n;
  state.counters["plain_read_ms"] = 1e3 * readSeconds / n;
  state.counters["decode_over_read"] = decodeSeconds / readSeconds;
}
BENCHMARK(BM_RecordDecodeOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace
