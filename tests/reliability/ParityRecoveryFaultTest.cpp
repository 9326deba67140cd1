// Fault injection into parity recovery: a thousand recoveries in a row of one chip, each after
// random damage to its table (software entries lost, software entries the shadow does not hold
// added, software entries rewritten with another destination and type, host entries the chip
// learns itself added and lost), some with the coprocessor completing nothing for a while.
// After each, the damaged chip must hold exactly the shadow's software-programmed entries, as
// an undamaged chip of the same download holds them, plus the entries it learned itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <random>

#include "commands/MactSchanCpuRequestMacAddCmd.h"
#include "platform/qor/ActivityManager.h"
#include "platform/sim/SimSystem.h"
#include "shadow/VornMactParityHandlerSm.h"

namespace {

using Bridging::EntryType;
using Hardware::Vorn::DestinationId;
using Hardware::VornMact::MacShadowEntry;

constexpr U8 kClean = 1;    // never damaged: what a recovered chip must hold
constexpr U8 kDamaged = 2;  // damaged and recovered
constexpr U32 kShadowEntries = 256;

// Software entries use MACs 00:11:..; entries the chip learns 00:22:.., so the two never share
// a key.
Ovix::EthAddr softwareMac(U32 i) { return Ovix::EthAddr(0x00, 0x11, 0, 0, static_cast<U8>(i >> 8), static_cast<U8>(i)); }
Ovix::EthAddr learnedMac(U32 i) { return Ovix::EthAddr(0x00, 0x22, 0, 0, static_cast<U8>(i >> 8), static_cast<U8>(i)); }

// A chip's table by key, without the mark bit, which a finished recovery leaves clear.
std::map<U64, Sim::SimMacEntry> tableOf(const Sim::SimChip& chip) {
  std::map<U64, Sim::SimMacEntry> t;
  for (const Sim::SimMacEntry& e : chip.entries()) {
    EXPECT_FALSE(e.marked()) << e;
    t.emplace(e.key(), e);
  }
  return t;
}

// A switch of two chips of type 3: the parity handler on the main ring, a second ring for the
// writes that damage a chip, the shadow table the handler rebuilds from.
struct ParityWorld {
  ParityWorld() {
    redundancy->modeIs(Redundancy::RedundancyMode::active);
    pollerStatus->enabledIs(true);
    shadow = Qor::makePtr<Hardware::VornMact::MacShadowTable>("mactShadow", shadowRegion.data(), kShadowEntries,
                                                              sim.vornStatus(), nullptr, Hardware::VornMact::VornMactInfo{});
    handler = Hardware::VornMact::VornMactParityHandlerSm::VornMactParityHandlerSmIs(
        sim.ring(0).config, sim.ring(0).status, 4505, interrupts, sim.attachedCoprocessor(), pollerStatus,
        agingRequest, shadow, sim.vornStatus(), redundancy, Hardware::VornMact::VornMactInfo{});
  }
  ~ParityWorld() { handler = nullptr; }
  // Inserts through the second ring into the chips of fapmask, as another writer would.
  void insert(const SchanAccel::Fapmask& chips, const std::vector<MacShadowEntry>& entries) {
    auto cmds = SchanAccel::schanCmdsFactory();
    for (const MacShadowEntry& e : entries) {
      cmds->cmdIs(Hardware::VornMact::mactSchanCpuRequestMacAddCmdFactory(
          chips, sim.vornStatus(), e.hostKey.address, e.hostKey.fid, e.destination, e.entryType));
    }
    sim.enqueue(cmds, 1);
    sim.run();
  }
  void parityInterrupt(U8 fap, double at) {
    interrupts->interruptLastReportedTimeIs({"Fap" + std::to_string(fap), 10468}, at);
    sim.run();
  }

  Sim::SimSystem sim{{{kClean, 3}, {kDamaged, 3}}, {"mainRing", "setupRing"}};
  Qor::Ptr<Vorn::Interrupts::AgentInterruptData> interrupts =
      Qor::makePtr<Vorn::Interrupts::AgentInterruptData>("mactInterruptData");
  Qor::Ptr<Hardware::VornMact::MactPollerStatus> pollerStatus = Hardware::VornMact::mactPollerStatusFactory();
  Qor::Ptr<Hardware::VornMact::MactAgingRequest> agingRequest = Qor::makePtr<Hardware::VornMact::MactAgingRequest>();
  Qor::Ptr<Redundancy::RedundancyStatus> redundancy = Qor::makePtr<Redundancy::RedundancyStatus>();
  std::vector<U8> shadowRegion = std::vector<U8>(16 + 12 * kShadowEntries, 0);
  Qor::Ptr<Hardware::VornMact::MacShadowTable> shadow;
  Qor::Ptr<Hardware::VornMact::VornMactParityHandlerSm> handler;
};

// Every software entry type, each with a destination it can hold.
MacShadowEntry softwareEntry(std::mt19937& rng, U32 i) {
  static constexpr EntryType kTypes[] = {EntryType::configuredStatic, EntryType::peerDynamic, EntryType::peerStatic,
                                         EntryType::controller,       EntryType::learnedDynamic, EntryType::remoteLearned,
                                         EntryType::remoteConfigured, EntryType::remoteReceived};
  const EntryType type = kTypes[rng() % std::size(kTypes)];
  const DestinationId dest = Bridging::isEntryTypeRemote(type) ? DestinationId(0x100 + rng() % 0x100, 5)
                                                               : DestinationId(2 + rng() % 200, 2);
  return MacShadowEntry{{static_cast<Bridging::Fid>(10 + i % 3), softwareMac(i)}, dest, type};
}

}  // namespace

TEST(ParityRecoveryFault, AThousandRecoveriesAfterRandomDamageEachRestoreTheShadowAndKeepLearnedEntries) {
  constexpr U32 kSeed = 20261227;
  std::printf("ParityRecoveryFault seed %u\n", kSeed);
  std::mt19937 rng(kSeed);
  ParityWorld w;
  for (U32 i = 0; i < 160; ++i) w.shadow->addEntry(softwareEntry(rng, i));
  w.sim.enqueue(w.shadow->download("gen3", w.sim.fapmask()), 1);
  w.sim.run();
  const std::map<U64, Sim::SimMacEntry> cleanTable = tableOf(w.sim.chip(kClean));
  ASSERT_EQ(cleanTable.size(), 160U);
  // The recovery rewrites the software-programmed entries of the shadow; an entry of a learned
  // type stands for one the chip learned, and is kept while the chip holds it.
  std::map<U64, Sim::SimMacEntry> reference;
  std::map<U64, Sim::SimMacEntry> learned;  // what the damaged chip holds of its own
  for (const auto& [key, e] : cleanTable) (e.swProgrammed() ? reference : learned).emplace(key, e);
  ASSERT_FALSE(learned.empty());

  Sim::SimChip& chip = w.sim.chip(kDamaged);
  U32 lost = 0, added = 0, rewritten = 0;
  for (U32 round = 1; round <= 1000; ++round) {
    SCOPED_TRACE("seed " + std::to_string(kSeed) + " round " + std::to_string(round));
    const std::vector<Sim::SimMacEntry> held = chip.entries();
    std::vector<MacShadowEntry> writes;
    for (U32 n = rng() % 6; n > 0; --n) {
      switch (rng() % 4) {
        case 0: {  // an entry lost, software or learned
          const Sim::SimMacEntry& e = held[rng() % held.size()];
          chip.entryDel(e.mac(), e.vsi());
          learned.erase(e.key());
          ++lost;
          break;
        }
        case 1:  // a software entry the shadow does not hold
          writes.push_back(softwareEntry(rng, 1000 + rng() % 200));
          ++added;
          break;
        case 2: {  // a software entry of the shadow rewritten with another destination and type
          MacShadowEntry e = softwareEntry(rng, rng() % 160);
          e.destination = DestinationId(e.destination.value() + 1, e.destination.idType());
          writes.push_back(e);
          ++rewritten;
          break;
        }
        default: {  // a host the chip learns from traffic
          const auto e = Sim::SimMacEntry::learned(3, learnedMac(rng() % 300), static_cast<U16>(10 + rng() % 3),
                                                   static_cast<U16>(2 + rng() % 100));
          ASSERT_TRUE(chip.entryIs(e));
          learned.insert_or_assign(e.key(), e);
        }
      }
    }
    if (!writes.empty()) w.insert(SchanAccel::Fapmask::of(SchanAccel::FapId(kDamaged)), writes);
    // A write of a key the recovery does not rewrite is swept when software programmed, and
    // kept as the chip's own otherwise.
    for (const MacShadowEntry& write : writes) {
      const std::optional<Sim::SimMacEntry> e = chip.entry(write.hostKey.address, write.hostKey.fid);
      ASSERT_TRUE(e.has_value());
      if (reference.contains(e->key())) continue;
      if (e->swProgrammed()) {
        learned.erase(e->key());
      } else {
        learned.insert_or_assign(e->key(), *e);
      }
    }

    if (round % 7 == 0) {
      // The coprocessor completes nothing for a while: the recovery waits, then finishes.
      w.sim.coprocessor().holdCompletionsIs(true);
      w.parityInterrupt(kDamaged, round);
      ASSERT_GT(w.sim.ring(0).config->outstandingCmds(), 0U);
      w.sim.coprocessor().holdCompletionsIs(false);
      w.sim.run();
    } else {
      w.parityInterrupt(kDamaged, round);
    }
    std::map<U64, Sim::SimMacEntry> expected = reference;
    expected.insert(learned.begin(), learned.end());
    const std::map<U64, Sim::SimMacEntry> got = tableOf(chip);
    ASSERT_EQ(got.size(), expected.size());
    ASSERT_TRUE(got == expected);
    ASSERT_TRUE(tableOf(w.sim.chip(kClean)) == cleanTable);
    ASSERT_TRUE(w.pollerStatus->enabled());
    ASSERT_EQ(w.sim.ring(0).config->outstandingCmds(), 0U);
  }
  EXPECT_EQ(w.agingRequest->agingRequest(), 1000U);
  std::printf("ParityRecoveryFault: 1000 recoveries after %u entries lost, %u added, %u rewritten\n", lost, added,
              rewritten);
}
