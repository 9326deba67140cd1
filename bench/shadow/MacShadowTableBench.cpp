// Speed of the shadow table: adding and deleting 1,000,000 entries, and the memory an entry
// costs (its image record plus its share of the index collections); downloading a full shadow
// (twice a MAC table of 262144 entries) into two chips, and the command memory per entry.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <memory>
#include <vector>

#include "shadow/MacShadowTable.h"

namespace {

using Hardware::VornMact::MacShadowEntry;
using Hardware::VornMact::MacShadowTable;

MacShadowEntry entryOf(U32 i) {
  return MacShadowEntry{Bridging::HostKey{static_cast<Bridging::Fid>(1 + i % 4094), Ovix::EthAddr::fromU64(0x020000000000ULL + i)},
                        Hardware::Vorn::DestinationId(i % 4096, 2), Bridging::EntryType::learnedDynamic};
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
  explicit World(U32 maxEntries)
      : region(Hardware::VornMact::shadowImageBytes(maxEntries), 0),
        table(Qor::makePtr<MacShadowTable>("mactShadow", region.data(), maxEntries, chipStatus(), nullptr,
                                           Hardware::VornMact::VornMactInfo{})) {}
  std::vector<U8> region;
  Qor::Ptr<MacShadowTable> table;
};

void BM_AddEntry(benchmark::State& state) {
  const U32 n = static_cast<U32>(state.range(0));
  double bytesPerEntry = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>(n);
    const std::size_t heapBefore = mallinfo2().uordblks;
    state.ResumeTiming();
    for (U32 i = 0; i < n; ++i) world->table->addEntry(entryOf(i));
    state.PauseTiming();
    const std::size_t heapAfter = mallinfo2().uordblks;
    bytesPerEntry = Hardware::VornMact::kShadowRecordBytes + double(heapAfter - heapBefore) / n;
    if (world->table->numEntries() != n) state.SkipWithError("entries missing");
    world.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["bytesPerEntry"] = bytesPerEntry;
}
BENCHMARK(BM_AddEntry)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_DelEntry(benchmark::State& state) {
  const U32 n = static_cast<U32>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>(n);
    for (U32 i = 0; i < n; ++i) world->table->addEntry(entryOf(i));
    state.ResumeTiming();
    for (U32 i = 0; i < n; ++i) world->table->delEntry(entryOf(i).hostKey);
    state.PauseTiming();
    if (world->table->numEntries() != 0) state.SkipWithError("entries left");
    world.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DelEntry)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_Download(benchmark::State& state) {
  const U32 n = static_cast<U32>(state.range(0));
  World world(n);
  for (U32 i = 0; i < n; ++i) world.table->addEntry(entryOf(i));
  SchanAccel::Fapmask chips;
  chips.fapIdIs(SchanAccel::FapId(1), true);
  chips.fapIdIs(SchanAccel::FapId(2), true);
  double bytesPerEntry = 0;
  for (auto _ : state) {
    const std::size_t heapBefore = mallinfo2().uordblks;
    Qor::Ptr<SchanAccel::SchanCmds> cmds = world.table->download("gen3", chips);
    state.PauseTiming();
    bytesPerEntry = double(mallinfo2().uordblks - heapBefore) / n;
    if (cmds->cmdCount() != n + 4 * 128) state.SkipWithError("commands missing");
    cmds = nullptr;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["bytesPerEntry"] = bytesPerEntry;
}
BENCHMARK(BM_Download)->Arg(2 * 262144)->Unit(benchmark::kMillisecond);

}  // namespace
