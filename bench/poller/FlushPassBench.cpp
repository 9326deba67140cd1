// One flush pass of a VLAN over a full MAC table (786,432 entries, half of them learned in the
// flushed VLAN) through the flush chain: the OLP switch-off, the flush writer's 384 traversal
// flushes on the flush ring, the simulated chip's traversal of its table, and the OLP
// switch-on. Reports entries removed per second; the baseline removes the same entries one by
// one straight from the simulated chip's table, with no ring and no command.
#include <benchmark/benchmark.h>

#include "platform/qor/ActivityManager.h"
#include "platform/sim/SimSystem.h"
#include "poller/VornMacFlushSm.h"
#include "poller/VornMacMmuAccessFluDbSm.h"
#include "poller/VornMacOlpProcessorSm.h"
#include "src-includes/VornMact/VornMactUtils.h"

namespace {

using namespace Hardware::VornMact;

constexpr Hardware::ChipType kChipType = 5;
constexpr U32 kEntries = 786432;
constexpr U16 kFlushedVlan = 10;
constexpr U16 kOtherVlan = 20;
constexpr U32 kMaxBatchSize = 12288 * 88 / 240;

Ovix::EthAddr macOf(U32 i) { return Ovix::EthAddr::fromU64(0x001c73000000ULL + i); }

// Learned entries, alternating between the flushed VLAN and the other one.
void fill(Sim::SimChip& chip) {
  chip.entryDelAll();
  for (U32 i = 0; i < kEntries; ++i) {
    chip.entryIs(Sim::SimMacEntry::learned(kChipType, macOf(i), i % 2 == 0 ? kFlushedVlan : kOtherVlan,
                                           static_cast<U16>(2 + i % 64)));
  }
}

bool onlyOtherVlanLeft(const Sim::SimChip& chip) {
  if (chip.entryCount() != kEntries / 2) return false;
  for (U32 i = 1; i < kEntries; i += 2) {
    if (!chip.indexOf(macOf(i), kOtherVlan)) return false;
  }
  return true;
}

// Times removeFlushedVlan on a freshly filled table per iteration and reports entries removed
// per second; false when an iteration left anything but the other VLAN's entries.
template <class Remove>
bool timeRemovals(benchmark::State& state, Sim::SimChip& chip, Remove&& removeFlushedVlan) {
  U64 removed = 0;
  bool ok = true;
  for (auto _ : state) {
    state.PauseTiming();
    fill(chip);
    state.ResumeTiming();
    removeFlushedVlan();
    state.PauseTiming();
    ok = ok && onlyOtherVlanLeft(chip);
    removed += kEntries - chip.entryCount();
    state.ResumeTiming();
  }
  state.counters["entries_removed/s"] = benchmark::Counter(static_cast<double>(removed), benchmark::Counter::kIsRate);
  return ok;
}

void BM_FlushPassThroughTheChain(benchmark::State& state) {
  Qor::ActivityManager loop(Qor::Clock::Mode::manual);
  Qor::ActivityManagerScope scope(loop);
  Sim::SimSystem sim({{0, kChipType}}, {"eventFifoCmdRing", "mmuFluDbCmdRing", "flushCmdRing"});
  const auto clock = loop.clock();
  auto macFlushTable = MacFlushTable::MacFlushTableIs();
  auto olpStatus = Qor::makePtr<MactReqEnabledStatus>();
  auto mmuStatus = Qor::makePtr<MactReqEnabledStatus>();
  auto flushSm = VornMacFlushSm::VornMacFlushSmIs(clock, sim.ring(2).config, sim.ring(2).status, kMaxBatchSize,
                                                  sim.attachedCoprocessor(), macFlushTable, VornMactInfo{},
                                                  MacFlushTable::MacFlushTableIs(), sim.vornStatus(), olpStatus,
                                                  mmuStatus, mactPollerStatusFactory());
  auto olpSm = VornMacOlpProcessorSm::VornMacOlpProcessorSmIs(clock, sim.ring(0).config, sim.ring(0).status,
                                                              kMaxBatchSize, olpStatus, macFlushTable, sim.vornStatus(),
                                                              sim.attachedCoprocessor());
  auto accessSm = VornMacMmuAccessFluDbSm::VornMacMmuAccessFluDbSmIs(
      clock, sim.ring(1).config, sim.ring(1).status, kMaxBatchSize, sim.attachedCoprocessor(), sim.vornStatus(),
      mmuStatus);
  loop.runUntilIdle();
  Sim::SimChip& chip = sim.chip(0);
  bool ok = timeRemovals(state, chip, [&] {
    macFlushTable->flushEntryIs(FlushTableEntry{kFlushedVlan, Hardware::Vorn::DestinationId::null()}, true);
    // The poller's switch-off after a poll response.
    olpStatus->enabledStateEnq(false);
    loop.runUntilIdle();
  });
  ok = ok && chip.flushDbState().olpEnabled() && macFlushTable->flushEntry().empty();
  const U32 traversals = static_cast<U32>(chip.flushDbState().flushTraversals().size());
  ok = ok && traversals == lemHwTableChunks(kChipType) * state.iterations();
  for (const auto& f : chip.flushDbState().flushTraversals()) ok = ok && !f.olpEnabled && f.fluDbAccess;
  if (!ok) state.SkipWithError("the flush did not remove exactly the flushed VLAN's learned entries");
}
BENCHMARK(BM_FlushPassThroughTheChain)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BaselineEntryDeletesOnTheChip(benchmark::State& state) {
  Qor::ActivityManager loop(Qor::Clock::Mode::manual);
  Qor::ActivityManagerScope scope(loop);
  Sim::SimSystem sim({{0, kChipType}});
  Sim::SimChip& chip = sim.chip(0);
  const bool ok = timeRemovals(state, chip, [&] {
    for (U32 i = 0; i < kEntries; i += 2) chip.entryDel(macOf(i), kFlushedVlan);
  });
  if (!ok) state.SkipWithError("the deletes did not leave exactly the other VLAN");
}
BENCHMARK(BM_BaselineEntryDeletesOnTheChip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
