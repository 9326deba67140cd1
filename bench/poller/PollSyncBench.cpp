// One poll synchronisation of a full picture, 786,432 chip-learned entries on 4,000 ports,
// against a macTableIn that already holds every key: in steady state (nothing changed) and
// with 10 % of the entries moved to another port. Beside it, in the same run, the least any
// pass does: one look-up of each polled key in macTableIn and of each macTableIn key in the
// picture (the first alone too). Counters: milliseconds of each, their ratio, moved entries
// per second, and the heap bytes macTableIn holds per entry. Goal:
// the steady-state pass in at most 40 ms and at least 1,000,000 moved entries a second.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/qor/ActivityManager.h"
#include "poller/VornMacAddrPollerSm.h"

namespace {

using namespace Hardware::VornMact;
using Bridging::EntryType;
using Hardware::Vorn::DestinationId;

constexpr U32 kEntries = 384 * 2048;
constexpr U32 kPorts = 4000;

std::size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

Ovix::IntfId portName(U32 p) { return Ovix::IntfId("Ethernet" + std::to_string(p)); }

struct World {
  World() {
    // One name per port, shared by the entries on it, as the decode makes them.
    names.push_back(VornMacTableEntry{}.intfName);
    for (U32 p = 1; p <= kPorts + 1; ++p) {
      status->systemPhyPortIdIs(portName(p), static_cast<U16>(p));
      names.push_back(VornMacTableEntry{}.intfName = portName(p));
    }
    poller = Qor::makePtr<VornMacAddrPollerSm>(
        nullptr, manager.clock(), Qor::makePtr<SchanAccel::CmdRingStatus>("ring"),
        Qor::makePtr<SchanAccel::CoprocessorStatus>("attached"), macTableIn,
        Qor::makePtr<Hardware::Vorn::CliConfig>("cli"), status, Qor::makePtr<LagDestIdMapping>(), nullptr,
        Qor::makePtr<Bridging::Status>(), Qor::makePtr<IxoTypes::MacTable>("routerMacTable"), nullptr, nullptr,
        Qor::makePtr<VornMacAddrSmHelperBase>("helper", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), nullptr,
        MacFlushTable::MacFlushTableIs(), Qor::makePtr<Lodex::EntityManager>(), MacFlushTable::MacFlushTableIs(),
        nullptr, nullptr, nullptr, Qor::makePtr<MactReqEnabledStatus>(),
        Qor::makePtr<Redundancy::RedundancyStatus>(), Qor::makePtr<Stage::AgentConfig>("MactAgent"), nullptr,
        mactPollerStatusFactory(), nullptr);
    entries.reserve(kEntries);
    for (U32 i = 0; i < kEntries; ++i) {
      VornMacTableEntry e;
      e.key = {Ovix::EthAddr::fromU64(0x020000000000ULL + i), 1 + i % 4094};
      const U32 port = 1 + i % kPorts;
      e.intfName = names[port];
      e.entryType = EntryType::learnedDynamic;
      e.hwEntryIsDynamic = true;
      e.ageStatus = AgeStatus(7);
      e.destId = DestinationId(port, 2);
      entries.push_back(e);
    }
    const std::size_t heapBefore = heapInUse();
    for (const VornMacTableEntry& e : entries) {
      macTableIn->macEntryIs(IxoTypes::MacAddressTableEntry(e.key, e.intfName, e.entryType));
    }
    macTableInBytesPerEntry = static_cast<double>(heapInUse() - heapBefore) / kEntries;
  }
  // The picture of the next poll; every tenth entry on the next port when moved.
  void fillPicture(bool moved) {
    VornMacTable& picture = *poller->macTable();
    for (U32 i = 0; i < kEntries; ++i) {
      VornMacTableEntry e = entries[i];
      if (moved && i % 10 == 0) {
        const U32 port = e.destId.value() + 1;
        e.intfName = names[port];
        e.destId = DestinationId(port, 2);
      }
      picture.macEntryIs(std::move(e));
    }
  }
  // macTableIn as before the moves.
  void restoreMoved() {
    for (U32 i = 0; i < kEntries; i += 10) {
      macTableIn->macEntryIs(IxoTypes::MacAddressTableEntry(entries[i].key, entries[i].intfName, entries[i].entryType));
    }
  }
  bool movedDone() const {
    for (U32 i = 0; i < kEntries; i += 10) {
      if (macTableIn->macEntry(entries[i].key)->intf() == entries[i].intfName) return false;
    }
    return true;
  }
  U64 lookUpInMacTableIn() const {
    U64 found = 0;
    for (const auto& [key, e] : poller->macTable()->macEntry()) found += macTableIn->macEntry(key) != nullptr;
    return found;
  }
  U64 lookUpInPicture() const {
    U64 found = 0;
    const VornMacTable& picture = *poller->macTable();
    for (const auto& [key, e] : macTableIn->macEntry()) found += picture.macEntry(key) != nullptr;
    return found;
  }

  Qor::ActivityManager manager{Qor::Clock::Mode::manual};
  Qor::ActivityManagerScope scope{manager};
  Qor::Ptr<Hardware::Vorn::Status> status = Qor::makePtr<Hardware::Vorn::Status>();
  Qor::Ptr<IxoTypes::MacTable> macTableIn = Qor::makePtr<IxoTypes::MacTable>("macTableIn");
  Qor::Ptr<VornMacAddrPollerSm> poller;
  std::vector<VornMacTableEntry> entries;
  std::vector<decltype(VornMacTableEntry::intfName)> names;
  double macTableInBytesPerEntry = 0;
};

void syncBench(benchmark::State& state, bool moved) {
  World w;
  double syncSeconds = 0;
  double lookUpSeconds = 0;
  double macTableInSeconds = 0;
  U64 sink = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.fillPicture(moved);
    const auto t0 = std::chrono::steady_clock::now();
    sink += w.lookUpInMacTableIn();
    const auto tm = std::chrono::steady_clock::now();
    sink += w.lookUpInPicture();
    const auto t1 = std::chrono::steady_clock::now();
    state.ResumeTiming();
    w.poller->syncHwPollMacTables();
    state.PauseTiming();
    const auto t2 = std::chrono::steady_clock::now();
    lookUpSeconds += std::chrono::duration<double>(t1 - t0).count();
    macTableInSeconds += std::chrono::duration<double>(tm - t0).count();
    syncSeconds += std::chrono::duration<double>(t2 - t1).count();
    if (!w.poller->macTable()->macEntry().empty() || w.macTableIn->macEntry().size() != kEntries ||
        (moved && !w.movedDone())) {
      state.SkipWithError("the pass did not do its work");
    }
    if (moved) w.restoreMoved();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(sink);
  const double n = static_cast<double>(state.iterations());
  state.counters["sync_ms"] = 1e3 * syncSeconds / n;
  state.counters["look_ups_ms"] = 1e3 * lookUpSeconds / n;
  state.counters["macTableIn_look_ups_ms"] = 1e3 * macTableInSeconds / n;
  state.counters["sync_over_look_ups"] = syncSeconds / lookUpSeconds;
  state.counters["macTableIn_bytes_per_entry"] = w.macTableInBytesPerEntry;
  if (moved) state.counters["moved_per_s"] = (kEntries / 10) * n / syncSeconds;
}

void BM_SyncSteadyState(benchmark::State& state) { syncBench(state, false); }
void BM_SyncTenPercentMoved(benchmark::State& state) { syncBench(state, true); }
BENCHMARK(BM_SyncSteadyState)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SyncTenPercentMoved)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
