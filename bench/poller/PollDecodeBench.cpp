// The decode of a full polled table copy of a chip of type 5: 384 chunks of 2048 records,
// 786,432 learned entries on 4,000 system ports, from the completed poll commands into a
// VornMacTable, beside a plain read of the same bytes (every 64-bit word summed) in the same
// run. Counters: milliseconds of each, their ratio, and the heap bytes the filled table holds
// per entry. Goal: the decode in at most 40 ms and at most 10 times the plain read. A second
// benchmark times the record decode without the table.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "commands/MactSchanMacPollCmd.h"
#include "platform/qor/ActivityManager.h"
#include "poller/VornMacAddrPollHelper.h"
#include "poller/VornMacPollRecordDecoder.h"
#include "registers/VornMactCpuRequestRequest.h"
#include "src-includes/VornMact/VornMactUtils.h"

namespace {

using namespace Hardware::VornMact;

constexpr Hardware::ChipType kChipType = 5;
constexpr U32 kChunks = 384;
constexpr U32 kChunkEntries = 2048;
constexpr U32 kEntries = kChunks * kChunkEntries;
constexpr U32 kPorts = 4000;

std::size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

struct World {
  World() : copy(U64{kEntries} * kLemEntryBytes) {
    status->fapIdIs("Fap1", 0x101);
    status->fapRevMajorIs("Fap1", 3);
    status->oldestFapInSystemIs(Hardware::Vorn::fapTypeGen4_);
    for (U16 p = 2; p < 2 + kPorts; ++p) status->systemPhyPortIdIs("Ethernet" + std::to_string(p), p);
    for (U32 i = 0; i < kEntries; ++i) {
      Hardware::VornMactCpuRequestRequest r(kChipType, copy.data() + U64{i} * kLemEntryBytes, kLemEntryBytes, false, 0);
      const Ovix::EthAddr mac = Ovix::EthAddr::fromU64(0x020000000000ULL + i);
      r.lemReqMffIsKeyIs(1);
      r.lemReqMffMacAddrWord2Is(mac.word(2));
      r.lemReqMffMacAddrWord1Is(mac.word(1));
      r.lemReqMffMacAddrWord0Is(mac.word(0));
      r.lemReqMffVsiIs(static_cast<U16>(1 + i % 4094));
      r.lemReqPayloadIs(2 + i % kPorts);
      r.lemReqPayloadSysportBitIs(1);
      r.lemReqPayloadIsDynamicIs(1);
      r.lemReqAgePayloadAgeStatusIs(7);
    }
    VornMactInfo info{0x1000, reinterpret_cast<U64>(copy.data()), false, kChunkEntries, kChunks};
    helper = Qor::makePtr<VornMacAddrPollHelper>(info, ringConfig, ringStatus, status, Qor::makePtr<LagDestIdMapping>(),
                                                 nullptr, nullptr, nullptr, nullptr, MacFlushTable::MacFlushTableIs(),
                                                 mactPollerStatusFactory());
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

  Qor::ActivityManager manager{Qor::Clock::Mode::manual};
  Qor::ActivityManagerScope scope{manager};
  std::vector<U8> copy;
  Qor::Ptr<Hardware::Vorn::Status> status = Qor::makePtr<Hardware::Vorn::Status>();
  Qor::Ptr<SchanAccel::CmdRingConfig> ringConfig = SchanAccel::cmdRingConfigFactory("pollerRingConfig");
  Qor::Ptr<SchanAccel::CmdRingStatus> ringStatus = SchanAccel::cmdRingStatusFactory("pollerRingStatus");
  Qor::Ptr<VornMacTable> table = vornMacTableFactory("macTable");
  Qor::Ptr<VornMacAddrPollHelper> helper;
  Qor::Ptr<SchanAccel::SchanCmds> completed;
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
  const double bytesPerEntry = static_cast<double>(heapInUse() - heapBefore) / kEntries;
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
    if (w.table->macEntry().size() != kEntries || w.table->incomplete()) state.SkipWithError("the decode lost entries");
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(sink);
  const double n = static_cast<double>(state.iterations());
  state.counters["decode_ms"] = 1e3 * decodeSeconds / n;
  state.counters["plain_read_ms"] = 1e3 * readSeconds / n;
  state.counters["decode_over_read"] = decodeSeconds / readSeconds;
  state.counters["entries"] = kEntries;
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
    VornMacPollRecordDecoder d(kChipType, w.status, Qor::makePtr<LagDestIdMapping>(), nullptr, nullptr, nullptr, nullptr);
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
  U64 want = 0;
  for (U32 i = 0; i < kEntries; ++i) want += 2 + i % kPorts;
  if (destSum != want * state.iterations()) state.SkipWithError("the decode lost entries");
  const double n = static_cast<double>(state.iterations());
  state.counters["decode_ms"] = 1e3 * decodeSeconds / n;
  state.counters["plain_read_ms"] = 1e3 * readSeconds / n;
  state.counters["decode_over_read"] = decodeSeconds / readSeconds;
}
BENCHMARK(BM_RecordDecodeOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace
