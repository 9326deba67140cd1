#include "commands/MactSchanWriteSm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/qor/FatalAssertion.h"
#include "platform/qor/RangeException.h"
#include "platform/qor/Trace.h"
#include "platform/schanaccel/SchanCmdBatchBuilder.h"
#include "tests/platform/schanaccel/CmdRingWorld.h"
#include "tests/support/EnvGuard.h"

namespace {

using Hardware::VornMact::MactSchanWriteSm;
using SchanAccelTest::CmdRingWorld;
using testing::ElementsAre;

constexpr const char* kVar = "VORN_TEST_WRITER_BACKLOG";

// A writer of tagged commands: new work fires the timer at 0, a pass cuts all pending work
// into batches.
class TagWriter : public MactSchanWriteSm {
 public:
  TagWriter(CmdRingWorld& w, U32 maxBatchSize)
      : MactSchanWriteSm(Qor::activityManager()->clock(), w.config, w.status, maxBatchSize), world_(w) {}
  Qor::String8 backlogEnvVar() const override { return kVar; }
  void workIs(U32 tag) {
    pending_.push_back(tag);
    timeMinIs(0);
  }
  void enqueueCmds() override {
    ++passes;
    SchanAccel::SchanCmdBatchBuilder builder(maxBatchSize());
    builder.resetAll();
    for (U32 t : pending_) builder.enq(world_.cmd(t));
    pending_.clear();
    enqueueBatchesToCmdRing(builder.cmdBatches());
  }
  U32 passes = 0;

 private:
  CmdRingWorld& world_;
  std::vector<U32> pending_;
};

struct WriterWorld {
  explicit WriterWorld(U32 maxBatchSize = 100) : writer(Qor::makePtr<TagWriter>(ring, maxBatchSize)) {
    writer->hasNotificationActiveIs(true);
  }
  void run() { Qor::activityManager()->runUntilIdle(); }
  CmdRingWorld ring;
  Qor::Ptr<TagWriter> writer;
};

TEST(MactSchanWriteSm, BacklogLimitComesFromTheEnvironmentOnceWithZeroGivingTheDefault) {
  struct Case {
    const char* name;
    std::optional<std::string> value;
    U16 expected;
  };
  const Case cases[] = {
      {"not set", std::nullopt, 1500},  {"decimal", "2000", 2000},      {"low 16 bits", "70000", 4464},
      {"negative", "-1", 65535},        {"leading blanks, trailing text", "  12abc", 12},
      {"zero", "0", 1500},              {"no number", "abc", 1500},     {"empty", "", 1500},
      {"low 16 bits zero", "65536", 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestSupport::EnvGuard env;
    if (c.value) {
      env.set(kVar, *c.value);
    } else {
      env.unset(kVar);
    }
    Qor::TraceCapture trace("VornMacAddrSm");
    WriterWorld w;
    w.writer->workIs(1);
    w.run();
    EXPECT_EQ(w.writer->backlogSize(), c.expected);
    EXPECT_TRUE(trace.contains("BacklogSize=" + std::to_string(c.expected)));
    EXPECT_EQ(w.writer->passes, 1u) << "a limit above 0 lets the first pass through";
    env.set(kVar, "7");
    w.writer->workIs(2);
    w.run();
    EXPECT_EQ(w.writer->backlogSize(), c.expected) << "read at the first pass only";
  }
}

TEST(MactSchanWriteSm, StallsAtTheLimitAndResumesOnTheNextCompletion) {
  TestSupport::EnvGuard env;
  env.set(kVar, "3");
  struct Case {
    U32 outstanding;
    bool enqueues;
  };
  for (const Case& c : {Case{2, true}, Case{3, false}, Case{4, false}}) {
    SCOPED_TRACE(c.outstanding);
    WriterWorld w;
    w.ring.accel.holdIs(true);
    auto l = SchanAccel::schanCmdsFactory();
    for (U32 i = 0; i < c.outstanding; ++i) l->cmdIs(w.ring.cmd(100 + i));
    w.ring.enqueue(l);
    w.run();
    ASSERT_EQ(w.ring.config->outstandingCmds(), c.outstanding);

    Qor::TraceCapture trace("VornMacAddrSm");
    w.writer->workIs(1);
    w.run();
    EXPECT_EQ(w.writer->passes, c.enqueues ? 1u : 0u);
    EXPECT_EQ(w.writer->stalled(), !c.enqueues);
    EXPECT_EQ(trace.contains("Too many commands enqueued"), !c.enqueues);
    if (c.enqueues) continue;

    w.writer->workIs(2);
    w.run();
    EXPECT_EQ(trace.count("Too many commands enqueued"), 2u) << "new work while stalled stalls again";
    EXPECT_EQ(w.ring.config->enqueueVersion(), 1u);

    w.ring.accel.releaseOne();
    w.run();
    EXPECT_TRUE(trace.contains("Commands unblocked"));
    EXPECT_FALSE(w.writer->stalled());
    EXPECT_EQ(w.writer->passes, 1u) << "the resumed pass takes all the held-back work";
    EXPECT_EQ(w.ring.config->outstandingCmds(), 2u);
  }
}

TEST(MactSchanWriteSm, ManyArrivalsInOneTurnMakeOnePassCutIntoBatchesInOrder) {
  WriterWorld w(2);
  Qor::TraceCapture trace("VornMacAddrSm");
  for (U32 t = 1; t <= 5; ++t) w.writer->workIs(t);
  EXPECT_EQ(w.ring.config->enqueueVersion(), 0u) << "nothing is built inside the reactor";
  w.run();
  EXPECT_EQ(w.writer->passes, 1u);
  EXPECT_EQ(trace.count("MactSchanWriteSm::handleTime"), 1u);
  EXPECT_TRUE(trace.contains("Enqueued command batch. cmds=5 enqueueVersion=3"));
  ASSERT_EQ(w.ring.log.log.size(), 1u);
  EXPECT_EQ(w.ring.log.log[0].tags, (std::vector<std::vector<U32>>{{1, 2}, {3, 4}, {5}}));
  EXPECT_EQ(w.ring.status->completedVersion(), w.ring.config->enqueueVersion());
}

TEST(MactSchanWriteSm, CompletionDrainsAndAcknowledgesWithoutAPassWhenNotStalled) {
  WriterWorld w;
  w.ring.log.stop();
  w.writer->workIs(1);
  w.writer->workIs(2);
  w.run();
  EXPECT_EQ(w.writer->passes, 1u);
  EXPECT_EQ(w.ring.status->completedVersion(), 1u);
  EXPECT_TRUE(w.ring.status->cmdsCompleted().empty());
  EXPECT_EQ(w.ring.config->completedVersionAck(), 1u);
  EXPECT_EQ(w.ring.config->outstandingCmds(), 0u);
}

TEST(MactSchanWriteSm, EmptyBatchListIsNotEnqueuedNorReported) {
  WriterWorld w;
  Qor::TraceCapture trace("VornMacAddrSm");
  w.writer->enqueueBatchesToCmdRing(SchanAccel::schanCmdBatchesFactory());
  auto batches = SchanAccel::schanCmdBatchesFactory();
  batches->cmdBatchIs(SchanAccel::schanCmdsFactory());
  w.writer->enqueueBatchesToCmdRing(batches);
  EXPECT_EQ(w.ring.config->cmdBatchesQueued(), 0u);
  EXPECT_EQ(w.ring.config->enqueueVersion(), 0u);
  EXPECT_FALSE(trace.contains("Enqueued command batch."));
}

TEST(MactSchanWriteSm, BaseHasNoCommandsAndOnlyTheBuiltInDefault) {
  CmdRingWorld ring;
  auto base = MactSchanWriteSm::MactSchanWriteSmIs(Qor::activityManager()->clock(), ring.config, ring.status, 10);
  EXPECT_TRUE(base->hasNotificationActive());
  EXPECT_EQ(base->backlogEnvVar(), "SM_BACKLOG_SIZE");
  try {
    base->enqueueCmds();
    FAIL() << "no stop";
  } catch (const Qor::FatalAssertion& e) {
    EXPECT_EQ(e.text(), "false && \"function must be implemented in derived class\"");
  }
  base->defaultBacklogSizeIs(1500);
  try {
    base->defaultBacklogSizeIs(1499);
    FAIL() << "no range exception";
  } catch (const Qor::RangeException& e) {
    EXPECT_STREQ(e.what(), "not implemented\"");
  }
  EXPECT_EQ(base->defaultBacklogSize(), 1500);
}

TEST(MactSchanWriteSm, ReleasedWriterRunsNoHandlerForItsArmedTimer) {
  WriterWorld w;
  w.writer->workIs(1);
  w.writer = nullptr;
  w.run();
  EXPECT_EQ(w.ring.config->cmdBatchesQueued(), 0u);
}

}  // namespace
