// The flush chain as sequences on the manual clock, completions released one batch at a time,
// on both roads: what each chip executed in order, the acknowledgement counters, and that
// every flush ran with the OLP off (and the access on) and the OLP ends switched on.
#include "poller/VornMacFlushSm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "commands/MactSchanAgingCmd.h"
#include "commands/MactSchanMacFlushCmd.h"
#include "platform/qor/Trace.h"
#include "tests/poller/VornMacFlushSmWorld.h"
#include "tests/support/EnvGuard.h"
#include "tests/support/StopText.h"

namespace {

using Hardware::Vorn::DestinationId;
using Hardware::VornMact::FlushRoad;
using PollerTest::FlushChainWorld;
using testing::ElementsAre;
using testing::ElementsAreArray;

const std::vector<std::string> kDirectSwitches{"olp off", "olp on"};
const std::vector<std::string> kAccessSwitches{"olp off", "access on", "access off", "olp on"};

struct Road {
  const char* name;
  FlushRoad road;
  std::vector<Sim::SimSystem::ChipSpec> chips;  // one revision group
  U32 chunks;                                   // simulated chunks of the group's chip type
  std::vector<std::string> switches;            // one pass of the chain, on each chip
  friend void PrintTo(const Road& r, std::ostream* os) { *os << r.name; }
};

const Road kRoads[] = {
    {"direct", FlushRoad::direct, {{0, 3}, {1, 3}}, 4, kDirectSwitches},
    {"fluDbAccess", FlushRoad::fluDbAccess, {{0, 5}, {1, 5}}, 12, kAccessSwitches},
};

class FlushChain : public testing::TestWithParam<Road> {
 protected:
  bool accessRoad() const { return GetParam().road == FlushRoad::fluDbAccess; }
  // The counters after n passes of the chain on this road.
  FlushChainWorld::Counters passes(U32 n) const { return accessRoad() ? FlushChainWorld::Counters{n, n, n, n} : FlushChainWorld::Counters{n, n, 0, 0}; }
  std::vector<std::string> switchesOf(U32 n) const {
    std::vector<std::string> out;
    for (U32 i = 0; i < n; ++i) out.insert(out.end(), GetParam().switches.begin(), GetParam().switches.end());
    return out;
  }
  void expectGuardedAndEnded(FlushChainWorld& w) const {
    for (const auto& c : GetParam().chips) {
      w.expectFlushesGuarded(c.fap, accessRoad());
      w.expectChainEnded(c.fap);
    }
  }
};

TEST_P(FlushChain, OneRequestRunsTheChainInOrderAndEndsWithTheOlpOn) {
  FlushChainWorld w(GetParam().chips);
  ASSERT_EQ(w.flushSm->road(), GetParam().road);
  w.hold();
  w.request(10);
  w.pollResponse();
  EXPECT_THAT(w.switches(0), ElementsAre("olp off")) << "the switch-off runs first, nothing else yet";
  EXPECT_TRUE(w.flushes(0).empty());
  w.releaseAll();
  for (const auto& c : GetParam().chips) {
    SCOPED_TRACE(unsigned{c.fap});
    EXPECT_THAT(w.switches(c.fap), ElementsAreArray(GetParam().switches));
    EXPECT_EQ(w.flushes(c.fap).size(), GetParam().chunks);
  }
  EXPECT_EQ(w.ring(PollerTest::kFlushRing).config->enqueueVersion(), 1u) << "one list for the one revision group";
  EXPECT_EQ(w.counters(), passes(1));
  EXPECT_TRUE(w.macFlushTable->flushEntry().empty());
  EXPECT_EQ(w.pollerStatus->nextPollType(), Hardware::VornMact::macPoll_);
  expectGuardedAndEnded(w);
}

TEST_P(FlushChain, EqualRequestsFlushOnceAndEachRequestGetsItsOwnList) {
  FlushChainWorld w(GetParam().chips);
  w.hold();
  w.request(10);
  w.request(10);
  w.request(20, DestinationId(7, 2));
  w.pollResponse();
  w.releaseAll();
  EXPECT_EQ(w.ring(PollerTest::kFlushRing).config->enqueueVersion(), 2u);
  EXPECT_EQ(w.flushes(0).size(), 2 * GetParam().chunks);
  EXPECT_THAT(w.switches(0), ElementsAreArray(GetParam().switches)) << "requests sent together share one chain pass";
  EXPECT_EQ(w.counters(), passes(1));
  expectGuardedAndEnded(w);
}

TEST_P(FlushChain, ARequestArrivingDuringAFlushIsFlushedWithTheOlpStillOff) {
  // The first flush completes, asking for the switch-on, while the poller's second
  // switch-off is still held: the second flush waits for a switch-off behind the switch-on.
  FlushChainWorld w(GetParam().chips);
  w.hold();
  w.request(10);
  w.pollResponse();
  // Release until the first flush is on the chips, with its completion held.
  ASSERT_TRUE(w.releaseUntil([&] { return !w.flushes(0).empty(); }));
  w.request(20);
  w.pollResponse();
  w.releaseAll();
  EXPECT_EQ(w.flushes(0).size(), 2 * GetParam().chunks);
  EXPECT_TRUE(w.macFlushTable->flushEntry().empty());
  expectGuardedAndEnded(w);
}

TEST_P(FlushChain, ACompletionBelowTheEnqueueVersionDoesNotSwitchTheOlpOn) {
  // Two revision groups: two lists per request, completing one at a time.
  std::vector<Sim::SimSystem::ChipSpec> chips = GetParam().chips;
  chips.push_back({2, accessRoad() ? Hardware::ChipType{8} : Hardware::ChipType{4}});
  FlushChainWorld w(chips);
  w.hold();
  w.request(10);
  w.pollResponse();
  ASSERT_TRUE(w.releaseUntil([&] { return w.ring(PollerTest::kFlushRing).config->enqueueVersion() != 0; }));
  EXPECT_EQ(w.ring(PollerTest::kFlushRing).config->enqueueVersion(), 2u);
  EXPECT_EQ(w.flushes(2).size(), 4u) << "the 128-chunk group gets its own chunk count";
  EXPECT_EQ(w.flushes(0).size(), GetParam().chunks);
  w.releaseOne();
  EXPECT_EQ(w.ring(PollerTest::kFlushRing).status->completedVersion(), 1u);
  EXPECT_EQ(w.switches(0).back(), accessRoad() ? "access on" : "olp off");
  w.releaseAll();
  for (const auto& c : chips) {
    w.expectFlushesGuarded(c.fap, accessRoad());
    w.expectChainEnded(c.fap);
  }
  EXPECT_EQ(w.counters(), passes(1));
}

TEST_P(FlushChain, AStallInTheMiddleSendsTheRestAfterTheNextCompletion) {
  // A second switch-off is acknowledged while the first request's flush is outstanding, and
  // hands a new request over with the ring holding more than the backlog limit. The direct
  // road sends the flush at the first acknowledgement, so the second switch-off is queued
  // before it; the access road sends it at the access switch-on, so the second switch-off is
  // queued after that.
  TestSupport::EnvGuard env;
  env.set(Hardware::VornMact::VornMacFlushSm::kBacklogEnvVar, "3");
  FlushChainWorld w(GetParam().chips);
  w.hold();
  w.request(10);
  w.pollResponse();
  if (!accessRoad()) w.pollResponse();
  ASSERT_TRUE(w.releaseUntil([&] { return w.macFlushTable->flushEntry().empty(); }));
  Qor::TraceCapture trace("VornMacAddrSm");
  w.request(20);
  if (accessRoad()) w.pollResponse();
  ASSERT_TRUE(w.releaseUntil([&] { return w.flushSm->stalled(); }));
  EXPECT_TRUE(trace.contains("Too many commands enqueued"));
  EXPECT_EQ(w.flushTableOut->flushEntry().size(), 1u) << "the request waits in the output table";
  EXPECT_EQ(w.flushes(0).size(), GetParam().chunks);
  w.releaseOne();
  EXPECT_TRUE(trace.contains("Commands unblocked"));
  EXPECT_FALSE(w.flushSm->stalled());
  EXPECT_EQ(w.flushes(0).size(), 2 * GetParam().chunks) << "the stalled request goes out at the next turn";
  EXPECT_THAT(w.switches(0), testing::Not(testing::Contains(accessRoad() ? "access off" : "olp on")))
      << "the completion that cleared the stall did not end the chain";
  w.releaseAll();
  expectGuardedAndEnded(w);
  // Two switch-offs (and one access switch-on), one end of the chain.
  const FlushChainWorld::Counters expected =
      accessRoad() ? FlushChainWorld::Counters{2, 1, 1, 1} : FlushChainWorld::Counters{2, 1, 0, 0};
  EXPECT_EQ(w.counters(), expected);
}

TEST_P(FlushChain, ChipsDetachedMidChainGetNoMoreCommandsAndTheOthersEndWithTheOlpOn) {
  FlushChainWorld w(GetParam().chips);
  w.hold();
  w.request(10);
  w.pollResponse();
  // The switch-off is acknowledged; chip 1 leaves before the flush goes out.
  ASSERT_TRUE(w.releaseUntil([&] { return w.counters().olpDisabled != 0; }));
  w.detach(1);
  w.releaseAll();
  EXPECT_EQ(w.flushes(0).size(), GetParam().chunks);
  EXPECT_EQ(w.flushes(1).size(), accessRoad() ? 0u : GetParam().chunks)
      << "the direct road sends the flush at the acknowledgement, before the chip leaves";
  w.expectFlushesGuarded(0, accessRoad());
  w.expectChainEnded(0);
  // What went out before the chip left: the switch-off and, on the access road, the access.
  const std::size_t before = accessRoad() ? 2 : 1;
  EXPECT_THAT(w.switches(1), ElementsAreArray(std::vector<std::string>(GetParam().switches.begin(),
                                                                       GetParam().switches.begin() + before)))
      << "a detached chip gets nothing after it left";
}

TEST_P(FlushChain, AllChipsDetachedLeaveTheRequestsForTheNextPoll) {
  FlushChainWorld w(GetParam().chips);
  w.hold();
  w.request(10);
  w.pollResponse();
  w.detach(0);
  w.detach(1);
  w.releaseAll();
  EXPECT_EQ(w.counters().olpDisabled, 0u) << "a switch-off for chips that left counts as a switch-on";
  EXPECT_EQ(w.macFlushTable->flushEntry().size(), 1u);
  EXPECT_TRUE(w.flushes(0).empty());
}

TEST_P(FlushChain, ASwitchOffAcknowledgedWithNothingWaitingSwitchesTheOlpOnAgain) {
  // Two poll responses queue two switch-offs; the first one's flush takes the requests.
  FlushChainWorld w(GetParam().chips);
  w.hold();
  w.request(10);
  w.pollResponse();
  w.pollResponse();
  w.releaseAll();
  EXPECT_EQ(w.flushes(0).size(), GetParam().chunks);
  EXPECT_EQ(w.counters().olpDisabled, 2u);
  expectGuardedAndEnded(w);
  // The last switch on the chip is the switch-on, after both switch-offs.
  const auto s = w.switches(0);
  EXPECT_EQ(std::count(s.begin(), s.end(), "olp off"), 2);
  EXPECT_EQ(s.back(), "olp on");
}

TEST_P(FlushChain, AStallClearedByTheLevellingCompletionWithNothingLeftStillEndsTheChain) {
  // Two switch-offs acknowledged while the requests still wait: two access switch-ons on the
  // access road, or two flush hand-overs; the second finds nothing and stalls behind the
  // first flush, whose completion clears the stall and levels the ring.
  TestSupport::EnvGuard env;
  env.set(Hardware::VornMact::VornMacFlushSm::kBacklogEnvVar, "3");
  FlushChainWorld w(GetParam().chips);
  w.hold();
  w.request(10);
  w.pollResponse();
  w.pollResponse();
  Qor::TraceCapture trace("VornMacAddrSm");
  w.releaseAll();
  EXPECT_EQ(w.flushes(0).size(), GetParam().chunks);
  expectGuardedAndEnded(w);
}

INSTANTIATE_TEST_SUITE_P(Roads, FlushChain, testing::ValuesIn(kRoads),
                         [](const testing::TestParamInfo<Road>& i) { return std::string(i.param.name); });

TEST(VornMacFlushSm, TheRoadIsTheOneChoiceOfTheOldestFapType) {
  struct Case {
    Hardware::Vorn::FapType fapType;
    FlushRoad road;
  };
  for (const Case& c : {Case{0, FlushRoad::direct}, Case{1, FlushRoad::direct}, Case{2, FlushRoad::direct},
                        Case{3, FlushRoad::direct}, Case{4, FlushRoad::fluDbAccess}, Case{5, FlushRoad::direct}}) {
    SCOPED_TRACE(c.fapType);
    EXPECT_EQ(Hardware::VornMact::flushRoad(c.fapType), c.road);
  }
  for (const auto& row : Hardware::VornMact::kFlushRoads) EXPECT_EQ(Hardware::VornMact::flushRoad(row.oldestFapType), row.road);
}

TEST(VornMacFlushSm, AnEmptyHandOverSendsNothingAndEndsTheChainAtOnce) {
  struct Case {
    const char* name;
    bool olpOffBefore;  // switched off while the flush writer did not listen
    std::vector<std::string> switches;
    FlushChainWorld::Counters counters;
  };
  const Case cases[] = {
      {"olpOff", true, {"olp off", "olp on"}, {1, 1, 0, 0}},
      {"olpAlreadyOn", false, {}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlushChainWorld w({{0, 3}});
    if (c.olpOffBefore) {
      w.flushSm->hasNotificationActiveIs(false);
      w.olpStatus->enabledStateEnq(false);
      w.run();
      w.flushSm->hasNotificationActiveIs(true);
    }
    w.flushSm->handleFlush();
    w.run();
    EXPECT_EQ(w.ring(PollerTest::kFlushRing).config->enqueueVersion(), 0u);
    EXPECT_THAT(w.switches(0), ElementsAreArray(c.switches));
    EXPECT_EQ(w.counters(), c.counters);
  }
}

TEST(VornMacFlushSm, OldestFapTypesOffTheAccessRoadNeverAskForTheAccessAndEndWithTheOlpOn) {
  for (const Hardware::Vorn::FapType fapType : {1U, 2U, 3U, 0U, 5U}) {
    SCOPED_TRACE(fapType);
    FlushChainWorld w({{0, 5}});
    w.sim.vornStatus()->oldestFapInSystemIs(fapType);
    w.request(10);
    w.pollResponse();
    EXPECT_EQ(w.ring(PollerTest::kFluDbRing).config->enqueueVersion(), 0u);
    EXPECT_EQ(w.counters(), (FlushChainWorld::Counters{1, 1, 0, 0}));
    EXPECT_EQ(w.flushes(0).size(), 12u);
    w.expectFlushesGuarded(0, false);
    w.expectChainEnded(0);
  }
}

TEST(VornMacFlushSm, SimulatedChunkCountsAndTheRevisionGroupsAttachedChipsOnly) {
  // Chip types 3 and 5 side by side: the oldest FAP type is 3, the direct road.
  FlushChainWorld w({{0, 3}, {1, 5}, {2, 5}});
  w.detach(2);
  w.request(10, DestinationId(0xC001, 3));
  w.pollResponse();
  w.run();
  EXPECT_EQ(w.flushes(0).size(), 4u);
  EXPECT_EQ(w.flushes(1).size(), 12u);
  EXPECT_TRUE(w.flushes(2).empty());
  EXPECT_EQ(w.ring(PollerTest::kFlushRing).config->enqueueVersion(), 2u);
  const auto& f = w.flushes(1);
  EXPECT_EQ(f.front().idxCurrent, 12u * 2048) << "highest chunk first";
  EXPECT_EQ(f.back().idxEnd, 0u);
}

TEST(VornMacFlushSm, EveryCompletionAsksForAFullPollAndForeignCommandsStop) {
  FlushChainWorld w({{0, 3}});
  w.pollerStatus->nextPollTypeIs(Hardware::VornMact::macPollDiff_);
  w.request(10);
  w.pollResponse();
  w.run();
  EXPECT_EQ(w.pollerStatus->nextPollType(), Hardware::VornMact::macPoll_);

  const auto aging = Hardware::VornMact::mactSchanAgingCmdFactory(SchanAccel::Fapmask::allFaps(), w.sim.vornStatus());
  EXPECT_EQ(TestSupport::stopText([&] { w.flushSm->dequeueCmd(aging); }), "flushCmd");
  struct Foreign : SchanAccel::SchanCmdBase {
    Foreign() : SchanCmdBase(SchanAccel::Fapmask()) {}
    void fillSchanCmdlet(SchanAccel::SchanCmdletBuf*, Hardware::ChipType, U8) override {}
  };
  EXPECT_EQ(TestSupport::stopText([&] { w.flushSm->dequeueCmd(Qor::makePtr<Foreign>()); }), "mactCmd");
}

TEST(VornMacFlushSm, BacklogVariableAndDefault) {
  FlushChainWorld w({{0, 3}});
  EXPECT_EQ(w.flushSm->backlogEnvVar(), Qor::String8("VORNMACT_MACFLUSH_BACKLOG_SIZE"));
  EXPECT_EQ(w.flushSm->defaultBacklogSize(), 1500);
}

}  // namespace
