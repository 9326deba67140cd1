// Host adds end to end: 1,000,000 addHost calls on 100,000 distinct keys through the chip
// helper, the MAC writer, the main ring and one or two simulated chips, the loop running after every
// 10,000 calls as the agent's reactors would. Beside it, in the same run, the baseline of the
// ring and chips alone: the same number of insert commands, built and enqueued directly.
//
// Counters: entries per second, and the heap bytes a fresh pending table takes for one chunk
// of writes, per key (the pending table keeps its storage from one pass to the next, so that
// is what one chunk costs it). Each run's world is built and torn down outside the timing.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "commands/MactSchanCpuRequestMacAddCmd.h"
#include "macaddr/VornMacAddrSchanSm.h"
#include "macaddr/VornMacAddrSmHelper.h"
#include "platform/qor/ActivityManager.h"
#include "platform/sim/SimSystem.h"

namespace {

using Bridging::EntryType;

constexpr U32 kCalls = 1000000;
constexpr U32 kKeys = 100000;
constexpr U32 kChunk = 10000;
constexpr U32 kShadowEntries = 131072;
constexpr U32 kMaxBatchSize = 4505;

std::size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

Bridging::MacVlanPair keyOf(U32 i) {
  return Bridging::MacVlanPair{Ovix::EthAddr::fromU64(0x020000000000ULL + i), 1 + i % 4000};
}

// Each run owns its loop, so that timers and reactors of one run never reach another.
struct LoopScope {
  LoopScope() : manager(Qor::Clock::Mode::manual), scope(manager) {}
  Qor::ActivityManager manager;
  Qor::ActivityManagerScope scope;
};

std::vector<Sim::SimSystem::ChipSpec> chipsOf(U32 n) {
  std::vector<Sim::SimSystem::ChipSpec> chips;
  for (U32 i = 0; i < n; ++i) chips.push_back({static_cast<U8>(i), 3});
  return chips;
}

struct World {
  explicit World(U32 chips)
      : sim(chipsOf(chips)),
        shadowRegion(16 + 12 * kShadowEntries, 0),
        shadow(Qor::makePtr<Hardware::VornMact::MacShadowTable>("mactShadow", shadowRegion.data(), kShadowEntries,
                                                                sim.vornStatus(), nullptr,
                                                                Hardware::VornMact::VornMactInfo{})) {
    sim.vornStatus()->systemPhyPortIdIs("Ethernet1", 17);
    sim.vornStatus()->systemPhyPortIdIs("Ethernet2", 18);
    helper = Qor::makePtr<Hardware::VornMact::VornMacAddrSmHelper>(
        "macAddrSmHelper", pending, sim.vornStatus(), nullptr, shadow, nullptr, nullptr,
        Qor::makePtr<Hardware::VornMact::MacAging>(), macHostTable, Hardware::VornMact::MacFlushTable::MacFlushTableIs(),
        sim.ring().config, Hardware::VornMact::VornMactInfo{}, Qor::makePtr<Hardware::VornMact::LagDestIdMapping>(),
        macTableIn, Qor::makePtr<Hardware::Vorn::Feature::MacLearning>());
    writer = Hardware::VornMact::VornMacAddrSchanSm::VornMacAddrSchanSmIs(
        Qor::activityManager()->clock(), sim.ring().config, sim.ring().status, kMaxBatchSize, macHostTable,
        sim.attachedCoprocessor(), sim.vornStatus(), pending);
  }
  ~World() {
    writer = nullptr;
    helper = nullptr;
  }
  U64 completed() const { return sim.ring().status->completedVersion(); }

  Sim::SimSystem sim;
  std::vector<U8> shadowRegion;
  Qor::Ptr<Hardware::VornMact::MacShadowTable> shadow;
  Qor::Ptr<Hardware::VornMact::PendingMacTable> pending =
      Qor::makePtr<Hardware::VornMact::PendingMacTable>("pendingLearnedRemoteMacTable");
  Qor::Ptr<Hardware::VornMact::MacHostTable> macHostTable = Qor::makePtr<Hardware::VornMact::MacHostTable>();
  Qor::Ptr<IxoTypes::MacTable> macTableIn = Qor::makePtr<IxoTypes::MacTable>("macTableIn");
  Qor::Ptr<Hardware::VornMact::VornMacAddrSmHelper> helper;
  Qor::Ptr<Hardware::VornMact::VornMacAddrSchanSm> writer;
};

// The heap a fresh pending table takes for one chunk of writes, per key.
double freshPendingTableBytesPerKey() {
  const std::size_t before = heapInUse();
  auto table = Qor::makePtr<Hardware::VornMact::MacHostTable>();
  for (U32 i = 0; i < kChunk; ++i) {
    table->hostEntryIs({keyOf(i), Hardware::Vorn::DestinationId(17, 2), EntryType::configuredStatic});
  }
  const std::size_t after = heapInUse();
  return table->hostEntry().size() == kChunk ? double(after - std::min(before, after)) / kChunk : -1;
}

// Every key on every chip, on the port of its last write.
bool allProgrammed(const World& w, const Ovix::IntfId& lastIntf) {
  const U64 port = lastIntf == Ovix::IntfId("Ethernet1") ? 17 : 18;
  for (const SchanAccel::FapId fapId : w.sim.fapmask().fapIds()) {
    const U8 fap = fapId.value();
    if (w.sim.chip(fap).entryCount() != kKeys) return false;
    for (U32 i = 0; i < kKeys; i += 997) {
      const auto e = w.sim.chip(fap).entry(keyOf(i).mac, static_cast<U16>(keyOf(i).vlanId));
      if (!e || (e->payload() & 0xFFFF) != port) return false;
    }
  }
  return w.macHostTable->hostEntry().empty();
}

// One run's loop and world (dropped before the loop), made and dropped outside the timing.
struct Run {
  explicit Run(U32 chips) : world(std::make_unique<World>(chips)) {}
  LoopScope loop;
  std::unique_ptr<World> world;
};

void BM_AddHostEndToEnd(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<Run>(static_cast<U32>(state.range(0)));
    World& w = *run->world;
    state.ResumeTiming();
    Ovix::IntfId intf;
    for (U32 call = 0; call < kCalls; call += kChunk) {
      const U32 round = call / kKeys;
      // Each round moves every key, so that each write reaches the chips.
      intf = round % 2 == 0 ? "Ethernet1" : "Ethernet2";
      for (U32 i = call; i < call + kChunk; ++i) {
        w.helper->addHost(keyOf(i % kKeys), intf, 0, false, EntryType::configuredStatic);
      }
      run->loop.manager.runUntilIdle();
    }
    state.PauseTiming();
    const bool programmed = allProgrammed(w, intf);
    run.reset();
    if (!programmed) {
      state.SkipWithError("the chips do not hold every key on its last port");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["entries/s"] = benchmark::Counter(double(kCalls) * state.iterations(), benchmark::Counter::kIsRate);
  state.counters["freshPendingTableBytesPerKey"] = freshPendingTableBytesPerKey();
  state.counters["goal entries/s"] = 2000000;
}
BENCHMARK(BM_AddHostEndToEnd)->ArgName("chips")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same inserts built and enqueued on the ring directly, one list per chunk.
void BM_RingAndChipsOnly(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto run = std::make_unique<Run>(static_cast<U32>(state.range(0)));
    World& w = *run->world;
    w.writer = nullptr;
    state.ResumeTiming();
    Ovix::IntfId intf;
    for (U32 call = 0; call < kCalls; call += kChunk) {
      const U32 round = call / kKeys;
      intf = round % 2 == 0 ? "Ethernet1" : "Ethernet2";
      const Hardware::Vorn::DestinationId dest(round % 2 == 0 ? 17 : 18, 2);
      auto cmds = SchanAccel::schanCmdsFactory();
      for (U32 i = call; i < call + kChunk; ++i) {
        const auto k = keyOf(i % kKeys);
        cmds->cmdIs(Hardware::VornMact::mactSchanCpuRequestMacAddCmdFactory(
            SchanAccel::Fapmask::allFaps(), w.sim.vornStatus(), k.mac, k.vlanId, dest, EntryType::configuredStatic));
      }
      w.sim.enqueue(cmds);
      run->loop.manager.runUntilIdle();
    }
    state.PauseTiming();
    const bool programmed = allProgrammed(w, intf);
    run.reset();
    if (!programmed) {
      state.SkipWithError("the chips do not hold every key on its last port");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["entries/s"] = benchmark::Counter(double(kCalls) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RingAndChipsOnly)->ArgName("chips")->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
