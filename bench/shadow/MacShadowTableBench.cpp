// The shadow table: adding and deleting 1,000,000 entries; the memory an entry costs at full
// and at half fill of a shadow of 524,288 slots (twice a MAC table of 262,144 entries), beside
// the same entries in the framework's hash maps, measured in the same run; and the rebuild of
// two chips from a full shadow, with the chips executing every mark, insert and sweep, beside
// the time of building the command list alone.
//
// Memory is every byte the allocator hands out, mapped blocks included (mallinfo2's uordblks
// plus hblkhd), from before the shadow region and the table exist until the table is filled;
// the image region counts too.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qor/ActivityManager.h"
#include "platform/qor/Collection.h"
#include "platform/sim/SimSystem.h"
#include "shadow/MacShadowTable.h"

namespace {

using Hardware::VornMact::MacShadowEntry;
using Hardware::VornMact::MacShadowTable;

constexpr U32 kShadowSlots = 2 * 262144;
constexpr double kRebuildGoalSeconds = 0.25;

MacShadowEntry entryOf(U32 i) {
  return MacShadowEntry{Bridging::HostKey{static_cast<Bridging::Fid>(1 + i % 4094), Ovix::EthAddr::fromU64(0x020000000000ULL + i)},
                        Hardware::Vorn::DestinationId(i % 4096, 2), Bridging::EntryType::configuredStatic};
}

std::size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Chips 1 and 2, of chip type 3.
Qor::Ptr<Hardware::Vorn::Status> chipStatus() {
  auto s = Qor::makePtr<Hardware::Vorn::Status>();
  s->fapIdIs("Fap1", 1);
  s->fapIdIs("Fap2", 2);
  s->fapRevMajorIs("Fap1", 1);
  s->fapRevMajorIs("Fap2", 1);
  return s;
}

struct World {
  World(U32 maxEntries, const Qor::Ptr<const Hardware::Vorn::Status>& status)
      : region(Hardware::VornMact::shadowImageBytes(maxEntries), 0),
        table(Qor::makePtr<MacShadowTable>("mactShadow", region.data(), maxEntries, status, nullptr,
                                           Hardware::VornMact::VornMactInfo{})) {}
  std::vector<U8> region;
  Qor::Ptr<MacShadowTable> table;
};

// Whether the shadow holds entryOf(i) for every i below n, in its index and in its image, each
// under an index of its own.
bool holdsEntries(const MacShadowTable& table, U32 n) {
  if (table.numEntries() != n) return false;
  std::vector<bool> used(table.maxEntries() + 1, false);
  for (U32 i = 0; i < n; ++i) {
    const MacShadowEntry e = entryOf(i);
    const U32 idx = table.keyEntry().value(e.hostKey);
    if (idx == 0 || idx > table.maxEntries() || used[idx] || table.arrayEntry(idx) != e ||
        !table.verifyRawEntry(idx, e)) {
      return false;
    }
    used[idx] = true;
  }
  return true;
}

// Whether none of the entries that stood at indices is left: not under its key, not at its
// index, not in the image.
bool holdsNoneOf(const MacShadowTable& table, const std::vector<U32>& indices) {
  if (table.numEntries() != 0) return false;
  for (U32 i = 0; i < indices.size(); ++i) {
    const MacShadowEntry e = entryOf(i);
    if (table.keyEntry().value(e.hostKey) != 0 || table.arrayEntry(indices[i]) ||
        table.verifyRawEntry(indices[i], e)) {
      return false;
    }
  }
  return true;
}

void BM_AddEntry(benchmark::State& state) {
  const U32 n = static_cast<U32>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>(n, chipStatus());
    state.ResumeTiming();
    for (U32 i = 0; i < n; ++i) world->table->addEntry(entryOf(i));
    state.PauseTiming();
    const bool held = holdsEntries(*world->table, n);
    world.reset();
    if (!held) {
      state.SkipWithError("the shadow does not hold every added entry");
      break;
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AddEntry)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_DelEntry(benchmark::State& state) {
  const U32 n = static_cast<U32>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>(n, chipStatus());
    std::vector<U32> indices(n);
    for (U32 i = 0; i < n; ++i) {
      world->table->addEntry(entryOf(i));
      indices[i] = world->table->keyEntry().value(entryOf(i).hostKey);
    }
    state.ResumeTiming();
    for (U32 i = 0; i < n; ++i) world->table->delEntry(entryOf(i).hostKey);
    state.PauseTiming();
    const bool gone = holdsNoneOf(*world->table, indices);
    world.reset();
    if (!gone) {
      state.SkipWithError("the shadow still holds a deleted entry");
      break;
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DelEntry)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Bytes per entry of a shadow of kShadowSlots slots holding n entries, and of the baseline:
// the same image region with the same entries in the framework's hash maps (key to index and
// index to entry).
void BM_MemoryPerEntry(benchmark::State& state) {
  const U32 n = static_cast<U32>(state.range(0));
  const double goal = n == kShadowSlots ? 64.0 : 96.0;
  double bytesPerEntry = 0;
  double baselinePerEntry = 0;
  for (auto _ : state) {
    {
      const std::size_t before = heapInUse();
      auto world = std::make_unique<World>(kShadowSlots, chipStatus());
      for (U32 i = 0; i < n; ++i) world->table->addEntry(entryOf(i));
      bytesPerEntry = double(heapInUse() - before) / n;
      if (!holdsEntries(*world->table, n)) {
        state.SkipWithError("entries missing");
        return;
      }
    }
    {
      const std::size_t before = heapInUse();
      std::vector<U8> region(Hardware::VornMact::shadowImageBytes(kShadowSlots), 0);
      Qor::HashMap<Bridging::HostKey, U32> keyEntry;
      Qor::HashMap<U32, MacShadowEntry> arrayEntry;
      for (U32 i = 0; i < n; ++i) {
        keyEntry.set(entryOf(i).hostKey, i + 1);
        arrayEntry.set(i + 1, entryOf(i));
      }
      baselinePerEntry = double(heapInUse() - before) / n;
      if (keyEntry.size() != n || arrayEntry.size() != n) {
        state.SkipWithError("baseline entries missing");
        return;
      }
    }
  }
  state.counters["bytesPerEntry"] = bytesPerEntry;
  state.counters["goalBytesPerEntry"] = goal;
  state.counters["hashMapsBytesPerEntry"] = baselinePerEntry;
  state.counters["ratioToHashMaps"] = bytesPerEntry / baselinePerEntry;
}
BENCHMARK(BM_MemoryPerEntry)->Arg(kShadowSlots)->Arg(kShadowSlots / 2)->Iterations(1)->Unit(benchmark::kMillisecond);

// Whether the chip holds exactly the n entries of entryOf, each as the shadow's insert writes
// it (software programmed, static, its system port), none left marked, and took every message.
bool holdsTheShadow(const Sim::SimChip& chip, U32 n) {
  if (chip.entryCount() != n || chip.rejectedMessages() != 0 || chip.insertsDropped() != 0) return false;
  for (U32 i = 0; i < n; ++i) {
    const MacShadowEntry e = entryOf(i);
    const std::optional<Sim::SimMacEntry> held = chip.entry(e.hostKey.address, e.hostKey.fid);
    if (!held || held->marked() || !held->swProgrammed() || held->dynamic() || !held->sysport() ||
        (held->payload() & 0xFFFF) != e.destination.value()) {
      return false;
    }
  }
  return true;
}

// A full shadow rebuilt into two chips of chip type 5 (786,432 entries each, room for the
// whole shadow): the command list the download machinery gets (384 marks a chip, one insert
// per entry addressed to both chips, 384 sweeps a chip), run through the ring on the chips.
// The chips hold the table from an earlier rebuild, as after a coprocessor re-download.
void BM_RebuildIntoTwoChips(benchmark::State& state) {
  const U32 n = static_cast<U32>(state.range(0));
  Qor::ActivityManager loop(Qor::Clock::Mode::manual);
  Qor::ActivityManagerScope scope(loop);
  Sim::SimSystem sim({{1, 5}, {2, 5}});
  World world(n, sim.vornStatus());
  for (U32 i = 0; i < n; ++i) world.table->addEntry(entryOf(i));
  const SchanAccel::Fapmask chips = sim.fapmask();
  const auto rebuild = [&] {
    Qor::Ptr<SchanAccel::SchanCmds> cmds = world.table->download("gen3", chips);
    sim.enqueue(cmds);
    sim.run();
  };
  rebuild();

  using Clock = std::chrono::steady_clock;
  Clock::duration build{};
  Clock::duration total{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    Qor::Ptr<SchanAccel::SchanCmds> cmds = world.table->download("gen3", chips);
    const auto t1 = Clock::now();
    if (cmds->cmdCount() != n + 4 * 384) {
      state.SkipWithError("commands missing");
      return;
    }
    sim.enqueue(cmds);
    sim.run();
    cmds = nullptr;
    const auto t2 = Clock::now();
    build += t1 - t0;
    total += t2 - t0;
  }
  const auto& ring = sim.ring();
  for (U8 fap : {1, 2}) {
    if (!holdsTheShadow(sim.chip(fap), n)) {
      state.SkipWithError("a chip does not hold the shadow");
      return;
    }
  }
  if (ring.status->completedVersion() != ring.config->enqueueVersion() || ring.config->outstandingCmds() != 0) {
    state.SkipWithError("ring work left");
    return;
  }
  const double iterations = static_cast<double>(state.iterations());
  const double rebuildSeconds = std::chrono::duration<double>(total).count() / iterations;
  const double buildSeconds = std::chrono::duration<double>(build).count() / iterations;
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["rebuildSeconds"] = rebuildSeconds;
  state.counters["goalSeconds"] = kRebuildGoalSeconds;
  state.counters["buildOnlySeconds"] = buildSeconds;
  state.counters["rebuildToBuildOnly"] = rebuildSeconds / buildSeconds;
  state.counters["chipMessages"] = static_cast<double>(sim.coprocessor().messagesExecuted());
}
BENCHMARK(BM_RebuildIntoTwoChips)->Arg(kShadowSlots)->Unit(benchmark::kMillisecond);

}  // namespace
