/*
 * Drives the parity handler without a ring machine or chips: a test reports an interrupt time, the
 * handler reacts at once, and the test takes the queued batches off the ring and compares them as
 * text. The fixture owns the shared state, namely the ring, interrupt data, chip status, poller
 * switch and shadow, and a test adjusts it before makeHandler hands it over. Further tests play
 * the ring machinery themselves, completing batches and raising the completed version, to check
 * that the handler and a second user of the ring both get their completions. The remaining ones
 * cover refused interrupts, exceptions and stops.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <vector>

#include "commands/MactSchanCmd.h"
#include "platform/qor/ActivityManager.h"
#include "platform/qor/FatalAssertion.h"
#include "platform/qor/RangeException.h"
#include "platform/qor/Trace.h"
#include "platform/schanaccel/CmdsStatus.h"
#include "shadow/VornMactParityHandlerSm.h"
#include "tests/support/StopText.h"

namespace {

using Bridging::EntryType;
using Hardware::Vorn::DestinationId;
using Hardware::VornMact::MacShadowEntry;
using Hardware::VornMact::MacShadowTable;
using Hardware::VornMact::VornMactParityHandlerSm;
using Vorn::Interrupts::VornInterruptData;

// Hosts differ only in the last octet, so the fixture can number its entries from 1.
Ovix::EthAddr mac(U8 last) { return Ovix::EthAddr(0x00, 0x11, 0x22, 0x33, 0x44, last); }

// Records the changes of the poller's `enabled`.
struct EnabledLog : Qor::Reactor<Hardware::VornMact::MactPollerStatus> {
  EnabledLog(const Qor::PtrInterface* owner, const Qor::Ptr<Hardware::VornMact::MactPollerStatus>& s)
      : Qor::Reactor<Hardware::VornMact::MactPollerStatus>(owner, s) {}
  // Building the log records nothing; only later changes do. A recovery that pauses and resumes
  // polling therefore reads {false, true}.
  void onEnabled() override { changes.push_back(notifier()->enabled()); }
  std::vector<bool> changes;
};

// Chips "Fap1" and "Fap2" (ids 1 and 2) and "Fap256" (id 0x100, chip 0), all of chip type 3,
// each its own attached coprocessor; redundancy mode 5; the shadow holds 3 configured entries,
// 2 dynamic entries that software programs and 1 that the chip learned (type 8).
class ParityTest : public testing::Test {
 protected:
  // The region is sized for the 16 slots given to the shadow below: 16 + 12 * 16 = 208 bytes.
  ParityTest() : region_(16 + 12 * 16, 0) {
    const std::pair<const char*, U16> chips[] = {{"Fap1", 1}, {"Fap2", 2}, {"Fap256", 0x100}};
    for (const auto& [name, id] : chips) {
      vornStatus_->fapIdIs(name, id);
      vornStatus_->fapRevMajorIs(name, 1);
    }
    // "Fap256" is left out on purpose: it is known to the chip status but has no coprocessor,
    // which the handler has to refuse.
    for (const char* name : {"Fap1", "Fap2"}) {
      SchanAccel::Fapmask m;
      m.fapIdIs(SchanAccel::FapId(vornStatus_->fapId(name)), true);
      attached_->coprocessorIs(name, SchanAccel::Coprocessor(m));
    }
    redundancy_->modeIs(Redundancy::RedundancyMode::active);
    pollerStatus_->enabledIs(true);
    shadow_ = Qor::makePtr<MacShadowTable>("mactShadow", region_.data(), 16, vornStatus_, nullptr,
                                           Hardware::VornMact::VornMactInfo{});
    // The first five types are the ones software programs, hence the x5 in the expected inserts.
    // The sixth is learned by the chip and stays out of the recovery's downloads.
    const EntryType types[] = {EntryType::configuredStatic, EntryType::peerStatic, EntryType::remoteConfigured,
                               EntryType::peerDynamic,      EntryType::remoteReceived, EntryType::remoteLearned};
    U8 last = 0;
    // A braced list is evaluated from left to right, so the increment happens before `last` is
    // read again: the first entry is mac(1) with DestinationId(1, 2).
    for (EntryType t : types) shadow_->addEntry(MacShadowEntry{{10, mac(++last)}, DestinationId(last, 2), t});
  }

  // The handler takes the fixture's pointers here, so replacing a ring or the shadow must come
  // before this call. The default batch size exceeds the five inserts, which keeps a download in
  // one batch. Simulation reduces a mark or sweep from 128 commands to 4.
  void makeHandler(U32 maxBatchSize = 4505, bool simulation = false) {
    Hardware::VornMact::VornMactInfo info;
    info.simulation = simulation;
    handler_ = VornMactParityHandlerSm::VornMactParityHandlerSmIs(ringConfig_, ringStatus_, maxBatchSize, interrupts_,
                                                                  attached_, pollerStatus_, agingRequest_, shadow_,
                                                                  vornStatus_, redundancy_, info);
  }
  // Setting the time runs the handler's reaction within this call, so a test can check the queue
  // directly afterwards without running the loop.
  void report(const char* fap, U32 id, Qor::Seconds t) { interrupts_->interruptLastReportedTimeIs({fap, id}, t); }

  // The batches queued on the ring since the last call, each as runs of
  // "<kind> <fapmask> x<count>".
  std::vector<std::vector<std::string>> takeBatches() {
    std::vector<std::vector<std::string>> out;
    // Taking a batch removes it from the ring, so a second call sees only newer batches. A null
    // pointer ends the loop.
    while (Qor::Ptr<SchanAccel::SchanCmds> b = ringConfig_->queuedCmdBatchTake()) {
      std::vector<std::string> runs;
      std::string last;
      U32 count = 0;
      for (const auto& c : b->cmds()) {
        auto* cmd = dynamic_cast<Hardware::VornMact::MactSchanCmd*>(c.get());
        std::ostringstream s;
        s << cmd->cmdType() << " " << cmd->fapmask();
        // A run ends when the kind or the mask changes. The count is 0 only before the first
        // command, where there is no run to write yet.
        if (s.str() != last && count != 0) {
          runs.push_back(last + " x" + std::to_string(count));
          count = 0;
        }
        last = s.str();
        ++count;
      }
      // The last run has no following command to close it. 128 equal marks for chip 2 thus become
      // the single text "macMark Fapmask(2) x128", and a batch without commands gives an empty
      // list.
      if (count != 0) runs.push_back(last + " x" + std::to_string(count));
      out.push_back(runs);
    }
    return out;
  }

  std::vector<U8> region_;
  Qor::Ptr<Hardware::Vorn::Status> vornStatus_ = Qor::makePtr<Hardware::Vorn::Status>();
  Qor::Ptr<SchanAccel::CmdRingConfig> ringConfig_ = Qor::makePtr<SchanAccel::CmdRingConfig>("cmdRingConfig");
  Qor::Ptr<SchanAccel::CmdRingStatus> ringStatus_ = Qor::makePtr<SchanAccel::CmdRingStatus>("cmdRingStatus");
  Qor::Ptr<Vorn::Interrupts::AgentInterruptData> interrupts_ =
      Qor::makePtr<Vorn::Interrupts::AgentInterruptData>("mactInterruptData");
  Qor::Ptr<SchanAccel::CoprocessorStatus> attached_ = Qor::makePtr<SchanAccel::CoprocessorStatus>("attachedCoprocessor");
  Qor::Ptr<Hardware::VornMact::MactPollerStatus> pollerStatus_ = Hardware::VornMact::mactPollerStatusFactory();
  Qor::Ptr<Hardware::VornMact::MactAgingRequest> agingRequest_ = Qor::makePtr<Hardware::VornMact::MactAgingRequest>();
  Qor::Ptr<Redundancy::RedundancyStatus> redundancy_ = Qor::makePtr<Redundancy::RedundancyStatus>();
  Qor::Ptr<MacShadowTable> shadow_;
  Qor::Ptr<VornMactParityHandlerSm> handler_;
};

// The MAC writer's side of the shared ring, as far as completions go: it enqueues lists of its
// own and, on every completion, drains every completed batch and acknowledges.
struct WriterDouble : Qor::Reactor<SchanAccel::CmdRingStatus> {
  WriterDouble(const Qor::PtrInterface* owner, const Qor::Ptr<SchanAccel::CmdRingStatus>& s,
               const Qor::Ptr<SchanAccel::CmdRingConfig>& config)
      : Qor::Reactor<SchanAccel::CmdRingStatus>(owner, s), config(config) {}
  // The empty fapmask addresses no chip, as only the way of the batch through the ring matters.
  // The batch is returned so that the test can recognise it among the drained ones.
  Qor::Ptr<SchanAccel::SchanCmds> enqueue() {
    auto cmds = SchanAccel::schanCmdsFactory();
    cmds->cmdIs(Hardware::VornMact::mactSchanCmdFactory(SchanAccel::Fapmask(), nullptr));
    config->cmdBatchEnq(cmds);
    // One version is counted for each batch, which is what lets a completed version stand for a
    // number of completed batches.
    config->enqueueVersionInc(1);
    return cmds;
  }
  // The version is read before draining and that same value is acknowledged afterwards. Batches
  // are drained whoever enqueued them, so `drained` can also hold batches of the handler.
  void onCompletedVersion() override {
    const U64 v = notifier()->completedVersion();
    while (Qor::Ptr<SchanAccel::CmdsStatus> done = notifier()->cmdsCompletedDeq()) {
      while (Qor::Ptr<SchanAccel::SchanCmds> b = done->cmdBatchDeq()) drained.push_back(b.get());
    }
    config->completedVersionAckIs(v);
  }
  Qor::Ptr<SchanAccel::CmdRingConfig> config;
  // Plain addresses for comparison; they do not keep the batches alive.
  std::vector<const SchanAccel::SchanCmds*> drained;
};

}  // namespace

// Shows the full sequence for one failed chip, with a batch size large enough that nothing is
// split.
TEST_F(ParityTest, ParityOnOneChipEnqueuesTheRecoveryInOrder) {
  makeHandler();
  Qor::Entity observer;
  observer.hasNotificationActiveIs(true);
  EnabledLog enabled(&observer, pollerStatus_);
  report("Fap2", 10468, 12.5);
  using Runs = std::vector<std::string>;
  // The first download goes to both attached chips, the other three steps only to the failed one.
  // The second download must lie between mark and sweep, so that the shadow's software entries are
  // reinstalled before the sweep removes stale ones.
  EXPECT_EQ(takeBatches(), (std::vector<Runs>{{"macInsert Fapmask(1,2) x5"},
                                              {"macMark Fapmask(2) x128"},
                                              {"macInsert Fapmask(2) x5"},
                                              {"macSweep Fapmask(2) x128"}}));
  EXPECT_EQ(agingRequest_->agingRequest(), 1U);
  // Polling is switched off once and back on once around the whole recovery, not around each
  // batch.
  EXPECT_EQ(enabled.changes, (std::vector<bool>{false, true}));
  // Each of the four batches raised the version by one.
  EXPECT_EQ(ringConfig_->enqueueVersion(), 4U);
}

// With at most 2 commands in a batch, the 5 inserts split into 2, 2 and 1. The 4 marks exceed the
// limit too but stay in one batch, and so do the 4 sweeps.
TEST_F(ParityTest, DownloadsAreCutIntoBatchesButMarksAreNot) {
  makeHandler(2, true);
  report("Fap1", 31473, 1.0);
  using Runs = std::vector<std::string>;
  const Runs two{"macInsert Fapmask(1,2) x2"};
  EXPECT_EQ(takeBatches(), (std::vector<Runs>{two,
                                              two,
                                              {"macInsert Fapmask(1,2) x1"},
                                              {"macMark Fapmask(1) x4"},
                                              {"macInsert Fapmask(1) x2"},
                                              {"macInsert Fapmask(1) x2"},
                                              {"macInsert Fapmask(1) x1"},
                                              {"macSweep Fapmask(1) x4"}}));
  // Two downloads of 3 batches, one mark and one sweep make 3 + 1 + 3 + 1 = 8.
  EXPECT_EQ(ringConfig_->enqueueVersion(), 8U);
}

// The recovery restores the polling state it found instead of switching polling on regardless.
TEST_F(ParityTest, PollingStaysOffWhenItWasOff) {
  pollerStatus_->enabledIs(false);
  makeHandler();
  Qor::Entity observer;
  observer.hasNotificationActiveIs(true);
  EnabledLog enabled(&observer, pollerStatus_);
  report("Fap1", 31475, 3.0);
  EXPECT_EQ(takeBatches().size(), 4U);
  // An observer sees no change at all, not even a short switch to true, while the batches and the
  // aging request are the same as usual.
  EXPECT_TRUE(enabled.changes.empty());
  EXPECT_FALSE(pollerStatus_->enabled());
  EXPECT_EQ(agingRequest_->agingRequest(), 1U);
}

// An observer of `enabled` that throws as polling resumes: the exception must reach the loop,
// which traces it and goes on, with the recovery enqueued and polling back on.
struct ThrowsOnResume : Qor::Reactor<Hardware::VornMact::MactPollerStatus> {
  ThrowsOnResume(const Qor::PtrInterface* owner, const Qor::Ptr<Hardware::VornMact::MactPollerStatus>& s)
      : Qor::Reactor<Hardware::VornMact::MactPollerStatus>(owner, s) {}
  void onEnabled() override {
    // Throwing only on true lets the handler pause polling undisturbed, so the exception comes
    // when the batches are already queued.
    if (notifier()->enabled()) throw std::runtime_error("poller refuses to resume");
  }
};

TEST_F(ParityTest, AnObserverThrowingAsPollingResumesReachesTheLoop) {
  makeHandler();
  Qor::Entity observer;
  observer.hasNotificationActiveIs(true);
  ThrowsOnResume throws(&observer, pollerStatus_);
  Qor::TraceCapture loopTrace("Qor", 0);
  // The report is posted so that the handler runs inside the loop. Called directly, the exception
  // would reach the test instead. The name given here is the prefix of the traced text.
  Qor::activityManager()->post([this] { report("Fap2", 10468, 12.5); }, "parity report");
  Qor::activityManager()->runUntilIdle();
  EXPECT_TRUE(loopTrace.contains("parity report: exception: poller refuses to resume"));
  EXPECT_EQ(takeBatches().size(), 4U);
  EXPECT_EQ(agingRequest_->agingRequest(), 1U);
  EXPECT_TRUE(pollerStatus_->enabled());
}

// The table size depends on the chip type, so the mark cannot be built for this revision. The stop
// comes after polling was paused, which is why it must be switched on again on the way out.
TEST_F(ParityTest, ARecoveryThatStopsRestoresPollingFirst) {
  vornStatus_->fapRevMajorIs("Fap2", 99);  // a chip type without a table geometry
  makeHandler();
  Qor::Entity observer;
  observer.hasNotificationActiveIs(true);
  EnabledLog enabled(&observer, pollerStatus_);
  EXPECT_EQ(TestSupport::stopText([this] { report("Fap2", 10468, 12.5); }), "0 && \"Invalid ChipType\"");
  EXPECT_EQ(enabled.changes, (std::vector<bool>{false, true}));
  // The aging request belongs to a completed recovery, so none is made here.
  EXPECT_EQ(agingRequest_->agingRequest(), 0U);
}

// Each row breaks one condition for a recovery. A null trace means that the row makes no claim
// about tracing.
TEST_F(ParityTest, InterruptsThatRecoverNothing) {
  struct Case {
    const char* name;
    const char* fap;
    U32 id;
    Qor::Seconds time;
    Redundancy::RedundancyMode mode;
    const char* trace;
  };
  const Case cases[] = {
      {"standby", "Fap1", 10468, 5.0, Redundancy::RedundancyMode::switchover, nullptr},
      {"time 0.0", "Fap1", 10468, 0.0, Redundancy::RedundancyMode::active, nullptr},
      {"not a parity id", "Fap1", 10467, 5.0, Redundancy::RedundancyMode::active, " interrupt 10467 seen on fap Fap1"},
      {"next id", "Fap1", 31476, 5.0, Redundancy::RedundancyMode::active, " interrupt 31476 seen on fap Fap1"},
      {"chip without coprocessor", "Fap256", 10468, 5.0, Redundancy::RedundancyMode::active,
       " No coprocessor exist for fap Fap256 with fapId 256"},
  };
  makeHandler();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The mode is set before the report because the handler acts on the report. The second row
    // also shows that returning to active does not replay the time 5.0 reported in standby.
    redundancy_->modeIs(c.mode);
    Qor::TraceCapture capture("VornMactParityHandlerSm");
    report(c.fap, c.id, c.time);
    EXPECT_TRUE(takeBatches().empty());
    EXPECT_EQ(agingRequest_->agingRequest(), 0U);
    EXPECT_TRUE(pollerStatus_->enabled());
    if (c.trace != nullptr) {
      EXPECT_TRUE(capture.contains(c.trace));
    }
  }
  // A removed member runs the reactor, finds nothing and does nothing.
  interrupts_->interruptLastReportedTimeDel({"Fap1", 10468});
  EXPECT_TRUE(takeBatches().empty());
}

// The time 0.0 does nothing, while 7.0 and 9.0 each run a recovery of 4 batches, giving 8 batches
// and 2 aging requests.
TEST_F(ParityTest, EachNewReportedTimeRunsTheRecovery) {
  makeHandler();
  report("Fap1", 10468, 0.0);
  report("Fap1", 10468, 7.0);
  report("Fap1", 10468, 9.0);
  EXPECT_EQ(takeBatches().size(), 8U);
  EXPECT_EQ(agingRequest_->agingRequest(), 2U);
}

// The name has an attached coprocessor, so the report is accepted, but the chip status has no id
// for it and yields 0. The mask of the coprocessor, chip 5, does not decide which chip is marked.
TEST_F(ParityTest, ChipNameUnknownToTheChipStatusRecoversChipZero) {
  attached_->coprocessorIs("FapX", SchanAccel::Coprocessor(SchanAccel::Fapmask::of(SchanAccel::FapId(5))));
  makeHandler();
  report("FapX", 10468, 1.0);
  const auto batches = takeBatches();
  // Stops the test before the indexing below if a batch is absent.
  ASSERT_EQ(batches.size(), 4U);
  EXPECT_EQ(batches[1], (std::vector<std::string>{"macMark Fapmask(0) x128"}));
  EXPECT_EQ(batches[3], (std::vector<std::string>{"macSweep Fapmask(0) x128"}));
}

// The chip status stores 200, but FapId rejects it. The conversion comes after the coprocessor
// check, since "Fap256" with its id 256 is only traced, and before polling is paused or anything
// is queued.
TEST_F(ParityTest, ChipIdAbove128ThrowsBeforeAnythingChanges) {
  vornStatus_->fapIdIs("Fap1", 200);
  makeHandler();
  try {
    report("Fap1", 10468, 1.0);
    ADD_FAILURE() << "no exception";
  } catch (const Qor::RangeException& e) {
    EXPECT_STREQ(e.what(), "FapId::value < FapId::min or > FapId::null not allowed");
  }
  EXPECT_TRUE(takeBatches().empty());
  EXPECT_TRUE(pollerStatus_->enabled());
}

TEST_F(ParityTest, MarkOrSweepOfAnotherKindStops) {
  makeHandler();
  // Calls the method directly, since a recovery passes only mark and sweep. The kind is checked
  // before anything is built for the chip.
  for (auto kind : {Hardware::VornMact::macPoll_, Hardware::VornMact::macInsert_, Hardware::VornMact::macFlush_}) {
    SCOPED_TRACE(kind);
    try {
      handler_->doEnqueueMarkOrSweepCmd(SchanAccel::FapId(1), kind);
      ADD_FAILURE() << "no stop";
    } catch (const Qor::FatalAssertion& e) {
      EXPECT_EQ(e.text(), "cmdType == macMark_ || cmdType == macSweep_");
    }
  }
}

TEST_F(ParityTest, DownloadOfAnEmptyShadowEnqueuesNothing) {
  std::vector<U8> empty(16 + 12 * 4, 0);
  // The shadow is replaced before makeHandler, because the handler keeps the one it is given.
  shadow_ = Qor::makePtr<MacShadowTable>("mactShadow", empty.data(), 4, vornStatus_, nullptr,
                                         Hardware::VornMact::VornMactInfo{});
  makeHandler();
  Qor::TraceCapture capture("VornMactParityHandlerSm");
  handler_->downloadSoftwareProgrammedEntries(attached_->fapmask());
  EXPECT_TRUE(takeBatches().empty());
  // The trace must be absent as well: with no commands there is no batch to enqueue, not an empty
  // one.
  EXPECT_FALSE(capture.contains("Enqueued command batch."));
  // An empty fapmask still gets the inserts, addressed to no chip.
  shadow_->addEntry(MacShadowEntry{{10, mac(1)}, DestinationId(1, 2), EntryType::configuredStatic});
  // The entry was added after the handler was built and still appears, so the download reads the
  // shadow at the time of the call.
  handler_->downloadSoftwareProgrammedEntries(SchanAccel::Fapmask());
  EXPECT_EQ(takeBatches(), (std::vector<std::vector<std::string>>{{"macInsert Fapmask() x1"}}));
}

// Two reactors listen to the same completion queue, and the handler must not swallow batches that
// belong to the writer. The cases vary who is notified first, how batches are grouped and how
// often the version is raised.
TEST_F(ParityTest, CompletionsOfTheMacWriterReachItWhicheverHandlerRunsFirst) {
  // The ring machinery: the queued batches complete, `perCompletion` of them in each
  // completion entry; the completed version is raised after every `perNotification` entries.
  const auto complete = [this](U32 perCompletion, U32 perNotification) {
    std::vector<Qor::Ptr<SchanAccel::SchanCmds>> batches;
    while (auto b = ringConfig_->queuedCmdBatchTake()) batches.push_back(b);
    // Counting resumes from the version already completed, so the helper can be called again on
    // the same ring.
    U64 version = ringStatus_->completedVersion();
    U32 entries = 0;
    for (std::size_t i = 0; i < batches.size(); i += perCompletion) {
      auto done = Qor::makePtr<SchanAccel::CmdsStatus>();
      // The bound lets the last entry hold fewer batches. For "PWPP" with 2 per completion the
      // entries are P W and P P, and the version goes to 2 and then 4.
      for (std::size_t j = i; j < std::min(batches.size(), i + perCompletion); ++j) {
        done->cmdBatchEnq(batches[j]);
        ++version;
      }
      ringStatus_->cmdsCompletedEnq(done);
      if (++entries % perNotification == 0) ringStatus_->completedVersionIs(version);
    }
    // Covers entries left after the last notification. With 100 per notification the loop never
    // raises the version, so all entries are waiting when this single notification arrives.
    ringStatus_->completedVersionIs(version);
  };
  struct Case {
    const char* name;
    bool parityFirst;
    const char* order;  // W: a writer batch; P: the handler's mark of chip 1 (one batch)
    U32 perCompletion, perNotification;
  };
  const Case cases[] = {
      {"parity first, writer batch at the head", true, "WPPW", 1, 100},
      {"parity first, own batch at the head", true, "PWPW", 1, 100},
      {"parity first, one notification per batch", true, "PWWPPW", 1, 1},
      {"parity first, own and writer batches in one completion", true, "PWPP", 2, 1},
      {"writer first", false, "PWPW", 1, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new ring in each case starts the versions from 0 and leaves no batches of the case before.
    ringConfig_ = Qor::makePtr<SchanAccel::CmdRingConfig>("cmdRingConfig");
    ringStatus_ = Qor::makePtr<SchanAccel::CmdRingStatus>("cmdRingStatus");
    Qor::Entity writerOwner;
    writerOwner.hasNotificationActiveIs(true);
    std::unique_ptr<WriterDouble> writer;
    // The order of construction decides whose reactor runs first, so the writer is built either
    // before or after the handler.
    if (!c.parityFirst) writer = std::make_unique<WriterDouble>(&writerOwner, ringStatus_, ringConfig_);
    makeHandler();
    if (c.parityFirst) writer = std::make_unique<WriterDouble>(&writerOwner, ringStatus_, ringConfig_);

    std::vector<const SchanAccel::SchanCmds*> writerBatches;
    for (const char* k = c.order; *k != 0; ++k) {
      if (*k == 'W') {
        writerBatches.push_back(writer->enqueue().get());
      } else {
        handler_->doEnqueueMarkOrSweepCmd(SchanAccel::FapId(1), Hardware::VornMact::macMark_);
      }
    }
    complete(c.perCompletion, c.perNotification);
    std::vector<const SchanAccel::SchanCmds*> reached;
    // A writer that runs first also drains the handler's batches, so those are filtered out.
    // Comparing the rest with the enqueued list checks that none is lost, repeated or out of
    // order.
    for (const auto* b : writer->drained) {
      if (std::find(writerBatches.begin(), writerBatches.end(), b) != writerBatches.end()) reached.push_back(b);
    }
    EXPECT_EQ(reached, writerBatches);
    EXPECT_TRUE(ringStatus_->cmdsCompleted().empty());
    // Whoever drained the queue last, the acknowledgement must end at the final version.
    EXPECT_EQ(ringConfig_->completedVersionAck(), ringStatus_->completedVersion());
    // A further completion lets the handler forget the batches that the writer drained.
    handler_->doEnqueueMarkOrSweepCmd(SchanAccel::FapId(1), Hardware::VornMact::macMark_);
    complete(1, 1);
    EXPECT_TRUE(handler_->ownVersions().empty());
    // Releases the handler before its ring is replaced, so the next case starts with a single new
    // one.
    handler_ = nullptr;
  }
}

// Without a writer nobody else would empty the queue, so the handler has to do it and acknowledge
// by itself.
TEST_F(ParityTest, AloneOnTheRingTheHandlerDrainsAndAcknowledgesItsCompletions) {
  makeHandler();
  report("Fap1", 10468, 1.0);
  U64 version = 0;
  while (auto b = ringConfig_->queuedCmdBatchTake()) {
    auto done = Qor::makePtr<SchanAccel::CmdsStatus>();
    done->cmdBatchEnq(b);
    ringStatus_->cmdsCompletedEnq(done);
    ++version;
  }
  // The version is raised only once all four entries are queued, as this is what notifies the
  // handler. One notification must therefore drain several entries and acknowledge version 4.
  ringStatus_->completedVersionIs(version);
  EXPECT_TRUE(ringStatus_->cmdsCompleted().empty());
  EXPECT_EQ(ringConfig_->completedVersionAck(), 4U);
  EXPECT_TRUE(handler_->ownVersions().empty());
}
