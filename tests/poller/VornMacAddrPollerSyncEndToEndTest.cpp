// The poller on the manual clock over a simulated chip that learns and ages in the data plane:
// what each poll finds reaches macTableIn.
#include <gtest/gtest.h>

#include "commands/MactSchanAgingCmd.h"
#include "platform/sim/SimLearning.h"
#include "tests/poller/SyncWorld.h"

namespace {

using namespace SyncTest;

constexpr const char* kSlot = "Linecard1";
// Used both as the configured period and as the step of nextPoll, so that one step passes exactly
// one expiry.
constexpr Qor::Seconds kInterval = 10;

// The base supplies the poller, so there is no start() here: naming the updater enables it and the
// interval set last arms its timer.
struct PollingWorld : SyncWorld {
  PollingWorld() {
    auto& s = *sim.vornStatus();
    s.slotInfoIs(kSlot, 0x100 | kFap);
    s.slotFapTypeIs(kSlot, 3);
    s.macTableUpdaterIs(kSlot);
    s.systemPhyPortIdIs("Ethernet5", 5);
    cliConfig->hwMacTablePollingIntervalIs(kInterval);
  }
  void nextPoll() { Qor::activityManager()->advance(kInterval); }
  // Sends one aging command through the ring and runs it to completion. The clock does not move,
  // so no poll comes between two passes.
  void agingPass() {
    auto cmds = SchanAccel::schanCmdsFactory();
    cmds->cmdIs(Qor::makePtr<MactSchanAgingCmd>(sim.fapmask(), sim.vornStatus()));
    sim.enqueue(cmds, 1);
    sim.run();
  }
  const MacAddressTableEntry* entry(const Bridging::MacVlanPair& k) const { return macTableIn->macEntry(k); }
};

TEST(PollSyncEndToEnd, LearnedThenMovedThenAgedOut) {
  PollingWorld w;
  const Bridging::MacVlanPair key{mac(1), 10};
  const Bridging::MacVlanPair other{mac(2), 10};
  ASSERT_TRUE(Sim::dataPlaneLearn(w.chip(), key.mac, 10, 3));
  ASSERT_TRUE(Sim::dataPlaneLearn(w.chip(), other.mac, 10, 5));
  w.nextPoll();
  ASSERT_EQ(w.poller->macPollCounter(), 1u);
  ASSERT_NE(w.entry(key), nullptr);
  EXPECT_EQ(*w.entry(key), MacAddressTableEntry(key, "Ethernet3", EntryType::learnedDynamic));
  ASSERT_NE(w.entry(other), nullptr);
  EXPECT_EQ(w.entry(other)->intf(), Ovix::IntfId("Ethernet5"));

  ASSERT_TRUE(Sim::dataPlaneLearn(w.chip(), key.mac, 10, 4));
  w.nextPoll();
  EXPECT_EQ(*w.entry(key), MacAddressTableEntry(key, "Ethernet4", EntryType::learnedDynamic)) << "moved";
  EXPECT_TRUE(w.ixoHelper->writes.empty()) << "the chip's own entries are never written";

  // Aging passes until the chip drops its entries; the entry of the last learn goes last.
  U32 passes = 0;
  // Stops as soon as one entry is gone. The move made key the last one learned, so other is the
  // entry that drops first; the limit ends the loop if aging never removes anything.
  while (w.chip().entryCount() == 2 && passes < 16) {
    w.agingPass();
    ++passes;
  }
  ASSERT_LT(passes, 16u);
  // Learning key again before the poll keeps it on the chip, so that the poll finds just one of
  // the two entries missing.
  ASSERT_TRUE(Sim::dataPlaneLearn(w.chip(), key.mac, 10, 4));  // seen again: stays
  EXPECT_NE(w.entry(other), nullptr) << "kept until the next full poll";
  w.nextPoll();
  EXPECT_EQ(w.entry(other), nullptr);
  EXPECT_NE(w.entry(key), nullptr);
  EXPECT_EQ(w.macTableIn->macEntry().size(), 1u);
  // The polled picture is used up by the synchronisation and holds nothing between polls.
  EXPECT_EQ(w.picture().macEntry().size(), 0u);
}

}  // namespace
