// The OLP and flush-database access writers on simulated chips: one pass per change of the
// request queue with the newest value, one command per attached chip, one counter raised by
// exactly 1 per completion.
#include "poller/VornMacOlpProcessorSm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "commands/MactSchanAgingCmd.h"
#include "commands/MactSchanEventFifoCfgCmd.h"
#include "tests/poller/VornMacFlushSmWorld.h"
#include "tests/support/StopText.h"

namespace {

using PollerTest::FlushChainWorld;
using testing::ElementsAre;

TEST(VornMacOlpProcessorSm, RequestsQueuedTogetherMakeOnePassWithTheNewestValue) {
  FlushChainWorld w({{0, 3}, {1, 3}, {2, 4}});
  w.olpSm->hasNotificationActiveIs(false);
  w.olpStatus->enabledStateEnq(false);
  w.olpStatus->enabledStateEnq(true);
  w.olpSm->hasNotificationActiveIs(true);
  w.olpSm->enqueueCmds();
  w.run();
  EXPECT_TRUE(w.olpStatus->enabledState().empty());
  EXPECT_EQ(w.ring(PollerTest::kEventFifoRing).config->enqueueVersion(), 1u) << "one batch of three commands";
  for (U8 fap : {0, 1, 2}) EXPECT_THAT(w.switches(fap), ElementsAre("olp on")) << unsigned{fap};
  EXPECT_EQ(w.olpStatus->enableCompletedVersion(), 1u);
  EXPECT_EQ(w.olpStatus->disableCompletedVersion(), 0u);
}

TEST(VornMacOlpProcessorSm, EveryCompletionRaisesOneCounterByOne) {
  // A batch limit of 1: a pass to two chips is two batches, completed in two parts.
  FlushChainWorld w({{0, 3}, {1, 3}}, 1);
  w.hold();
  w.olpStatus->enabledStateEnq(false);
  w.run();
  w.releaseOne();
  EXPECT_EQ(w.olpStatus->disableCompletedVersion(), 1u);
  w.releaseOne();
  EXPECT_EQ(w.olpStatus->disableCompletedVersion(), 2u) << "the second part of the pass raises it again";
  // A completion that drains nothing counts as a switch-on.
  auto status = w.ring(PollerTest::kEventFifoRing).status;
  status->completedVersionIs(status->completedVersion() + 1);
  EXPECT_EQ(w.olpStatus->enableCompletedVersion(), 1u);
  EXPECT_EQ(w.ring(PollerTest::kEventFifoRing).config->completedVersionAck(), status->completedVersion());
}

TEST(VornMacOlpProcessorSm, ASwitchOffForChipsThatLeftCountsAsASwitchOn) {
  FlushChainWorld w({{0, 3}});
  w.hold();
  w.olpStatus->enabledStateEnq(false);
  w.run();
  w.detach(0);
  w.releaseAll();
  EXPECT_EQ(w.olpStatus->disableCompletedVersion(), 0u);
  EXPECT_EQ(w.olpStatus->enableCompletedVersion(), 1u);
  // With no chip attached a pass sends nothing and nothing is acknowledged.
  w.olpStatus->enabledStateEnq(true);
  w.run();
  EXPECT_TRUE(w.olpStatus->enabledState().empty());
  EXPECT_EQ(w.ring(PollerTest::kEventFifoRing).config->enqueueVersion(), 1u);
}

TEST(VornMacOlpProcessorSm, CommandsOfAnotherKindStop) {
  FlushChainWorld w({{0, 3}});
  const auto aging = Hardware::VornMact::mactSchanAgingCmdFactory(SchanAccel::Fapmask::allFaps(), w.sim.vornStatus());
  EXPECT_EQ(TestSupport::stopText([&] { w.olpSm->dequeueCmd(aging); }),
            "macEventFifoCfgCmd && macEventFifoCfgCmd->cmdType() == macEventFifoCfg_");
  EXPECT_EQ(TestSupport::stopText([&] { w.accessSm->dequeueCmd(aging); }), "false");
  const auto fifo = Hardware::VornMact::mactSchanEventFifoCfgCmdFactory(SchanAccel::Fapmask::allFaps(),
                                                                        w.sim.vornStatus(), false);
  EXPECT_FALSE(w.olpSm->dequeueCmd(fifo));
}

TEST(VornMacMmuAccessFluDbSm, ServesOnlyOnTheAccessRoadAndLeavesOtherRequestsQueued) {
  FlushChainWorld w({{0, 5}, {1, 8}});
  w.sim.vornStatus()->oldestFapInSystemIs(3);
  w.mmuStatus->enabledStateEnq(true);
  w.run();
  EXPECT_EQ(w.mmuStatus->enabledState().size(), 1u);
  EXPECT_EQ(w.ring(PollerTest::kFluDbRing).config->enqueueVersion(), 0u);

  w.sim.vornStatus()->oldestFapInSystemIs(4);
  w.mmuStatus->enabledStateEnq(false);
  w.run();
  EXPECT_TRUE(w.mmuStatus->enabledState().empty());
  // The newest request decides; the OLP was never switched off, so nothing follows.
  for (U8 fap : {0, 1}) EXPECT_THAT(w.switches(fap), ElementsAre("access off")) << unsigned{fap};
  EXPECT_EQ(w.mmuStatus->disableCompletedVersion(), 1u);
  EXPECT_EQ(w.mmuStatus->enableCompletedVersion(), 0u);
  // A completion that drains nothing counts as a switch-off.
  auto status = w.ring(PollerTest::kFluDbRing).status;
  status->completedVersionIs(status->completedVersion() + 1);
  EXPECT_EQ(w.mmuStatus->disableCompletedVersion(), 2u);
}

}  // namespace
