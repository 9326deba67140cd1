// One poll synchronisation of a full picture, 786,432 entries on 4,000 ports, against a
// macTableIn that already holds every key: in steady state (nothing changed) and with 10 % of
// the entries moved to another port. Most entries are learned by the chip; one in sixteen is
// an MLAG peer's entry that software programmed, whose refresh follows the refresh rule (age
// status at most 2 and still held by the peer), and one in sixteen is static. Beside the pass,
// in the same run, the least any pass does: one walk over the picture and one over
// macTableIn, reading each entry. Counters: milliseconds of each, their ratio, moved entries
// per second, the refreshes written, and the heap bytes macTableIn holds per entry. Goal: the
// steady-state pass in at most 40 ms and at least 1,000,000 moved entries a second.
//
// After each pass: the picture is empty, macTableIn holds every entry on its port (the moved
// ones on their new port) with its type, and exactly the entries the rule refreshes were
// written again, each with its destination and type.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/qor/ActivityManager.h"
#include "platform/state/Mlag.h"
#include "poller/VornMacAddrPollerSm.h"

namespace {

using namespace Hardware::VornMact;
using Bridging::EntryType;
using Hardware::Vorn::DestinationId;

constexpr U32 kEntries = 384 * 2048;
constexpr U32 kPorts = 4000;
constexpr U64 kFirstMac = 0x020000000000ULL;

std::size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

Ovix::IntfId portName(U32 p) { return Ovix::IntfId("Ethernet" + std::to_string(p)); }

// By i % 16: 3 an MLAG peer's entry, 7 a static one, any other learned by the chip (11 with
// age status 0). A peer's entry by (i / 16) % 4: age status 1, held by the peer (refreshed);
// 6, held (left to age); 2, held (refreshed); 0, no longer held (left to age).
bool isPeerEntry(U32 i) { return i % 16 == 3; }
bool isStaticEntry(U32 i) { return i % 16 == 7; }
bool peerHolds(U32 i) { return (i / 16) % 4 != 3; }
bool isRefreshed(U32 i) { return isPeerEntry(i) && (i / 16) % 2 == 0; }
U8 ageStatusOf(U32 i) {
  constexpr U8 kPeerAges[] = {1, 6, 2, 0};
  if (isPeerEntry(i)) return kPeerAges[(i / 16) % 4];
  if (isStaticEntry(i) || i % 16 == 11) return 0;
  return 7;
}
// Every tenth entry moves; none of them is a peer's or a static one.
bool isMoved(U32 i) { return i % 10 == 0; }

// The chip helper's writes of the pass, recorded.
class RecordingHelper : public VornMacAddrSmHelperBase {
 public:
  struct Write {
    Ovix::EthAddr mac;
    U32 vlanId;
    DestinationId destId;
    EntryType entryType;
  };
  RecordingHelper() : VornMacAddrSmHelperBase("helper", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) {
    writes.reserve(kEntries / 16);
  }
  void addMac(const Ovix::EthAddr& mac, U32 vlanId, const DestinationId& destId, EntryType entryType) override {
    writes.push_back({mac, vlanId, destId, entryType});
  }
  void removeMac(const Ovix::EthAddr&, U32, EntryType) override { ++removes; }
  std::vector<Write> writes;
  U64 removes = 0;
};

struct World {
  World() {
    // One name per port, shared by the entries on it, as the decode makes them.
    names.push_back(VornMacTableEntry{}.intfName);
    for (U32 p = 1; p <= kPorts + 1; ++p) {
      status->systemPhyPortIdIs(portName(p), static_cast<U16>(p));
      names.push_back(VornMacTableEntry{}.intfName = portName(p));
    }
    mlagStatus->mlagStateIs(Mlag::MlagState::primary);
    poller = Qor::makePtr<VornMacAddrPollerSm>(
        nullptr, manager.clock(), Qor::makePtr<SchanAccel::CmdRingStatus>("ring"),
        Qor::makePtr<SchanAccel::CoprocessorStatus>("attached"), macTableIn,
        Qor::makePtr<Hardware::Vorn::CliConfig>("cli"), status, Qor::makePtr<LagDestIdMapping>(), nullptr,
        Qor::makePtr<Bridging::Status>(), Qor::makePtr<IxoTypes::MacTable>("routerMacTable"), mlagHostTable,
        mlagStatus, helper, nullptr, MacFlushTable::MacFlushTableIs(), Qor::makePtr<Lodex::EntityManager>(),
        MacFlushTable::MacFlushTableIs(), nullptr, nullptr, nullptr, Qor::makePtr<MactReqEnabledStatus>(),
        Qor::makePtr<Redundancy::RedundancyStatus>(), Qor::makePtr<Stage::AgentConfig>("MactAgent"), nullptr,
        mactPollerStatusFactory(), nullptr);
    entries.reserve(kEntries);
    for (U32 i = 0; i < kEntries; ++i) {
      VornMacTableEntry e;
      e.key = {Ovix::EthAddr::fromU64(kFirstMac + i), 1 + i % 4094};
      const U32 port = 1 + i % kPorts;
      e.intfName = names[port];
      e.entryType = isPeerEntry(i) ? EntryType::peerDynamic
                                   : (isStaticEntry(i) ? EntryType::configuredStatic : EntryType::learnedDynamic);
      e.hwEntryIsDynamic = !isStaticEntry(i);
      e.ageStatus = AgeStatus(ageStatusOf(i));
      e.destId = DestinationId(port, 2);
      entries.push_back(e);
      if (isPeerEntry(i) && peerHolds(i)) {
        mlagHostTable->hostEntryIs(Mlag::HostEntry{{static_cast<U16>(e.key.vlanId), e.key.mac}, e.intfName.intf(),
                                                   EntryType::learnedDynamic});
      }
    }
    const std::size_t heapBefore = heapInUse();
    for (const VornMacTableEntry& e : entries) {
      macTableIn->macEntryIs(IxoTypes::MacAddressTableEntry(e.key, e.intfName, e.entryType));
    }
    macTableInBytesPerEntry = static_cast<double>(heapInUse() - heapBefore) / kEntries;
    for (U32 i = 0; i < kEntries; ++i) refreshes += isRefreshed(i);
  }
  // The entry as the next poll reads it: the moved ones on the next port.
  VornMacTableEntry polled(U32 i, bool moved) const {
    VornMacTableEntry e = entries[i];
    if (moved && isMoved(i)) {
      const U32 port = e.destId.value() + 1;
      e.intfName = names[port];
      e.destId = DestinationId(port, 2);
    }
    return e;
  }
  void fillPicture(bool moved) {
    VornMacTable& picture = *poller->macTable();
    for (U32 i = 0; i < kEntries; ++i) picture.macEntryIs(polled(i, moved));
    helper->writes.clear();
  }
  // macTableIn as before the moves.
  void restoreMoved() {
    for (U32 i = 0; i < kEntries; i += 10) {
      macTableIn->macEntryIs(IxoTypes::MacAddressTableEntry(entries[i].key, entries[i].intfName, entries[i].entryType));
    }
  }
  // What the pass left wrong, or nothing.
  const char* wrongAfterPass(bool moved) const {
    if (!poller->macTable()->macEntry().empty()) return "the picture is not empty";
    if (macTableIn->macEntry().size() != kEntries) return "macTableIn lost or gained keys";
    for (U32 i = 0; i < kEntries; ++i) {
      const VornMacTableEntry want = polled(i, moved);
      const IxoTypes::MacAddressTableEntry* x = macTableIn->macEntry(want.key);
      if (x == nullptr || x->intf() != want.intfName.intf() || x->entryType() != want.entryType || x->tunnelId() != 0) {
        return "macTableIn does not hold an entry on its port with its type";
      }
    }
    if (helper->writes.size() != refreshes || helper->removes != 0) {
      return "the writes are not the refreshes the rule makes";
    }
    std::vector<bool> written(kEntries, false);
    for (const RecordingHelper::Write& w : helper->writes) {
      const U64 i = w.mac.toU64() - kFirstMac;
      if (i >= kEntries || !isRefreshed(static_cast<U32>(i)) || written[i]) return "a write the rule does not make";
      written[i] = true;
      const VornMacTableEntry& e = entries[i];
      if (w.vlanId != e.key.vlanId || w.destId != e.destId || w.entryType != e.entryType) {
        return "a refresh with another destination or type";
      }
    }
    return nullptr;
  }
  // The least any pass does: reads every polled entry and every entry of macTableIn.
  U64 walkPicture() const {
    U64 sum = 0;
    for (const auto& [key, e] : poller->macTable()->macEntry()) sum += key.vlanId + e.ageStatus.value();
    return sum;
  }
  U64 walkMacTableIn() const {
    U64 sum = 0;
    for (const auto& [key, e] : macTableIn->macEntry()) sum += key.vlanId + Bridging::entryTypeValue(e.entryType());
    return sum;
  }

  Qor::ActivityManager manager{Qor::Clock::Mode::manual};
  Qor::ActivityManagerScope scope{manager};
  Qor::Ptr<Hardware::Vorn::Status> status = Qor::makePtr<Hardware::Vorn::Status>();
  Qor::Ptr<IxoTypes::MacTable> macTableIn = Qor::makePtr<IxoTypes::MacTable>("macTableIn");
  Qor::Ptr<Mlag::Status> mlagStatus = Qor::makePtr<Mlag::Status>("mlagStatus");
  Qor::Ptr<Mlag::HostTable> mlagHostTable = Qor::makePtr<Mlag::HostTable>("mlagHostTable");
  Qor::Ptr<RecordingHelper> helper = Qor::makePtr<RecordingHelper>();
  Qor::Ptr<VornMacAddrPollerSm> poller;
  std::vector<VornMacTableEntry> entries;
  std::vector<decltype(VornMacTableEntry::intfName)> names;
  double macTableInBytesPerEntry = 0;
  U64 refreshes = 0;
};

void syncBench(benchmark::State& state, bool moved) {
  World w;
  double syncSeconds = 0;
  double walkSeconds = 0;
  U64 sink = 0;
  for (auto _ : state) {
    state.PauseTiming();
    w.fillPicture(moved);
    const auto t0 = std::chrono::steady_clock::now();
    sink += w.walkPicture();
    sink += w.walkMacTableIn();
    const auto t1 = std::chrono::steady_clock::now();
    state.ResumeTiming();
    w.poller->syncHwPollMacTables();
    state.PauseTiming();
    const auto t2 = std::chrono::steady_clock::now();
    walkSeconds += std::chrono::duration<double>(t1 - t0).count();
    syncSeconds += std::chrono::duration<double>(t2 - t1).count();
    if (const char* wrong = w.wrongAfterPass(moved)) {
      state.SkipWithError(wrong);
      return;
    }
    if (moved) w.restoreMoved();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(sink);
  const double n = static_cast<double>(state.iterations());
  state.counters["sync_ms"] = 1e3 * syncSeconds / n;
  state.counters["walks_ms"] = 1e3 * walkSeconds / n;
  state.counters["sync_over_walks"] = syncSeconds / walkSeconds;
  state.counters["refreshes"] = static_cast<double>(w.refreshes);
  state.counters["macTableIn_bytes_per_entry"] = w.macTableInBytesPerEntry;
  if (moved) state.counters["moved_per_s"] = (kEntries / 10) * n / syncSeconds;
}

void BM_SyncSteadyState(benchmark::State& state) { syncBench(state, false); }
void BM_SyncTenPercentMoved(benchmark::State& state) { syncBench(state, true); }
BENCHMARK(BM_SyncSteadyState)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SyncTenPercentMoved)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
