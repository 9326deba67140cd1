/*
 * Runs the state machine that takes command batches from ring configs to an accelerator and
 * reports their completion through ring statuses. A test enqueues batches, reports their number
 * with enqueueVersionInc() and runs the loop. The recording accelerator shows what was sent; the
 * completed version and the completion log show what came back. CmdRingWorld has two rings and, by
 * default, chips 0 and 1 attached, so a command for all chips gives two messages. The last two
 * tests check version counting and the slot layout without a machine.
 */
#include "platform/schanaccel/CmdRingSm.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/qor/FatalAssertion.h"
#include "tests/platform/schanaccel/CmdRingWorld.h"
#include "tests/support/StopText.h"

namespace {

using SchanAccel::Coprocessor;
using SchanAccelTest::chips;
using SchanAccelTest::CmdRingWorld;
using SchanAccelTest::RecordingAccelerator;
using testing::ElementsAre;

using Tags = std::vector<std::vector<U32>>;

TEST(CmdRingSm, WorkRunsAtALaterTurnInEnqueueOrderOnEveryChip) {
  CmdRingWorld w;
  w.enqueue(w.list({1, 2}));
  auto batches = SchanAccel::schanCmdBatchesFactory();
  batches->cmdBatchIs(w.list({3}));
  batches->cmdBatchIs(w.list({4, 5}));
  w.config->doCmdBatchesEnq(batches);
  w.config->enqueueVersionInc(batches->cmdBatchCount());
  w.config2->cmdBatchEnq(w.list({9}));
  w.config2->enqueueVersionInc(1);

  EXPECT_TRUE(w.accel.messages().empty());
  // Versions count batches, 1 + 2 = 3, while outstandingCmds() counts commands, 2 + 1 + 2 = 5.
  EXPECT_EQ(w.config->enqueueVersion(), 3u);
  EXPECT_EQ(w.config->outstandingCmds(), 5u);
  EXPECT_EQ(w.status->completedVersion(), 0u);

  w.run();
  std::vector<U32> ring1;
  for (const auto& m : w.accel.messages()) {
    // Tag 9 belongs to the second ring. Each other message becomes tag * 10 + chip, so 21 is tag 2
    // on chip 1.
    if (m.tag != 9) ring1.push_back(m.tag * 10 + m.fap);
  }
  EXPECT_THAT(ring1, ElementsAre(10, 11, 20, 21, 30, 31, 40, 41, 50, 51));
  EXPECT_EQ(w.accel.messages().front().hver, SchanAccel::schanCmdHver(3));
  // The three batches finish in the same run, so the completed version goes from 0 to 3 in one
  // report that carries the tags of all three.
  ASSERT_EQ(w.log.log.size(), 1u);
  EXPECT_EQ(w.log.log[0].version, 3u);
  EXPECT_EQ(w.log.log[0].outstanding, 0u);
  EXPECT_EQ(w.log.log[0].tags, (Tags{{1, 2}, {3}, {4, 5}}));
  EXPECT_EQ(w.status->completedVersion(), w.config->enqueueVersion());
  EXPECT_EQ(w.config->completedVersionAck(), 3u);
  ASSERT_EQ(w.log2.log.size(), 1u);
  EXPECT_EQ(w.log2.log[0].version, 1u);
}

TEST(CmdRingSm, HeldCompletionsArriveOneBatchAtATimeInOrder) {
  CmdRingWorld w;
  w.accel.holdIs(true);
  w.enqueue(w.list({1}));
  w.enqueue(w.list({2, 3}));
  w.enqueue(w.list({4}));
  w.run();
  // Four commands on two chips make 8 messages, sent as one part per batch. Held completions do
  // not keep later batches from going out.
  EXPECT_EQ(w.accel.messages().size(), 8u);
  EXPECT_EQ(w.accel.held(), 3u);
  EXPECT_EQ(w.config->outstandingCmds(), 4u);

  struct Step {
    U64 version;
    U32 outstanding;
    Tags tags;
  };
  // Outstanding commands fall by the size of each batch: 4 - 1 = 3, 3 - 2 = 1, 1 - 1 = 0.
  const Step steps[] = {{1, 3, {{1}}}, {2, 1, {{2, 3}}}, {3, 0, {{4}}}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.version);
    EXPECT_LT(w.status->completedVersion(), w.config->enqueueVersion());
    w.accel.releaseOne();
    EXPECT_EQ(w.status->completedVersion(), s.version - 1) << "completions are reported at a later turn";
    w.run();
    // With one completion released per step, each version gets its own log entry, so the log's
    // size equals the version.
    ASSERT_EQ(w.log.log.size(), s.version);
    EXPECT_EQ(w.log.log.back().version, s.version);
    EXPECT_EQ(w.log.log.back().outstanding, s.outstanding);
    EXPECT_EQ(w.log.log.back().tags, s.tags);
  }
  EXPECT_EQ(w.status->completedVersion(), w.config->enqueueVersion());
}

TEST(CmdRingSm, BatchLargerThanTheRingGoesInPartsAndCompletesOnce) {
  CmdRingWorld w(3);
  auto l = SchanAccel::schanCmdsFactory();
  std::vector<Qor::Ptr<SchanAccelTest::TagCmd>> cmds;
  for (U32 t = 1; t <= 5; ++t) {
    cmds.push_back(w.cmd(t, SchanAccel::Fapmask::allFaps(), 2));
    l->cmdIs(cmds.back());
  }
  w.enqueue(l);
  w.run();
  // Five commands on two chips are 10 messages, and three slots cannot take them in fewer than
  // four parts. A part may therefore end between the two messages of one command.
  EXPECT_EQ(w.accel.parts(), 4u);
  EXPECT_THAT(w.accel.tags(), ElementsAre(1, 1, 2, 2, 3, 3, 4, 4, 5, 5));
  for (const auto& c : cmds) {
    SCOPED_TRACE(c->tag());
    // Each command gets one response per chip, in chip order, although its messages may have gone
    // out in different parts.
    ASSERT_EQ(c->responses().size(), 2u);
    EXPECT_EQ(c->responses()[0].fap, SchanAccel::FapId(0));
    EXPECT_EQ(c->responses()[1].fap, SchanAccel::FapId(1));
    EXPECT_EQ(c->responses()[1].tag, c->tag());
    EXPECT_EQ(c->responses()[1].chip, 1u);
  }
  ASSERT_EQ(w.log.log.size(), 1u);
  EXPECT_EQ(w.log.log[0].tags, (Tags{{1, 2, 3, 4, 5}}));
}

// A long batch that fits the free slots goes to the engine in parts of a few hundred messages,
// all in the same turn and before the next ring's work, and completes once with its last part.
TEST(CmdRingSm, LongBatchGoesInPartsOfOneTurnBeforeTheNextRingsWork) {
  CmdRingWorld w(1024);
  w.accel.holdIs(true);
  auto l = SchanAccel::schanCmdsFactory();
  for (U32 t = 0; t < 300; ++t) l->cmdIs(w.cmd(t));
  w.enqueue(l);
  w.config2->cmdBatchEnq(w.list({1000}));
  w.config2->enqueueVersionInc(1);
  w.run();
  using Part = RecordingAccelerator::Part;
  // 300 commands on two chips are 600 messages: 256 + 256 + 88. The flag is set on the last part
  // of a batch only; the other ring's single command is a whole batch of 2 messages.
  EXPECT_THAT(w.accel.partSizes(), ElementsAre(Part{256, false}, Part{256, false}, Part{88, true}, Part{2, true}));
  std::vector<U32> expected;
  for (U32 t = 0; t < 300; ++t) expected.insert(expected.end(), {t, t});
  expected.insert(expected.end(), {1000, 1000});
  EXPECT_EQ(w.accel.tags(), expected);
  // The first two parts cover 512 of the 600 messages, so the batch must not be reported yet.
  for (int part = 0; part < 2; ++part) {
    w.accel.releaseOne();
    w.run();
    EXPECT_TRUE(w.log.log.empty()) << "part " << part;
  }
  w.accel.releaseOne();
  w.run();
  ASSERT_EQ(w.log.log.size(), 1u);
  EXPECT_EQ(w.log.log[0].tags[0].size(), 300u);
  EXPECT_EQ(w.config->outstandingCmds(), 0u);
}

TEST(CmdRingSm, CommandRunsOnTheAttachedChipsItNamesOfItsMaskTypes) {
  auto maskTypes = [](std::initializer_list<U32> types) {
    auto l = Hardware::Vorn::fapMaskTypeListFactory();
    for (U32 t : types) l->maskTypeIs(t);
    return l;
  };
  struct Case {
    const char* name;
    SchanAccel::Fapmask fapmask;
    Hardware::ChipType chipType;
    Qor::Ptr<Hardware::Vorn::FapMaskTypeList> maskTypes;
    // The chips that get a message, in order.
    std::vector<U8> expected;
  };
  // A null mask type list sets no restriction. With a list, the command runs only if the list fits
  // the chip: {2, 6} does here, {3} does not. Chips {1, 2} shrink to {1}, because chip 2 is not
  // attached.
  const Case cases[] = {
      {"all chips", SchanAccel::Fapmask::allFaps(), 3, nullptr, {0, 1}},
      {"one attached, one not", chips({1, 2}), 3, nullptr, {1}},
      {"none attached", chips({2}), 3, nullptr, {}},
      {"unknown chip type", SchanAccel::Fapmask::allFaps(), 0, nullptr, {}},
      {"mask type listed", SchanAccel::Fapmask::allFaps(), 3, maskTypes({2, 6}), {0, 1}},
      {"mask type not listed", SchanAccel::Fapmask::allFaps(), 3, maskTypes({3}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmdRingWorld w;
    auto cmd = Qor::makePtr<SchanAccelTest::TagCmd>(c.fapmask, 7, 0, c.chipType);
    cmd->maskTypesIs(c.maskTypes);
    auto l = SchanAccel::schanCmdsFactory();
    l->cmdIs(cmd);
    w.enqueue(l);
    w.run();
    std::vector<U8> faps;
    for (const auto& m : w.accel.messages()) faps.push_back(m.fap);
    EXPECT_EQ(faps, c.expected);
    EXPECT_EQ(w.status->completedVersion(), 1u) << "a command that reaches no chip still completes";
  }
}

TEST(CmdRingSm, AttachedCoprocessorsFollowTheDownloadedOnesAndWorkWaitsForThem) {
  // Starts with no coprocessor downloaded.
  CmdRingWorld w(64, false);
  EXPECT_TRUE(w.attachedCoprocessor->coprocessor().empty());
  w.enqueue(w.list({1}));
  w.run();
  // With no chip attached at all, work waits. This differs from a command that names only absent
  // chips while others are attached, which completes without a message.
  EXPECT_TRUE(w.accel.messages().empty());
  EXPECT_EQ(w.status->completedVersion(), 0u);

  const Coprocessor cop(chips({1}), 4);
  w.downloadedCoprocessor->coprocessorIs("cop1", cop);
  // The attached set follows at once, before the loop runs; the waiting work needs a turn.
  EXPECT_EQ(w.attachedCoprocessor->coprocessor("cop1"), cop);
  EXPECT_EQ(w.sm->attachedChips(), chips({1}));
  w.run();
  ASSERT_EQ(w.accel.messages().size(), 1u);
  EXPECT_EQ(w.accel.messages()[0].fap, 1u);
  EXPECT_EQ(w.status->completedVersion(), 1u);

  w.downloadedCoprocessor->coprocessorDel("cop1");
  EXPECT_FALSE(w.attachedCoprocessor->coprocessor("cop1").valid());
  EXPECT_TRUE(w.sm->attachedChips().empty());
}

TEST(CmdRingSm, FillThatThrowsSkipsOnlyThatMessageAndKeepsTheRingFlowing) {
  CmdRingWorld w(2);
  auto l = w.list({1, 2, 3});
  // Index 1 is the second command, tag 2.
  Qor::ptrCast<SchanAccelTest::TagCmd>(l->cmd(1))->throwOnFillIs(true);
  w.enqueue(l);
  // The later batches take the two slots round several more times, so a slot lost to the throw
  // would leave messages unsent.
  for (U32 t = 4; t <= 6; ++t) w.enqueue(w.list({t}));
  w.run();
  std::vector<U32> seen;
  for (const auto& m : w.accel.messages()) {
    // Looks at chip 0 alone, which gives one entry per command.
    if (m.fap == 0) seen.push_back(m.tag);
  }
  EXPECT_THAT(seen, ElementsAre(1, 3, 4, 5, 6));
  // One batch of three commands and three batches of one make version 4. The batch with the failed
  // fill counts as completed too.
  EXPECT_EQ(w.status->completedVersion(), 4u);
  EXPECT_EQ(w.config->outstandingCmds(), 0u);
}

// A response handler that fails is caught by the loop; every other command still gets its
// responses once each, the rest of the batch still goes out, and the batch completes.
TEST(CmdRingSm, ResponseHandlerThatThrowsLosesNoOtherResponseAndNoSlot) {
  struct Case {
    const char* name;
    U32 slots;
    U32 cmds;
  };
  // The first case sends 16 messages through 5 slots, so slots must be reused after the throw. The
  // second sends 600 messages that fit the ring, so the throw falls in the first of several parts.
  const Case cases[] = {{"ring smaller than the batch", 5, 8}, {"batch in several parts", 1024, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CmdRingWorld w(c.slots);
    auto l = SchanAccel::schanCmdsFactory();
    std::vector<Qor::Ptr<SchanAccelTest::TagCmd>> cmds;
    for (U32 t = 0; t < c.cmds; ++t) {
      cmds.push_back(w.cmd(t, SchanAccel::Fapmask::allFaps(), 2));
      l->cmdIs(cmds.back());
    }
    cmds[1]->throwOnResponseIs(true);
    w.enqueue(l);
    w.run();
    for (U32 t = 0; t < c.cmds; ++t) {
      // Command 1 throws in its handler and records nothing; each of the others has one response
      // from each chip.
      EXPECT_EQ(cmds[t]->responses().size(), t == 1 ? 0u : 2u) << "command " << t;
    }
    ASSERT_EQ(w.log.log.size(), 1u);
    EXPECT_EQ(w.log.log[0].tags[0].size(), c.cmds);
    EXPECT_EQ(w.config->outstandingCmds(), 0u);
  }
}

TEST(CmdRingSm, RingRegisteredAfterTheMachineIsServed) {
  CmdRingWorld w;
  auto config = SchanAccel::cmdRingConfigFactory("lateConfig");
  auto status = SchanAccel::cmdRingStatusFactory("lateStatus");
  SchanAccelTest::CompletionLog log{config, status};
  w.pairs->configEnq(config);
  // Work of a ring without its status runs, and completes once the status is paired.
  config->cmdBatchEnq(w.list({7}));
  config->enqueueVersionInc(1);
  w.run();
  EXPECT_EQ(w.accel.tags(), (std::vector<U32>{7, 7}));
  // The command has run on both chips, but with no status to report to it still counts as
  // outstanding.
  EXPECT_EQ(config->outstandingCmds(), 1u);
  w.pairs->statusIs(config, status);
  w.run();
  ASSERT_EQ(log.log.size(), 1u);
  EXPECT_EQ(log.log[0].tags, Tags{{7}});
  config->cmdBatchEnq(w.list({8}));
  config->enqueueVersionInc(1);
  w.run();
  EXPECT_EQ(w.accel.tags(), (std::vector<U32>{7, 7, 8, 8}));
  EXPECT_EQ(status->completedVersion(), config->enqueueVersion());
  ASSERT_EQ(log.log.size(), 2u);
  EXPECT_EQ(log.log[1].tags, Tags{{8}});
  EXPECT_EQ(config->outstandingCmds(), 0u);
}

TEST(CmdRingSm, AcceleratorRegisteredAfterWorkWasQueuedRunsIt) {
  // The machine and the accelerator must be given the same index to find each other.
  constexpr U32 kIndex = 6;
  // Room for eight slots. The ring gets a plain pointer to this memory, so the vector is declared
  // first and outlives it.
  std::vector<U8> memory(8 * SchanAccel::SchanAccelCmdRing::kSlotBytes);
  auto ring = Qor::makePtr<SchanAccel::SchanAccelCmdRing>("ring", static_cast<U32>(memory.size()), memory.data(), 0x200000);
  auto pairs = SchanAccel::cmdRingConfigStatusPairsFactory("pairs");
  auto config = SchanAccel::cmdRingConfigFactory("config");
  auto status = SchanAccel::cmdRingStatusFactory("status");
  pairs->configEnq(config);
  pairs->statusIs(config, status);
  auto downloaded = SchanAccel::coprocessorStatusFactory("downloadedCoprocessor");
  downloaded->coprocessorIs("cop0", Coprocessor(chips({0}), 1));
  const auto clock = Qor::activityManager()->clock();
  auto sm = Qor::makePtr<SchanAccel::CmdRingSm>("sm", pairs, downloaded,
                                                SchanAccel::coprocessorStatusFactory("attachedCoprocessor"), ring, clock,
                                                clock, kIndex);
  sm->hasNotificationActiveIs(true);
  auto list = SchanAccel::schanCmdsFactory();
  list->cmdIs(Qor::makePtr<SchanAccelTest::TagCmd>(SchanAccel::Fapmask::allFaps(), 3));
  config->cmdBatchEnq(list);
  config->enqueueVersionInc(1);
  Qor::activityManager()->runUntilIdle();
  // Without an accelerator the batch stays queued and is not reported as completed.
  EXPECT_EQ(status->completedVersion(), 0u);

  // Nothing is enqueued after this, so the registration itself must set the waiting work going.
  RecordingAccelerator late(ring, kIndex);
  Qor::activityManager()->runUntilIdle();
  EXPECT_EQ(late.tags(), std::vector<U32>{3});
  EXPECT_EQ(status->completedVersion(), 1u);
  EXPECT_EQ(config->outstandingCmds(), 0u);
}

TEST(CmdRingConfig, ReportBeyondTheBatchesEnqueuedStopsAndAckNeverLowers) {
  auto config = SchanAccel::cmdRingConfigFactory("c");
  config->cmdBatchEnq(SchanAccel::schanCmdsFactory());
  config->enqueueVersionInc(1);
  // The one batch enqueued has been reported already, so a second report has no batch behind it.
  EXPECT_EQ(TestSupport::stopText([&] { config->enqueueVersionInc(1); }),
            "enqueueVersionInc beyond the batches enqueued");
  EXPECT_EQ(config->enqueueVersion(), 1u);
  // Two batches reported as one would let the completed version pass the enqueue version.
  config->cmdBatchEnq(SchanAccel::schanCmdsFactory());
  config->cmdBatchEnq(SchanAccel::schanCmdsFactory());
  EXPECT_EQ(TestSupport::stopText([&] { config->enqueueVersionInc(1); }), "enqueueVersionInc below the batches enqueued");
  EXPECT_EQ(config->enqueueVersion(), 1u);
  // After a refused report the two batches are still unreported, and the right number takes the
  // version from 1 to 3.
  config->enqueueVersionInc(2);
  EXPECT_EQ(config->enqueueVersion(), 3u);
  config->completedVersionAckIs(5);
  // Lower than the 5 already acknowledged, so it changes nothing.
  config->completedVersionAckIs(3);
  EXPECT_EQ(config->completedVersionAck(), 5u);
}

TEST(SchanAccelCmdRing, ResponseDescriptorChecksumCoversDescriptorAndWords) {
  U8 slot[SchanAccel::SchanAccelCmdRing::kSlotBytes];
  // A filler other than 0, so that bytes slotResponseIs() leaves alone can be told from those it
  // clears.
  std::fill(std::begin(slot), std::end(slot), 0xEE);
  const U32 words[] = {0xFC000000, 7, 5};
  SchanAccel::SchanAccelCmdRing::slotResponseIs(slot, words, 3);
  const U8* resp = SchanAccel::SchanAccelCmdRing::slotResponse(slot);
  EXPECT_EQ(SchanAccel::cmdletWord(resp, 1), 7u);
  // The number of covered words: the descriptor's 28 bytes before the response are 7 words, and
  // the 3 response words make 10.
  EXPECT_EQ(resp[-26], 10);
  U32 sum = 0;
  // Starts at the descriptor and runs on into the response words, which follow it directly.
  for (U32 i = 0; i < resp[-26]; ++i) sum ^= SchanAccel::cmdletWord(resp - 28, i);
  EXPECT_EQ(sum, 0u) << "the checksum word makes the XOR of the covered words 0";
  // The filler is gone even from the slot's last byte, far past the three words.
  EXPECT_EQ(slot[SchanAccel::SchanAccelCmdRing::kSlotBytes - 1], 0);
}

}  // namespace
