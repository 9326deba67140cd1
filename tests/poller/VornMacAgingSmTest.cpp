// The aging machine on the manual clock with a simulated chip: the interval table, periodic
// passes counted from each completion, passes on request, and the next poll type.
#include "poller/VornMacAgingSm.h"

#include <gtest/gtest.h>

#include "platform/qor/ActivityManager.h"
#include "platform/sim/SimSystem.h"

namespace {

using Hardware::VornMact::agingInterval;
using Hardware::VornMact::VornMacAgingSm;

TEST(VornMacAgingSm, IntervalByAgingTimeAndOldestFapType) {
  struct Case {
    S32 agingTime;
    Hardware::Vorn::FapType fapType;
    Qor::Seconds interval;
  };
  const Case cases[] = {
      {300, 3, 42},      {300, 1, 300},    {300, 2, 100},    {300, 4, 42},          {100000, 4, 10000},
      {70001, 3, 10000}, {70000, 1, 70000}, {5, 3, 0},       {300, 0, 100},         {300, 5, 100},
      {0, 3, Qor::kNever}, {-1, 3, Qor::kNever}, {-300, 1, Qor::kNever},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.agingTime << " s, FAP type " << c.fapType);
    EXPECT_EQ(agingInterval(c.agingTime, c.fapType), c.interval);
  }
  // Passes per aging time by the oldest FAP type, any unknown FAP type taking the default 3.
  const std::pair<Hardware::Vorn::FapType, U32> cycles[] = {{0, 3}, {1, 1}, {2, 3}, {3, 7}, {4, 7}, {5, 3}, {99, 3}};
  for (const auto& [fapType, count] : cycles) {
    SCOPED_TRACE(fapType);
    EXPECT_EQ(Hardware::VornMact::agingCycles(fapType), count);
  }
}

struct AgingWorld {
  // settle: run the loop until idle after construction; an interval of 0 never goes idle.
  explicit AgingWorld(S32 agingTime, Hardware::Vorn::FapType fapType = 3, bool settle = true)
      : sim({{0, 3}}, {"macAgingCmdRing"}) {
    sim.vornStatus()->oldestFapInSystemIs(fapType);
    macAging->agingTimeIs(agingTime);
    pollerStatus->nextPollTypeIs(Hardware::VornMact::macPollDiff_);
    sm = VornMacAgingSm::VornMacAgingSmIs(loop().clock(), sim.ring().config, sim.ring().status, macAging, request,
                                          sim.vornStatus(), pollerStatus);
    if (settle) loop().runUntilIdle();
  }
  static Qor::ActivityManager& loop() { return *Qor::activityManager(); }
  U32 passes() const { return sim.chip(0).agingPasses(); }
  void advance(Qor::Seconds dt) { loop().advance(dt); }

  Sim::SimSystem sim;
  Qor::Ptr<Hardware::VornMact::MacAging> macAging = Qor::makePtr<Hardware::VornMact::MacAging>();
  Qor::Ptr<Hardware::VornMact::MactAgingRequest> request = Qor::makePtr<Hardware::VornMact::MactAgingRequest>();
  Qor::Ptr<Hardware::VornMact::MactPollerStatus> pollerStatus = Hardware::VornMact::mactPollerStatusFactory();
  Qor::Ptr<VornMacAgingSm> sm;
};

TEST(VornMacAgingSm, PeriodicPassesFollowEachCompletionAndAskForAFullPoll) {
  AgingWorld w(300);  // a pass every 42 s
  EXPECT_TRUE(w.sm->initialized());
  w.advance(41);
  EXPECT_EQ(w.passes(), 0u);
  EXPECT_EQ(w.pollerStatus->nextPollType(), Hardware::VornMact::macPollDiff_);
  w.advance(1);
  EXPECT_EQ(w.passes(), 1u);
  EXPECT_EQ(w.pollerStatus->nextPollType(), Hardware::VornMact::macPoll_);
  EXPECT_EQ(w.sim.ring().config->completedVersionAck(), 1u);
  w.advance(42);
  EXPECT_EQ(w.passes(), 2u);

  // A new aging time re-arms one new interval from now; the same value changes nothing.
  w.advance(20);
  w.macAging->agingTimeIs(70);  // every 10 s
  w.advance(9);
  EXPECT_EQ(w.passes(), 2u);
  w.advance(1);
  EXPECT_EQ(w.passes(), 3u);
  w.macAging->agingTimeIs(70);
  w.advance(10);
  EXPECT_EQ(w.passes(), 4u);
}

TEST(VornMacAgingSm, AnAgingTimeThatIsNotPositiveMeansNoPeriodicPasses) {
  for (const S32 agingTime : {0, -5}) {
    SCOPED_TRACE(agingTime);
    AgingWorld w(agingTime);
    w.advance(100000);
    EXPECT_EQ(w.passes(), 0u);
    // A request still sends a pass at once; its completion leaves periodic aging off.
    w.request->agingRequestInc(1);
    w.loop().runUntilIdle();
    EXPECT_EQ(w.passes(), 1u);
    EXPECT_EQ(w.pollerStatus->nextPollType(), Hardware::VornMact::macPoll_);
    w.advance(100000);
    EXPECT_EQ(w.passes(), 1u);
  }
}

TEST(VornMacAgingSm, EachRequestSendsAPassAtOnceAndRearmsTheTimer) {
  AgingWorld w(300);
  w.advance(30);
  w.request->agingRequestInc(1);
  w.request->agingRequestInc(1);
  w.loop().runUntilIdle();
  EXPECT_EQ(w.passes(), 2u);
  EXPECT_EQ(w.sim.ring().config->enqueueVersion(), 2u);
  // The periodic pass now comes 42 s after the requests' completion, not at 42 s.
  w.advance(41);
  EXPECT_EQ(w.passes(), 2u);
  w.advance(1);
  EXPECT_EQ(w.passes(), 3u);
}

TEST(VornMacAgingSm, AnIntervalOfZeroAgesAtTheTurnAfterEachCompletion) {
  AgingWorld w(5, 3, false);  // 5 / 7 = 0 s
  w.loop().runTurn();
  w.loop().runTurn();
  w.loop().runTurn();
  EXPECT_GE(w.passes(), 1u);
  const U32 before = w.passes();
  for (int i = 0; i < 6; ++i) w.loop().runTurn();
  EXPECT_GT(w.passes(), before);
}

}  // namespace
