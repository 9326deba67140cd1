/*
 * Queues MAC add requests on a simulated switch and checks when their completions are reported, as
 * against when the chips change. Lists built by inserts go onto the ring with enqueue, and nothing
 * is judged before s.run() has let the chips and the coprocessor work. Holding completions
 * separates the two effects: chip entry counts move at once, while the ring's completed version
 * waits for a release and one more run.
 */
#include "platform/sim/SimCoprocessor.h"

#include <gtest/gtest.h>

#include "commands/MactSchanCpuRequestMacAddCmd.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/sim/SimSystem.h"

namespace {

using Sim::SimSystem;

// The addresses differ only in their last byte, first + i, so calls with separate ranges add
// separate entries: 10 * b with count 2 gives 0, 1, 10, 11 and so on, eight in all for four lists.
Qor::Ptr<SchanAccel::SchanCmds> inserts(const SimSystem& s, U8 first, U8 count) {
  auto l = SchanAccel::schanCmdsFactory();
  for (U8 i = 0; i < count; ++i) {
    l->cmdIs(Hardware::VornMact::mactSchanCpuRequestMacAddCmdFactory(
        SchanAccel::Fapmask::allFaps(), s.vornStatus(), Ovix::EthAddr(0, 1, 2, 3, 4, U8(first + i)), 10,
        Hardware::Vorn::DestinationId(5, 2), Bridging::EntryType::configuredStatic));
  }
  return l;
}

// The notifier list is handed a plain this, so the destructor must detach, and s_ keeps the status
// alive until it has.
class VersionLog : public SchanAccel::CmdRingStatus::Notifiee {
 public:
  explicit VersionLog(const Qor::Ptr<SchanAccel::CmdRingStatus>& s) : s_(s) { s_->notifierList().attach(this); }
  ~VersionLog() override { s_->notifierList().detach(this); }
  void onCompletedVersion() override {
    // Emptying the queue on each notice makes batches count only what completed since the last
    // one.
    U32 batches = 0;
    while (auto done = s_->cmdsCompletedDeq()) batches += done->cmdBatchCount();
    log.emplace_back(s_->completedVersion(), batches);
  }
  std::vector<std::pair<U64, U32>> log;

 private:
  Qor::Ptr<SchanAccel::CmdRingStatus> s_;
};

TEST(SimCoprocessor, HeldCompletionsLeaveTheChipsChangedAndReleaseInBatches) {
  SimSystem s({{0, 3}});
  VersionLog versions(s.ring().status);
  s.coprocessor().holdCompletionsIs(true);
  for (U8 b = 0; b < 4; ++b) s.enqueue(inserts(s, U8(10 * b), 2));
  s.run();
  EXPECT_EQ(s.chip(0).entryCount(), 8u) << "the chips execute at once";
  EXPECT_EQ(s.coprocessor().heldBatches(), 4u);
  EXPECT_TRUE(versions.log.empty());

  s.coprocessor().releaseBatches(2);
  EXPECT_TRUE(versions.log.empty()) << "completions are reported at a later turn";
  s.run();
  EXPECT_EQ(versions.log, (std::vector<std::pair<U64, U32>>{{2, 2}})) << "one change for both lists";
  // Eight requests were queued and two batches of two are reported, which leaves four.
  EXPECT_EQ(s.ring().config->outstandingCmds(), 4u);

  // Five is more than the two still held. The surplus must not carry over to the list queued next.
  s.coprocessor().releaseBatches(5);
  s.run();
  EXPECT_EQ(s.coprocessor().heldBatches(), 0u);
  s.enqueue(inserts(s, 100, 1));
  s.run();
  EXPECT_EQ(s.coprocessor().heldBatches(), 1u) << "a release reaches only batches held at the time";
  s.coprocessor().holdCompletionsIs(false);
  s.run();
  EXPECT_EQ(s.ring().status->completedVersion(), 5u);
  EXPECT_EQ(s.ring().config->outstandingCmds(), 0u);
}

TEST(SimCoprocessor, ReleasedBatchLargerThanTheRingCompletesWhenItsLastPartRan) {
  SimSystem s({{0, 5}, {1, 5}}, {"cmdRing"}, 4);
  s.coprocessor().holdCompletionsIs(true);
  // Three requests for each of two chips make the six messages.
  s.enqueue(inserts(s, 0, 3));  // six messages for four slots
  s.run();
  EXPECT_EQ(s.chip(1).entryCount(), 2u) << "only the part that fits the ring went out";
  EXPECT_EQ(s.coprocessor().heldBatches(), 1u);
  s.coprocessor().releaseBatches(1);
  s.run();
  EXPECT_EQ(s.chip(1).entryCount(), 3u);
  EXPECT_EQ(s.ring().status->completedVersion(), 1u);
}

TEST(SimCoprocessor, WorkForAChipItDoesNotHaveStops) {
  SimSystem s({{0, 3}});
  // The mask and the status both name chip 4, but the system was built with chip 0 alone.
  s.downloadedCoprocessor()->coprocessorIs("cop1", SchanAccel::Coprocessor(SchanAccel::Fapmask::of(SchanAccel::FapId(4)), 1));
  s.vornStatus()->fapIdIs("Fap4", 0x104);
  s.vornStatus()->fapRevMajorIs("Fap4", 1);
  s.enqueue(inserts(s, 0, 1));
  EXPECT_THROW(s.run(), Qor::FatalAssertion);
}

}  // namespace
