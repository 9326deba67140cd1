// The whole write path of MAC inserts: a command-ring writer builds one insert command per
// pending entry and cuts them into batches, the ring machinery writes each message into the
// DMA command ring, and the simulated coprocessor executes it on the chip's MAC table.
// 1,000,000 inserts per iteration, arriving in bursts of the given size; reports commands per
// second.
#include <benchmark/benchmark.h>

#include <vector>

#include "commands/MactSchanCpuRequestMacAddCmd.h"
#include "commands/MactSchanWriteSm.h"
#include "platform/qor/ActivityManager.h"
#include "platform/schanaccel/SchanCmdBatchBuilder.h"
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

  for (auto _ : state) {
    for (U32 i = 0; i < kInserts; i += burst) {
      for (U32 j = i; j < i + burst && j < kInserts; ++j) writer->insertIs(inserts[j]);
      loop.runUntilIdle();
    }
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
}
BENCHMARK(BM_WriterPathInserts)->Arg(1500)->Arg(100000)->Arg(kInserts)->Unit(benchmark::kMillisecond);

}  // namespace
