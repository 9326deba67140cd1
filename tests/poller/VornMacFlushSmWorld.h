// The flush chain on simulated chips: the flush writer, the OLP writer and the flush-database
// access writer on their own rings, with the tables between them. The test stands in for the
// poller: pollResponse() queues the OLP switch-off while macFlushTable holds requests.
// Completions can be held and released one batch at a time.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/MactSchanRegisterCmdlet.h"
#include "platform/qor/ActivityManager.h"
#include "platform/sim/SimSystem.h"
#include "poller/VornMacFlushSm.h"
#include "poller/VornMacMmuAccessFluDbSm.h"
#include "poller/VornMacOlpProcessorSm.h"
#include "registers/VornMactEventFifoConfiguration.h"
#include "registers/VornMactMngmntReqFluDbConfiguration.h"

namespace PollerTest {

using Hardware::Vorn::DestinationId;
using Hardware::VornMact::FlushTableEntry;

// Ring order as the agent registers them: event FIFO, flush database, flush, poller; then the
// MAC add and delete ring, on which tests write entries.
enum RingIndex : std::size_t { kEventFifoRing = 0, kFluDbRing = 1, kFlushRing = 2, kPollerRing = 3, kMacRing = 4 };

struct FlushChainWorld {
  explicit FlushChainWorld(std::vector<Sim::SimSystem::ChipSpec> chips, U32 maxBatchSize = 100)
      : sim(std::move(chips), {"eventFifoCmdRing", "mmuFluDbCmdRing", "flushCmdRing", "pollerCmdRing", "cmdRing"}) {
    const auto clock = Qor::activityManager()->clock();
    Hardware::VornMact::VornMactInfo info;
    info.simulation = true;
    flushSm = Hardware::VornMact::VornMacFlushSm::VornMacFlushSmIs(
        clock, sim.ring(kFlushRing).config, sim.ring(kFlushRing).status, maxBatchSize, sim.attachedCoprocessor(),
        macFlushTable, info, flushTableOut, sim.vornStatus(), olpStatus, mmuStatus, pollerStatus);
    olpSm = Hardware::VornMact::VornMacOlpProcessorSm::VornMacOlpProcessorSmIs(
        clock, sim.ring(kEventFifoRing).config, sim.ring(kEventFifoRing).status, maxBatchSize, olpStatus,
        macFlushTable, sim.vornStatus(), sim.attachedCoprocessor());
    accessSm = Hardware::VornMact::VornMacMmuAccessFluDbSm::VornMacMmuAccessFluDbSmIs(
        clock, sim.ring(kFluDbRing).config, sim.ring(kFluDbRing).status, maxBatchSize, sim.attachedCoprocessor(),
        sim.vornStatus(), mmuStatus);
    run();
  }

  void run() { Qor::activityManager()->runUntilIdle(); }
  void hold() { sim.coprocessor().holdCompletionsIs(true); }
  // Delivers the completion of the oldest batch held, on whichever ring, and runs the loop.
  void releaseOne() {
    sim.coprocessor().releaseBatches(1);
    run();
  }
  // Releases one batch at a time until done() holds or nothing is held; whether done() holds.
  template <class Done>
  bool releaseUntil(Done done) {
    while (!done() && sim.coprocessor().heldBatches() > 0) releaseOne();
    return done();
  }
  void releaseAll() {
    while (sim.coprocessor().heldBatches() > 0) releaseOne();
  }
  void request(S32 vlan, DestinationId dest = DestinationId::null()) {
    macFlushTable->flushEntryIs(FlushTableEntry{vlan, dest}, true);
  }
  // What the poller does after each poll response.
  void pollResponse() {
    if (!macFlushTable->flushEntry().empty()) olpStatus->enabledStateEnq(false);
    run();
  }
  void detach(U8 fap) {
    sim.downloadedCoprocessor()->coprocessorDel("Fap" + std::to_string(fap));
    run();
  }
  // The chip's coprocessor is downloaded again: the chip is attached again.
  void attach(U8 fap) {
    sim.downloadedCoprocessor()->coprocessorIs(
        "Fap" + std::to_string(fap), SchanAccel::Coprocessor(SchanAccel::Fapmask::of(SchanAccel::FapId(fap)), 1));
    run();
  }

  // The register writes of the chain that chip fap executed, in order: "olp off", "olp on",
  // "access on", "access off".
  std::vector<std::string> switches(U8 fap) const {
    using namespace Hardware::VornMact;
    const Sim::SimChip& chip = sim.chip(fap);
    const Hardware::ChipType t = chip.chipType();
    const U32 olpAddress = RegisterCmdlet::addressOf<Hardware::VornMactEventFifoConfiguration>(t, 0).address;
    const U32 accessAddress = RegisterCmdlet::addressOf<Hardware::VornMactMngmntReqFluDbConfiguration>(t, 0).address;
    std::vector<std::string> out;
    for (const auto& w : chip.registerWrites()) {
      U8 image[4] = {static_cast<U8>(w.value), static_cast<U8>(w.value >> 8), static_cast<U8>(w.value >> 16),
                     static_cast<U8>(w.value >> 24)};
      if (w.address == olpAddress) {
        Hardware::VornMactEventFifoConfiguration r(t, image, 4, true, 0);
        out.push_back(r.mactEventFifoEnableOlp() ? "olp on" : "olp off");
      } else if (accessAddress != 0 && w.address == accessAddress) {
        Hardware::VornMactMngmntReqFluDbConfiguration r(t, image, 4, true, 0);
        out.push_back(r.mactMngmntReqAccessFluDb() ? "access on" : "access off");
      }
    }
    return out;
  }
  const std::vector<Sim::SimFlushDbState::FlushTraversal>& flushes(U8 fap) const {
    return sim.chip(fap).flushDbState().flushTraversals();
  }
  // Every flush traversal of the chip ran with the OLP off and, on the access road, the access on.
  void expectFlushesGuarded(U8 fap, bool accessRoad) const {
    for (const auto& f : flushes(fap)) {
      EXPECT_FALSE(f.olpEnabled) << "chip " << unsigned{fap} << " flushed " << f.idxEnd << " with the OLP on";
      if (accessRoad) {
        EXPECT_TRUE(f.fluDbAccess) << "chip " << unsigned{fap} << " flushed without the access";
      }
    }
  }
  // The flush traversals of the chip that ran with the OLP on or, on the access road, the access off.
  std::size_t unguardedFlushes(U8 fap, bool accessRoad) const {
    std::size_t n = 0;
    for (const auto& f : flushes(fap)) n += (f.olpEnabled || (accessRoad && !f.fluDbAccess)) ? 1 : 0;
    return n;
  }
  // The chain is over: nothing queued or in flight, the OLP on and the access off on the chip.
  void expectChainEnded(U8 fap) {
    EXPECT_TRUE(olpStatus->enabledState().empty());
    EXPECT_TRUE(mmuStatus->enabledState().empty());
    EXPECT_TRUE(flushTableOut->flushEntry().empty());
    EXPECT_EQ(sim.coprocessor().heldBatches(), 0u);
    EXPECT_TRUE(sim.chip(fap).flushDbState().olpEnabled()) << "chip " << unsigned{fap} << " left with the OLP off";
    EXPECT_FALSE(sim.chip(fap).flushDbState().fluDbAccess()) << "chip " << unsigned{fap} << " left with the access on";
  }
  struct Counters {
    U32 olpDisabled, olpEnabled, accessEnabled, accessDisabled;
    friend bool operator==(const Counters&, const Counters&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Counters& c) {
      return os << "olp off/on " << c.olpDisabled << "/" << c.olpEnabled << ", access on/off " << c.accessEnabled << "/"
                << c.accessDisabled;
    }
  };
  Counters counters() const {
    return {olpStatus->disableCompletedVersion(), olpStatus->enableCompletedVersion(),
            mmuStatus->enableCompletedVersion(), mmuStatus->disableCompletedVersion()};
  }
  const Sim::SimSystem::Ring& ring(RingIndex i) const { return sim.ring(i); }

  Sim::SimSystem sim;
  Qor::Ptr<Hardware::VornMact::MacFlushTable> macFlushTable = Hardware::VornMact::MacFlushTable::MacFlushTableIs();
  Qor::Ptr<Hardware::VornMact::MacFlushTable> flushTableOut = Hardware::VornMact::MacFlushTable::MacFlushTableIs();
  Qor::Ptr<Hardware::VornMact::MactReqEnabledStatus> olpStatus =
      Qor::makePtr<Hardware::VornMact::MactReqEnabledStatus>();
  Qor::Ptr<Hardware::VornMact::MactReqEnabledStatus> mmuStatus =
      Qor::makePtr<Hardware::VornMact::MactReqEnabledStatus>();
  Qor::Ptr<Hardware::VornMact::MactPollerStatus> pollerStatus = Hardware::VornMact::mactPollerStatusFactory();
  Qor::Ptr<Hardware::VornMact::VornMacFlushSm> flushSm;
  Qor::Ptr<Hardware::VornMact::VornMacOlpProcessorSm> olpSm;
  Qor::Ptr<Hardware::VornMact::VornMacMmuAccessFluDbSm> accessSm;
};

}  // namespace PollerTest
