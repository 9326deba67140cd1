// The MAC add and delete writer against a bare ring whose work the test completes itself:
// the commands of a pass, batching, the backlog gate, stall and resume, coalescing, the
// coprocessor reactor and the completion dispatch.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "commands/MactSchanCpuRequestMacAddCmd.h"
#include "commands/MactSchanCpuRequestMacDelCmd.h"
#include "commands/MactSchanMacMarkCmd.h"
#include "commands/MactSchanMacPollCmd.h"
#include "commands/MactSchanMacSweepCmd.h"
#include "platform/qor/Trace.h"
#include "platform/schanaccel/CmdsStatus.h"
#include "tests/macaddr/MacAddrTestWorld.h"
#include "tests/support/EnvGuard.h"
#include "tests/support/StopText.h"

namespace {

using namespace MacAddrTest;
using Hardware::VornMact::MactCmdType;
using Hardware::VornMact::MactSchanCpuRequestMacAddCmd;
using Hardware::VornMact::MactSchanCpuRequestMacDelCmd;
using Hardware::VornMact::VornMacAddrSchanSm;

constexpr const char* kBacklogVar = "VORNMACT_MACADDR_BACKLOG_SIZE";

// A command that is no MAC table command.
class ForeignCmd : public SchanAccel::SchanCmdBase {
 public:
  ForeignCmd() : SchanAccel::SchanCmdBase(SchanAccel::Fapmask::allFaps()) {}
  const char* fwkType() const override { return "ForeignCmd"; }
  // Nothing to fill in: the command is handed straight to the completion dispatch and never
  // reaches a chip.
  void fillSchanCmdlet(SchanAccel::SchanCmdletBuf*, Hardware::ChipType, U8) override {}
};

// The writer on a ring that nothing serves: enqueued batches wait in the configuration until
// the test completes them.
struct BareRingWorld {
  explicit BareRingWorld(U32 maxBatchSize = 100) {
    // A value inherited from the surrounding environment would move the backlog limit away from
    // the 1500 that the gate tests rely on.
    env.unset(kBacklogVar);
    // The writer shares its clock with the activity manager, so a pass scheduled by a write takes
    // place inside run().
    writer = VornMacAddrSchanSm::VornMacAddrSchanSmIs(Qor::activityManager()->clock(), config, status, maxBatchSize,
                                                      tables.macHostTable, attached, tables.vornStatus, tables.pending);
  }
  void run() { Qor::activityManager()->runUntilIdle(); }
  void write(const MacHostEntry& e) { tables.macHostTable->hostEntryIs(e); }
  // The batches the ring holds, taken off it.
  std::vector<Qor::Ptr<SchanAccel::SchanCmds>> takeBatches() {
    // Taking a batch off the queue does not complete it. The test reports completion separately,
    // through complete().
    std::vector<Qor::Ptr<SchanAccel::SchanCmds>> batches;
    while (auto b = config->queuedCmdBatchTake()) batches.push_back(b);
    return batches;
  }
  // Another writer's list of n commands, outstanding until completed.
  Qor::Ptr<SchanAccel::SchanCmds> occupy(U32 n) {
    // The content of these commands is irrelevant, their number is what the backlog gate sees.
    auto cmds = SchanAccel::schanCmdsFactory();
    for (U32 i = 0; i < n; ++i) {
      cmds->cmdIs(Hardware::VornMact::mactSchanCpuRequestMacDelCmdFactory(SchanAccel::Fapmask::allFaps(),
                                                                         tables.vornStatus, mac(1), 1, DestinationId::null()));
    }
    config->cmdBatchEnq(cmds);
    // The version counts lists, not commands, so tests that call this once start from version 1.
    config->enqueueVersionInc(1);
    return cmds;
  }
  // Completes the given batches as one completion of the ring.
  void complete(const std::vector<Qor::Ptr<SchanAccel::SchanCmds>>& batches) {
    // The order matters. The lists are filled and the outstanding count is lowered first, then the
    // status gets the finished lists, and the version moves last. A writer that reacts to the
    // version must find the lists and the lowered count already in place.
    auto done = Qor::makePtr<SchanAccel::CmdsStatus>();
    for (const auto& b : batches) {
      done->cmdBatchEnq(b);
      config->cmdBatchCompleted(b->cmdCount());
    }
    status->cmdsCompletedEnq(done);
    // The version advances by one per batch, so completing two batches together takes it from 0 to
    // 2.
    status->completedVersionIs(status->completedVersion() + batches.size());
  }

  // Members are destroyed in reverse order. The writer's pointer is released first, while the
  // tables and the ring it was built on still exist, and the environment guard goes last.
  TestSupport::EnvGuard env;
  Tables tables;
  Qor::Ptr<SchanAccel::CmdRingConfig> config = SchanAccel::cmdRingConfigFactory("cmdRingConfig");
  Qor::Ptr<SchanAccel::CmdRingStatus> status = SchanAccel::cmdRingStatusFactory("cmdRingStatus");
  Qor::Ptr<SchanAccel::CoprocessorStatus> attached = SchanAccel::coprocessorStatusFactory("attachedCoprocessor");
  Qor::Ptr<VornMacAddrSchanSm> writer;
};

}  // namespace

TEST(VornMacAddrSchanSm, PassTurnsEveryPendingWriteIntoOneCommandForAllChips) {
  BareRingWorld w;
  w.write({key(1), DestinationId(17, 2), EntryType::configuredStatic});
  w.write({key(2), DestinationId(0x100, 5), EntryType::remoteLearned});
  // The null destination makes this write a delete, whatever entry type it carries.
  w.write({key(3, 20), DestinationId::null(), EntryType::learnedDynamic});
  w.run();
  // The pass removes what it has turned into commands, so an empty table means that no write was
  // left behind.
  EXPECT_TRUE(w.tables.macHostTable->hostEntry().empty());
  const auto batches = w.takeBatches();
  ASSERT_EQ(batches.size(), 1U);
  EXPECT_EQ(w.config->enqueueVersion(), 1U);
  ASSERT_EQ(batches[0]->cmdCount(), 3U);
  int inserts = 0;
  // The loop recognises commands by class and address instead of position, because the order of a
  // pass is the subject of the next test.
  for (const auto& cmd : batches[0]->cmds()) {
    EXPECT_EQ(cmd->fapmask(), SchanAccel::Fapmask::allFaps());
    if (const auto* add = dynamic_cast<const MactSchanCpuRequestMacAddCmd*>(cmd.get())) {
      ++inserts;
      EXPECT_EQ(add->cmdType(), MactCmdType::macInsert_);
      const MacHostEntry want = add->mac() == mac(1) ? MacHostEntry{key(1), DestinationId(17, 2), EntryType::configuredStatic}
                                                     : MacHostEntry{key(2), DestinationId(0x100, 5), EntryType::remoteLearned};
      EXPECT_EQ((MacHostEntry{{add->mac(), add->vlanId()}, add->destId(), add->entryType()}), want);
    } else {
      const auto* del = dynamic_cast<const MactSchanCpuRequestMacDelCmd*>(cmd.get());
      ASSERT_NE(del, nullptr);
      EXPECT_EQ(del->cmdType(), MactCmdType::macDelete_);
      EXPECT_EQ((MacVlanPair{del->mac(), del->vlanId()}), key(3, 20));
      EXPECT_EQ(del->destId(), DestinationId::null());
    }
  }
  // Two inserts among three commands leave exactly one delete, so neither branch of the loop was
  // skipped.
  EXPECT_EQ(inserts, 2);
}

TEST(VornMacAddrSchanSm, PassKeepsItsCommandOrderAndTakesWhatRemovalHandlersWrite) {
  // Writes a new key when the first queued write leaves the table.
  struct Rewriter : Qor::Reactor<Hardware::VornMact::MacHostTable> {
    using Qor::Reactor<Hardware::VornMact::MacHostTable>::Reactor;
    void onHostEntry(const MacVlanPair&) override {
      // The flag is cleared before the write. The write notifies this handler again, and so does
      // the later removal of key 9, and with the flag still set the handler would keep queueing
      // new writes.
      if (std::exchange(armed, false)) notifier()->hostEntryIs({key(9), DestinationId(18, 2), EntryType::configuredStatic});
    }
    bool armed = true;
  };
  BareRingWorld w;
  for (U8 i = 1; i <= 4; ++i) w.write({key(i), DestinationId(17, 2), EntryType::configuredStatic});
  // The handler is attached after the four writes, so the first notification it acts on is a
  // removal made by the pass.
  Rewriter rewriter(nullptr, w.tables.macHostTable);
  w.run();
  EXPECT_TRUE(w.tables.macHostTable->hostEntry().empty());
  const auto batches = w.takeBatches();
  ASSERT_EQ(batches.size(), 1U);
  std::vector<U8> order;
  for (const auto& cmd : batches[0]->cmds()) {
    // The last octet of the address is the key number. The reference cast throws if a command is
    // not an insert.
    order.push_back(dynamic_cast<const MactSchanCpuRequestMacAddCmd&>(*cmd).mac().byte(5));
  }
  // The first stored, then the others from the last stored back; then the handler's write.
  EXPECT_EQ(order, (std::vector<U8>{1, 4, 3, 2, 9}));
}

// Five writes with a limit of two give batches of 2, 2 and 1 commands, which raises the version to
// 3.
TEST(VornMacAddrSchanSm, BatchesHoldAtMostMaxBatchSizeAndTheVersionCountsThem) {
  BareRingWorld w(2);
  Qor::TraceCapture traces("VornMacAddrSm");
  for (U8 i = 1; i <= 5; ++i) w.write({key(i), DestinationId(17, 2), EntryType::configuredStatic});
  w.run();
  const auto batches = w.takeBatches();
  ASSERT_EQ(batches.size(), 3U);
  EXPECT_EQ(batches[0]->cmdCount(), 2U);
  EXPECT_EQ(batches[1]->cmdCount(), 2U);
  EXPECT_EQ(batches[2]->cmdCount(), 1U);
  EXPECT_EQ(w.config->enqueueVersion(), 3U);
  // One summary line covers the whole pass: it gives the total of five commands and the version
  // after the last batch.
  EXPECT_EQ(traces.count("Enqueued command batch. cmds=5 enqueueVersion=3"), 1U);
}

TEST(VornMacAddrSchanSm, WritesAndAttachmentsOfOneTurnMakeOnePass) {
  BareRingWorld w;
  Qor::TraceCapture traces("VornMacAddrSm");
  for (U8 i = 1; i <= 50; ++i) w.write({key(i), DestinationId(17, 2), EntryType::configuredStatic});
  w.write({key(1), DestinationId::null(), EntryType::configuredStatic});  // the last write of a key wins
  // Attaching a coprocessor asks for a pass too. It has to share the pass that the writes already
  // scheduled.
  w.attached->coprocessorIs("Fap0", SchanAccel::Coprocessor(SchanAccel::Fapmask::of(SchanAccel::FapId(0)), 1));
  w.run();
  EXPECT_EQ(traces.count("Enqueued command batch."), 1U);
  const auto batches = w.takeBatches();
  ASSERT_EQ(batches.size(), 1U);
  // There were 51 writes but 50 keys. The second write of key 1 replaced the first in the table
  // and turned its insert into a delete.
  ASSERT_EQ(batches[0]->cmdCount(), 50U);
  int deletes = 0;
  // The comparison adds 1 for a delete and 0 for an insert.
  for (const auto& cmd : batches[0]->cmds()) deletes += dynamic_cast<const MactSchanCpuRequestMacDelCmd*>(cmd.get()) != nullptr;
  EXPECT_EQ(deletes, 1);
  // A pass over the empty table enqueues nothing.
  w.writer->timeMinIs(0);
  w.run();
  // The pass forced by the timer found no writes, so it sent no empty batch and the version stays
  // 1.
  EXPECT_EQ(w.config->enqueueVersion(), 1U);
}

TEST(VornMacAddrSchanSm, AttachFiresAPassDetachOnlyTraces) {
  BareRingWorld w;
  // Writes queued before the writer exists wait for the first event.
  Tables& t = w.tables;
  // The writer of the world is dropped so that the write of key 1 happens with nobody listening.
  // The new writer is then built over a table that already holds an entry.
  w.writer = nullptr;
  t.macHostTable->hostEntryIs({key(1), DestinationId(17, 2), EntryType::configuredStatic});
  w.writer = VornMacAddrSchanSm::VornMacAddrSchanSmIs(Qor::activityManager()->clock(), w.config, w.status, 100,
                                                      t.macHostTable, w.attached, t.vornStatus, t.pending);
  w.run();
  // Building the writer starts no pass for entries already in the table. Key 1 waits until the
  // attachment below.
  EXPECT_EQ(w.config->enqueueVersion(), 0U);
  Qor::TraceCapture traces("VornMacAddrSm");
  const SchanAccel::Coprocessor fap0(SchanAccel::Fapmask::of(SchanAccel::FapId(0)), 1);
  w.attached->coprocessorIs("Fap0", fap0);
  w.run();
  EXPECT_TRUE(traces.contains("Fap0 attached"));
  EXPECT_EQ(w.config->enqueueVersion(), 1U);
  // Without clearing, the handleTime line of the attachment's pass would still be there and the
  // last check would fail.
  traces.clear();
  w.attached->coprocessorDel("Fap0");
  w.run();
  EXPECT_TRUE(traces.contains("Fap0 detached"));
  // A detach schedules no pass, so the timer handler must not show up in the trace.
  EXPECT_FALSE(traces.contains("MactSchanWriteSm::handleTime"));
}

TEST(VornMacAddrSchanSm, BacklogGateOpensOnlyBelowTheLimit) {
  struct Case {
    U32 outstanding;
    bool pass;
  };
  // The gate compares with less than: 1499 outstanding commands let the pass through, exactly 1500
  // already stop it.
  for (const Case c : {Case{1499, true}, Case{1500, false}, Case{1501, false}}) {
    SCOPED_TRACE(c.outstanding);
    BareRingWorld w;
    w.occupy(c.outstanding);
    Qor::TraceCapture traces("VornMacAddrSm");
    w.write({key(1), DestinationId(17, 2), EntryType::configuredStatic});
    w.run();
    EXPECT_EQ(w.writer->backlogSize(), 1500);
    // Version 1 comes from the occupying list, the second step from the writer's own batch.
    EXPECT_EQ(w.config->enqueueVersion(), c.pass ? 2U : 1U);
    // A refused pass leaves the write in the table, so nothing is lost while the ring is full.
    EXPECT_EQ(w.tables.macHostTable->hostEntry().empty(), c.pass);
    EXPECT_EQ(w.writer->stalled(), !c.pass);
    EXPECT_EQ(traces.contains("Too many commands enqueued"), !c.pass);
    // The pass's own removals start no second pass.
    EXPECT_EQ(traces.count("MactSchanWriteSm::handleTime"), 1U);
  }
}

TEST(VornMacAddrSchanSm, BacklogLimitComesFromItsVariable) {
  BareRingWorld w;
  // The variable is set after the writer was built and still takes effect, so the limit has to be
  // read later than construction.
  w.env.set(kBacklogVar, "200");
  // 199 is one below the limit of 200, so the first write goes through. Its command is not
  // completed and stays outstanding.
  w.occupy(199);
  w.write({key(1), DestinationId(17, 2), EntryType::configuredStatic});
  w.run();
  EXPECT_EQ(w.writer->backlogSize(), 200);
  EXPECT_EQ(w.config->enqueueVersion(), 2U);
  // 199 + 1 + 200 = 400 commands are now outstanding, well above the limit, and the second write
  // stalls the writer.
  w.occupy(200);
  w.write({key(2), DestinationId(17, 2), EntryType::configuredStatic});
  w.run();
  EXPECT_TRUE(w.writer->stalled());
}

TEST(VornMacAddrSchanSm, StalledWriterKeepsWritesAndResumesOnTheNextCompletion) {
  BareRingWorld w;
  const auto blocking = w.occupy(1500);
  w.write({key(1), DestinationId(17, 2), EntryType::configuredStatic});
  w.run();
  ASSERT_TRUE(w.writer->stalled());
  Qor::TraceCapture traces("VornMacAddrSm");
  // New writes while stalled test the gate again; more than the limit wait, merging per key.
  for (U32 i = 0; i < 1600; ++i) {
    // The two low octets carry the counter and give 1600 different addresses, for example 06:3f
    // for 1599.
    const Ovix::EthAddr m(0x02, 0, 0, 0, static_cast<U8>(i >> 8), static_cast<U8>(i));
    w.write({{m, 30}, DestinationId(18, 2), EntryType::configuredStatic});
  }
  // Key 1 is already waiting, so this write replaces its destination and adds no entry.
  w.write({key(1), DestinationId(19, 2), EntryType::configuredStatic});
  w.run();
  // All the writes of this turn lead to a single test of the gate, not one per write.
  EXPECT_EQ(traces.count("Too many commands enqueued"), 1U);
  // 1600 new keys and the waiting key 1 make 1601 entries. The table itself has no limit tied to
  // the backlog.
  EXPECT_EQ(w.tables.macHostTable->hostEntry().size(), 1601U);
  EXPECT_EQ(w.config->enqueueVersion(), 1U);

  // This takes the occupying list off the queue, so that the later count sees the writer's batches
  // alone.
  w.takeBatches();
  w.complete({blocking});
  EXPECT_TRUE(traces.contains("Commands unblocked"));
  // The writer reacts within complete(), before run(): it clears the stall and acknowledges the
  // version at once. The pass itself waits for run().
  EXPECT_FALSE(w.writer->stalled());
  EXPECT_EQ(w.config->completedVersionAck(), 1U);
  w.run();
  EXPECT_TRUE(w.tables.macHostTable->hostEntry().empty());
  U32 cmds = 0;
  for (const auto& b : w.takeBatches()) cmds += b->cmdCount();
  // The gate is tested before a pass, not for each batch. With nothing outstanding, all 1601
  // commands go out together although that exceeds the limit of 1500.
  EXPECT_EQ(cmds, 1601U);
  // 1601 commands in batches of 100 make 16 full batches and one with a single command, 17 in all,
  // on top of version 1.
  EXPECT_EQ(w.config->enqueueVersion(), 1U + 17U);
}

TEST(VornMacAddrSchanSm, CompletionDispatchByCommandKind) {
  struct Case {
    const char* name;
    // The command is built inside the loop because its factory needs the chip status of that
    // case's own world.
    std::function<Qor::Ptr<SchanAccel::SchanCmdBase>(const Qor::Ptr<const Hardware::Vorn::Status>&)> make;
    bool pendingStays;   // for key(1), marked pending before the completion
    const char* trace;   // a line the completion traces
    const char* stop;    // the fatal assertion, or ""
  };
  const SchanAccel::Fapmask fap0 = SchanAccel::Fapmask::of(SchanAccel::FapId(0));
  const auto insert = [](EntryType type) {
    return [type](const Qor::Ptr<const Hardware::Vorn::Status>& s) -> Qor::Ptr<SchanAccel::SchanCmdBase> {
      return Hardware::VornMact::mactSchanCpuRequestMacAddCmdFactory(SchanAccel::Fapmask::allFaps(), s, mac(1), 10,
                                                                     DestinationId(0x100, 5), type);
    };
  };
  // Builds a general MAC table command that merely claims a kind. The dispatch then finds an
  // insert, for instance, that is not an object of the insert class, and has to stop instead of
  // reading fields that do not exist.
  const auto typed = [](MactCmdType type) {
    return [type](const Qor::Ptr<const Hardware::Vorn::Status>& s) -> Qor::Ptr<SchanAccel::SchanCmdBase> {
      auto cmd = Hardware::VornMact::mactSchanCmdFactory(SchanAccel::Fapmask::allFaps(), s);
      cmd->cmdTypeIs(type);
      return cmd;
    };
  };
  // Of these commands, the insert of a remoteLearned entry alone clears the pending mark. A
  // configured remote insert, a delete, a mark and a sweep leave it, and commands that stop the
  // dispatch leave it as well.
  const Case cases[] = {
      {"insert of a data-plane learned remote entry", insert(EntryType::remoteLearned), false,
       "MAC add completed: vlan:10 destId:DestinationId(256, 5) mac:00:1c:73:00:00:01 entryType:remoteLearned", ""},
      {"insert of a configured remote entry", insert(EntryType::remoteConfigured), true, "MAC add completed: vlan:10",
       ""},
      {"delete",
       [](const Qor::Ptr<const Hardware::Vorn::Status>& s) -> Qor::Ptr<SchanAccel::SchanCmdBase> {
         return Hardware::VornMact::mactSchanCpuRequestMacDelCmdFactory(SchanAccel::Fapmask::allFaps(), s, mac(1), 10,
                                                                        DestinationId::null());
       },
       true, "MAC del completed: vlan:10", ""},
      {"mark",
       [fap0](const Qor::Ptr<const Hardware::Vorn::Status>& s) -> Qor::Ptr<SchanAccel::SchanCmdBase> {
         return Hardware::VornMact::mactSchanMacMarkCmdFactory(fap0, s, 0, DestinationId::null(),
                                                               Hardware::Vorn::LagMode::lagMode0, 0, 2048);
       },
       true, "Mark cmd completed: fapmask: ", ""},
      {"sweep",
       [fap0](const Qor::Ptr<const Hardware::Vorn::Status>& s) -> Qor::Ptr<SchanAccel::SchanCmdBase> {
         return Hardware::VornMact::mactSchanMacSweepCmdFactory(fap0, s, 0, DestinationId::null(),
                                                                Hardware::Vorn::LagMode::lagMode0, 0, 2048);
       },
       true, "Sweep cmd completed: fapmask: ", ""},
      {"poll",
       [fap0](const Qor::Ptr<const Hardware::Vorn::Status>& s) -> Qor::Ptr<SchanAccel::SchanCmdBase> {
         // A poll is a valid MAC table command but not one the dispatch handles, so it traces the
         // kind and stops.
         return Hardware::VornMact::mactSchanMacPollCmdFactory(fap0, s, MactCmdType::macPoll_, 0, DestinationId::null(),
                                                               Hardware::Vorn::LagMode::lagMode0, 0, 2048, 0, 2048);
       },
       true, " Unexpected cmd:macPoll", "false"},
      {"no command", [](const Qor::Ptr<const Hardware::Vorn::Status>&) { return Qor::Ptr<SchanAccel::SchanCmdBase>(); },
       true, "", "mactCmd"},
      {"no MAC table command",
       [](const Qor::Ptr<const Hardware::Vorn::Status>&) -> Qor::Ptr<SchanAccel::SchanCmdBase> {
         // The object exists but is no MAC table command, so it meets the same assertion as a null
         // pointer.
         return Qor::makePtr<ForeignCmd>();
       },
       true, "", "mactCmd"},
      {"insert kind of another class", typed(MactCmdType::macInsert_), true, "", "addCmd"},
      {"delete kind of another class", typed(MactCmdType::macDelete_), true, "", "delCmd"},
      {"mark kind of another class", typed(MactCmdType::macMark_), true, "", "markCmd"},
      {"sweep kind of another class", typed(MactCmdType::macSweep_), true, "", "sweepCmd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BareRingWorld w;
    // The mark is set by hand in every case, so its absence afterwards can come from nothing but
    // the dispatch.
    w.tables.pending->macEntryIs(key(1), true);
    Qor::TraceCapture traces("VornMacAddrSm");
    const Qor::Ptr<SchanAccel::SchanCmdBase> cmd = c.make(w.tables.vornStatus);
    // The text is empty when the call returns normally, which makes one comparison cover both
    // outcomes.
    EXPECT_EQ(TestSupport::stopText([&] { w.writer->dequeueCmd(cmd); }), c.stop);
    EXPECT_EQ(w.tables.pending->macEntry().contains(key(1)), c.pendingStays);
    if (*c.trace) {
      EXPECT_TRUE(traces.contains(c.trace));
    }
  }
}

TEST(VornMacAddrSchanSm, CompletionTakesEveryBatchInOrderAndAcknowledgesTheVersionRead) {
  // A batch size of 1 puts every write into a batch of its own, which lets the test complete them
  // separately.
  BareRingWorld w(1);
  for (U8 i = 1; i <= 3; ++i) {
    w.tables.pending->macEntryIs(key(i), true);
    // The type must be remoteLearned, since the completion of other inserts does not clear a
    // pending mark.
    w.write({key(i), DestinationId(0x100 + i, 5), EntryType::remoteLearned});
  }
  w.run();
  auto batches = w.takeBatches();
  ASSERT_EQ(batches.size(), 3U);
  Qor::TraceCapture traces("VornMacAddrSm");
  // Two batches arrive in one completion. If the writer took just the first, two marks would
  // remain instead of one.
  w.complete({batches[0], batches[1]});
  EXPECT_EQ(w.tables.pending->macEntry().size(), 1U);
  EXPECT_TRUE(w.status->cmdsCompleted().empty());
  // The acknowledged number is the completed version, 2, and not the number of completions, which
  // is 1.
  EXPECT_EQ(w.config->completedVersionAck(), 2U);
  w.complete({batches[2]});
  EXPECT_TRUE(w.tables.pending->macEntry().empty());
  EXPECT_EQ(w.config->completedVersionAck(), 3U);
  EXPECT_EQ(traces.count("MAC add completed"), 3U);
}

TEST(VornMacAddrSchanSm, WriteAfterTheTimerLostItsClockStillStartsAPass) {
  BareRingWorld w;
  w.write({key(1), DestinationId(17, 2), EntryType::configuredStatic});
  // The clock is removed between the write that scheduled the pass and the run that would have
  // carried it out.
  w.writer->clockDel();  // the fired timer goes with its clock
  w.run();
  w.writer->clockIs(Qor::activityManager()->clock());
  // The second write has to schedule a new pass. If the writer still believed that one was
  // pending, both keys would stay in the table.
  w.write({key(2), DestinationId(17, 2), EntryType::configuredStatic});
  w.run();
  EXPECT_TRUE(w.tables.macHostTable->hostEntry().empty());
  // One pass picks up both keys, the one stranded without a clock and the new one, in a single
  // batch.
  EXPECT_EQ(w.config->enqueueVersion(), 1U);
}

TEST(VornMacAddrSchanSm, DestroyedWriterNoLongerReacts) {
  BareRingWorld w;
  // Releasing the pointer destroys the writer, provided that nothing else holds a reference to it.
  w.writer = nullptr;
  w.write({key(1), DestinationId(17, 2), EntryType::configuredStatic});
  w.attached->coprocessorIs("Fap0", SchanAccel::Coprocessor(SchanAccel::Fapmask::of(SchanAccel::FapId(0)), 1));
  w.run();
  EXPECT_EQ(w.config->enqueueVersion(), 0U);
  // The write stays in the table because nobody is left to take it.
  EXPECT_EQ(w.tables.macHostTable->hostEntry().size(), 1U);
}
