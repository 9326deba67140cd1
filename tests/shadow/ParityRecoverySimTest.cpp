// The parity recovery end to end: the commands run on the main ring through the simulated
// coprocessor, and the test reads what the chips' tables hold afterwards.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "commands/MactSchanCpuRequestMacAddCmd.h"
#include "platform/dmamem/DmaAllocator.h"
#include "platform/dmamem/DmaMem.h"
#include "platform/qor/ActivityManager.h"
#include "platform/schanaccel/CmdRingSm.h"
#include "platform/sim/SimCoprocessor.h"
#include "shadow/VornMactParityHandlerSm.h"

namespace {

using Bridging::EntryType;
using Hardware::Vorn::DestinationId;
using Hardware::VornMact::MacShadowEntry;

// The last octet alone tells the test hosts apart: mac(7) is 00:11:22:33:44:07.
Ovix::EthAddr mac(U8 last) { return Ovix::EthAddr(0x00, 0x11, 0x22, 0x33, 0x44, last); }

using Key = std::pair<U64, U16>;  // MAC, VSI
// A set makes the comparison independent of the order in which the chip lists its entries. Only
// MAC and VSI are compared, so a wrong destination or entry type would not show here.
std::set<Key> keysOf(const Sim::SimChip& chip) {
  std::set<Key> keys;
  for (const auto& e : chip.entries()) keys.insert({e.mac().toU64(), e.vsi()});
  return keys;
}
// The default VSI 10 equals the fid in the host keys below, because the chip reports an entry's
// fid as its VSI.
Key keyOf(U8 last, U16 vsi = 10) { return {mac(last).toU64(), vsi}; }

// Chips 1 and 2 (chip type 3), each its own downloaded coprocessor, served by a ring state
// machine through a command ring in DMA memory. The main ring carries the parity handler's
// work; a second ring programs the chips for the test.
struct SimWorld {
  static constexpr U32 kRingBytes = 256 * SchanAccel::SchanAccelCmdRing::kSlotBytes;

  // The chips are announced and both ring pairs registered before the ring machine is built, and
  // the handler comes last because it takes the shadow and the statuses. The constructor fills
  // only `downloaded`; it never writes `attached`, which the test therefore checks before relying
  // on it.
  SimWorld() : scope(allocator) {
    const U32 bus = dmamem_alloc_func("VornMactCmdRing", kRingBytes, "test");
    auto* va = static_cast<U8*>(dmamem_map("VornMactCmdRing", 1, 0, 0));
    // The slots are cleared before the ring object is given the memory.
    std::memset(va, 0, kRingBytes);
    ring = Qor::makePtr<SchanAccel::SchanAccelCmdRing>("cmdRing", kRingBytes, va, bus);
    // Name and id must agree in all three places: the interrupt names the chip, while commands
    // address it by id.
    for (const auto& [name, id] : {std::pair<const char*, U8>{"Fap1", 1}, {"Fap2", 2}}) {
      sim.chipIs(SchanAccel::FapId(id), 3);
      vornStatus->fapIdIs(name, id);
      vornStatus->fapRevMajorIs(name, 1);
      downloaded->coprocessorIs(name, SchanAccel::Coprocessor(SchanAccel::Fapmask::of(SchanAccel::FapId(id)), 1));
    }
    pairs->configEnq(config);
    pairs->statusIs(config, status);
    pairs->configEnq(setupConfig);
    pairs->statusIs(setupConfig, setupStatus);
    const auto clock = Qor::activityManager()->clock();
    ringSm = Qor::makePtr<SchanAccel::CmdRingSm>("cmdRingSm", pairs, downloaded, attached, ring, clock, clock,
                                                 Sim::SimCoprocessor::kAccelIndex);
    ringSm->hasNotificationActiveIs(true);
    redundancy->modeIs(Redundancy::RedundancyMode::active);
    pollerStatus->enabledIs(true);
    shadow = Qor::makePtr<Hardware::VornMact::MacShadowTable>("mactShadow", shadowRegion.data(), 64, vornStatus, nullptr,
                                                              Hardware::VornMact::VornMactInfo{});
    handler = Hardware::VornMact::VornMactParityHandlerSm::VornMactParityHandlerSmIs(
        config, status, 4505, interrupts, attached, pollerStatus, agingRequest, shadow, vornStatus, redundancy,
        Hardware::VornMact::VornMactInfo{});
  }
  // Writes through the second ring, as another writer would.
  void setupWrite(const Qor::Ptr<SchanAccel::SchanCmds>& cmds) {
    // The batch is queued before the version is raised. Running the loop until idle lets the ring
    // machine and the simulated chips finish, so the tables hold the writes when this returns.
    setupConfig->cmdBatchEnq(cmds);
    setupConfig->enqueueVersionInc(1);
    Qor::activityManager()->runUntilIdle();
  }
  void setupInsert(const SchanAccel::Fapmask& chips, const MacShadowEntry& e) {
    // The entry only supplies the values of the command. The shadow is not told, which is how a
    // test gives a chip an entry unknown to the shadow.
    auto cmds = SchanAccel::schanCmdsFactory();
    cmds->cmdIs(Hardware::VornMact::mactSchanCpuRequestMacAddCmdFactory(chips, vornStatus, e.hostKey.address,
                                                                        e.hostKey.fid, e.destination, e.entryType));
    setupWrite(cmds);
  }
  Sim::SimChip& chip(U8 id) { return sim.chip(id); }

  // Members are built in this order and destroyed in reverse. The scope needs the allocator, and
  // the constructor body requests DMA memory when the scope is already in place.
  DmaMem::DmaAllocator allocator;
  DmaMem::DmaAllocatorScope scope;
  Sim::SimCoprocessor sim;
  Qor::Ptr<SchanAccel::SchanAccelCmdRing> ring;
  Qor::Ptr<Hardware::Vorn::Status> vornStatus = Qor::makePtr<Hardware::Vorn::Status>();
  Qor::Ptr<SchanAccel::CmdRingConfig> config = SchanAccel::cmdRingConfigFactory("cmdRingConfig");
  Qor::Ptr<SchanAccel::CmdRingStatus> status = SchanAccel::cmdRingStatusFactory("cmdRingStatus");
  Qor::Ptr<SchanAccel::CmdRingConfig> setupConfig = SchanAccel::cmdRingConfigFactory("setupCmdRingConfig");
  Qor::Ptr<SchanAccel::CmdRingStatus> setupStatus = SchanAccel::cmdRingStatusFactory("setupCmdRingStatus");
  Qor::Ptr<SchanAccel::CmdRingConfigStatusPairs> pairs = SchanAccel::cmdRingConfigStatusPairsFactory("pairs");
  Qor::Ptr<SchanAccel::CoprocessorStatus> downloaded = SchanAccel::coprocessorStatusFactory("downloadedCoprocessor");
  Qor::Ptr<SchanAccel::CoprocessorStatus> attached = SchanAccel::coprocessorStatusFactory("attachedCoprocessor");
  Qor::Ptr<SchanAccel::CmdRingSm> ringSm;
  Qor::Ptr<Vorn::Interrupts::AgentInterruptData> interrupts =
      Qor::makePtr<Vorn::Interrupts::AgentInterruptData>("mactInterruptData");
  Qor::Ptr<Hardware::VornMact::MactPollerStatus> pollerStatus = Hardware::VornMact::mactPollerStatusFactory();
  Qor::Ptr<Hardware::VornMact::MactAgingRequest> agingRequest = Qor::makePtr<Hardware::VornMact::MactAgingRequest>();
  Qor::Ptr<Redundancy::RedundancyStatus> redundancy = Qor::makePtr<Redundancy::RedundancyStatus>();
  // The size must match the 64 slots passed to the shadow: 16 + 12 * 64 = 784 bytes. The shadow
  // gets a raw pointer into this vector, so the vector must not be resized and is declared first
  // to outlive it.
  std::vector<U8> shadowRegion = std::vector<U8>(16 + 12 * 64, 0);
  Qor::Ptr<Hardware::VornMact::MacShadowTable> shadow;
  Qor::Ptr<Hardware::VornMact::VornMactParityHandlerSm> handler;
};

}  // namespace

// Both chips start equal to the shadow, chip 2 is then made to differ, and one parity interrupt
// has to repair it without disturbing chip 1.
TEST(ParityRecoverySim, ChipComesBackWithTheShadowsSoftwareEntriesAndItsOwnLearnedOnes) {
  SimWorld w;
  // Entries 1 to 4 are software programmed; 5 (type 0) and 6 (type 8) the chip learns itself.
  const MacShadowEntry entries[] = {
      {{10, mac(1)}, DestinationId(17, 2), EntryType::configuredStatic},
      {{10, mac(2)}, DestinationId(18, 2), EntryType::peerDynamic},
      {{10, mac(3)}, DestinationId(0x100, 5), EntryType::remoteConfigured},
      {{10, mac(4)}, DestinationId(19, 2), EntryType::controller},
      {{10, mac(5)}, DestinationId(20, 2), EntryType::learnedDynamic},
      {{10, mac(6)}, DestinationId(0x101, 5), EntryType::remoteLearned},
  };
  // This fills only the shadow; the chips get the entries from the download that follows.
  for (const auto& e : entries) w.shadow->addEntry(e);
  // Guards the download, since with an empty mask the inserts would address no chip.
  ASSERT_EQ(w.attached->fapmask().count(), 2U);
  // Unlike the handler's recovery, this download carries the learned types too, so all six hosts
  // reach both chips.
  w.setupWrite(w.shadow->download("gen3", w.attached->fapmask()));
  const std::set<Key> all{keyOf(1), keyOf(2), keyOf(3), keyOf(4), keyOf(5), keyOf(6)};
  ASSERT_EQ(keysOf(w.chip(1)), all);
  ASSERT_EQ(keysOf(w.chip(2)), all);

  // Chip 2 loses two software entries, gains a software entry the shadow does not hold, and
  // learns a host of its own.
  w.chip(2).entryDel(mac(1), 10);
  // Deleting straight in the chip leaves the shadow unaware. After the insert and the learned host
  // below, chip 2 holds hosts 2, 3, 5, 6, 7 and 8.
  w.chip(2).entryDel(mac(4), 10);
  w.setupInsert(SchanAccel::Fapmask::of(SchanAccel::FapId(2)),
                MacShadowEntry{{10, mac(7)}, DestinationId(21, 2), EntryType::configuredStatic});
  ASSERT_TRUE(w.chip(2).entryIs(Sim::SimMacEntry::learned(3, mac(8), 10, 22)));

  // The time must not be 0.0, for which the handler does nothing. The recovery only queues
  // commands, so the loop has to run before the tables are read.
  w.interrupts->interruptLastReportedTimeIs({"Fap2", 10468}, 42.0);
  Qor::activityManager()->runUntilIdle();

  std::set<Key> expected = all;
  // Hosts 1 and 4 return from the shadow and 7 is swept away. Hosts 5, 6 and 8 stay because the
  // chip's learned entries survive the mark and sweep.
  expected.insert(keyOf(8));
  EXPECT_EQ(keysOf(w.chip(2)), expected);
  for (const auto& e : w.chip(2).entries()) {
    SCOPED_TRACE(e.mac().text());
    // A mark is meant to last only until the sweep, so neither reinstalled nor learned entries may
    // still carry one.
    EXPECT_FALSE(e.marked());
  }
  // Chip 1 receives the recovery's first download as well, but that repeats keys it already holds,
  // and no mark or sweep is addressed to it.
  EXPECT_EQ(keysOf(w.chip(1)), all);
  // The handler is the only writer on the main ring, so it must take its own completions off the
  // queue and acknowledge them up to the last enqueued version.
  EXPECT_TRUE(w.status->cmdsCompleted().empty());
  EXPECT_EQ(w.config->completedVersionAck(), w.config->enqueueVersion());
  EXPECT_EQ(w.config->outstandingCmds(), 0U);
  EXPECT_EQ(w.agingRequest->agingRequest(), 1U);
  EXPECT_TRUE(w.pollerStatus->enabled());
}
