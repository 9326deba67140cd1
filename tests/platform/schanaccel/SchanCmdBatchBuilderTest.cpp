/*
 * Checks the containers that feed the command ring: the builder that cuts commands into batches,
 * the status that lists coprocessors, and the registry that pairs ring configurations with
 * statuses. The builder tests enqueue tagged commands and read the tags back out of the finished
 * batches, so a lost, repeated or reordered command shows. The other two tests fix how repeated,
 * missing and unregistered entries behave, which the ring and download state machines depend on.
 */
#include "platform/schanaccel/SchanCmdBatchBuilder.h"

#include <gtest/gtest.h>

#include "platform/qor/FatalAssertion.h"
#include "platform/schanaccel/CmdRingConfigStatusPairs.h"
#include "platform/schanaccel/CoprocessorStatus.h"
#include "tests/platform/schanaccel/CmdRingWorld.h"

namespace {

using SchanAccelTest::chips;

TEST(SchanCmdBatchBuilder, CutsCommandsInOrderIntoBatchesOfAtMostTheLimit) {
  struct Case {
    U32 maxBatchSize;
    U32 cmds;
    std::vector<U32> sizes;
  };
  // Covers an exact fit and one command too many: a limit of 4505 puts 4505 commands in one batch,
  // and one more opens a second batch of size 1. With no commands there is no batch at all, not an
  // empty one.
  const Case cases[] = {{1, 3, {1, 1, 1}}, {2, 5, {2, 2, 1}}, {4505, 4505, {4505}}, {4505, 4506, {4505, 1}}, {3, 0, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maxBatchSize << " " << c.cmds);
    SchanAccel::SchanCmdBatchBuilder b(c.maxBatchSize);
    b.resetAll();
    for (U32 i = 0; i < c.cmds; ++i) b.enq(Qor::makePtr<SchanAccelTest::TagCmd>(SchanAccel::Fapmask(), i));
    std::vector<U32> sizes;
    // Runs on across batch boundaries, so the tags must continue without a gap from one batch to
    // the next.
    U32 next = 0;
    for (const auto& batch : b.cmdBatches()->cmdBatches()) {
      sizes.push_back(batch->cmdCount());
      for (const auto& cmd : batch->cmds()) EXPECT_EQ(Qor::ptrCast<SchanAccelTest::TagCmd>(cmd)->tag(), next++);
    }
    EXPECT_EQ(sizes, c.sizes);
    EXPECT_EQ(b.cmdBatches()->cmdCount(), c.cmds);
    EXPECT_EQ(b.cmdBatches()->cmdBatchCount(), c.sizes.size());
  }
}

TEST(SchanCmdBatchBuilder, ResetStartsANewListAndZeroSizeStops) {
  SchanAccel::SchanCmdBatchBuilder b(2);
  b.enq(Qor::makePtr<SchanAccelTest::TagCmd>(SchanAccel::Fapmask(), 1));
  // Holding the first list shows that resetAll replaces it instead of clearing it: its count is
  // still 1 afterwards, and the two pointers differ.
  const auto first = b.cmdBatches();
  b.resetAll();
  b.enq(Qor::makePtr<SchanAccelTest::TagCmd>(SchanAccel::Fapmask(), 2));
  EXPECT_EQ(first->cmdCount(), 1u);
  EXPECT_EQ(b.cmdBatches()->cmdCount(), 1u);
  EXPECT_NE(first, b.cmdBatches());
  // Written as try and catch so that the text of the assertion can be checked along with its type.
  try {
    SchanAccel::SchanCmdBatchBuilder zero(0);
    FAIL() << "no stop";
  } catch (const Qor::FatalAssertion& e) {
    EXPECT_EQ(e.text(), "maxBatchSize != 0");
  }
}

class CoprocessorLog : public SchanAccel::CoprocessorStatus::Notifiee {
 public:
  void onCoprocessor(const Qor::String8& name) override { names.push_back(name); }
  std::vector<Qor::String8> names;
};

TEST(CoprocessorStatus, MissingNameReadsEmptyAndEachChangeNotifiesOnce) {
  auto status = SchanAccel::coprocessorStatusFactory("s");
  CoprocessorLog log;
  status->notifierList().attach(&log);
  const SchanAccel::Coprocessor a(chips({0, 1}), 1);
  status->coprocessorIs("a", a);
  // Setting an equal value is no change and must not notify.
  status->coprocessorIs("a", a);
  status->coprocessorIs("b", SchanAccel::Coprocessor(chips({5}), 1));
  EXPECT_EQ(status->fapmask(), chips({0, 1, 5}));
  // Setting an empty coprocessor acts as a removal: the name leaves the map, and its listeners are
  // told.
  status->coprocessorIs("a", SchanAccel::Coprocessor());
  EXPECT_FALSE(status->coprocessor("a").valid());
  EXPECT_FALSE(status->coprocessor().contains("a"));
  status->coprocessorDelAll();
  // In order: "a" set, "b" set, "a" emptied, and "b" removed by coprocessorDelAll, which no longer
  // finds "a". The repeated set of "a" adds nothing.
  EXPECT_EQ(log.names, (std::vector<Qor::String8>{"a", "b", "a", "b"}));
  EXPECT_TRUE(status->fapmask().empty());
  // The log lives on the stack and is destroyed before status, so it has to be detached first.
  status->notifierList().detach(&log);
}

TEST(CmdRingConfigStatusPairs, RegistersOnceInOrderAndPairsOnlyRegisteredRings) {
  auto pairs = SchanAccel::cmdRingConfigStatusPairsFactory("dummy");
  auto c1 = SchanAccel::cmdRingConfigFactory("c1");
  auto c2 = SchanAccel::cmdRingConfigFactory("c2");
  auto s1 = SchanAccel::cmdRingStatusFactory("s1");
  pairs->configEnq(c1);
  pairs->configEnq(c2);
  // Registering c1 again neither adds a pair nor moves it, so the count stays 2 and c1 stays
  // first.
  pairs->configEnq(c1);
  pairs->statusIs(c1, s1);
  ASSERT_EQ(pairs->configCount(), 2u);
  EXPECT_EQ(pairs->pairs()[0].config, c1);
  EXPECT_EQ(pairs->status(c1), s1);
  EXPECT_EQ(pairs->status(c2), nullptr);
  EXPECT_THROW(pairs->statusIs(SchanAccel::cmdRingConfigFactory("c3"), s1), Qor::FatalAssertion);
}

}  // namespace
