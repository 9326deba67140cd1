// One flush pass over a full MAC table (786,432 entries) through the flush chain: the OLP
// switch-off, the flush writer's 384 traversal flushes on the flush ring, the simulated chip's
// traversal of its table, and the OLP switch-on. Three flushes: a VLAN (half the table lies
// in it), a system port and a LAG, each over every VLAN. The table mixes entries learned by
// the chip on ports and on LAGs with static entries (with and without the software-programmed
// bit) and software-programmed dynamic entries on the same ports and LAGs in both VLANs; a
// flush must remove exactly the learned entries it names and leave every other one. Reports
// entries removed per second; the baseline removes the same entries one by one straight from
// the simulated chip's table, with no ring and no command. The chain's figure is mostly the
// simulated chip's traversal of its whole table for each of the 384 flushes, not the agent's
// work.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/qor/ActivityManager.h"
#include "platform/sim/SimSystem.h"
#include "poller/VornMacFlushSm.h"
#include "poller/VornMacMmuAccessFluDbSm.h"
#include "poller/VornMacOlpProcessorSm.h"
#include "registers/VornMactCpuRequestRequest.h"
#include "src-includes/VornMact/VornMactUtils.h"

namespace {

using namespace Hardware::VornMact;
using Hardware::Vorn::DestinationId;

constexpr Hardware::ChipType kChipType = 5;
constexpr U32 kEntries = 786432;
constexpr U16 kFlushedVlan = 10;
constexpr U16 kOtherVlan = 20;
constexpr U32 kPorts = 64;
constexpr U32 kLags = 8;
constexpr U16 kFlushedPort = 5;
constexpr U16 kFlushedLag = 3;
constexpr U32 kMaxBatchSize = 12288 * 88 / 240;

struct FlushCase {
  const char* name;
  S32 vlanId;
  DestinationId destId;
};
const FlushCase kFlushCases[] = {
    {"vlan", kFlushedVlan, DestinationId::null()},
    {"port", 0, DestinationId(kFlushedPort, 2)},
    {"lag", 0, DestinationId(Hardware::Vorn::kLagDestinationBits | kFlushedLag, 3)},
};

// One entry of the table: by i % 16, learned on a port (8 of 16) or on a LAG (2); static with
// the software-programmed bit (as the agent writes it) on a port or a LAG; static without it
// (which the poll reads as configured too) on a port or a LAG; software-programmed dynamic (an
// MLAG peer's) on a port or a LAG. The VLAN alternates every 16 entries and the port or LAG
// every 32, so that every kind lies in both VLANs and on every port and LAG; port 3 and LAG 3
// share their low destination bits.
struct Spec {
  Ovix::EthAddr mac;
  U16 vlan;
  bool onLag;
  U16 portOrLag;
  bool dynamic;
  bool swProgrammed;
};
Spec specOf(U32 i) {
  const U32 kind = i % 16;
  const bool onLag = kind == 8 || kind == 9 || kind == 11 || kind == 13 || kind == 15;
  return Spec{Ovix::EthAddr::fromU64(0x001c73000000ULL + i), (i / 16) % 2 == 0 ? kFlushedVlan : kOtherVlan, onLag,
              static_cast<U16>(onLag ? 1 + (i / 32) % kLags : 2 + (i / 32) % kPorts), kind < 10 || kind >= 14,
              kind == 10 || kind == 11 || kind >= 14};
}
// Whether the flush removes the entry: a learned entry (dynamic, not software programmed) of
// its VLAN, port or LAG.
bool goes(const Spec& s, const FlushCase& f) {
  if (!s.dynamic || s.swProgrammed) return false;
  if (f.vlanId != 0) return s.vlan == f.vlanId;
  return f.destId.idType() == 3 ? s.onLag && s.portOrLag == kFlushedLag : !s.onLag && s.portOrLag == kFlushedPort;
}

Sim::SimMacEntry entryOf(const Spec& s) {
  Sim::SimMacEntry::Record bytes{};
  Hardware::VornMactCpuRequestRequest r(kChipType, bytes.data(), Sim::SimMacEntry::kRecordBytes, false, 0);
  r.lemReqMffIsKeyIs(1);
  r.lemReqMffMacAddrWord2Is(s.mac.word(2));
  r.lemReqMffMacAddrWord1Is(s.mac.word(1));
  r.lemReqMffMacAddrWord0Is(s.mac.word(0));
  r.lemReqMffVsiIs(s.vlan);
  // A LAG destination's value carries the LAG bits.
  r.lemReqPayloadIs(s.onLag ? Hardware::Vorn::kLagDestinationBits | s.portOrLag : s.portOrLag);
  r.lemReqPayloadSysportBitIs(1);
  r.lemReqPayloadSwProgrammedBitIs(s.swProgrammed ? 1 : 0);
  r.lemReqPayloadIsDynamicIs(s.dynamic ? 1 : 0);
  r.lemReqAgePayloadAgeStatusIs(s.dynamic ? 7 : 0);
  return Sim::SimMacEntry(kChipType, bytes);
}

struct Table {
  explicit Table(const FlushCase& f) {
    entries.reserve(kEntries);
    for (U32 i = 0; i < kEntries; ++i) {
      const Spec s = specOf(i);
      entries.push_back(entryOf(s));
      if (goes(s, f)) gone.push_back(i);
    }
  }
  bool fill(Sim::SimChip& chip) const {
    chip.entryDelAll();
    for (const Sim::SimMacEntry& e : entries) {
      if (!chip.entryIs(e)) return false;
    }
    return true;
  }
  // Whether the chip holds exactly the entries the flush leaves.
  bool flushedRight(const Sim::SimChip& chip, const FlushCase& f) const {
    if (chip.entryCount() != kEntries - gone.size()) return false;
    for (U32 i = 0; i < kEntries; ++i) {
      const Spec s = specOf(i);
      if (chip.indexOf(s.mac, s.vlan).has_value() == goes(s, f)) return false;
    }
    return true;
  }
  std::vector<Sim::SimMacEntry> entries;
  std::vector<U32> gone;
};

// Times removeFlushed on a freshly filled table per iteration and reports entries removed per
// second; false when an iteration left other than the entries the flush leaves.
template <class Remove>
bool timeRemovals(benchmark::State& state, Sim::SimChip& chip, const FlushCase& f, Remove&& removeFlushed) {
  const Table table(f);
  U64 removed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (!table.fill(chip)) return false;
    state.ResumeTiming();
    removeFlushed(table);
    state.PauseTiming();
    if (!table.flushedRight(chip, f)) return false;
    removed += kEntries - chip.entryCount();
    state.ResumeTiming();
  }
  state.counters["entries_removed/s"] = benchmark::Counter(static_cast<double>(removed), benchmark::Counter::kIsRate);
  state.counters["entries_removed"] = static_cast<double>(table.gone.size());
  return true;
}

void BM_FlushPassThroughTheChain(benchmark::State& state) {
  const FlushCase& f = kFlushCases[state.range(0)];
  state.SetLabel(std::string(f.name) + " flush, mostly the simulated chip's traversal");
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
  bool ok = timeRemovals(state, chip, f, [&](const Table&) {
    macFlushTable->flushEntryIs(FlushTableEntry{f.vlanId, f.destId}, true);
    // The poller's switch-off after a poll response.
    olpStatus->enabledStateEnq(false);
    loop.runUntilIdle();
  });
  ok = ok && chip.flushDbState().olpEnabled() && macFlushTable->flushEntry().empty();
  const U32 traversals = static_cast<U32>(chip.flushDbState().flushTraversals().size());
  ok = ok && traversals == lemHwTableChunks(kChipType) * state.iterations();
  for (const auto& t : chip.flushDbState().flushTraversals()) ok = ok && !t.olpEnabled && t.fluDbAccess;
  if (!ok) state.SkipWithError("the flush did not remove exactly the learned entries it names");
}
BENCHMARK(BM_FlushPassThroughTheChain)
    ->ArgName("flush")
    ->DenseRange(0, 2)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BaselineEntryDeletesOnTheChip(benchmark::State& state) {
  const FlushCase& f = kFlushCases[state.range(0)];
  state.SetLabel(std::string(f.name) + " flush's entries");
  Qor::ActivityManager loop(Qor::Clock::Mode::manual);
  Qor::ActivityManagerScope scope(loop);
  Sim::SimSystem sim({{0, kChipType}});
  Sim::SimChip& chip = sim.chip(0);
  const bool ok = timeRemovals(state, chip, f, [&](const Table& table) {
    for (const U32 i : table.gone) {
      const Spec s = specOf(i);
      chip.entryDel(s.mac, s.vlan);
    }
  });
  if (!ok) state.SkipWithError("the deletes did not leave exactly the entries the flush leaves");
}
BENCHMARK(BM_BaselineEntryDeletesOnTheChip)
    ->ArgName("flush")
    ->DenseRange(0, 2)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
