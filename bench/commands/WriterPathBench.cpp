// The whole write path of MAC inserts: a command-ring writer builds one insert command per
// pending entry and cuts them into batches, the ring machinery writes each message into the
// DMA command ring, and the simulated coprocessor executes it on the chip's MAC table.
// 1,000,000 inserts per iteration, arriving in bursts of the given size; reports commands per
// second ("commands/s"). The baseline of the same run is the chip alone: the same inserts,
// encoded beforehand, executed straight on a chip of the same type ("chip_only_cmds_per_s"),
// and "vs_chip_only" is the path's rate over the chip's.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <vector>

#include "commands/MactSchanCpuRequestMacAddCmd.h"
#include "commands/MactSchanWriteSm.h"
#include "platform/qor/ActivityManager.h"
#include "platform/schanaccel/SchanCmdBatchBuilder.h"
#include "platform/schanaccel/SchanAccelCmdRing.h"
#include "platform/sim/SimSystem.h"

namespace {

constexpr U32 kInserts = 1000000;
constexpr U32 kDistinctKeys = 200000;       // within the chip's table; the rest overwrite
constexpr U32 kMaxBatchSize = 12288 * 88 / 240;  // the agent's batch limit for its default ring

struct Insert {
  Ovix::EthAddr mac;
  U32 vlan;
};

class InsertWriter : public Hardware::VornMact::MactSchanWriteSm {
 public:
  InsertWriter(const Sim::SimSystem& s)
      : MactSchanWriteSm(Qor::activityManager()->clock(), s.ring().config, s.ring().status, kMaxBatchSize),
        vornStatus_(s.vornStatus()) {}
  void insertIs(const Insert& i) {
    pending_.push_back(i);
    timeMinIs(0);
  }
  void enqueueCmds() override {
    SchanAccel::SchanCmdBatchBuilder builder(maxBatchSize());
    builder.resetAll();
    for (const Insert& i : pending_) {
      builder.enq(Hardware::VornMact::mactSchanCpuRequestMacAddCmdFactory(
          SchanAccel::Fapmask::allFaps(), vornStatus_, i.mac, i.vlan, Hardware::Vorn::DestinationId(i.vlan % 4000 + 2, 2),
          Bridging::EntryType::configuredStatic));
    }
    pending_.clear();
    enqueueBatchesToCmdRing(builder.cmdBatches());
  }

 private:
  Qor::Ptr<const Hardware::Vorn::Status> vornStatus_;
  std::vector<Insert> pending_;
};

// The chip alone: each insert's message, filled once, copied into a slot and executed.
double chipOnlyRate(const Sim::SimSystem& sim, const std::vector<Insert>& inserts) {
  constexpr U32 kWords = Hardware::VornMact::MactSchanCpuRequestCmd::kMessageWords;
  constexpr Hardware::ChipType kChipType = 5;
  std::vector<U8> messages(std::size_t{kDistinctKeys} * kWords * 4);
  for (U32 k = 0; k < kDistinctKeys; ++k) {
    const Insert& i = inserts[k];
    auto cmd = Hardware::VornMact::mactSchanCpuRequestMacAddCmdFactory(
        SchanAccel::Fapmask::allFaps(), sim.vornStatus(), i.mac, i.vlan,
        Hardware::Vorn::DestinationId(i.vlan % 4000 + 2, 2), Bridging::EntryType::configuredStatic);
    cmd->fillSchanCmdlet(messages.data() + std::size_t{k} * kWords * 4, kChipType, 0);
  }
  Sim::SimChip chip(SchanAccel::FapId(1), kChipType);
  std::array<U8, SchanAccel::SchanAccelCmdRing::kSlotBytes> slot{};
  const auto start = std::chrono::steady_clock::now();
  for (U32 n = 0; n < kInserts; ++n) {
    std::memcpy(slot.data(), messages.data() + std::size_t{n % kDistinctKeys} * kWords * 4, kWords * 4);
    chip.execute(slot.data(), kWords, 0);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return chip.entryCount() == kDistinctKeys && chip.rejectedMessages() == 0 ? kInserts / seconds : 0;
}

void BM_WriterPathInserts(benchmark::State& state) {
  const U32 burst = static_cast<U32>(state.range(0));
  Qor::ActivityManager loop(Qor::Clock::Mode::manual);
  Qor::ActivityManagerScope scope(loop);
  Sim::SimSystem sim({{0, 5}});
  auto writer = Qor::makePtr<InsertWriter>(sim);
  writer->hasNotificationActiveIs(true);
  std::vector<Insert> inserts;
  inserts.reserve(kInserts);
  for (U32 i = 0; i < kInserts; ++i) {
    const U32 k = i % kDistinctKeys;
    inserts.push_back({Ovix::EthAddr::fromU64(0x001c73000000ULL + k), 1 + k % 4000});
  }

  double elapsed = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (U32 i = 0; i < kInserts; i += burst) {
      for (U32 j = i; j < i + burst && j < kInserts; ++j) writer->insertIs(inserts[j]);
      loop.runUntilIdle();
    }
    elapsed += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const auto& ring = sim.ring();
  if (ring.status->completedVersion() != ring.config->enqueueVersion() || ring.config->outstandingCmds() != 0 ||
      sim.chip(0).entryCount() != kDistinctKeys || sim.chip(0).rejectedMessages() != 0 ||
      sim.coprocessor().messagesExecuted() != U64{kInserts} * state.iterations()) {
    state.SkipWithError("not every insert reached the chip");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kInserts);
  state.counters["commands/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kInserts, benchmark::Counter::kIsRate);
  const double pathRate = static_cast<double>(state.iterations()) * kInserts / elapsed;
  const double chipRate = chipOnlyRate(sim, inserts);
  if (chipRate == 0) state.SkipWithError("the chip alone did not take every insert");
  state.counters["chip_only_cmds_per_s"] = benchmark::Counter(chipRate);
  state.counters["vs_chip_only"] = benchmark::Counter(chipRate > 0 ? pathRate / chipRate : 0);
}
BENCHMARK(BM_WriterPathInserts)->Arg(1500)->Arg(100000)->Arg(kInserts)->Unit(benchmark::kMillisecond);

}  // namespace
